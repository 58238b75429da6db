/*
 * Shows an article in a web view under a native like-and-share bar and keeps the bar, the shared
 * moment record and the page in step. Taps on the bar run scripts in the page, and the page
 * answers with command navigations that are cancelled, parsed and applied on a later turn of the
 * main queue. Sharing runs through a chain of callbacks: cached picture, share kit, main thread,
 * then the result handling. The moment must be set before the view loads, since initViews reads it
 * to fill the bar and build the address. Callbacks that may outlast the screen hold it through a
 * QPointer.
 */
#include "HMDetailVC.h"

#include <cmath>

#include "ACLanguageUtil.h"
#include "HMCallPrompt.h"
#include "HMIRSharedFunction.h"
#include "HMIntegralHandler.h"
#include "HMNotifyDetail.h"
#include "HMUserData.h"
#include "HMWebProgressLine.h"
#include "platform/core/Dispatch.h"
#include "platform/kits/Analytics.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"
#include "platform/web/PageCommands.h"
#include "platform/web/ScriptBridge.h"

using namespace platform::ui;
using platform::kits::ShareContent;
using platform::kits::ShareKit;
using platform::web::WebView;

namespace {
// Behaviour id reported for points after a successful share.
constexpr qint64 kDetailShareBehaviour = 13;
// Tile id that copies the link in the app; other ids go to the share kit.
constexpr unsigned kDetailCopyLink = 19;

QString detailText(const char* key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(QLatin1String(key));
}
}  // namespace

HMDetailVC::HMDetailVC(QObject* parent) : HMMoreThirdBase(parent) {}

// The web view may outlive this object, so its delegate is cleared before the members go.
HMDetailVC::~HMDetailVC() {
  if (webView_) webView_->setDelegate(static_cast<platform::web::WebViewDelegate*>(nullptr));
}

// Places the ids in the query, ahead of any fragment, because text after "#" is not sent to the
// server. "page?x=1#c" becomes "page?x=1&vuid=V&uid=U#c", "page" gets "?" first, and "page?" or
// "page?x=1&" needs no separator.
QString HMDetailVC::articleAddress(const QString& articleUrl, const QString& vuid,
                                   const QString& uid) {
  if (!platform::web::OriginAllowList::fromSettings().allows(QUrl(articleUrl))) return articleUrl;
  const qsizetype hash = articleUrl.indexOf(QLatin1Char('#'));
  const QString base = hash < 0 ? articleUrl : articleUrl.left(hash);
  const QString fragment = hash < 0 ? QString() : articleUrl.mid(hash);
  QString separator = QStringLiteral("&");
  if (!base.contains(QLatin1Char('?')))
    separator = QStringLiteral("?");
  else if (base.endsWith(QLatin1Char('?')) || base.endsWith(QLatin1Char('&')))
    separator.clear();
  // The two-argument arg() fills both places in one pass, so a "%2" inside vuid would not be taken
  // for a placeholder.
  return base + separator + QStringLiteral("vuid=%1&uid=%2").arg(vuid, uid) + fragment;
}

void HMDetailVC::viewDidLoad() {
  HMMoreThirdBase::viewDidLoad();
  initViews();
}

// Builds the views from back to front: web view, bar, share panel. The request comes last, when
// the delegate and the progress connections are already in place.
void HMDetailVC::initViews() {
  setNavTitle(detailText("MORE_ARTICLE_DETAILS"));
  progressLine_ = new HMWebProgressLine(this);

  // The engine has no data detectors: ours run after each load (webViewDidFinishLoad).
  auto* web = new WebView(view());
  web->setObjectName(QStringLiteral("webView"));
  web->setDelegate(static_cast<platform::web::WebViewDelegate*>(this));
  web->setPageBackgroundColor(Qt::transparent);
  platform::ui::setBackgroundColor(web, Qt::transparent);
  web->setScrollsToTop(true);
  // The page starts below the translucent bar that lies over the top of the view.
  web->setContentInset(EdgeInsets{double(NavigationBar::kHeight), 0, 0, 0});
  webView_ = web;
  connect(web, &WebView::loadProgress, this,
          [this](int percent) { webViewProgress_updateProgress(percent / 100.0); });
  connect(web, &WebView::scrollOffsetChanged, this, [this](const QPointF& offset) {
    if (webView_) scrollViewDidScroll(offset.y(), webView_->height(), webView_->contentHeight());
  });

  auto* bar = new HMMomentBottomView(view());
  bar->setDelegate(static_cast<HMMomentBottomViewDelegate*>(this));
  // The record's counts fill the bar until the page sends its own through the init report; without
  // a record both start at 0.
  bar->initViewsWithGood_Share(moment_ ? moment_->good() : 0, moment_ ? moment_->share() : 0);
  bottomView_ = bar;
  isBottomViewHidden_ = false;

  HMShareView* share = HMShareView::initWithFrame_shareType(view()->rect(), 1);
  share->setParent(view());
  share->setDelegate(static_cast<HMShareViewDelegate*>(this));
  share->hide();
  shareView_ = share;

  // The root view can be laid out after this screen is destroyed, so the handler checks a QPointer
  // instead of capturing this.
  if (auto* root = qobject_cast<View*>(view())) {
    QPointer<HMDetailVC> self(this);
    root->onLayout = [self] {
      if (self) self->layoutPage();
    };
  }
  // Gives the views their first geometry without waiting for a layout pass.
  layoutPage();

  // Without a record the screen is still built, but nothing is loaded.
  if (!moment_) return;
  const HMUserData& user = HMUserData::sharedInstance();
  // The user id is added only in user state 2. In other states the address ends in an empty
  // "uid=".
  const QString uid = user.shUserState() == 2 ? user.sh_UserID() : QString();
  const QUrl url = HMNotifyDetail::articleURL(
      articleAddress(moment_->article_url(), HMIRSharedFunction::getUUIDString(), uid));
  if (!url.isEmpty()) web->loadRequest(url);
}

// Can be run again at any time: the bar is placed according to its current hidden state, so a
// resize does not bring back a bar that was scrolled away. The raise order keeps the bar above the
// page and the share panel above both.
void HMDetailVC::layoutPage() {
  const QRect area = view()->rect();
  if (webView_) webView_->setGeometry(area);
  if (bottomView_) {
    bottomView_->placeFor(isBottomViewHidden_);
    bottomView_->raise();
  }
  if (shareView_) {
    shareView_->setGeometry(area);
    shareView_->raise();
  }
}

void HMDetailVC::viewWillAppear(bool animated) {
  HMMoreThirdBase::viewWillAppear(animated);
  if (progressLine_) progressLine_->attachToBar();
}

void HMDetailVC::viewWillDisappear(bool animated) {
  HMMoreThirdBase::viewWillDisappear(animated);
  if (progressLine_) progressLine_->detachFromBar();
}

void HMDetailVC::viewDidAppear(bool animated) {
  HMMoreThirdBase::viewDidAppear(animated);
  // A panel that was not yet hidden when the screen comes back is raised and shown again.
  if (shareView_ && !shareView_->isHidden()) showSharedMenu();
}

void HMDetailVC::viewDidDisappear(bool animated) {
  HMMoreThirdBase::viewDidDisappear(animated);
  if (shareView_ && !shareView_->isHidden()) hideSharedMenu();
}

void HMDetailVC::webViewProgress_updateProgress(double progress) {
  if (progressLine_) progressLine_->setProgress(progress);
}

// Scripts sent before the web view exists or after it is gone are dropped.
void HMDetailVC::runScript(const QString& script) {
  if (webView_) webView_->evaluateScript(script);
}

// ---- The page and its reports

bool HMDetailVC::webView_shouldStartLoadWithRequest_navigationType(
    WebView& view, const platform::web::NavigationRequest& request,
    platform::web::NavigationType type) {
  // Three kinds of address are told apart in turn: telephone links, report commands and ordinary
  // pages. Only an ordinary web address returns true and loads.
  if (HMWebPageAddress::isTelephoneAddress(request.url)) {
    // Never loaded; offered for dialling only when the reader tapped it in the page on top
    // (dialTapped). An article of any site may offer a number; only the page's own
    // document, not a frame in it, nor one that sends the whole page there.
    if (type == platform::web::NavigationType::LinkClicked &&
        platform::web::pageMay(platform::web::PageSource(view, request).fromAnyOrigin(),
                               platform::web::PageAct::Open, u"tel: link")) {
      dialTapped(view, request.url);
    }
    return false;
  }
  const HMWebCommand command =
      HMWebCommand::parseArticleAddress(request.url.toString(QUrl::FullyEncoded));
  if (!command.isCommand()) return HMWebPageAddress::isWebAddress(request.url);
  const auto report = command.articleReport();
  // A command that holds no readable report, or that this page may not send, is cancelled without
  // effect.
  if (!report ||
      !platform::web::pageMay({view, request}, platform::web::PageAct::Answer, command.name())) {
    return false;
  }
  // The report is applied after this callback has returned its answer to the engine. It is copied
  // into the closure because the parsed command is local, and the screen may be gone by the time
  // it runs.
  QPointer<HMDetailVC> self(this);
  platform::core::mainQueue()->async([self, r = *report] {
    if (!self) return;
    using Kind = HMWebCommand::ArticleReport::Kind;
    switch (r.kind) {
      case Kind::Good:
        self->js_responesGood_count(r.liked, r.good);
        break;
      case Kind::Share:
        self->js_responesShare(r.share);
        break;
      case Kind::Init:
        self->js_responesInit_goodCount_readCount_shareCount(r.liked, r.good, r.read, r.share);
        break;
    }
  });
  return false;
}

void HMDetailVC::dialTapped(WebView& view, const QUrl& number) {
  // The reader sees the number and dials it with 确定, as a warranty card's after-sales
  // number: the engine does not say what a link looked like where the reader clicked (a
  // page may restyle our detectors' link into a cover over its own button), so neither an
  // allowed origin nor our own detectors' link proves that the reader meant to call. The
  // alert shows the number as the address writes it (visual separators, an encoded "+"),
  // and its dial characters are dialled; an address that is no single number (parameters,
  // an extension, a list) asks nothing and says so.
  const QString address = number.toString(QUrl::FullyEncoded);
  const std::optional<QString> dial = HMCallPrompt::numberOfTelAddress(address);
  if (!dial) {
    // this->view() is the screen's own view; the plain name view is the web view parameter here.
    HMCallPrompt::askToCallAddress(address, QStringLiteral("web"), this->view());
    return;
  }
  if (platform::web::OriginAllowList::fromSettings().allows(view.url())) {
    HMCallPrompt::askToCall(*dial, QStringLiteral("web"));
    return;
  }
  // A page of another origin: only a number our detectors linked, and only when the
  // click on that link was the reader's own.
  QPointer<HMDetailVC> self(this);
  // The lookup runs apart from the page's own scripts and answers later, so the closure carries
  // the number and checks that the screen and its web view still exist. The prompt appears only if
  // the returned link equals the address that was followed.
  view.evaluateScriptInIsolatedWorld(
      HMWebPageAddress::tappedLinkScript(), [self, number, dial](const QVariant& tapped) {
        if (self && self->webView_ && QUrl(tapped.toString()) == number)
          HMCallPrompt::askToCall(*dial, QStringLiteral("web"));
      });
}

void HMDetailVC::webViewDidFinishLoad(WebView& view) {
  // btn_init belongs to the page, so it runs among the page's own scripts, while the detectors run
  // in the isolated world.
  runScript(QStringLiteral("btn_init();"));
  view.evaluateScriptInIsolatedWorld(HMWebPageAddress::dataDetectorScript());
}

void HMDetailVC::webView_didFailLoadWithError(WebView&, const platform::net::HttpError& error) {
  Toast::show(error.description, Toast::kDefaultDurationMs, Toast::Position::Center, {}, view());
}

// The record and the bar are checked separately, as either can be missing. The liked flag goes
// only to the bar; the record receives just the count.
void HMDetailVC::js_responesGood_count(bool liked, qint64 count) {
  if (moment_) moment_->setGood(count);
  if (bottomView_) bottomView_->setGoodStatus_count(liked, count);
}

void HMDetailVC::js_responesShare(qint64 count) {
  if (moment_) moment_->setShare(count);
  if (bottomView_) bottomView_->setShareCount(count);
}

// Sets every count at once. The read count is kept in the record only, since the bar is given just
// likes and shares.
void HMDetailVC::js_responesInit_goodCount_readCount_shareCount(bool liked, qint64 good,
                                                                qint64 read, qint64 share) {
  if (moment_) {
    moment_->setGood(good);
    moment_->setRead(read);
    moment_->setShare(share);
  }
  if (bottomView_) {
    bottomView_->setGoodStatus_count(liked, good);
    bottomView_->setShareCount(share);
  }
}

// ---- The bar

void HMDetailVC::onGoodClicked() { runScript(QStringLiteral("btn_good();")); }

void HMDetailVC::onShareClicked() { showSharedMenu(); }

// Hides the bar after more than 100 points down and shows it after more than 50 up, measured from
// lastPosition_. That mark moves only when a limit is passed, so slow scrolling adds up: from 0,
// an offset of 60 does nothing, 110 hides the bar and sets the mark to 110, and 59 brings it back.
void HMDetailVC::scrollViewDidScroll(double offsetY, double height, double contentHeight) {
  // Converting NaN or infinity to an integer is undefined, so such an offset counts as 0.
  const qint64 y = std::isfinite(offsetY) ? qint64(offsetY) : 0;
  if (y - lastPosition_ > 100) {
    lastPosition_ = y;
    if (!isBottomViewHidden_) scrollToHiden(true);
  } else if (lastPosition_ - y > 50) {
    lastPosition_ = y;
    if (isBottomViewHidden_) scrollToHiden(false);
  }
  // Comes after the hiding step so that it has the last word at the end of the page. With a height
  // of 700 and content of 2000, the bar is shown from offset 1300 on, even if this same call has
  // just hidden it.
  if (y + height >= contentHeight && isBottomViewHidden_) scrollToHiden(false);
  // Also shows the bar near the top: in a view 500 high, that covers offsets up to 103.
  if (y + height <= 603 && isBottomViewHidden_) scrollToHiden(false);
}

// The flag is set even when there is no bar, because layoutPage and the scroll tests rely on it.
void HMDetailVC::scrollToHiden(bool hide) {
  isBottomViewHidden_ = hide;
  if (!bottomView_) return;
  if (hide)
    bottomView_->hideBase();
  else
    bottomView_->showBase();
}

// ---- Sharing

void HMDetailVC::showSharedMenu() {
  if (!shareView_) return;
  // The panel is hidden as a widget while closed, so it must be made visible and raised before
  // showBase brings in its content.
  shareView_->show();
  shareView_->raise();
  shareView_->showBase();
}

void HMDetailVC::hideSharedMenu() {
  if (shareView_) shareView_->hideBase();
}

// Second half of closing: hideBase starts it, and the widget itself is hidden only here, when the
// panel reports back.
void HMDetailVC::shareViewHided() {
  if (shareView_) shareView_->hide();
}

void HMDetailVC::onHudCancelClicked() { hideSharedMenu(); }

// The labels are analytics values, kept apart from the localized texts. An id without a label
// gives an empty string, which makes the caller skip the event.
QString HMDetailVC::shareTypeLabel(unsigned platform) {
  switch (platform) {
    case 1:
      return QStringLiteral("新浪微博");
    case 6:
      return QStringLiteral("QQ空间");
    case 24:
      return QStringLiteral("QQ好友");
    case 22:
      return QStringLiteral("微信好友");
    case 23:
      return QStringLiteral("微信朋友圈");
    case 37:
      return QStringLiteral("微信收藏");
    case kDetailCopyLink:
      return QStringLiteral("复制链接");
    default:
      return {};
  }
}

// A tile without a label is not counted but is still passed on to be shared.
void HMDetailVC::onHudClickedWithShareType(unsigned shareType) {
  const QString label = shareTypeLabel(shareType);
  if (!label.isEmpty()) {
    platform::kits::Analytics::shared().event(QStringLiteral("id_article_share_hud_clicked"),
                                              {{QStringLiteral("type"), label}});
  }
  if (shareType == kDetailCopyLink)
    onCopyLinkClicked();
  else
    handleShared(shareType);
}

ShareContent HMDetailVC::createSharedContent(unsigned platform, const QImage& picture) const {
  ShareContent content;
  if (!moment_) return content;
  QImage image = picture;
  // A picture missing from the cache is replaced by the app's own image, so the share still
  // carries one.
  if (image.isNull()) {
    image = Image::named(QStringLiteral("more_share_content")).pixmap(QSizeF(), 2).toImage();
  }
  const QString url = moment_->article_url();
  content.image = image;
  content.url = QUrl(url);
  content.title = moment_->title();
  // For platform 1 the link is also written into the text, after the abstract; other platforms get
  // the abstract alone and the link in content.url.
  content.text = platform == 1 ? QStringLiteral("%1 原文链接:%2").arg(moment_->abstract(), url)
                               : moment_->abstract();
  return content;
}

void HMDetailVC::onCopyLinkClicked() {
  Pasteboard::general().setString(moment_ ? moment_->article_url() : QString());
  hideSharedMenu();
  Toast::show(detailText("SHARE_ALREADY_COPY"), Toast::kDefaultDurationMs, Toast::Position::Center,
              {}, view());
}

// Starts the share and returns; the outcome arrives in onShareState. If the screen goes away
// before the picture is found, nothing is shared. If it goes away later, only the result display
// is skipped.
void HMDetailVC::handleShared(unsigned platform) {
  QPointer<HMDetailVC> self(this);
  // Taken now, not when the kit answers, so that points are tied to the user who started the share
  // even if the login changes meanwhile.
  const quint64 session = HMUserData::sharedInstance().sessionGeneration();
  // The article's picture as the image cache holds it (a copy only on disk is read off
  // the main thread first).
  ImageCache::shared().imageFromDiskCacheForKey(
      moment_ ? moment_->img_url() : QString(), [self, platform, session](const QImage& picture) {
        if (!self) return;
        const ShareContent content = self->createSharedContent(platform, picture);
        ShareKit::shared().share(
            int(platform), content, [self, session](int state, const QVariantMap& errorInfo) {
              // The kit may report from a worker.
              platform::core::dispatchMain([self, state, errorInfo, session] {
                // A share that went out earns its points whatever became of the page,
                // while the session that shared lasts.
                if (state == ShareKit::ShareSuccess &&
                    HMUserData::sharedInstance().shUserState() == 2) {
                  HMIntegralHandler::sharedInstance().reportUserBehaviorWithID_inSession(
                      {kDetailShareBehaviour}, session);
                }
                if (self) self->onShareState(state, errorInfo);
              });
            });
      });
  // Stays up until onShareState takes it down.
  ProgressHud::showHUDAddedTo(view(), true);
}

// The progress display and the panel are closed for every state. Success and failure add an event
// and a toast; other states, such as a cancelled share, end quietly.
void HMDetailVC::onShareState(int state, const QVariantMap& errorInfo) {
  ProgressHud::hideHUDForView(view(), true);
  hideSharedMenu();
  auto& analytics = platform::kits::Analytics::shared();
  if (state == ShareKit::ShareSuccess) {
    analytics.event(QStringLiteral("id_article_share_success"));
    Toast::show(detailText("SHARE_SUCCESS"), kToastMs, Toast::Position::Center, {}, view());
    // The page does the counting: it answers with a share report, which brings the new number to
    // the record and the bar through js_responesShare.
    runScript(QStringLiteral("btn_share();"));
  } else if (state == ShareKit::ShareFail) {
    const QString message = errorInfo.value(QStringLiteral("error_message")).toString();
    // The kit may give no message, so the event and the toast each have their own fallback text.
    analytics.event(QStringLiteral("id_article_share_failed"),
                    {{QStringLiteral("error_reason"),
                      message.isEmpty() ? QStringLiteral("不明错误") : message}});
    Toast::show(message.isEmpty() ? QStringLiteral("分享失败") : message, kToastMs,
                Toast::Position::Center, {}, view());
  }
}

// ---- Back

void HMDetailVC::onBackBtnClicked() {
  HMMoreThirdBase::onBackBtnClicked();
  // The delegate hears of the press only after the base class has handled it, and a missing
  // delegate is skipped.
  delegate_.with([](HMDetailVCDelegate& d) { d.onDetailBack(); });
}
