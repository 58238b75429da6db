#include "ZEVDgImageView.h"

#include <QPixmap>
#include <QTransform>

#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

using namespace platform::ui;

ZEVDgImageView::ZEVDgImageView(const QRect& frame, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("tvPhotoCard"));
  setGeometry(frame);
  imgView_ = new ImageView(this);
  imgView_->setContentMode(ContentMode::ScaleAspectFill);
  imgView_->setGeometry(restFrame());
  auto* swipe = new SwipeGestureRecognizer([this](GestureRecognizer&) { swip(); });
  swipe->direction = SwipeUp;
  // Beside the carousel's sideways scrolling, which sees the same touch.
  swipe->shouldRecognizeSimultaneously = [](GestureRecognizer&) { return true; };
  swipe->addToView(this);
}

QRect ZEVDgImageView::restFrame() const {
  return QRect(0, (height() - kPictureHeight) / 2, width(), kPictureHeight);
}

void ZEVDgImageView::resizeEvent(QResizeEvent*) {
  if (!flying_) imgView_->setGeometry(restFrame());
}

void ZEVDgImageView::setMiniImage(const QImage& image) {
  imgView_->setImage(image.isNull() ? Image() : Image::fromPixmap(QPixmap::fromImage(image)));
}

void ZEVDgImageView::transImage() { setRotation(imgView_, -M_PI / 2); }

void ZEVDgImageView::swip() {
  setAlpha(imgView_, 1);
  fly(0);
  if (auto* d = delegate_.get()) d->zevImgSwipUp();
}

// The flight, one step after the other: up out of the card fading to 0.3, back to its
// place unseen, then fading in there. The steps belong to the card, so none runs once
// it has gone. A step that does not finish (a newer swipe starts the flight over, or
// the picture's animations were stopped) leaves the picture at rest.
void ZEVDgImageView::fly(int step) {
  const QRect rest = restFrame();
  ViewTarget to;
  AnimationOptions options{0, 0, Curve::EaseInOut};
  switch (step) {
    case 0:
      to = ViewTarget{QRect(0, -kPictureHeight, width(), kPictureHeight), 0.3, {}};
      options.durationMs = 300;
      break;
    case 1:
      setAlpha(imgView_, 0);
      to = ViewTarget{rest, {}, {}};
      options.durationMs = 200;
      break;
    default:
      to = ViewTarget{rest, 1.0, {}};
      options.durationMs = 500;
      break;
  }
  // Replacing a step under way ends it first (with false): the new one starts from rest.
  Animator::animate(imgView_, to, options, this, [this, step](bool finished) {
    if (finished && step < 2) return fly(step + 1);
    flying_ = false;
    if (!finished) Animator::apply(imgView_, ViewTarget{restFrame(), 1.0, {}});
  });
  flying_ = true;
}
