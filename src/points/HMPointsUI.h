#pragma once
// Small helpers the points pages share: texts by key, the network test, the rows'
// separator line and the one rule for the addresses web pages here may load.

#include <QColor>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QWidget;
namespace platform::web {
class WebView;
}
namespace platform::ui {
class ScrollView;
class RefreshStateHeader;
class RefreshFooter;
}  // namespace platform::ui

namespace HMPointsUI {

// The text of an upper-case text key in the in-app language.
QString L(const QString& key);
// Whether the network is reachable or its state is not known yet.
bool networkMayBeReachable();
// An address of a web page that a points page may load: http or https with a host.
std::optional<QUrl> webAddress(const QString& address);
// The separator at a row's foot: an image view `height` high across `width` at `y`,
// filled with RGB 189, 190, 193 at 0.5 opacity.
QWidget* addRowSeparator(QWidget* row, double y, double width, double height);
// Lays `web` over the whole of `page` (the tab bar is hidden under pushed pages), clear,
// with the page starting below the translucent navigation bar.
void fillPageWithWebView(QWidget* page, platform::web::WebView* web);
// The text under `key` of a result's dictionary, or `fallback` when there is no
// dictionary or no such text.
QString textOr(const std::optional<QJsonObject>& dic, const QString& key, const QString& fallback);
// A list's pull-down header running `refresh` and its pull-up footer (past the last row)
// running `loadMore`, both attached to `list`. The page that owns them passes actions
// that hold it weakly.
struct RefreshControls {
  platform::ui::RefreshStateHeader* header;
  platform::ui::RefreshFooter* footer;
};
RefreshControls addRefreshControls(platform::ui::ScrollView* list, std::function<void()> refresh,
                                   std::function<void()> loadMore);
// The same for a page with refreshIntegralDetails and loadMoreIntegralDetails, held
// weakly.
template <typename Page>
RefreshControls addRefreshControls(platform::ui::ScrollView* list, Page* page) {
  QPointer<Page> self(page);
  return addRefreshControls(
      list,
      [self] {
        if (self) self->refreshIntegralDetails();
      },
      [self] {
        if (self) self->loadMoreIntegralDetails();
      });
}
// The page red, RGB 182, 18, 26.
QColor themeRed();

}  // namespace HMPointsUI
