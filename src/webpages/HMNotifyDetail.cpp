/*
 * Shows one web page under a navigation bar and keeps the bar's title and the activity indicator
 * in step with the load. The opener sets the address first, because viewDidLoad builds the views
 * and starts the request in one pass. The address goes through articleURL, which yields an empty
 * URL for whatever it cannot accept, and then no request is made. Leaving is the delegate's job:
 * the back button only reports the tap.
 */
#include "HMNotifyDetail.h"

#include <QVBoxLayout>

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using namespace platform::ui;
using platform::web::WebView;

namespace {

// Characters that may stand in an address as they are: letters, digits, the unreserved
// marks, the reserved delimiters, "#" and the brackets of an IPv6 host.
bool standsAsIs(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return QByteArrayView("-_.!~*'();/?:@&=+$,#[]").contains(c);
}

bool isHex(char c) { return QByteArrayView("0123456789abcdefABCDEF").contains(c); }

}  // namespace

HMNotifyDetail::HMNotifyDetail(QObject* parent) : ViewController(parent) {}

HMNotifyDetail::~HMNotifyDetail() {
  // The web view belongs to the page's view and may still be alive at this point, so it must stop
  // pointing at this object as its delegate.
  if (webView_) webView_->setDelegate(static_cast<platform::web::WebViewDelegate*>(nullptr));
}

QUrl HMNotifyDetail::articleURL(const QString& address) {
  if (address.isEmpty()) return {};
  const QByteArray bytes = address.toUtf8();
  QByteArray escaped;
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    // A percent sign is kept only when two hex digits follow: "a%20b" stays as it is, while
    // "50%zz" becomes "50%25zz". The bound on i + 2 makes a trailing "%2" come out as "%252".
    const bool keptEscape =
        c == '%' && i + 2 < bytes.size() && isHex(bytes[i + 1]) && isHex(bytes[i + 2]);
    if (standsAsIs(c) || keptEscape) {
      escaped += c;
    } else {
      escaped += '%';
      // Works byte by byte on the UTF-8 text, so 中 becomes %E4%B8%AD. The unsigned cast keeps
      // bytes from 0x80 up from turning negative, and the padding gives a tab its two digits, %09.
      escaped +=
          QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0').toUpper();
    }
  }
  const QUrl url(QString::fromLatin1(escaped), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() ||
      (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
    return {};
  }
  return url;
}

void HMNotifyDetail::viewDidLoad() {
  ViewController::viewDidLoad();
  initViews();
}

void HMNotifyDetail::initViews() {
  hmNavigation_ = HMNavigation::navigationWithController(this);
  hmNavigation_->setNavBarTitle(QString::fromUtf8("加载中"));

  auto* back = new Button(nullptr, Button::Custom);
  back->setObjectName(QStringLiteral("nav_left_return"));
  back->resize(10, 19);
  back->setImage(Image::named(QStringLiteral("nav_left_return")), StateNormal);
  back->setImage(Image::named(QStringLiteral("nav_left_return")), StateHighlighted);
  connect(back, &Control::touchUpInside, this, [this] { navLeftBtnClick(); });
  backButton_ = back;
  hmNavigation_->setNavBarButton_Position(back, 0);
  hmNavigation_->setNavBarHidden(false);

  setBackgroundPattern(view(), Image::named(QStringLiteral("remote_back_ground")));

  // The engine detects no phone numbers or addresses in pages, so there is nothing to
  // turn off for data detection.
  auto* web = new WebView(view());
  web->setObjectName(QStringLiteral("webView"));
  web->setDelegate(static_cast<platform::web::WebViewDelegate*>(this));
  web->setPageBackgroundColor(Qt::transparent);
  setBackgroundColor(web, Qt::transparent);
  auto* layout = new QVBoxLayout(view());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(web);
  webView_ = web;

  const QUrl url = articleURL(article_url_);
  // Without a usable address the page stays up, with its loading title and a working back button.
  if (url.isEmpty()) return;
  web->loadRequest(url);
}

void HMNotifyDetail::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // The page starts below a translucent bar that lies over it, as the platform insets
  // scrolling content under bars.
  if (!webView_) return;
  NavigationController* nav = navigationController();
  const bool underBar =
      nav && !nav->isNavigationBarHidden() && nav->navigationBar()->isTranslucent();
  webView_->setContentInset(EdgeInsets{underBar ? qreal(NavigationBar::kHeight) : 0, 0, 0, 0});
}

void HMNotifyDetail::navLeftBtnClick() {
  delegate_.with([](HMNotifyDetailDelegate& d) { d.showMainVCNotifyDetail(); });
}

bool HMNotifyDetail::webView_shouldStartLoadWithRequest_navigationType(
    WebView&, const platform::web::NavigationRequest&, platform::web::NavigationType) {
  return true;
}

void HMNotifyDetail::webViewDidStartLoad(WebView&) { Toast::makeActivity(view()); }

void HMNotifyDetail::webViewDidFinishLoad(WebView& web) {
  // The title arrives through a callback that may run after this page has gone, so the callback
  // holds a weak pointer and tests it first.
  QPointer<HMNotifyDetail> self(this);
  web.evaluateScript(QStringLiteral("document.title"), [self](const QVariant& title) {
    if (self && self->hmNavigation_) self->hmNavigation_->setNavBarTitle(title.toString());
  });
  Toast::hideActivity(view());
}

void HMNotifyDetail::webView_didFailLoadWithError(WebView&, const platform::net::HttpError& error) {
  Toast::hideActivity(view());
  Toast::show(error.description, Toast::kDefaultDurationMs, Toast::Position::Center, {}, view());
}
