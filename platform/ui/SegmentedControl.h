#pragma once
// A segmented control: a row of titled segments of equal width, one selected, drawn in
// the tint colour. A tap on another segment selects it and emits valueChanged.

#include <QStringList>

#include "platform/ui/Control.h"

namespace platform::ui {

class SegmentedControl : public Control {
  Q_OBJECT
 public:
  explicit SegmentedControl(const QStringList& items = {}, QWidget* parent = nullptr);

  int numberOfSegments() const { return int(items_.size()); }
  QString titleForSegmentAtIndex(int i) const { return items_.value(i); }
  void setTitleForSegmentAtIndex(const QString& title, int i);
  // -1: none selected.
  int selectedSegmentIndex() const { return selected_; }
  void setSelectedSegmentIndex(int i);
  QColor tintColor() const { return tint_; }
  void setTintColor(const QColor& c);
  QFont titleFont() const { return font_; }
  void setTitleFont(const QFont& f);
  // The segment under a point of the control; -1 outside.
  int segmentAtPoint(QPointF p) const;
  QRectF rectForSegment(int i) const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void trackingEnded(bool inside) override;

 private:
  QStringList items_;
  int selected_ = -1;
  int pressed_ = -1;
  QColor tint_ = QColor(0, 122, 255);
  QFont font_;
};

}  // namespace platform::ui
