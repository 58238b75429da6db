/*
 * Takes its geometry from a valid frame and strokes the shape in paintEvent.
 */
#pragma once
// Draws a disclosure chevron.

#include <QWidget>

class CLAccessoryView : public QWidget {
  Q_OBJECT
 public:
  explicit CLAccessoryView(const QRect& frame = QRect(), QWidget* parent = nullptr);

 protected:
  // drawRect
  void paintEvent(QPaintEvent* e) override;
};
