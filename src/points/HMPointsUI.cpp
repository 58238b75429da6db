/*
 * Gives the points pages their common texts, checks and widgets as free functions that keep no
 * state of their own. Text and network answers come from shared services at each call, so a
 * changed language or connection shows in the next result. The widget helpers build on the row,
 * page or list passed in.
 */
#include "HMPointsUI.h"

#include <QVBoxLayout>
#include <QtMath>

#include "ACLanguageUtil.h"
#include "HMAnswerFields.h"
#include "HMRefreshTexts.h"
#include "HMUIFunction.h"
#include "platform/net/Reachability.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Refresh.h"
#include "platform/ui/View.h"
#include "platform/web/WebView.h"

namespace HMPointsUI {

QString L(const QString& key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(key);
}

bool networkMayBeReachable() {
  // Tests for the one negative state, so an unknown status passes and a request may be tried.
  return platform::net::Reachability::shared().status() !=
         platform::net::Reachability::Status::NotReachable;
}

std::optional<QUrl> webAddress(const QString& address) {
  const QUrl url(address);
  // Lowered so that the comparison ignores case. An address without a scheme, such as
  // "example.com/page", is refused, as is one without a host.
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() ||
      (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
    return std::nullopt;
  }
  return url;
}

QWidget* addRowSeparator(QWidget* row, double y, double width, double height) {
  // The image is at least one point wide, so a row not yet laid out, with width 0, still gets a
  // fill.
  const QImage fill = HMUIFunction::makeImageWithColor_Size(platform::ui::rgb(189, 190, 193, 0.5),
                                                            {std::max(width, 1.0), height});
  auto* line = new platform::ui::ImageView(
      platform::ui::Image::fromPixmap(QPixmap::fromImage(fill), fill.devicePixelRatio()), row);
  line->setObjectName(QStringLiteral("rowSeparator"));
  // Widgets lie on whole points: the line covers the points its fraction touches.
  const int top = qFloor(y);
  // For y 59.5 and height 0.5 the line takes the point at 59; for y 59.7 it takes two, 59 and 60.
  // The height is never below 1, or a thin line would vanish.
  line->setGeometry(0, top, qCeil(width), std::max(1, qCeil(y + height) - top));
  // Lets taps on the line reach the row beneath.
  line->setAttribute(Qt::WA_TransparentForMouseEvents);
  return line;
}

void fillPageWithWebView(QWidget* page, platform::web::WebView* web) {
  web->setPageBackgroundColor(Qt::transparent);
  platform::ui::setBackgroundColor(web, Qt::transparent);
  web->setContentInset(
      platform::ui::EdgeInsets{double(platform::ui::NavigationBar::kHeight), 0, 0, 0});
  // Installs itself as the page's layout, so the page must not have one already.
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(web);
}

QString textOr(const std::optional<QJsonObject>& dic, const QString& key, const QString& fallback) {
  const QString text = dic ? HMAnswerFields::text(*dic, key) : QString();
  // Only a null text gives way to the fallback; one that is empty but not null is returned as it
  // is.
  return text.isNull() ? fallback : text;
}

RefreshControls addRefreshControls(platform::ui::ScrollView* list, std::function<void()> refresh,
                                   std::function<void()> loadMore) {
  auto* header = new platform::ui::RefreshStateHeader(std::move(refresh));
  HMRefreshTexts::localize(header);
  header->attachTo(list);
  auto* footer =
      new platform::ui::RefreshFooter(std::move(loadMore), platform::ui::RefreshFooter::Kind::Back);
  HMRefreshTexts::localize(footer);
  footer->attachTo(list);
  return {header, footer};
}

QColor themeRed() { return QColor(182, 18, 26); }

}  // namespace HMPointsUI
