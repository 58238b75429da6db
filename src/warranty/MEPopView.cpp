/*
 * Builds a modal pop-up card from a title bar, a content area and a bottom bar with up to two
 * buttons, and draws a ring-shaped progress view. One of the init calls sets the host, the titles
 * and the content height; show then lays the parts out, attaches the card to the host and fades it
 * in. The parts are created on first access and reused after that. Hiding ends the object's life:
 * once the fade finishes, removeFromHost drops the blocks, detaches the card and schedules its
 * deletion.
 */
#include "MEPopView.h"

#include <qdrawutil.h>

#include <QMouseEvent>
#include <QPainter>
#include <QtMath>
#include <cmath>

#include "VSCategories.h"
#include "platform/core/DeviceInfo.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Window.h"

using namespace platform::ui;

namespace {

// The title label: its text drawn once more under itself in the shadow colour.
class ShadowLabel : public VSLabel {
 public:
  using VSLabel::VSLabel;
  QColor shadowColor;
  QPointF shadowOffset;

 protected:
  void paintEvent(QPaintEvent* e) override {
    // The shadow must be painted before the base class draws the text, or it would cover it. An
    // invalid colour, the default, means no shadow.
    if (shadowColor.isValid() && !text().isEmpty()) {
      QPainter p(this);
      p.setFont(font());
      p.setPen(shadowColor);
      p.drawText(QRectF(rect()).translated(shadowOffset), int(alignment()), text());
    }
    VSLabel::paintEvent(e);
  }
};

// `image` drawn into `size` with its left and right caps (points) kept.
Image capped(const Image& image, QSize size, int left, int right) {
  // With no picture or no area there is nothing to stretch, so the image goes back unchanged.
  if (image.isNull() || size.isEmpty()) return image;
  // Works at two pixels per point: a 222 x 33 button with caps of 10 gives a 444 x 66 pixmap whose
  // outer 20 pixels on each side keep their width. The top and bottom margins are 0, so the height
  // is stretched throughout.
  const qreal scale = 2;
  const QPixmap source = image.pixmap(image.size(), scale);
  QPixmap out(size * scale);
  out.fill(Qt::transparent);
  QPainter p(&out);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  qDrawBorderPixmap(&p, QRect(QPoint(0, 0), out.size()),
                    QMargins(int(left * scale), 0, int(right * scale), 0), source, source.rect(),
                    QMargins(int(left * scale), 0, int(right * scale), 0));
  // Painting has to end before the pixmap is handed on.
  p.end();
  return Image::fromPixmap(out, scale);
}

}  // namespace

MEPopView::MEPopView(QWidget* parent) : View(parent) { setObjectName(QStringLiteral("mePopView")); }

MEPopView::~MEPopView() = default;

// The card is modal: touches outside it go no further.
void MEPopView::mousePressEvent(QMouseEvent* e) { e->accept(); }
void MEPopView::mouseReleaseEvent(QMouseEvent* e) { e->accept(); }

double MEPopView::cardWidth() {
  // The card takes 255/320 of the screen width: 255 on a 320-point screen, about 298.8 on a
  // 375-point one, which callers cut to 298.
  return platform::core::DeviceInfo::shared().profile().width * 255.0 / 320.0;
}

MEPopView* MEPopView::initWithTitle_saveTitle_cancelTitle_height(const QString& title,
                                                                 const QString& saveTitle,
                                                                 const QString& cancelTitle,
                                                                 float height) {
  // A null host makes the full version below fall back to the key window.
  return initWithTitle_icon_saveTitle_cancelTitle_height_inView(title, {}, saveTitle, cancelTitle,
                                                                height, nullptr);
}

MEPopView* MEPopView::initWithTitle_icon_saveTitle_cancelTitle_height(const QString& title,
                                                                      const Image& icon,
                                                                      const QString& saveTitle,
                                                                      const QString& cancelTitle,
                                                                      float height) {
  return initWithTitle_icon_saveTitle_cancelTitle_height_inView(title, icon, saveTitle, cancelTitle,
                                                                height, nullptr);
}

MEPopView* MEPopView::initWithTitle_saveTitle_cancelTitle_height_inView(const QString& title,
                                                                        const QString& saveTitle,
                                                                        const QString& cancelTitle,
                                                                        float height,
                                                                        QWidget* inView) {
  return initWithTitle_icon_saveTitle_cancelTitle_height_inView(title, {}, saveTitle, cancelTitle,
                                                                height, inView);
}

MEPopView* MEPopView::initWithTitle_icon_saveTitle_cancelTitle_height_inView(
    const QString& title, const Image& icon, const QString& saveTitle, const QString& cancelTitle,
    float height, QWidget* inView) {
  contentHeight_ = height;
  // The host is neither created nor owned here. It can still be null when there is no key window;
  // the card then gets an empty size, and show lays it out without attaching it.
  popSubView_ = inView ? inView : static_cast<QWidget*>(Window::keyWindow());
  setBackgroundColor(this, Qt::transparent);
  setGeometry(QRect(QPoint(0, 0), popSubView_ ? popSubView_->size() : QSize()));

  if (!dimmingView_) {
    dimmingView_ = new QWidget(this);
    dimmingView_->setObjectName(QStringLiteral("mePopDimming"));
    setBackgroundColor(dimmingView_, QColor(0, 0, 0, qRound(0.72 * 255)));
    // Lets touches pass to the card view itself, which decides whether they count as outside taps.
    dimmingView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    dimmingView_->show();
  }
  dimmingView_->setGeometry(rect());
  // Every init call switches outside taps off again, so setTouchOtherHide(true) has to come after
  // it.
  setTouchOtherHide(false);

  // The parts in their stacking order, bottom to top.
  titleBackgroundView();
  bottomBackgroundView();
  contentViewBG();
  contentView();
  // An accessor called earlier may have created its part out of turn, so raising all four restores
  // the order whatever came before.
  titleBackgroundView()->raise();
  bottomBackgroundView()->raise();
  contentViewBG()->raise();
  contentView()->raise();

  titleLabel()->setText(title.isNull() ? QString() : title);
  iconView()->setImage(icon);

  saveBtn()->setTitle(saveTitle);
  // Null and empty differ here: a null title hides the button, while an empty string leaves it
  // visible without text.
  saveBtn()->setVisible(!saveTitle.isNull());
  cancelBtn()->setTitle(cancelTitle);
  cancelBtn()->setVisible(!cancelTitle.isNull());

  const int w = int(cardWidth());
  contentView()->setGeometry(0, 0, w, int(height));
  if (saveTitle.isNull() && cancelTitle.isNull()) {
    // Round at the bottom; the backing squares the top under the title bar.
    UIView::vs_setCornerRadius(contentView(), 6);
    contentViewBG()->setGeometry(0, 0, w, int(height * 0.5));
    contentViewBG()->setVisible(true);
  } else {
    contentViewBG()->setVisible(false);
  }
  return this;
}

VSView* MEPopView::contentView() {
  if (!contentView_) {
    contentView_ = new VSView(this);
    contentView_->setObjectName(QStringLiteral("mePopContent"));
    // Qt keeps a child added to an already visible parent hidden until it is shown, hence this
    // call here and in the accessors that follow.
    contentView_->show();
  }
  return contentView_;
}

VSView* MEPopView::contentViewBG() {
  if (!contentViewBG_) {
    contentViewBG_ = new VSView(this);
    contentViewBG_->setObjectName(QStringLiteral("mePopContentBacking"));
    contentViewBG_->show();
  }
  return contentViewBG_;
}

VSImageView* MEPopView::titleBackgroundView() {
  if (!titleBackgroundView_) {
    titleBackgroundView_ = new VSImageView(titleBackgroundImage(), this);
    titleBackgroundView_->setObjectName(QStringLiteral("mePopTitleBar"));
    titleBackgroundView_->show();
  }
  return titleBackgroundView_;
}

VSImageView* MEPopView::iconView() {
  if (!iconView_) {
    // As a child of the title bar the icon moves with it and needs no placing in show or
    // moveUpInset.
    iconView_ = new VSImageView(titleBackgroundView());
    iconView_->setGeometry(15, 10, 30, 30);
    iconView_->show();
  }
  return iconView_;
}

VSLabel* MEPopView::titleLabel() {
  if (!titleLabel_) {
    auto* label = new ShadowLabel(titleBackgroundView());
    label->setObjectName(QStringLiteral("mePopTitle"));
    label->setFont(systemFont(16));
    label->setTextColor(titleColor());
    label->shadowColor = titleShadowColor();
    // Half a point to the right and one point up, so the shadow peeks out above the letters.
    label->shadowOffset = QPointF(0.5, -1);
    label->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setBackgroundColor(label, Qt::transparent);
    label->setGeometry(15, 17, int(cardWidth()), 18);
    label->show();
    titleLabel_ = label;
  }
  return titleLabel_;
}

VSImageView* MEPopView::bottomBackgroundView() {
  if (!bottomBackgroundView_) {
    bottomBackgroundView_ = new VSImageView(bottomBackgroundImage(), this);
    bottomBackgroundView_->setObjectName(QStringLiteral("mePopBottomBar"));
    bottomBackgroundView_->show();
  }
  return bottomBackgroundView_;
}

VSButton* MEPopView::makeButton(const QString& name, const Image& art,
                                void (MEPopView::*action)()) {
  auto* b = vs::make<VSButton>(bottomBackgroundView(), Button::Custom);
  b->setObjectName(name);
  b->setTitleFont(systemFont(13));
  b->setBackgroundImage(art);
  // The member pointer lets both buttons share this code. Using the pop-up as context ends the
  // connection together with it.
  connect(b, &Control::touchUpInside, this, [this, action] { (this->*action)(); });
  return b;
}

VSButton* MEPopView::saveBtn() {
  if (!saveBtn_) {
    saveBtn_ = makeButton(QStringLiteral("mePopSave"), saveBtnImage(), &MEPopView::saveAction);
  }
  return saveBtn_;
}

VSButton* MEPopView::cancelBtn() {
  if (!cancelBtn_) {
    cancelBtn_ =
        makeButton(QStringLiteral("mePopCancel"), cancelBtnImage(), &MEPopView::cancelAction);
    cancelBtn_->setTitleColor(rgb(119, 119, 119));
  }
  return cancelBtn_;
}

Image MEPopView::titleBackgroundImage() const {
  return Image::named(QStringLiteral("alert_top_bg.png"));
}
Image MEPopView::bottomBackgroundImage() const {
  return Image::named(QStringLiteral("alert_bottom_bg.png"));
}
Image MEPopView::saveBtnImage() const { return Image::named(QStringLiteral("bg_button_red.png")); }
Image MEPopView::cancelBtnImage() const {
  return Image::named(QStringLiteral("bg_button_gray.png"));
}
QColor MEPopView::titleColor() const { return rgb(254, 226, 205); }
QColor MEPopView::titleShadowColor() const { return rgb(108, 49, 80); }

void MEPopView::setSaveblock_cancelBlock(Block save, Block cancel) {
  _setSaveblock(std::move(save));
  _setCancelBlock(std::move(cancel));
}

void MEPopView::setContentBlackColor(const QColor& color) {
  contentBlackColor_ = color;
  setBackgroundColor(contentView(), color);
  // The backing shows through at the content's rounded top corners, so the two colours have to
  // match.
  setBackgroundColor(contentViewBG(), color);
}

void MEPopView::setTouchOtherHide(bool on) {
  touchOtherHide_ = on;
  if (on) {
    // The recogniser is made once and afterwards only attached or detached, so switching
    // repeatedly does not pile up handlers.
    if (!singleTap_) {
      singleTap_ = new TapGestureRecognizer({}, this);
      singleTap_->numberOfTapsRequired = 1;
      // Asked before the tap is recognised, so a touch on the content or on a button is left to
      // that view.
      singleTap_->shouldBegin = [this] {
        return takesOutsideTap(singleTap_->locationInView(this));
      };
      singleTap_->setAction([this](GestureRecognizer& g) {
        // animated_ is read when the tap ends, not when the handler is set up.
        if (g.state() == GestureState::Ended) hide(animated_);
      });
    }
    singleTap_->addToView(this);
  } else if (singleTap_) {
    singleTap_->removeFromView();
  }
}

// Decides by the deepest view hit. The content with all its descendants and any button are
// excluded; the rest counts as outside, which includes bare parts of the title and bottom bars.
bool MEPopView::takesOutsideTap(QPointF pos) {
  QWidget* touched = platform::ui::hitTest(this, pos);
  if (!touched) return true;
  if (touched == contentView_ || (contentView_ && contentView_->isAncestorOf(touched))) {
    return false;
  }
  return !qobject_cast<Button*>(touched);
}

int MEPopView::titleY() const {
  const int hostHeight = popSubView_ ? popSubView_->height() : height();
  const double ch = contentView_ ? contentView_->height() : 0;
  // Centres the content area, not the whole card, in the host. With a host 568 high and content
  // 200 high the content starts at 284 - 100 = 184, and the title bar sits directly above it.
  return int(std::trunc(hostHeight / 2.0 - std::trunc(ch / 2) - kTitleHeight));
}

void MEPopView::show(bool animated) {
  const int w = int(cardWidth());
  // isVisibleTo looks at the button's own setting relative to the bar. Plain isVisible would be
  // false here, because the pop-up is not on screen yet.
  const bool save = saveBtn()->isVisibleTo(bottomBackgroundView());
  const bool cancel = cancelBtn()->isVisibleTo(bottomBackgroundView());
  if (save && cancel) {
    // Two equal buttons with margins of 15: at w = 255 each is floor(215 / 2) = 107 wide, save
    // from 15 and cancel from 133, which leaves a gap of 11.
    const int b = int(std::floor(float(w - 40) / 2.0f));
    saveBtn()->setGeometry(15, 10, b, 33);
    cancelBtn()->setGeometry(w - b - 15, 10, b, 33);
  } else if (save || cancel) {
    (save ? saveBtn() : cancelBtn())->setGeometry(15, 10, 222, 33);
  } else {
    bottomBackgroundView()->setVisible(false);
  }
  // Comes after the placing because the art is stretched to each button's final size.
  for (VSButton* b : {saveBtn(), cancelBtn()}) {
    const Image art = b == saveBtn() ? saveBtnImage() : cancelBtnImage();
    b->setBackgroundImage(capped(art, b->size(), 10, 10));
  }

  const int y = titleY();
  const QSize content = contentView()->size();
  titleBackgroundView()->setGeometry(kLeft, y, w, kTitleHeight);
  contentView()->setGeometry(kLeft, y + kTitleHeight, content.width(), content.height());
  contentViewBG()->setGeometry(kLeft, y + kTitleHeight, content.width(), content.height() / 2);
  // QRect's bottom is the last row inside the rectangle, so the bar starts one further down and
  // meets the content without a gap.
  bottomBackgroundView()->setGeometry(kLeft, contentView()->geometry().bottom() + 1, w,
                                      kBottomHeight);

  if (!popSubView_) return;
  // Escape is the cancel key where the card has one, else the tap beside the card where
  // that hides it; a card with neither keeps the key (the page under it stays), as an
  // alert does.
  setEscapeAction(this, [this] {
    if (cancelBtn()->isVisibleTo(bottomBackgroundView())) {
      cancelAction();
    } else if (touchOtherHide_) {
      hide(animated_);
    }
  });
  // Set before the view is shown, so that it does not flash at full opacity ahead of the fade.
  if (animated) setAlpha(this, 0);
  // Qt hides a widget when its parent changes, so the geometry, show and raise calls have to
  // follow this one.
  setParent(popSubView_);
  if (qobject_cast<Window*>(popSubView_.data())) markOverlay(this);
  setGeometry(QRect(QPoint(0, 0), popSubView_->size()));
  // Qualified because the show(bool) of this class hides the inherited one.
  View::show();
  raise();
  if (animated) Animator::animate(this, ViewTarget{{}, 1.0, {}}, {kFadeMs});
}

void MEPopView::hide(bool animated) {
  // A fade-in still running would otherwise compete with the fade-out for the same alpha.
  Animator::stopAll(this);
  if (!animated) {
    removeFromHost();
    return;
  }
  // The pop-up may be destroyed before the fade ends, so the callback holds a guarded pointer. A
  // fade that reports it did not finish leaves the card attached and its blocks in place.
  QPointer<MEPopView> self(this);
  Animator::animate(this, ViewTarget{{}, 0.0, {}}, {kFadeMs}, [self](bool finished) {
    if (self && finished) self->removeFromHost();
  });
}

void MEPopView::removeFromHost() {
  // The blocks may hold the screen that holds this pop-up.
  saveblock_ = nullptr;
  // Both blocks are released before the card is detached. Since deletion waits for the event loop,
  // a block that hides the card without animation can still return through saveAction or
  // cancelAction; callers should not keep the pointer after that.
  cancelBlock_ = nullptr;
  cancelALL();
  // Shown once and hidden once: nothing uses it any more.
  deleteLater();
}

// Takes the card off the screen at once but neither drops the blocks nor deletes it. Afterwards it
// has no parent to delete it, so a direct caller is left with its ownership.
void MEPopView::cancelALL() {
  Animator::stopAll(this);
  View::hide();
  setParent(nullptr);
}

void MEPopView::moveUpInset(float inset) {
  const int w = int(cardWidth());
  // Title and content targets are counted from the centred position, not from where the views are
  // now. With a host of 568, content of 200 and an inset of 100, the content top goes to 84
  // instead of 184.
  const int y = titleY();
  const QSize content = contentView()->size();
  const int bottom = contentView()->geometry().bottom() + 1;
  const AnimationOptions move{kMoveMs};
  Animator::animate(titleBackgroundView(),
                    ViewTarget{QRectF(kLeft, y - inset, w, kTitleHeight).toRect(), {}, {}}, move);
  Animator::animate(
      contentView(),
      ViewTarget{
          QRectF(kLeft, y + kTitleHeight - inset, content.width(), content.height()).toRect(),
          {},
          {}},
      move);
  Animator::animate(
      contentViewBG(),
      ViewTarget{
          QRectF(kLeft, y + kTitleHeight - inset, content.width(), content.height() / 2.0).toRect(),
          {},
          {}},
      move);
  Animator::animate(bottomBackgroundView(),
                    ViewTarget{QRectF(kLeft, bottom - inset, w, kBottomHeight).toRect(), {}, {}},
                    move);
}

void MEPopView::saveAction() {
  // A copy: the block may hide the pop-up, which lets the stored one go.
  if (Block block = saveblock_) block(this);
}

// Does nothing without a block. Neither this nor saveAction hides the card; the block receives the
// pop-up and has to call hide itself.
void MEPopView::cancelAction() {
  if (Block block = cancelBlock_) block(this);
}

MECircleView::MECircleView(QWidget* parent) : View(parent) {}
MECircleView::MECircleView(const QRect& frame, QWidget* parent) : View(parent) {
  setGeometry(frame);
}

void MECircleView::setCpercent(double fraction) {
  // Setting the same value again costs no repaint. The fraction is stored without clamping, where
  // 0 is an empty ring and 1 a full one.
  if (fraction == cpercent_) return;
  cpercent_ = fraction;
  update();
}

void MECircleView::paintEvent(QPaintEvent* e) {
  View::paintEvent(e);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF centre(width() / 2.0, height() / 2.0);
  // The 4-point pen is centred on the arc and reaches 2 points past the radius, so the inset of 4
  // keeps the stroke inside the view. A 100 x 100 view gets a radius of 46.
  const double r = std::min(width() / 2.0, height() / 2.0) - 4;
  // A view of 8 points or less on its shorter side has no room for a ring.
  if (r <= 0) return;
  const QRectF box(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
  // Qt's angles run anticlockwise from 3 o'clock, in sixteenths of a degree.
  const int start = 90 * 16;
  // The minus sign makes the arc run clockwise from the top: 0.25 gives -1440, which is 90
  // degrees.
  const int blue = qRound(-cpercent_ * 360 * 16);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(rgb(32, 124, 222), 4, Qt::SolidLine, Qt::FlatCap));
  p.drawArc(box, start, blue);
  p.setPen(QPen(rgb(244, 244, 244), 4, Qt::SolidLine, Qt::FlatCap));
  // Grey starts where blue ends and goes on clockwise for the rest of the circle: after -1440 it
  // spans -4320, or 270 degrees. The two spans add up to one full turn.
  p.drawArc(box, start + blue, -(360 * 16 + blue));
}
