#pragma once
// The scan strip of the card creation screen: a QR picture, the invitation to scan a
// product code and a red "扫一扫" button that asks the delegate to scan. `VSCCScanCell` is
// the screen's first row; `VSCCScanView` is the same strip as a free-standing view, with
// a delegate operation of its own. Neither shows data.

#include <QPointer>

#include "VSBaseCells.h"
#include "VSBaseWidgets.h"

class VSCCScanCell;
class VSCCScanView;

// Optional delegate operations.
struct VSCCScanCellDelegate {
  virtual ~VSCCScanCellDelegate() = default;
  virtual void CC_ScanCell(VSCCScanCell* cell) = 0;
};
struct VSCCScanViewDelegate {
  virtual ~VSCCScanViewDelegate() = default;
  virtual void CC_ScanView(VSCCScanView* view) = 0;
};

class VSCCScanCell : public VSBaseTableViewCell,
                     public vs::WyUpdateUIWithModel,
                     public vs::SetDelegate {
  Q_OBJECT
 public:
  using VSBaseTableViewCell::VSBaseTableViewCell;
  static qreal wy_height() { return 50; }
  void wy_setInit() override;
  // Does nothing.
  void wy_updateUIWithModel(const QVariant&) override {}
  void setDelegate(QObject* delegate) override { delegate_ = delegate; }
  void scanButtonAction();

  VSImageView* scanImageView();
  VSLabel* slabel();
  VSButton* scanButton();

 protected:
  void layoutSubviews() override;

 private:
  QPointer<QObject> delegate_;
  QPointer<VSImageView> scanImageView_;
  QPointer<VSLabel> slabel_;
  QPointer<VSButton> scanButton_;
  QPointer<QWidget> divider_;
};

class VSCCScanView : public VSView, public vs::WySetInit, public vs::WyUpdateUIWithModel {
  Q_OBJECT
 public:
  using VSView::VSView;
  void wy_setInit() override;
  void wy_updateUIWithModel(const QVariant&) override {}
  void setDelegate(QObject* delegate) { delegate_ = delegate; }
  void scanButtonAction();

  VSImageView* scanImageView();
  VSLabel* slabel();
  VSButton* scanButton();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void place();
  QPointer<QObject> delegate_;
  QPointer<VSImageView> scanImageView_;
  QPointer<VSLabel> slabel_;
  QPointer<VSButton> scanButton_;
};
