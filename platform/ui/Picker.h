#pragma once
// A picker wheel: several columns of rows, each with a selected row under the
// selection band. Rows show a title or a view from the delegate. A drag in a column
// turns it; on release it settles on the nearest row and tells the delegate. Each
// column turns on its own: columns selected at the same time all land.

#include <QPointer>
#include <QWidget>
#include <vector>

#include "platform/core/WeakDelegate.h"

namespace platform::ui {

class PickerView;

// The answers take the picker as their first argument in place of a `pickerView_` prefix:
// `pickerView_numberOfRowsInComponent` is `numberOfRowsInComponent`,
// `pickerView_titleForRow_forComponent` `titleForRow`,
// `pickerView_viewForRow_forComponent_reusingView` `viewForRow`,
// `pickerView_widthForComponent` `widthForComponent`,
// `pickerView_rowHeightForComponent` `rowHeightForComponent` and
// `pickerView_didSelectRow_inComponent` `didSelectRow`.
class PickerViewDataSource {
 public:
  virtual ~PickerViewDataSource() = default;
  virtual int numberOfComponentsInPickerView(PickerView& p) = 0;
  virtual int numberOfRowsInComponent(PickerView& p, int component) = 0;
};

class PickerViewDelegate {
 public:
  virtual ~PickerViewDelegate() = default;
  virtual QString titleForRow(PickerView& p, int row, int component) {
    Q_UNUSED(p);
    Q_UNUSED(row);
    Q_UNUSED(component);
    return {};
  }
  // A view for the row (the picker takes it); none: the title.
  virtual QWidget* viewForRow(PickerView& p, int row, int component, QWidget* reusing) {
    Q_UNUSED(p);
    Q_UNUSED(row);
    Q_UNUSED(component);
    Q_UNUSED(reusing);
    return nullptr;
  }
  // -1: an equal share of the width / 32 points.
  virtual qreal widthForComponent(PickerView& p, int component) {
    Q_UNUSED(p);
    Q_UNUSED(component);
    return -1;
  }
  virtual qreal rowHeightForComponent(PickerView& p, int component) {
    Q_UNUSED(p);
    Q_UNUSED(component);
    return -1;
  }
  virtual void didSelectRow(PickerView& p, int row, int component) {
    Q_UNUSED(p);
    Q_UNUSED(row);
    Q_UNUSED(component);
  }
};

class PickerView : public QWidget {
  Q_OBJECT
 public:
  explicit PickerView(QWidget* parent = nullptr);
  ~PickerView() override;
  void setDataSource(PickerViewDataSource* d) { dataSource_.set(d); }
  PickerViewDataSource* dataSource() const { return dataSource_.get(); }
  void setDelegate(PickerViewDelegate* d) { delegate_.set(d); }
  PickerViewDelegate* delegate() const { return delegate_.get(); }
  bool showsSelectionIndicator = true;

  int numberOfComponents() const { return int(columns_.size()); }
  int numberOfRowsInComponent(int component) const;
  void reloadAllComponents();
  void reloadComponent(int component);
  // Selects without telling the delegate (as when code selects).
  void selectRow(int row, int component, bool animated = false);
  // -1 for a column with no rows.
  int selectedRowInComponent(int component) const;
  QWidget* viewForRow(int row, int component) const;
  QString titleForRow(int row, int component) const;
  qreal rowHeightForComponent(int component) const;
  QRectF rectForComponent(int component) const;
  QSize sizeHint() const override { return {320, 216}; }

 signals:
  void rowSelected(int row, int component);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  struct Column {
    int rows = 0;
    int selected = -1;
    qreal position = 0;  // fractional row under the band while turning
    QStringList titles;
    std::vector<QPointer<QWidget>> views;
    QWidget* holder = nullptr;
    // The column's own turn: a turn of one column never stops another's (a tap on one
    // wheel turns it while the wheels after it are set anew).
    quint64 anim = 0;
  };
  void loadColumn(int c);
  void placeViews(int c);
  void settle(int c, bool tell);
  int columnAt(qreal x) const;
  core::WeakDelegate<PickerViewDataSource> dataSource_;
  core::WeakDelegate<PickerViewDelegate> delegate_;
  std::vector<Column> columns_;
  int tracking_ = -1;
  qreal pressY_ = 0, pressPos_ = 0;
};

}  // namespace platform::ui
