#pragma once
// The warranty module's additions to platform types, as free functions in namespaces
// named after the type: pictures by address for image views and buttons, tinted images,
// a back button in the navigation bar, and short toasts over a view.

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QUrl>
#include <functional>

#include "UIImage.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageCache.h"

class QWidget;
namespace platform::ui {
class Button;
class ImageView;
class ProgressHud;
class ViewController;
}  // namespace platform::ui

namespace UIImageView {
// The http(s) address in the text; none for text that is not one or names another scheme
// (a card's picture addresses come from outside, and "file:" would show a local file).
QUrl vs_webImageAddress(const QString& text);
// Each makes an address of the text (vs_webImageAddress), runs addHeader and loads the
// address into the view through the image cache.
void sd_setImageWithString(platform::ui::ImageView* view, const QString& text);
void sd_setImageWithString_placeholderImage(platform::ui::ImageView* view, const QString& text,
                                            const platform::ui::Image& placeholder);
void sd_setImageWithString_completed(platform::ui::ImageView* view, const QString& text,
                                     platform::ui::ImageCache::Completion completed);
void sd_setImageWithString_placeholderImage_completed(
    platform::ui::ImageView* view, const QString& text, const platform::ui::Image& placeholder,
    platform::ui::ImageCache::Completion completed);
// A place to add request headers; does nothing.
void addHeader(platform::ui::ImageView* view);
}  // namespace UIImageView

namespace UIButton {
// The button's normal-state background picture from the address in the text.
void sd_setBackgroundImageWithURL(platform::ui::Button* button, const QString& text);
void sd_setBackgroundImageWithURL_placeholderImage(platform::ui::Button* button,
                                                   const QString& text,
                                                   const platform::ui::Image& placeholder);
void sd_setBackgroundImageWithURL_completed(platform::ui::Button* button, const QString& text,
                                            platform::ui::ImageCache::Completion completed);
void sd_setBackgroundImageWithURL_placeholderImage_completed(
    platform::ui::Button* button, const QString& text, const platform::ui::Image& placeholder,
    platform::ui::ImageCache::Completion completed);
void addHeader(platform::ui::Button* button);
}  // namespace UIButton

namespace UIImage {
// A new image of the same size and scale: `color` at alpha `level` laid over the
// image's visible pixels inside `rect` (points), their transparency kept.
QImage vs_tintedImageWithColor_rect_level(const QImage& image, const QColor& color,
                                          const QRectF& rect, double level);
QImage vs_tintedImageWithColor(const QImage& image, const QColor& color);
QImage vs_tintedImageWithColor_level(const QImage& image, const QColor& color, double level);
QImage vs_tintedImageWithColor_rect(const QImage& image, const QColor& color, const QRectF& rect);
QImage vs_tintedImageWithColor_insets(const QImage& image, const QColor& color,
                                      const UIEdgeInsets& insets);
QImage vs_tintedImageWithColor_insets_level(const QImage& image, const QColor& color,
                                            const UIEdgeInsets& insets, double level);
QImage vs_lightenWithLevel(const QImage& image, double level);
QImage vs_lightenWithLevel_insets(const QImage& image, double level, const UIEdgeInsets& insets);
QImage vs_lightenRect_withLevel(const QImage& image, const QRectF& rect, double level);
QImage vs_darkenWithLevel(const QImage& image, double level);
QImage vs_darkenWithLevel_insets(const QImage& image, double level, const UIEdgeInsets& insets);
QImage vs_darkenRect_withLevel(const QImage& image, const QRectF& rect, double level);
}  // namespace UIImage

namespace UIViewController {
// With the flag on: a back button ("YK_DHback", 60 × 44) as the screen's left bar item,
// and the block attached to the screen (a later call replaces it). Off: nothing.
void useLeftBarItem_back(platform::ui::ViewController* screen, bool on,
                         std::function<void()> block);
// The back button's action: the attached block, else an animated pop of the screen's
// navigation stack.
void pop(platform::ui::ViewController* screen);
}  // namespace UIViewController

namespace UIView {
// Text toasts over `view`: appear at once, hide themselves after the delay (2.0 s by
// default) and are then removed; the block runs once they have gone. Each answers its
// overlay.
platform::ui::ProgressHud* showTipsView(QWidget* view, const QString& message);
platform::ui::ProgressHud* showTipsView_afterDelay(QWidget* view, const QString& message,
                                                   double delaySeconds);
platform::ui::ProgressHud* showTipsView_afterDelay_completeBlock(QWidget* view,
                                                                 const QString& message,
                                                                 double delaySeconds,
                                                                 std::function<void()> block);
// The same with a view instead of text (the toast takes the view).
platform::ui::ProgressHud* showTipsCustomView_afterDelay_completeBlock(QWidget* view,
                                                                       QWidget* customView,
                                                                       double delaySeconds,
                                                                       std::function<void()> block);
platform::ui::ProgressHud* showTipsCustomView_afterDelay_raduis_completeBlock(
    QWidget* view, QWidget* customView, double delaySeconds, double radius,
    std::function<void()> block);
// Hides every overlay on the view, animated.
void hideAllTipsForView(QWidget* view);
// Rounds the view's corners to `radius`, clipping the view and what is inside it, also
// after the view resizes; 0 squares them again.
void vs_setCornerRadius(QWidget* view, double radius);
double vs_cornerRadius(const QWidget* view);
}  // namespace UIView
