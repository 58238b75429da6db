#pragma once
// A container that shows its content with a faded mirror image beneath it: the mirror is
// the content flipped upside down, scaled in height by `reflectionScale`, starting
// `reflectionGap` points below the content's bottom (a negative gap overlaps it), at
// `reflectionAlpha` and fading out downwards. A dynamic reflection follows changes of the
// content (it is drawn afresh with every picture of the view).
//
// The mirror lies outside the view's own rectangle: whoever draws the view from a
// picture (the wheel) asks for reflectedSnapshot() and gets the taller picture.

#include <QPixmap>
#include <QWidget>

class HMReflectionView : public QWidget {
  Q_OBJECT
 public:
  explicit HMReflectionView(const QRect& frame = QRect(), QWidget* parent = nullptr);

  double reflectionGap = 0;
  double reflectionAlpha = 0.5;
  double reflectionScale = 1.0;
  bool dynamic = true;

  // The height the mirror adds below the view (0 when nothing of it shows).
  int reflectionHeight() const;
  // The view's picture with the mirror beneath it.
  QPixmap reflectedSnapshot();
};
