#pragma once
// The warranty module's demo of its list view: `VSUserListView` shows text rows, grey
// 44-high `VSTestCell1` rows in its first section and clear 60-high `VSTestCell2` rows in
// its second (later sections have no row class: empty rows, 0 high), on the demo
// user-centre screen `VSUserCenterViewController`, which nothing opens.

#include <QPointer>

#include "VSBaseCells.h"
#include "VSBaseViewController.h"
#include "VSListView.h"

class VSTestCell1;
namespace VSTestCell1Delegate {
// Declared; the row never sends it.
struct DemoClicked {
  virtual ~DemoClicked() = default;
  virtual void demoClickedEvent(VSTestCell1* cell) = 0;
};
}  // namespace VSTestCell1Delegate

class VSTestCell1 : public VSBaseTableViewCell,
                    public vs::WyUpdateUIWithModel,
                    public vs::SetDelegate {
  Q_OBJECT
 public:
  using VSBaseTableViewCell::VSBaseTableViewCell;
  static qreal wy_height() { return 44; }
  void wy_setInit() override;
  void wy_updateUIWithModel(const QVariant& model) override;
  void setDelegate(QObject* d) override { delegate_ = d; }
  QObject* delegate() const { return delegate_; }

 private:
  QPointer<QObject> delegate_;
};

class VSTestCell2 : public VSBaseTableViewCell, public vs::WyUpdateUIWithModel {
  Q_OBJECT
 public:
  using VSBaseTableViewCell::VSBaseTableViewCell;
  static qreal wy_cellHeightWithModel_withSuperWidth(const QVariant&, qreal) { return 60; }
  void wy_updateUIWithModel(const QVariant& model) override;
};

class VSUserListView : public VSListView {
  Q_OBJECT
 public:
  using VSListView::VSListView;
  // [VSTestCell1, VSTestCell2], made on first read and kept in cellNameClasses.
  std::optional<QList<VSClass>> wy_mutCellClasses() override;
};

class VSUserCenterViewController : public VSBaseViewController,
                                   public VSListViewDelegate::DidSelectedRow {
  Q_OBJECT
 public:
  static inline const QString kTitle = QStringLiteral("岚溪宝盒");
  using VSBaseViewController::VSBaseViewController;
  // Made on first use, with this screen as its delegate.
  VSUserListView* listView();
  void didSelectedRowWithData_atIndexPath(const QVariant&, platform::ui::IndexPath) override {}

 protected:
  void viewDidLoad() override;

 private:
  QPointer<VSUserListView> listView_;
};
