#include "ZEVWebView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include "HMIRSharedFunction.h"
#include "HMRoqMediaHandler.h"
#include "ZEVCatalogueText.h"
#include "ZEVCurState.h"
#include "ZEVUnityClass.h"
#include "ZEVWebTool.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"
#include "platform/web/PageCommands.h"

using platform::web::NavigationType;

namespace {

namespace core = platform::core;
const QString kWebViewCategory = QStringLiteral("browser");

bool contains(const QString& text, const QString& fragment) {
  return !fragment.isEmpty() && text.contains(fragment);
}

bool webViewIsWebAddress(const QUrl& url) {
  return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

// A text as a script literal.
QString scriptText(const QString& text) {
  return QString::fromUtf8(
      QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact).mid(1).chopped(1));
}

// On pages of the data-href site, a press on a link inside an element carrying a data-href
// opens that data-href (the tap, handleSingleTap), so the engine must not follow the link
// as well: this listener, in the app's own world, hears the click before the page's
// scripts and stops the link's default. It matches exactly what the tap finds under the
// finger (the same selectors, the same site test on the document's own address).
const char* const kDataHrefCardSelector = "[data-href]:not([data-href=\"\"])";
const char* const kLinkSelector = "a[href], area[href]";

QString dataHrefClickScript(const QString& site) {
  return QStringLiteral(
             "(function () {"
             "  var site = %1;"
             "  if (site === '') return;"
             "  window.addEventListener('click', function (ev) {"
             "    if (!ev.isTrusted || ev.detail < 1) return;"  // the user's pointer only
             "    if (String(location.href).indexOf(site) < 0) return;"
             "    var t = ev.target;"
             "    if (t && t.nodeType !== 1) t = t.parentElement;"
             "    if (t && t.closest && t.closest(%2) && t.closest(%3)) ev.preventDefault();"
             "  }, true);"
             "})();")
      .arg(scriptText(site), scriptText(QString::fromLatin1(kDataHrefCardSelector)),
           scriptText(QString::fromLatin1(kLinkSelector)));
}

const QString kDataHrefScriptName = QStringLiteral("videoBrowser.dataHref");

// A text value of a parse answer: "" when missing or empty.
QString answerText(const QJsonObject& o, const char* key) {
  const QString v = catalogueText(o, QLatin1String(key));
  return v.isNull() ? QStringLiteral("") : v;
}

}  // namespace

QString ZEVWebView::siteRule(const char* name) {
  return core::Settings::shared().string(QStringLiteral("videoBrowser.") + QLatin1String(name));
}

QString ZEVWebView::ownStoreIdMarker() {
  const QString id = core::Settings::shared().string(QStringLiteral("app.storeId"));
  return id.isEmpty() ? QString() : QStringLiteral("id") + id;
}

QString ZEVWebView::contentShareMarker() {
  const QString host = core::Settings::shared().string(QStringLiteral("tv.sites.contentHost"));
  return host.isEmpty() ? QString() : QStringLiteral("ptag=") + host;
}

ZEVWebView::ZEVWebView(const QRect& frame, QWidget* parent) : QWidget(parent) {
  setGeometry(frame);
  platform::ui::setBackgroundColor(this, Qt::white);
  webView_ = new platform::web::WebView(this);
  webView_->setGeometry(rect());
  webView_->setPageBackgroundColor(Qt::white);
  webView_->setDelegate(this);
  followDataHrefSite();

  tap_ = new platform::ui::TapGestureRecognizer([this](platform::ui::GestureRecognizer& g) {
    if (g.state() == platform::ui::GestureState::Ended && webView_)
      handleSingleTap(g.locationInView(webView_));
  });
  tap_->shouldRecognizeSimultaneously = [](platform::ui::GestureRecognizer&) { return true; };
  tap_->addToView(webView_);

  webTool_ = new ZEVWebTool(webView_, this);
  QPointer<ZEVWebView> self(this);
  webTool_->getBlackList([self](const QStringList& list) {
    if (self) self->invalidURLList_ = list;
  });
}

ZEVWebView::~ZEVWebView() {
  // Nothing reports to the owner from here on.
  titleChange_ = urlChange_ = nullptr;
  videoChange_ = nullptr;
  canPushBlk_ = showPushLoading_ = nullptr;
  progressValueChange_ = nullptr;
  refrshBtnStatusBlk_ = webLoadFinish_ = nullptr;
  platform::ui::Toast::hideActivity(this);
  // The web view goes while this browser is whole.
  if (webView_) webView_->setDelegate(static_cast<platform::web::WebViewDelegate*>(nullptr));
  delete webView_.data();
}

void ZEVWebView::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (webView_) webView_->setGeometry(rect());
}

// ---- fields ----

void ZEVWebView::setM_url(const QString& url) {
  url_ = url;
  if (urlChange_) urlChange_(url_);
}

void ZEVWebView::setM_title(const QString& title) {
  title_ = title;
  if (titleChange_) titleChange_(title_);
}

void ZEVWebView::setM_resID(const std::optional<QString>& v) {
  resID_ = v;
  if (videoChange_) videoChange_(resID_, curSegment_, source_);
}

void ZEVWebView::setM_curSegment(const std::optional<QString>& v) {
  curSegment_ = v;
  if (videoChange_) videoChange_(resID_, curSegment_, source_);
}

void ZEVWebView::setM_source(const std::optional<QString>& v) {
  source_ = v;
  if (videoChange_) videoChange_(resID_, curSegment_, source_);
}

void ZEVWebView::setM_isCanPush(bool on) {
  isCanPush_ = on;
  if (canPushBlk_) canPushBlk_(on);
}

void ZEVWebView::setM_isShowPushLoading(bool on) {
  isShowPushLoading_ = on;
  if (showPushLoading_) showPushLoading_(on);
}

void ZEVWebView::setM_progress(double p) {
  progress_ = p;
  if (progressValueChange_) progressValueChange_(p);
}

// ---- opening and navigating ----

void ZEVWebView::loadUrl_title(const QString& address, const QString& title) {
  if (address.isEmpty()) {
    setM_isCanPush(false);
    if (webView_) webView_->loadRequest(QUrl(QStringLiteral("about:blank")));
    return;
  }
  const QUrl given(address);
  setM_url(webViewIsWebAddress(given) ? address : QStringLiteral("http://") + address);
  QString target = url_;
  const QString searchHost = siteRule("webSearchHost");
  if (ZEVCurState::sharedManager().m_isReview() && !title.isEmpty() && !searchHost.isEmpty()) {
    target = QStringLiteral("http://") + searchHost +
             QStringLiteral("/from=844b/s?word=%1&ts=2700875&t_kt=102&sa=ib&ms=1&ss=100")
                 .arg(ZEVUnityClass::encodeUrl(title));
  }
  webTool_->removeAd_with(url_, 1);
  if (!title.isEmpty()) setM_title(title);
  if (webView_) webView_->loadRequest(QUrl(target));
}

void ZEVWebView::reload() {
  if (webView_) webView_->reload();
}
void ZEVWebView::goBack() {
  if (webView_) webView_->goBack();
}
void ZEVWebView::goForward() {
  if (webView_) webView_->goForward();
}
void ZEVWebView::stopLoad() {
  if (webView_) webView_->stopLoading();
}
bool ZEVWebView::canGoBack() const { return webView_ && webView_->canGoBack(); }
bool ZEVWebView::canGoForward() const { return webView_ && webView_->canGoForward(); }

void ZEVWebView::hasVideo(std::function<void(bool)> done) {
  if (!webView_) {
    if (done) done(false);
    return;
  }
  webView_->evaluateScript(
      QStringLiteral("document.documentElement.getElementsByTagName(\"video\").length"),
      [done = std::move(done)](const QVariant& v) {
        if (done) done(v.toInt() > 0);
      });
}

void ZEVWebView::getVideoTitle(std::function<void(const QString&)> done) {
  if (!webView_) {
    if (done) done(QString());
    return;
  }
  webView_->evaluateScript(QStringLiteral("document.title"),
                           [done = std::move(done)](const QVariant& v) {
                             if (done)
                               done(v.typeId() == QMetaType::QString ? v.toString() : QString());
                           });
}

bool ZEVWebView::webView_shouldStartLoadWithRequest_navigationType(
    platform::web::WebView& view, const platform::web::NavigationRequest& request,
    NavigationType type) {
  if (refrshBtnStatusBlk_) refrshBtnStatusBlk_();
  if (request.isMainFrame) followDataHrefSite();
  const QString a = QString::fromUtf8(request.url.toEncoded());
  if (!webViewIsWebAddress(request.url)) {
    core::Log::info(kWebViewCategory, QStringLiteral("非法URL:%1").arg(core::Log::oneLine(a)));
    return false;
  }
  // This app's own store page opens where the system opens such pages, never in here;
  // only over https, only for the page itself (a frame cannot open it), and only on the
  // user's press in this view, one opening per press: a page's script alone opens nothing.
  if (request.url.scheme() == QLatin1String("https") && contains(a, ownStoreIdMarker())) {
    if (platform::web::pageMay(platform::web::PageSource(view, request).fromAnyOrigin(),
                               platform::web::PageAct::Open, u"store page")) {
      HMIRSharedFunction::openUrl(a);
    } else {
      core::Log::info(kWebViewCategory,
                      QStringLiteral("not opened without a press: %1").arg(core::Log::oneLine(a)));
    }
    return false;
  }
  if (!invalidURLList_.isEmpty()) {
    for (const QString& entry : invalidURLList_) {
      if (contains(a, entry)) {
        core::Log::info(kWebViewCategory,
                        QStringLiteral("屏蔽非法网址:%1,包含了:%2").arg(a, entry));
        return false;
      }
    }
    core::Log::info(kWebViewCategory, QStringLiteral("网址合法:%1").arg(a));
  }
  const bool form = type == NavigationType::FormSubmitted;
  const bool asks = !form && request.isMainFrame && !a.isEmpty() &&
                    a != QLatin1String("about:blank") && !contains(a, contentShareMarker());
  if (asks) {
    // A new page of the main frame (a link, a redirect, back or forward, a script): what
    // the last answer said belongs to the page before, so nothing can be pushed with its
    // media id and segment under the new address until the new answer comes.
    clearVideo();
    setM_isCanPush(false);
    if (type == NavigationType::LinkClicked) setM_isShowPushLoading(true);
    if (!contains(a, siteRule("keepAddressSiteDomain"))) setM_url(a);
    const quint64 seq = ++parseSeq_;
    QPointer<ZEVWebView> self(this);
    HMRoqMediaHandler::hm_roqRequestPlayUrl_completion(
        a, [self, seq, a](bool success, const QJsonValue& answer, const HMRoqMediaHandler::Error&) {
          if (!self) {
            if (success && answer.isObject())
              ZEVUnityClass::saveLastestVisitWeb_title(
                  a, catalogueText(answer.toObject(), QLatin1String("title")));
            return;
          }
          self->parseAnswer(seq, a, success, answer);
        });
  }
  setM_progress(0.3);
  return true;
}

// On the site whose address waits for the parse, the page allowed becomes the address
// once its latest parse is answered, however it was answered; elsewhere it already is.
void ZEVWebView::keepAddressOfAnsweredPage(const QString& a) {
  if (url_ != a) setM_url(a);
}

void ZEVWebView::clearVideo() {
  setM_resID(QStringLiteral(""));
  setM_curSegment(QStringLiteral(""));
  setM_source(QStringLiteral(""));
}

void ZEVWebView::parseAnswer(quint64 seq, const QString& a, bool success,
                             const QJsonValue& answer) {
  const bool latest = seq == parseSeq_;
  if (success && answer.isObject()) {
    const QJsonObject o = answer.toObject();
    const QString t = catalogueText(o, QLatin1String("title"));
    ZEVUnityClass::saveLastestVisitWeb_title(a, t);
    if (!latest) return;
    if (!t.isEmpty()) setM_title(t);
    if (!answerText(o, "videoToken").isEmpty()) {
      setM_resID(answerText(o, "zevRsId"));
      setM_curSegment(answerText(o, "currentSegment"));
      setM_source(answerText(o, "source"));
      setM_url(a);
      setM_isCanPush(true);
    } else {
      keepAddressOfAnsweredPage(a);
      clearVideo();
      setM_isCanPush(false);
    }
    setM_isShowPushLoading(false);
    return;
  }
  if (!latest) return;
  // The page is shown whatever its parse says: a push made from it (through its video
  // elements) sends its own address, not the page's before.
  keepAddressOfAnsweredPage(a);
  clearVideo();
  if (!success) {
    QPointer<ZEVWebView> self(this);
    hasVideo([self, seq](bool video) {
      if (self && seq == self->parseSeq_) self->setM_isCanPush(video);
    });
  } else {
    setM_isCanPush(false);
  }
  setM_isShowPushLoading(false);
}

// ---- load events ----

void ZEVWebView::webViewDidStartLoad(platform::web::WebView& view) {
  if (refrshBtnStatusBlk_) refrshBtnStatusBlk_();
  platform::ui::Toast::makeActivity(this);
  setM_progress(0.6);
  webTool_->removeAd_with(QString::fromUtf8(view.url().toEncoded()), 0);
}

void ZEVWebView::webViewDidFinishLoad(platform::web::WebView& view) {
  if (refrshBtnStatusBlk_) refrshBtnStatusBlk_();
  if (webLoadFinish_) webLoadFinish_();
  platform::ui::Toast::hideActivity(this);
  setM_progress(1.0);
  const QString address = QString::fromUtf8(view.url().toEncoded());
  webTool_->removeAd_with(address, 0);
  if (contains(address, siteRule("lateScriptSiteDomain"))) {
    QPointer<ZEVWebView> self(this);
    core::afterDelay(kLateScriptDelayMs, [self] {
      if (self) self->runLateScripts();
    });
  }
  QPointer<ZEVWebView> self(this);
  getVideoTitle([self](const QString& title) {
    if (self && !title.isEmpty()) self->setM_title(title);
  });
}

void ZEVWebView::runLateScripts() {
  if (!webView_ || !webTool_) return;
  webTool_->removeAd_with(QString::fromUtf8(webView_->url().toEncoded()), 0);
}

void ZEVWebView::webView_didFailLoadWithError(platform::web::WebView&,
                                              const platform::net::HttpError&) {
  if (refrshBtnStatusBlk_) refrshBtnStatusBlk_();
  platform::ui::Toast::hideActivity(this);
  setM_progress(1.0);
}

// ---- taps ----

void ZEVWebView::followDataHrefSite() {
  const QString site = siteRule("dataHrefSiteDomain");
  if (!webView_ || site == dataHrefSite_) return;
  dataHrefSite_ = site;
  webView_->setIsolatedDocumentScript(kDataHrefScriptName, dataHrefClickScript(site));
}

void ZEVWebView::handleSingleTap(const QPointF& p) {
  if (!webView_) return;
  // The element under the finger: the page's viewport starts below the view's inset.
  const QPointF at = webView_->pagePoint(p);
  // What the tap leads to, and whether the engine follows it itself: the same touch
  // reaches the page as a click, and a link opening in this page is then the engine's
  // navigation (which the load decision sees like any other); loading it here too would
  // start a second load of the same page, racing the first. On the data-href site the
  // element carrying a data-href (the one under the finger or the nearest around it)
  // leads there, whatever element it is; a link around or inside it is not followed
  // (dataHrefClickScript). Asked in the app's own world, where the page's scripts cannot
  // change what the tap finds.
  const QString site = siteRule("dataHrefSiteDomain");
  const QString script =
      QStringLiteral(
          "(function () {"
          "  var e = document.elementFromPoint(%1, %2);"
          "  var site = %3;"
          "  var onSite = site !== '' && String(location.href).indexOf(site) >= 0;"
          "  if (!e || !e.closest) return [onSite, '', false];"
          "  var card = e.closest(%4);"
          "  var link = e.closest(%5);"
          "  if (onSite)"
          "    return [true, card ? card.getAttribute('data-href') : '', !!link && !card];"
          "  var base = document.querySelector('base[target]');"
          "  var t = !link ? '' : (link.hasAttribute('target') ? link.getAttribute('target')"
          "           : base ? base.getAttribute('target') : '').toLowerCase();"
          "  var own = t === '' || t === '_self' || t === '_top' || t === '_parent';"
          "  var href = link && typeof link.href === 'string' ? link.href : '';"
          "  return [false, href, !!link && own];"
          "})()")
          .arg(at.x(), 0, 'f')
          .arg(at.y(), 0, 'f')
          .arg(scriptText(site), scriptText(QString::fromLatin1(kDataHrefCardSelector)),
               scriptText(QString::fromLatin1(kLinkSelector)));
  QPointer<ZEVWebView> self(this);
  webView_->evaluateScriptInIsolatedWorld(script, [self](const QVariant& v) {
    if (!self) return;
    const QVariantList answer = v.toList();
    const bool dataHref = answer.value(0).toBool();
    const QVariant found = answer.value(1);
    const QString result = found.typeId() == QMetaType::QString ? found.toString() : QString();
    const bool engineFollows = answer.value(2).toBool();
    if (dataHref && result.isEmpty()) return;
    const QString target = dataHref ? siteRule("dataHrefSiteMobileBase") + result : result;
    ZEVCurState& state = ZEVCurState::sharedManager();
    if (state.m_jujiTipCount() == 0 && ZEVUnityClass::shouldLaunchADCheck())
      state.setM_jujiTipCount(state.m_jujiTipCount() + 1);
    // The address moves only when the load decision lets the page go there (a
    // blacklisted link or a "javascript:" one leaves the page and its address as they are).
    if (!engineFollows && !target.isEmpty() && self->webView_)
      self->webView_->loadRequest(QUrl(target));
  });
}
