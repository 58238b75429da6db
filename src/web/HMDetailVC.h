#pragma once
// The article page of the community list: the article's web page with the like-and-share
// bar (HMMomentBottomView) over its bottom and the share panel (HMShareView, copy-link
// tile). The page keeps the counts: the bar asks it through "btn_good();" and
// "btn_share();", and it reports back by navigating to "…iOS4AAoc_good4AAliked4BBcount",
// "…iOS4AAoc_share4AAcount" and "…iOS4AAoc_init4AAliked4BBgood4BBread4BBshare"
// (HMWebCommand), never loaded; the counts go into the record shared with the list.
// Reports count only from the main frame of a page of the bridge's allowed origins
// ("web.bridgeOrigins"). "btn_init();" runs after every load, and our data detectors
// (HMWebPageAddress::dataDetectorScript) turn telephone numbers and web addresses in the
// text into links: a number the reader taps is shown in the app's call prompt
// (HMCallPrompt: "确定要拨打<number>吗？") and dialled only on 确定 (asked only right after a
// press of the reader's in the view, once per press, and from a page of another origin
// only for a number our detectors linked), an address opens as the page's links do. The
// bar slides away while the reader scrolls down and comes back on scrolling up or at the
// end.
//
// The address is the record's article_url with "vuid" and "uid" appended, only for hosts
// on the bridge's allowed origins; only http and https load. Main thread.

#include <QPointer>
#include <memory>

#include "CLMoment.h"
#include "HMMomentBottomView.h"
#include "HMMoreChildBase.h"
#include "HMShareView.h"
#include "HMWebPageAddress.h"
#include "HMWebProgressLine.h"
#include "platform/core/WeakDelegate.h"
#include "platform/kits/ShareKit.h"
#include "platform/web/WebView.h"

class HMDetailVCDelegate {
 public:
  virtual ~HMDetailVCDelegate() = default;
  virtual void onDetailBack() {}
};

class HMDetailVC : public HMMoreThirdBase,
                   public platform::web::WebViewDelegate,
                   public HMMomentBottomViewDelegate,
                   public HMShareViewDelegate {
  Q_OBJECT
 public:
  static constexpr qint64 kToastMs = 1500;
  explicit HMDetailVC(QObject* parent = nullptr);
  ~HMDetailVC() override;

  std::shared_ptr<CLMoment> moment() const { return moment_; }
  void setMoment(const std::shared_ptr<CLMoment>& moment) { moment_ = moment; }
  void setDelegate(HMDetailVCDelegate* d) { delegate_.set(d); }
  HMDetailVCDelegate* delegate() const { return delegate_.get(); }

  platform::web::WebView* webView() const { return webView_; }
  HMMomentBottomView* bottomView() const { return bottomView_; }
  HMShareView* shareView() const { return shareView_; }
  HMWebProgressLine* progressLine() const { return progressLine_; }
  qint64 lastPosition() const { return lastPosition_; }
  bool isBottomViewHidden() const { return isBottomViewHidden_; }

  // The article address with the device and user ids: "vuid" and "uid" after "&", or
  // after "?" when the address has no query (before any "#"); unchanged when the ids may
  // not go to its host.
  static QString articleAddress(const QString& articleUrl, const QString& vuid, const QString& uid);

  // Reports of the page.
  void js_responesGood_count(bool liked, qint64 count);
  void js_responesShare(qint64 count);
  void js_responesInit_goodCount_readCount_shareCount(bool liked, qint64 good, qint64 read,
                                                      qint64 share);

  // Share.
  void showSharedMenu();
  void hideSharedMenu();
  void handleShared(unsigned platform);
  // The share of the article for `platform` with `picture` (null: the app's own).
  platform::kits::ShareContent createSharedContent(unsigned platform,
                                                   const QImage& picture = QImage()) const;
  void onCopyLinkClicked();
  // The analytics label of a tile; empty for ids without one.
  static QString shareTypeLabel(unsigned platform);

  // Scrolling: y the page's vertical offset, height the view's, contentHeight the page's.
  void scrollViewDidScroll(double y, double height, double contentHeight);
  void scrollToHiden(bool hide);

  void onBackBtnClicked() override;
  void webViewProgress_updateProgress(double progress);

  // HMMomentBottomViewDelegate
  void onGoodClicked() override;
  void onShareClicked() override;
  void bottomViewHidden(bool) override {}
  // HMShareViewDelegate
  void onHudClickedWithShareType(unsigned shareType) override;
  void onHudCancelClicked() override;
  void shareViewShowed() override {}
  void shareViewHided() override;
  // WebViewDelegate
  bool webView_shouldStartLoadWithRequest_navigationType(
      platform::web::WebView& view, const platform::web::NavigationRequest& request,
      platform::web::NavigationType type) override;
  void webViewDidFinishLoad(platform::web::WebView& view) override;
  void webView_didFailLoadWithError(platform::web::WebView& view,
                                    const platform::net::HttpError& error) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

 private:
  void initViews();
  void layoutPage();
  // `session`: the user's session when the share started (its points are that session's).
  void onShareState(int state, const QVariantMap& errorInfo);
  void runScript(const QString& script);
  // Asks whether to dial a "tel:" address the main frame follows right after the reader's
  // press in the view while it is on top (platform/web/PageCommands.h): from a page of the
  // allowed origins, or a link of our detectors that the reader clicked on a page of
  // another origin.
  void dialTapped(platform::web::WebView& view, const QUrl& number);

  std::shared_ptr<CLMoment> moment_;
  platform::core::WeakDelegate<HMDetailVCDelegate> delegate_;
  QPointer<platform::web::WebView> webView_;
  QPointer<HMMomentBottomView> bottomView_;
  QPointer<HMShareView> shareView_;
  QPointer<HMWebProgressLine> progressLine_;
  qint64 lastPosition_ = 0;
  bool isBottomViewHidden_ = false;
};
