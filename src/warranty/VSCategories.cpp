/*
 * Free functions that add image loading, tinting, a back button, rounded corners and timed tips to
 * the platform's widgets and images. In each group the short forms fill in defaults and pass on to
 * one function that does the work. What has to be remembered about a screen or view is kept in a
 * child QObject of it (BackBlock, CornerMask), so it is found again on the next call and dies with
 * its owner.
 */
#include "VSCategories.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegion>
#include <QUrl>

#include "VSBaseWidgets.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"

using namespace platform::ui;

namespace UIImageView {

// Lets through valid http and https addresses and turns the rest into an empty QUrl. A plain file
// path, for example, has no scheme and so comes back empty.
QUrl vs_webImageAddress(const QString& text) {
  const QUrl url(text, QUrl::StrictMode);
  const QString scheme = url.scheme();  // QUrl keeps schemes in lower case
  const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
  return url.isValid() && web ? url : QUrl();
}

void sd_setImageWithString(ImageView* view, const QString& text) {
  sd_setImageWithString_placeholderImage_completed(view, text, {}, {});
}
void sd_setImageWithString_placeholderImage(ImageView* view, const QString& text,
                                            const Image& placeholder) {
  sd_setImageWithString_placeholderImage_completed(view, text, placeholder, {});
}
void sd_setImageWithString_completed(ImageView* view, const QString& text,
                                     ImageCache::Completion completed) {
  sd_setImageWithString_placeholderImage_completed(view, text, {}, std::move(completed));
}
void sd_setImageWithString_placeholderImage_completed(ImageView* view, const QString& text,
                                                      const Image& placeholder,
                                                      ImageCache::Completion completed) {
  // Without a view the call ends here and the completion is dropped. Text that is no web address
  // still goes on to setImageWithURL, as an empty QUrl together with the placeholder.
  if (!view) return;
  const QUrl url = UIImageView::vs_webImageAddress(text);
  addHeader(view);
  view->setImageWithURL(url, placeholder, 0, std::move(completed));
}
void addHeader(ImageView*) {}

}  // namespace UIImageView

namespace UIButton {

void sd_setBackgroundImageWithURL(Button* button, const QString& text) {
  sd_setBackgroundImageWithURL_placeholderImage_completed(button, text, {}, {});
}
void sd_setBackgroundImageWithURL_placeholderImage(Button* button, const QString& text,
                                                   const Image& placeholder) {
  sd_setBackgroundImageWithURL_placeholderImage_completed(button, text, placeholder, {});
}
void sd_setBackgroundImageWithURL_completed(Button* button, const QString& text,
                                            ImageCache::Completion completed) {
  sd_setBackgroundImageWithURL_placeholderImage_completed(button, text, {}, std::move(completed));
}
void sd_setBackgroundImageWithURL_placeholderImage_completed(Button* button, const QString& text,
                                                             const Image& placeholder,
                                                             ImageCache::Completion completed) {
  if (!button) return;
  const QUrl url = UIImageView::vs_webImageAddress(text);
  addHeader(button);
  setButtonBackgroundImageWithURL(button, url, StateNormal, placeholder, std::move(completed));
}
void addHeader(Button*) {}

}  // namespace UIButton

namespace UIImage {

QImage vs_tintedImageWithColor_rect_level(const QImage& image, const QColor& color,
                                          const QRectF& rect, double level) {
  if (image.isNull()) return image;
  // The format needs an alpha channel for the transparent parts to survive, and the fill is needed
  // because a new QImage holds undefined pixels.
  QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
  // Set before the painter starts, so that drawing and rect are in points: an image of 120 by 100
  // pixels at ratio 2 is painted as 60 by 50.
  out.setDevicePixelRatio(image.devicePixelRatio());
  out.fill(Qt::transparent);
  QPainter p(&out);
  const QSizeF points = image.deviceIndependentSize();
  p.drawImage(QRectF(QPointF(0, 0), points), image);
  QColor fill = color;
  // The level scales the colour's own alpha: level 0.5 with a colour of alpha 0.8 paints at 0.4.
  // Levels outside 0 to 1 are clamped.
  fill.setAlphaF(std::clamp(level, 0.0, 1.0) * color.alphaF());
  // SourceAtop keeps the alpha already in the image, so the colour lands on the drawn shape and
  // transparent pixels stay transparent.
  p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
  p.fillRect(rect, fill);
  p.end();
  return out;
}

QImage vs_tintedImageWithColor(const QImage& image, const QColor& color) {
  return vs_tintedImageWithColor_level(image, color, 1.0);
}
QImage vs_tintedImageWithColor_level(const QImage& image, const QColor& color, double level) {
  return vs_tintedImageWithColor_rect_level(
      image, color, QRectF(QPointF(0, 0), image.deviceIndependentSize()), level);
}
QImage vs_tintedImageWithColor_rect(const QImage& image, const QColor& color, const QRectF& rect) {
  return vs_tintedImageWithColor_rect_level(image, color, rect, 1.0);
}
QImage vs_tintedImageWithColor_insets(const QImage& image, const QColor& color,
                                      const UIEdgeInsets& insets) {
  return vs_tintedImageWithColor_insets_level(image, color, insets, 1.0);
}
QImage vs_tintedImageWithColor_insets_level(const QImage& image, const QColor& color,
                                            const UIEdgeInsets& insets, double level) {
  // The insets are in points and leave the border untinted: a 60 by 50 image with insets of 5 on
  // each side is tinted in a 50 by 40 area starting at (5, 5).
  const QSizeF s = image.deviceIndependentSize();
  const QRectF r(insets.left, insets.top, s.width() - insets.left - insets.right,
                 s.height() - insets.top - insets.bottom);
  return vs_tintedImageWithColor_rect_level(image, color, r, level);
}
// Lightening is a white tint and darkening a black one: level 0 leaves the picture unchanged,
// level 1 makes its opaque parts plain white or black.
QImage vs_lightenWithLevel(const QImage& image, double level) {
  return vs_tintedImageWithColor_level(image, Qt::white, level);
}
QImage vs_lightenWithLevel_insets(const QImage& image, double level, const UIEdgeInsets& insets) {
  return vs_tintedImageWithColor_insets_level(image, Qt::white, insets, level);
}
QImage vs_lightenRect_withLevel(const QImage& image, const QRectF& rect, double level) {
  return vs_tintedImageWithColor_rect_level(image, Qt::white, rect, level);
}
QImage vs_darkenWithLevel(const QImage& image, double level) {
  return vs_tintedImageWithColor_level(image, Qt::black, level);
}
QImage vs_darkenWithLevel_insets(const QImage& image, double level, const UIEdgeInsets& insets) {
  return vs_tintedImageWithColor_insets_level(image, Qt::black, insets, level);
}
QImage vs_darkenRect_withLevel(const QImage& image, const QRectF& rect, double level) {
  return vs_tintedImageWithColor_rect_level(image, Qt::black, rect, level);
}

}  // namespace UIImage

namespace UIViewController {

namespace {
// The block attached to a screen, living as long as the screen.
class BackBlock : public QObject {
 public:
  using QObject::QObject;
  std::function<void()> block;
};
// BackBlock has no Q_OBJECT, so findChild cannot tell its type from a plain QObject and the object
// name does the selecting. The name must match the one set in useLeftBarItem_back and belong to no
// other direct child of the screen.
BackBlock* backBlockOf(platform::ui::ViewController* screen) {
  return screen->findChild<BackBlock*>(QStringLiteral("vsBackBarBlock"),
                                       Qt::FindDirectChildrenOnly);
}
}  // namespace

void useLeftBarItem_back(platform::ui::ViewController* screen, bool on,
                         std::function<void()> block) {
  // With on false nothing changes: a back button installed earlier stays.
  if (!screen || !on) return;
  auto* button = new VSButton(QRect(0, 0, 60, 44));
  button->setObjectName(QStringLiteral("vsBackButton"));
  auto* image = new VSImageView(Image::named(QStringLiteral("YK_DHback")), button);
  image->setGeometry(0, 7, 30, 30);
  // Without this the picture would take the presses that fall on it, and the button below would
  // miss them.
  image->setAttribute(Qt::WA_TransparentForMouseEvents);
  QPointer<platform::ui::ViewController> weak(screen);
  QObject::connect(button, &Control::touchUpInside, screen, [weak] {
    if (weak) pop(weak);
  });
  screen->navigationItem()->setLeftBarButtonItem(new BarButtonItem(button));
  BackBlock* holder = backBlockOf(screen);
  // A second call reuses the holder and replaces its block; an empty block brings back the plain
  // pop.
  if (!holder) {
    holder = new BackBlock(screen);
    holder->setObjectName(QStringLiteral("vsBackBarBlock"));
  }
  holder->block = std::move(block);
}

void pop(platform::ui::ViewController* screen) {
  if (!screen) return;
  if (BackBlock* holder = backBlockOf(screen); holder && holder->block) {
    // Runs a copy, because the block may close the screen and so destroy the holder, or install
    // another block. The block replaces the default pop, so it has to leave the screen itself, and
    // not through this function, which would run it again.
    const std::function<void()> block = holder->block;
    block();
    return;
  }
  if (NavigationController* nav = screen->navigationController()) {
    nav->popViewControllerAnimated(true);
  }
}

}  // namespace UIViewController

namespace UIView {

namespace {

// Keeps a rounded mask on its view through resizes.
class CornerMask : public QObject {
 public:
  // Becomes a child of the view, so the two are destroyed together. Nothing is masked yet:
  // vs_setCornerRadius calls apply() afterwards.
  CornerMask(QWidget* view, double radius) : QObject(view), view_(view), radius(radius) {
    view->installEventFilter(this);
  }
  void apply() {
    if (radius <= 0) {
      view_->clearMask();
      return;
    }
    QPainterPath path;
    path.addRoundedRect(QRectF(view_->rect()), radius, radius);
    // The outline is rounded to whole coordinates, since a QRegion has no partly covered pixels.
    // It replaces any mask the view already had.
    view_->setMask(QRegion(path.toFillPolygon().toPolygon()));
  }
  // The view already has its new size when the resize event arrives, so the mask can be rebuilt
  // from rect(). Returning false lets the view handle the event as usual.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == view_ && e->type() == QEvent::Resize) apply();
    return false;
  }
  QWidget* view_;
  double radius;
};

CornerMask* cornerMask(const QWidget* view) {
  if (!view) return nullptr;
  for (QObject* child : view->children()) {
    // dynamic_cast is used because qobject_cast needs Q_OBJECT, which CornerMask lacks.
    if (auto* mask = dynamic_cast<CornerMask*>(child)) return mask;
  }
  return nullptr;
}

}  // namespace

void vs_setCornerRadius(QWidget* view, double radius) {
  if (!view) return;
  CornerMask* mask = cornerMask(view);
  // A view keeps a single mask object; a second one would answer each resize too and could put
  // back an old radius.
  if (!mask) mask = new CornerMask(view, radius);
  mask->radius = radius;
  mask->apply();
}

double vs_cornerRadius(const QWidget* view) {
  const CornerMask* mask = cornerMask(view);
  return mask ? mask->radius : 0;
}

namespace {
ProgressHud* tip(QWidget* view, double delaySeconds, double radius, std::function<void()> block,
                 const std::function<void(ProgressHud*)>& fill) {
  // Without a view there is no tip, and the completion block is not run; callers get null.
  if (!view) return nullptr;
  auto* hud = new ProgressHud(view);
  // Runs before the hud is shown and is not kept, so the callers' lambdas may capture their
  // arguments by reference.
  fill(hud);
  hud->cornerRadius = radius;
  hud->margin = 10;
  hud->yOffset = 0;
  hud->removeFromSuperViewOnHide = true;
  hud->completionBlock = std::move(block);
  hud->showAnimated(true);
  // The hide is scheduled right after the show, with the delay in milliseconds: 2.0 gives 2000,
  // and a negative delay counts as 0.
  hud->hideAnimated(true, qint64(std::max(0.0, delaySeconds) * 1000));
  return hud;
}
}  // namespace

ProgressHud* showTipsView(QWidget* view, const QString& message) {
  return showTipsView_afterDelay(view, message, 2.0);
}
ProgressHud* showTipsView_afterDelay(QWidget* view, const QString& message, double delaySeconds) {
  return showTipsView_afterDelay_completeBlock(view, message, delaySeconds, {});
}
ProgressHud* showTipsView_afterDelay_completeBlock(QWidget* view, const QString& message,
                                                   double delaySeconds,
                                                   std::function<void()> block) {
  return tip(view, delaySeconds, 2, std::move(block), [&](ProgressHud* hud) {
    hud->setMode(ProgressHud::Mode::Text);
    hud->setDetailsLabelText(message);
  });
}
ProgressHud* showTipsCustomView_afterDelay_completeBlock(QWidget* view, QWidget* customView,
                                                         double delaySeconds,
                                                         std::function<void()> block) {
  return showTipsCustomView_afterDelay_raduis_completeBlock(view, customView, delaySeconds, 2,
                                                            std::move(block));
}
ProgressHud* showTipsCustomView_afterDelay_raduis_completeBlock(QWidget* view, QWidget* customView,
                                                                double delaySeconds, double radius,
                                                                std::function<void()> block) {
  return tip(view, delaySeconds, radius, std::move(block), [&](ProgressHud* hud) {
    hud->setMode(ProgressHud::Mode::CustomView);
    hud->setCustomView(customView);
  });
}
void hideAllTipsForView(QWidget* view) {
  if (!view) return;
  for (ProgressHud* hud : view->findChildren<ProgressHud*>(Qt::FindDirectChildrenOnly)) {
    // Huds that are already hidden are skipped, as are those deeper in the view's subtree, which
    // the direct-children search does not return.
    if (hud->isVisible()) hud->hideAnimated(true);
  }
}

}  // namespace UIView
