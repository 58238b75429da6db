#pragma once
// A web page view on the browser engine: loads an address or HTML, reports the load to
// its delegate (and lets the delegate refuse a navigation), goes back, forward and
// reloads, evaluates script, and gives the page's title, scroll offset, content size and
// user agent. With a script bridge set, pages of allowed origins find the bridge's
// objects (ScriptBridge.h).
//
// Load reports follow the phone platform's web view: a load the delegate refused is
// not reported at all; an answer with an HTTP error status is a finished load (the page
// shows what the server sent); a load cut short by another load or by stopLoading()
// fails with the cancelled error (-999).
//
// The app's own schemes ("xapp", "objc", "tel") reach the delegate as web addresses do,
// with who started them, and never load. Addresses of schemes the engine does not know
// (smb:, made-up ones) load nothing, never reach the delegate and never reach the
// desktop's URL opener; a page that wants one opened outside asks the app
// (HMIRSharedFunction::openUrl, with its own scheme check). Where the engine may not
// start in this process (WebProfile), the view shows nothing and every load fails.
//
// The engine itself is in a plugin (WebBackend.h): the first view, through the shared
// profile, loads it.

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "platform/core/WeakDelegate.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/View.h"
#include "platform/web/WebBackend.h"

namespace platform::web {

class ScriptBridge;
class WebView;

// A load a frame is about to start.
struct NavigationRequest {
  QUrl url;
  bool isMainFrame = true;
  // Whether the navigation that reached `url` was started by the main frame's own document,
  // of the view's own origins, to an address of those origins or of the app's own schemes
  // (a frame of the page's own origin counts as the document; the app's own loads, a frame
  // of another origin, a document of opaque origin, a move back or forward or a reload do
  // not, nor does any navigation to a scheme that is neither); a server's redirects after
  // that first step keep it. PageCommands.h reads it.
  bool byPage = false;
  // The same whatever the origins of the document and the address (what any page may
  // command, PageSource::fromAnyOrigin).
  bool byDocument = false;
};

// The origins of the pages a view is for. A page's command (a bridge call, an address the
// app intercepts) counts only while the view's main frame shows a page of one of them
// (PageCommands.h).
class PageOrigins {
 public:
  // The bridge's list ("web.bridgeOrigins"), as it stands at each check: the default.
  static PageOrigins bridge();
  // These origins ("https://host[:port]", as OriginAllowList reads them); none allows
  // nothing.
  static PageOrigins listed(const QStringList& origins);
  // Any http or https origin.
  static PageOrigins any();
  // The origins the app's own loads of the view go to, with their server's redirects (the
  // view learns them as it decides its main frame's navigations). Where a page leads
  // teaches nothing.
  static PageOrigins learned();
  bool allows(const QUrl& url) const;
  // Adds the origin of `url` to learned origins; nothing for any other kind.
  void learn(const QUrl& url);

 private:
  enum class Kind { Bridge, Listed, Any, Learned };
  Kind kind_ = Kind::Bridge;
  QStringList listed_;
};

// Callbacks keep the phone platform's names.
class WebViewDelegate {
 public:
  virtual ~WebViewDelegate() = default;
  // Whether a frame may load the request; every load is allowed by default.
  virtual bool webView_shouldStartLoadWithRequest_navigationType(WebView& view,
                                                                 const NavigationRequest& request,
                                                                 NavigationType type) {
    Q_UNUSED(view);
    Q_UNUSED(request);
    Q_UNUSED(type);
    return true;
  }
  virtual void webViewDidStartLoad(WebView& view) { Q_UNUSED(view); }
  virtual void webViewDidFinishLoad(WebView& view) { Q_UNUSED(view); }
  // `error` carries the phone platform's URL error code and its user-facing text.
  virtual void webView_didFailLoadWithError(WebView& view, const net::HttpError& error) {
    Q_UNUSED(view);
    Q_UNUSED(error);
  }
};

class WebView : public QWidget, private WebPageHost {
  Q_OBJECT
 public:
  explicit WebView(QWidget* parent = nullptr);
  ~WebView() override;

  void setDelegate(WebViewDelegate* d) { delegate_.set(d); }
  void setDelegate(const std::shared_ptr<WebViewDelegate>& d) { delegate_.set(d); }
  WebViewDelegate* delegate() const { return delegate_.get(); }

  void loadRequest(const QUrl& url);
  // Shows `html` as a page of `baseUrl` (its origin, relative addresses).
  void loadHTMLString(const QString& html, const QUrl& baseUrl = QUrl());
  void stopLoading();
  void reload();
  void goBack();
  void goForward();
  bool canGoBack() const;
  bool canGoForward() const;
  bool isLoading() const { return loading_; }
  int estimatedProgress() const { return progress_; }
  QUrl url() const;
  QString title() const;

  // Runs `script` in the page's main frame; `done` (optional) gets its result on the
  // main thread: strings, numbers, booleans, arrays and objects as variants, null for
  // undefined or anything else. Dropped when the view goes first.
  void evaluateScript(const QString& script,
                      std::function<void(const QVariant& result)> done = nullptr);
  // Runs `script` (statements) in the main frame only while it shows a document of
  // `origin` (serialised, as OriginAllowList::serialise gives it): checked here from the
  // page's address, and again in the page as the script starts, since a navigation may
  // commit in between (ScriptBridge::scriptForOrigin). Answers whether it was sent.
  bool evaluateScriptInOrigin(const QString& origin, const QString& script);
  // The same in a world of its own: the script shares the page's document (it may read
  // and change it) but sees none of the page's script variables and none of a bridge's
  // objects, and the page sees none of its own.
  void evaluateScriptInIsolatedWorld(const QString& script,
                                     std::function<void(const QVariant& result)> done = nullptr);
  // Runs `source` in that world as each new document of the main frame is created, before
  // the page's own scripts (so a listener it adds hears events first), from the next
  // document on; under `name`, replacing the script of that name (an empty source removes
  // it). The view's own scripts keep theirs.
  void setIsolatedDocumentScript(const QString& name, const QString& source);

  // The page's scroll offset and content size, in points.
  QPointF scrollOffset() const;
  void setScrollOffset(const QPointF& offset);
  QSizeF contentSize() const;
  double contentHeight() const { return contentSize().height(); }
  // A tap on the window's status bar scrolls the page to the top (on by default).
  bool scrollsToTop() const { return scrollsToTop_; }
  void setScrollsToTop(bool on) { scrollsToTop_ = on; }

  // Space between the view's edges and the page (the part under a translucent bar).
  ui::EdgeInsets contentInset() const { return inset_; }
  void setContentInset(const ui::EdgeInsets& inset);
  // A point of this view as the page's viewport knows it (CSS pixels, as
  // document.elementFromPoint takes them): past the inset, at the page's scale.
  QPointF pagePoint(const QPointF& inView) const;

  // The page's own background behind transparent content. A translucent colour (clear)
  // shows what lies behind this view: the engine is given that colour made opaque (the
  // colour, or the picture, of the nearest view behind with a background, averaged), as
  // the engine's view, once another has shown in the window, draws nothing at all where
  // its page is translucent.
  void setPageBackgroundColor(const QColor& color);
  // The colour the engine is given for `requested` over what lies behind `view`.
  static QColor opaquePageBackground(const QColor& requested, const QWidget* view);

  // The user agent the pages of this view send (the profile's).
  QString userAgent() const;

  // The bridge pages of allowed origins reach; none by default. The bridge is not
  // owned; it takes effect for documents created after it was set.
  void setScriptBridge(ScriptBridge* bridge);
  ScriptBridge* scriptBridge() const;

  // The scale the pages are shown at: a page is laid out for the view's size divided by
  // it and drawn at that scale (1 by default; 0.25 to 5). Kept across loads.
  double zoomFactor() const { return zoom_; }
  void setZoomFactor(double factor);
  // Whether a page taller or wider than the view shows the desktop's scroll bars (on by
  // default). Off, it still scrolls by wheel, keys and drags, as on a phone.
  void setShowsScrollBars(bool on);

  // Whether the browser engine shows this view's pages.
  bool hasEngine() const { return page_ != nullptr; }

  // The user's own input: a press of a mouse button, a finger or a key that the window
  // delivered to this view and that reached the page's own document: the main frame's,
  // or a frame's whose frames up to the main one are all of the main frame's origin. A
  // press inside a frame of another origin (or a sandboxed one), wherever the page draws
  // it, is that frame's: it counts for nothing and ends the page's earlier press, as any
  // later press does. A script of the app's own world in every frame's document reports
  // each trusted press it sees (the page's scripts can neither make one, nor reach that
  // world, nor forge its report); the view matches the report to the window's press, so
  // a press counts a moment after the window delivered it, once its document has it
  // (pressJudged). Answers whether such a press came, or was let go, within the last
  // `withinMs` of the platform clock's elapsed time (which the wall clock set back or
  // forward does not move) and was not taken yet, and takes it: each press answers true
  // once. The window is the browsers' user activation (a page may ask its server before
  // it opens what the press asked for). A press belongs to its document: every new
  // document of the main frame ends it (another address, the same one again, a reload, a
  // form sent to its own address); a move within the document (a fragment, the history's
  // pushState) keeps it.
  // PageCommands.h decides what a page may do with it; ask there.
  static constexpr qint64 kUserPressMs = 5000;
  bool takeUserPress(qint64 withinMs = kUserPressMs);
  // A press for what the page's server leads to (a payment address, a booking's success
  // page, reached through the server's answer and its redirects, a document or more
  // after the press): a press since the last one taken so (or by takeUserPress, or by a
  // payment), within `withinMs`, while the main frame showed only documents of the
  // origin the press was made in or of the view's own origins (a redirect passing through
  // another origin shows none).
  // Takes it, as takeUserPress does.
  bool takePressBeforeRedirect(qint64 withinMs);
  // Whether the view is what the user sees and touches: shown, the screen that holds it
  // (the nearest view controller's view around it) on screen, so not under a page pushed
  // or presented over it nor in a tab not shown, and at its centre the window shows the
  // view itself, not a sheet, an alert, a panel or an overlay above it.
  bool isOnTop() const;

  // The origins of the pages this view is for (PageOrigins::bridge() unless set).
  const PageOrigins& pageOrigins() const { return origins_; }
  void setPageOrigins(const PageOrigins& origins) { origins_ = origins; }

  // Payments the pages of this view started (PagePayment, PageCommands.h): whether one
  // runs, and when the newest of them began (the platform clock's elapsed time, which the
  // wall clock set back or forward does not move). A payment takes the press behind it.
  bool paymentRunning() const { return paymentsRunning_ > 0; }
  qint64 paymentBeganMs() const { return paymentBeganMs_; }
  void beginPayment();
  void endPayment();

 signals:
  void loadProgress(int percent);
  void titleChanged(const QString& title);
  void urlChanged(const QUrl& url);
  void scrollOffsetChanged(const QPointF& offset);
  void contentSizeChanged(const QSizeF& size);
  // The delegate decided on a navigation of the main frame.
  void mainFrameNavigationDecided(const QUrl& url, bool allowed);
  // Messages the page writes to its console; level 0 info, 1 warning, 2 error.
  void consoleMessage(int level, const QString& message, int line, const QString& source);
  // A press the window delivered reached a document: the page's own (`pages`), or a
  // frame's of another origin.
  void pressJudged(bool pages);

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  // Notes the user's presses (takeUserPress); watches the whole application, as the
  // engine's widgets inside come and go.
  bool eventFilter(QObject* watched, QEvent* e) override;

 private slots:
  void statusBarTapped();

 private:
  // WebPageHost: the page's reports.
  bool pageNavigation(const PageNavigation& navigation) override;
  // A new navigation of the main frame starts (not a redirect): who started it.
  void mainNavigationStarts(const PageNavigation& navigation);
  // The main frame shows a document of `url` now: a press before a redirect, made in
  // another origin, ends.
  void documentShown(const QUrl& url);
  std::optional<QString> pagePrompt(const QUrl& origin, const QString& message,
                                    const QString& defaultText) override;
  void pageAlert(const QString& message) override;
  bool pageConfirm(const QString& message) override;
  void pageConsoleMessage(int level, const QString& message, int line,
                          const QString& source) override;
  void pageLoading(LoadStatus status, const QUrl& url, int errorCode, ErrorDomain domain,
                   const QString& errorString) override;
  void pageProgress(int percent) override;
  void pageTitle(const QString& title) override;
  void pageUrl(const QUrl& url) override;
  void pageScrollOffset(const QPointF& offset) override;
  void pageContentSize(const QSizeF& size) override;

  void installBridgeScript(bool on);
  // Reads a press report in a console message; false for any other message.
  bool takePressReport(const QString& message);
  // Forgets presses that waited too long for a report.
  void dropStalePresses();
  // Whether the last press the window delivered is the page's, came or was let go within
  // `withinMs`, and is later than `takenUpTo`.
  bool pressAvailable(quint64 takenUpTo, qint64 withinMs) const;
  void layoutEngineView();
  void attachEngineView();
  void applyPageBackground();
  // Reports a load as failed where the engine may not start.
  void failWithoutEngine();

  core::WeakDelegate<WebViewDelegate> delegate_;
  std::unique_ptr<WebPageBackend> page_;
  QPointer<ScriptBridge> bridge_;
  QUrl refusedUrl_;
  // A load asked for while the delegate decides on a navigation (say, the page the app
  // shows in place of a refused one). The engine may drop it while it cancels the refused
  // navigation; it is then asked once more.
  QUrl loadDuringDecision_;
  bool deciding_ = false;
  std::optional<QUrl> htmlBase_;
  bool loading_ = false;
  bool destroying_ = false;
  int progress_ = 0;
  bool scrollsToTop_ = true;
  ui::EdgeInsets inset_;
  QColor pageBackground_;
  double zoom_ = 1;
  PageOrigins origins_;
  // The main frame's navigation under way, from its first step on through its redirects:
  // whether the page's own document started it to an address of the view's origins
  // (NavigationRequest::byPage), and whether the app did (learned origins grow by where
  // it goes).
  bool navigationByPage_ = false;
  bool navigationByDocument_ = false;
  bool navigationByApp_ = false;
  // The user's presses: the last the window delivered (numbered from 1), when it came or
  // was let go (the platform clock's elapsed time) and the origin of the document it fell
  // on; those waiting for their document's report; the last one judged the page's; up to
  // which presses are taken (or ended with their document), and up to which a press
  // before a redirect can no longer use them.
  struct WaitingPress {
    quint64 serial;
    bool key;
    qint64 atMs;
  };
  quint64 windowPresses_ = 0;
  qint64 lastPressMs_ = 0;
  QString pressOrigin_;
  // The last press event and where it went: a key the engine's widget leaves goes on to
  // its holders as the same event (compared, never read).
  const QEvent* lastPressEvent_ = nullptr;
  QPointer<QWidget> lastPressTarget_;
  QList<WaitingPress> waiting_;
  quint64 pagePress_ = 0;
  quint64 pressesTaken_ = 0;
  quint64 pressesBeforeRedirectTaken_ = 0;
  int paymentsRunning_ = 0;
  qint64 paymentBeganMs_ = 0;
  // The secret mark of the press reports.
  QString pressReportMark_;
};

// The phone platform's error for an engine load error (code and domain as the engine
// reports them; Chromium's net error codes).
net::HttpError webErrorFromEngine(int code, bool networkDomain);

}  // namespace platform::web
