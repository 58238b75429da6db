/*
 * Builds the poster page when its view loads: one picture scaled to the view's width inside a
 * scroll view, and a close button beside that scroll view rather than in it, so the button stays
 * put while the poster moves. Tap and Escape both end in closeBtnClick, which only dismisses; the
 * bar changes made on loading are undone by the destructor.
 */
#include "ZEVTVAdvertisement.h"

#include "platform/ui/Image.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

using namespace platform::ui;

ZEVTVAdvertisement::ZEVTVAdvertisement(QObject* parent) : ZEVBaseViewController(parent) {}

ZEVTVAdvertisement::~ZEVTVAdvertisement() {
  Window::setNavigationBarAppearanceTint(Qt::white);
  Window::setStatusBarHidden(false);
}

void ZEVTVAdvertisement::viewDidLoad() {
  ZEVBaseViewController::viewDidLoad();
  QWidget* v = view();
  setBackgroundColor(v, rgb(242, 242, 242));
  scroll_ = new ScrollView(v);
  scroll_->setObjectName(QStringLiteral("posterScroll"));
  scroll_->setGeometry(v->rect());
  scroll_->showsVerticalScrollIndicator = false;
  Window::setStatusBarHidden(true);
  Window::setNavigationBarAppearanceTint(QColor());

  const Image picture = Image::named(QStringLiteral("poster"));
  const QSizeF size = picture.size();
  const qreal w = v->width();
  // The height keeps the picture's proportions: 750 x 1500 in a view 375 wide gives 375 * 1500 /
  // 750 = 750. A picture of zero width gives 0 instead of a division by zero.
  const qreal h = size.width() > 0 ? w * size.height() / size.width() : 0;
  poster_ = new ImageView(picture, scroll_->contentView());
  poster_->setObjectName(QStringLiteral("posterImage"));
  poster_->setContentMode(ContentMode::ScaleToFill);
  poster_->setGeometry(QRectF(0, 0, w, h).toRect());
  scroll_->setContentSize(QSizeF(w, h));

  const Image closeImage = Image::named(QStringLiteral("close"));
  close_ = new ZEVAlphaButton(QRectF(QPointF(0, 0), closeImage.size()).toRect(), v);
  close_->setObjectName(QStringLiteral("posterClose"));
  close_->setImage_forState(closeImage, StateNormal);
  connect(close_, &Control::touchUpInside, this, [this] { closeBtnClick(close_); });
  close_->raise();
  setEscapeAction(v, [this] { closeBtnClick(close_); });  // as the close key
}

void ZEVTVAdvertisement::closeBtnClick(QObject*) { dismissViewControllerAnimated(true); }
