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
  flying_ = true;
  const QRect rest = restFrame();
  Animator::animate(
      imgView_, ViewTarget{QRect(0, -kPictureHeight, width(), kPictureHeight), 0.3, {}},
      AnimationOptions{300, 0, Curve::EaseInOut}, [this, rest](bool) {
        setAlpha(imgView_, 0);
        Animator::animate(imgView_, ViewTarget{rest, {}, {}},
                          AnimationOptions{200, 0, Curve::EaseInOut}, [this, rest](bool) {
                            Animator::animate(imgView_, ViewTarget{rest, 1.0, {}},
                                              AnimationOptions{500, 0, Curve::EaseInOut},
                                              [this](bool) { flying_ = false; });
                          });
      });
  if (auto* d = delegate_.get()) d->zevImgSwipUp();
}
