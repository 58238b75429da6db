#include "HMRoqMediaDetailVC.h"

#include <QLocale>
#include <QUrl>
#include <QUrlQuery>

#include "ACLanguageUtil.h"
#include "HMNavigation.h"
#include "HMRoqRButton.h"
#include "HMRoqSearchVC.h"
#include "ZEVCurState.h"
#include "ZEVPushBtn.h"
#include "ZEVUdpSocket.h"
#include "ZEVUnityClass.h"
#include "ZEVWebView.h"
#include "platform/core/Settings.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

namespace ui = platform::ui;

namespace {

bool roqMediaDetailIsWebAddress(const QString& address) {
  const QUrl url(address);
  return (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
         !url.host().isEmpty();
}

}  // namespace

HMRoqMediaDetailVC::HMRoqMediaDetailVC(const std::optional<ZEVMediaModel>& model, QObject* parent)
    : HMModalBaseVC(parent),
      model_(model),
      favUrl_(QStringLiteral("")),
      parseTitle_(QStringLiteral("")),
      curExtra_(QStringLiteral("")) {}

HMRoqMediaDetailVC* HMRoqMediaDetailVC::initWithSearchText(const QString& text) {
  auto* vc = new HMRoqMediaDetailVC(std::nullopt);
  vc->searchText_ = text;
  return vc;
}

void HMRoqMediaDetailVC::viewDidLoad() {
  HMModalBaseVC::viewDidLoad();
  QWidget* v = view();
  ui::setBackgroundPattern(v, ui::Image::named(QStringLiteral("remote_back_ground")));
  initZevWebView();
  pushBtn_ = new ZEVPushBtn(QRect(0, 0, v->width(), kPushBarHeight), v);
  pushBtn_->hide();
  QPointer<HMRoqMediaDetailVC> self(this);
  connect(pushBtn_, &ui::Control::touchUpInside, this, [self] {
    if (self) self->pushBtnClick();
  });
  if (model_) {
    if (hmNavigation()) hmNavigation()->setNavBarTitle(model_->m_mediaName());
    loadUrl_title(model_->m_episodeEpisodeUrl(), model_->m_mediaName());
  } else if (searchText_ && !searchText_->isEmpty()) {
    if (hmNavigation()) hmNavigation()->setNavBarTitle(QStringLiteral("加载中..."));
    searchText(*searchText_);
  }
  rightBtn_ = HMRoqRButton::initWithController(this);
  navigationItem()->setRightBarButtonItem(new ui::BarButtonItem(rightBtn_));
  if (!ZEVUnityClass::isNetworkAvailable()) {
    ui::Toast::show(ACLanguageUtil::sharedInstance().localizedStringForKey(
                        QStringLiteral("TOAST_NETWORK_CANNOT_WORK")),
                    1500, ui::Toast::Position::Center, {}, v);
  }
  if (auto* plain = qobject_cast<ui::View*>(v)) {
    plain->onLayout = [self] {
      if (!self || !self->zevWeb_ || !self->pushBtn_) return;
      const QSize size = self->view()->size();
      const bool in = self->pushBtn_->y() > 0;
      self->pushBtn_->resize(size.width(), kPushBarHeight);
      self->zevWeb_->setGeometry(
          in ? QRect(0, kPushBarHeight, size.width(), size.height() - kPushBarHeight)
             : QRect(QPoint(0, 0), size));
    };
  }
}

void HMRoqMediaDetailVC::viewWillAppear(bool animated) {
  HMModalBaseVC::viewWillAppear(animated);
  updateRightButton();
}

void HMRoqMediaDetailVC::viewDidAppear(bool animated) {
  HMModalBaseVC::viewDidAppear(animated);
  if (pushBtn_) {
    pushBtn_->show();
    pushBtn_->raise();
  }
}

void HMRoqMediaDetailVC::initZevWebView() {
  if (zevWeb_) return;
  QWidget* v = view();
  zevWeb_ = new ZEVWebView(QRect(0, 0, v->width(), v->height()), v);
  zevWeb_->setObjectName(QStringLiteral("zevWeb"));
  zevWeb_->hide();
  // The page starts below the translucent bar, and below the push bar when it is in.
  zevWeb_->m_uiWebView()->setContentInset(ui::EdgeInsets{64, 0, 0, 0});
  QPointer<HMRoqMediaDetailVC> self(this);
  zevWeb_->setM_URLChange([self](const QString& url) {
    if (self) self->favUrl_ = url;
  });
  zevWeb_->setM_titleChange([self](const QString& title) {
    if (!self) return;
    self->parseTitle_ = title;
    if (self->hmNavigation()) self->hmNavigation()->setNavBarTitle(title);
  });
  zevWeb_->setM_canPushBlk([self](bool on) {
    if (self) self->showPushBtn(on);
  });
  zevWeb_->setM_showPushLoading([self](bool on) {
    if (self && self->pushBtn_) self->pushBtn_->showLoadView(on);
  });
  zevWeb_->setM_videoChange([self](const std::optional<QString>&,
                                   const std::optional<QString>& segment,
                                   const std::optional<QString>& source) {
    if (!self) return;
    self->curExtra_ = segment.value_or(QString());
    self->source_ = source;
  });
}

void HMRoqMediaDetailVC::loadUrl_title(const QString& address, const QString& title) {
  if (!zevWeb_) return;
  zevWeb_->show();
  zevWeb_->loadUrl_title(address, title);
}

QString HMRoqMediaDetailVC::searchAddressFor(const QString& text) {
  QUrl url(
      platform::core::Settings::shared().string(QStringLiteral("videoBrowser.videoSearchSite")));
  url.setPath(QStringLiteral("/m/y/video"));
  // The words are one value: "&", "=", "#" and "+" in them are encoded, never separators.
  QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(text));
  url.setQuery(QStringLiteral("q=") + encoded, QUrl::StrictMode);
  return QString::fromUtf8(url.toEncoded());
}

void HMRoqMediaDetailVC::searchText(const QString& text) {
  if (text.isEmpty()) return;
  loadUrl_title(searchAddressFor(text), QString());
}

void HMRoqMediaDetailVC::showPushBtn(bool show) {
  if (!pushBtn_ || !zevWeb_) return;
  const int w = view()->width(), h = view()->height();
  const QRect bar = pushBtn_->geometry();
  if (show) {
    ui::Animator::animate(pushBtn_, {.frame = QRect(0, 64, bar.width(), bar.height())},
                          {.durationMs = kSlideInMs});
    ui::Animator::animate(zevWeb_, {.frame = QRect(0, bar.height(), w, h - bar.height())},
                          {.durationMs = kSlideInMs});
    return;
  }
  QPointer<ZEVPushBtn> btn(pushBtn_);
  ui::Animator::animate(pushBtn_, {.frame = QRect(0, 0, bar.width(), bar.height())},
                        {.durationMs = kSlideOutMs}, [btn](bool) {
                          if (btn) btn->stopLoadAnimation();
                        });
  ui::Animator::animate(zevWeb_, {.frame = QRect(0, 0, w, h)}, {.durationMs = kSlideOutMs});
}

QString HMRoqMediaDetailVC::pushAddressFor(const QString& page) {
  const QString marker = ZEVWebView::contentShareMarker();
  if (marker.isEmpty()) return page;
  const int at = page.indexOf(QLatin1Char('?') + marker);
  return at < 0 ? page : page.left(at);
}

QString HMRoqMediaDetailVC::pushNameFor(const QString& title, const QString& page) {
  if (!title.isEmpty()) return title;
  const QString site = ZEVUnityClass::getWebFrom(page).value_or(QString());
  return site.contains(QStringLiteral("视频")) ? site : site + QStringLiteral("视频");
}

void HMRoqMediaDetailVC::pushBtnClick() {
  if (pushBtn_ && pushBtn_->m_isLoad()) return;
  ZEVCurState& state = ZEVCurState::sharedManager();
  if (!state.m_isConnected()) {
    auto* search = new HMRoqSearchVC;
    QPointer<HMRoqMediaDetailVC> self(this);
    search->setConnectResultBlock([self] {
      if (self) self->pushBtnClick();
    });
    presentViewController(new ui::NavigationController(search), true);
    return;
  }
  const QString address = pushAddressFor(favUrl_);
  if (!roqMediaDetailIsWebAddress(address)) {
    // Only web pages go to the TV (it would open anything else it is sent); the user
    // is told rather than left with a key that does nothing.
    ui::Toast::show(kNotPushable, 2000, ui::Toast::Position::Center, {}, view());
    return;
  }
  ZEVMediaPush push;
  push.extra = QStringLiteral("1");
  push.mediaType = 22;
  push.name = pushNameFor(parseTitle_, address);
  const int type = state.m_deviceType();
  push.url = (type == 0 || type == 1 || type == 2 || type == 5) ? QStringLiteral("null") : address;
  push.preURL = address;
  push.parseStatus = 0;
  push.hid = 0;
  push.seekTime = 0;
  push.rsid = zevWeb_ ? zevWeb_->m_resID().value_or(QString()) : QString();
  push.currentSegment = curExtra_;
  push.mediaFrom = 12;
  push.mediaProvider = 0;
  push.thirdResource = QStringLiteral("");
  push.parseSource = source_;
  push.needHistory = QStringLiteral("true");
  ZEVUdpSocket::sharedManager()
      .zevPushMedia_mediaType_name_url_preURL_parseStatus_uid_hid_seekTime_rsid_currentSegment_mediaFrom_mediaProvider_thirdResource_parseSource_needHistory(
          push);
  ui::Toast::show(QStringLiteral("已推送"), 2000, ui::Toast::Position::Center, {}, view());
}

void HMRoqMediaDetailVC::updateRightButton() {
  if (rightBtn_) rightBtn_->refreshStatus();
}

void HMRoqMediaDetailVC::onNavBackClicked() {
  if (ui::NavigationController* nav = navigationController())
    nav->dismissViewControllerAnimated(true, [] {});
}

QString HMRoqMediaDetailVC::stringFromDate_withFormat(const QDateTime& date,
                                                      const QString& format) {
  if (!dateFormatter_) dateFormatter_ = QLocale::c();
  return dateFormatter_->toString(date, format);
}
