#pragma once
// The video browser: web pages of outside video sites in a platform web view, each page
// the main frame navigates to asked of the content service ("is this a playable
// video?"), and the answer turned into a small page state (address, title, resource id,
// segment, source, pushable) that is reported to the owner through change callbacks.
// Applies the site data of its ZEVWebTool (black list, ad-removal scripts and cookies).
//
// Rules the browser keeps:
// - an address loads only when its scheme is http or https and it holds no black-list
//   fragment; an https address holding the app's own store marker ("id" +
//   "app.storeId") is not loaded but opened outside (HMIRSharedFunction::openUrl), as the
//   phone hands store pages to its store, only on the user's press in the view, one
//   opening per press; the marker on any other scheme opens nothing;
// - only main-frame navigations the browser allows are asked about and move the page
//   address (a tap's link included: a refused one leaves the address); on the site whose
//   address waits for the parse ("videoBrowser.keepAddressSiteDomain") it moves when the
//   latest parse is answered, whatever the answer says (failed included): the answer
//   decides only whether the page can be pushed;
// - an answer acts only when it answers the latest request; an older one only records
//   the visited page;
// - every answer to the latest request ends the push-loading state; a link click sets it
//   only when a request goes out;
// - an answer that is not positive empties resource id, segment and source;
// - a new main-frame page asked about (however it was reached) empties them too and is
//   not pushable until its own answer says so;
// - a tap opens what lies under the finger once: a link opening in this page by the
//   engine's own click, anything else by the browser; on the data-href site the nearest
//   element carrying a data-href by the browser, a link among them kept from the engine.
// Site rules are settings: "videoBrowser.keepAddressSiteDomain", "dataHrefSiteDomain",
// "dataHrefSiteMobileBase", "lateScriptSiteDomain", "webSearchHost"; the share marker
// is "ptag=" + "tv.sites.contentHost". Main thread.

#include <QJsonValue>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "platform/web/WebView.h"

class ZEVWebTool;

namespace platform::ui {
class TapGestureRecognizer;
}

class ZEVWebView : public QWidget, public platform::web::WebViewDelegate {
  Q_OBJECT
 public:
  using TextBlock = std::function<void(const QString&)>;
  using FlagBlock = std::function<void(bool)>;
  using VideoBlock =
      std::function<void(const std::optional<QString>& resID, const std::optional<QString>& segment,
                         const std::optional<QString>& source)>;
  using ProgressBlock = std::function<void(double)>;
  using VoidBlock = std::function<void()>;
  static constexpr qint64 kLateScriptDelayMs = 2700;

  // initWithFrame.
  explicit ZEVWebView(const QRect& frame, QWidget* parent = nullptr);
  ~ZEVWebView() override;

  // ---- the site rules in force ----
  static QString ownStoreIdMarker();
  static QString contentShareMarker();
  static QString siteRule(const char* name);

  void loadUrl_title(const QString& address, const QString& title);
  void reload();
  void goBack();
  void goForward();
  void stopLoad();
  bool canGoBack() const;
  bool canGoForward() const;
  // Whether the document shown holds a video element; the answer comes later.
  void hasVideo(std::function<void(bool)> done);
  // The document's title; the answer comes later (empty when the script failed).
  void getVideoTitle(std::function<void(const QString&)> done);
  // A tap at `p` in the web view's coordinates (its inset included). The same touch reaches
  // the page as a click, so a link opening in this page is the engine's to open; this
  // opens what the engine does not (a link into another window; on the site that has
  // them, the data-href of the element under the finger or the nearest one around it,
  // whatever element carries it, a link among them being kept from the engine), and
  // consults the tip gate either way.
  void handleSingleTap(const QPointF& p);

  // ---- web view delegate ----
  bool webView_shouldStartLoadWithRequest_navigationType(
      platform::web::WebView& view, const platform::web::NavigationRequest& request,
      platform::web::NavigationType type) override;
  void webViewDidStartLoad(platform::web::WebView& view) override;
  void webViewDidFinishLoad(platform::web::WebView& view) override;
  void webView_didFailLoadWithError(platform::web::WebView& view,
                                    const platform::net::HttpError& error) override;

  // ---- fields (each setter fires its callback, also for the same value) ----
  platform::web::WebView* m_uiWebView() const { return webView_; }
  ZEVWebTool* webTool() const { return webTool_; }
  const QStringList& m_invalidURLList() const { return invalidURLList_; }
  void setM_invalidURLList(const QStringList& list) { invalidURLList_ = list; }
  const QString& m_url() const { return url_; }
  void setM_url(const QString& url);
  const QString& m_title() const { return title_; }
  void setM_title(const QString& title);
  const std::optional<QString>& m_resID() const { return resID_; }
  void setM_resID(const std::optional<QString>& v);
  const std::optional<QString>& m_curSegment() const { return curSegment_; }
  void setM_curSegment(const std::optional<QString>& v);
  const std::optional<QString>& m_source() const { return source_; }
  void setM_source(const std::optional<QString>& v);
  bool m_isCanPush() const { return isCanPush_; }
  void setM_isCanPush(bool on);
  bool m_isShowPushLoading() const { return isShowPushLoading_; }
  void setM_isShowPushLoading(bool on);
  double m_progress() const { return progress_; }
  void setM_progress(double p);

  void setM_titleChange(TextBlock b) { titleChange_ = std::move(b); }
  void setM_URLChange(TextBlock b) { urlChange_ = std::move(b); }
  void setM_videoChange(VideoBlock b) { videoChange_ = std::move(b); }
  void setM_canPushBlk(FlagBlock b) { canPushBlk_ = std::move(b); }
  void setM_showPushLoading(FlagBlock b) { showPushLoading_ = std::move(b); }
  void setM_progressValueChange(ProgressBlock b) { progressValueChange_ = std::move(b); }
  void setM_refrshBtnStatusBlk(VoidBlock b) { refrshBtnStatusBlk_ = std::move(b); }
  void setM_webLoadFinish(VoidBlock b) { webLoadFinish_ = std::move(b); }
  const TextBlock& m_titleChange() const { return titleChange_; }
  const TextBlock& m_URLChange() const { return urlChange_; }
  const VideoBlock& m_videoChange() const { return videoChange_; }
  const FlagBlock& m_canPushBlk() const { return canPushBlk_; }
  const FlagBlock& m_showPushLoading() const { return showPushLoading_; }
  const ProgressBlock& m_progressValueChange() const { return progressValueChange_; }
  const VoidBlock& m_refrshBtnStatusBlk() const { return refrshBtnStatusBlk_; }
  const VoidBlock& m_webLoadFinish() const { return webLoadFinish_; }

  // The number of the latest parse request (0 before the first).
  quint64 latestParseRequest() const { return parseSeq_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void parseAnswer(quint64 seq, const QString& address, bool success, const QJsonValue& answer);
  void keepAddressOfAnsweredPage(const QString& address);
  void clearVideo();
  void runLateScripts();
  // Keeps the page-side half of the data-href taps on the site in force.
  void followDataHrefSite();

  QPointer<platform::web::WebView> webView_;
  ZEVWebTool* webTool_ = nullptr;
  platform::ui::TapGestureRecognizer* tap_ = nullptr;
  QStringList invalidURLList_;
  QString url_;
  QString title_;
  std::optional<QString> resID_, curSegment_, source_;
  bool isCanPush_ = false;
  bool isShowPushLoading_ = false;
  double progress_ = 0;
  quint64 parseSeq_ = 0;
  QString dataHrefSite_;
  TextBlock titleChange_, urlChange_;
  VideoBlock videoChange_;
  FlagBlock canPushBlk_, showPushLoading_;
  ProgressBlock progressValueChange_;
  VoidBlock refrshBtnStatusBlk_, webLoadFinish_;
};
