#pragma once
// The video browser's site data: the black list of address fragments whose pages the
// browser refuses, and the ad-removal set (per site: scripts to run in its pages and
// cookies to set before they load). Both are fetched from the content service once per
// process by the first tool made, kept in preferences across starts ("USERDEF_WEBBLACKLIST",
// "USERDEF_WEBJSCODE", "USERDEF_WEBJSUPDATETIME") and applied to a page whenever its
// browser asks. Main thread.
//
// What a set may do is bounded:
// - it is downloaded only over https from the configured catalogue server (a loopback
//   server may answer over http: nothing leaves the machine);
// - a site entry applies to a page only when the entry's host (its key up to the first
//   "/") is the page's host or a parent domain of it and the page's address holds the key;
//   never on an http(s)-less page nor on one of the app's own hosts;
// - its scripts run in an isolated world of the page (they may change the document but
//   see neither the page's script variables nor a bridge's objects), and only while the
//   page is still on that host;
// - its cookies go only to the page's host or one of its parent domains; their values
//   are never logged.

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

#include "platform/web/WebView.h"

// Whether this process (application context) has started the two downloads.
struct ZEVWebToolDownloads {
  static ZEVWebToolDownloads& shared();
  bool started = false;
};

class ZEVWebTool : public QObject {
  Q_OBJECT
 public:
  using BlackListBlock = std::function<void(const QStringList& list)>;
  static inline const QString kBlackListKey = QStringLiteral("USERDEF_WEBBLACKLIST");
  static inline const QString kJsCodeKey = QStringLiteral("USERDEF_WEBJSCODE");
  static inline const QString kUpdateTimeKey = QStringLiteral("USERDEF_WEBJSUPDATETIME");

  // initWithWebView: keeps the web view weakly; the first tool of a process starts the
  // two downloads (black list first).
  explicit ZEVWebTool(platform::web::WebView* webView, QObject* parent = nullptr);

  platform::web::WebView* mWebView() const { return webView_; }
  void setMWebView(platform::web::WebView* view) { webView_ = view; }
  const BlackListBlock& blackListBlock() const { return blackListBlock_; }
  void setBlackListBlock(BlackListBlock block) { blackListBlock_ = std::move(block); }

  // Keeps `block`; calls it at once with the stored list when one is stored.
  void getBlackList(BlackListBlock block);
  void requestBlackList();
  void requestRemoveAdData();
  // Kind 1 sets the cookies of the page's site entry, kind 0 runs its scripts; any
  // other kind, or a page no entry may apply to, does nothing.
  void removeAd_with(const QString& address, uint kind);
  // Runs `script` in an isolated world of the web view, only while the page is on `host`.
  void runJSCode(const QString& script, const QString& host);
  // Sets one cookie of a site entry for the page at `page`: skipped without a name or a
  // domain, or when the domain is neither the page's host nor a parent domain of it.
  void setCookie(const QJsonObject& cookie, const QUrl& page);

  // ---- pure parts (no state) ----
  // The stored black list: the text fragments of a list, empty ones left out, at most
  // "videoBrowser.maxBlackListEntries".
  static QStringList blackListFrom(const QJsonValue& list);
  // The ad-removal set of a "delAdvJs" text: a JSON object of at most
  // "videoBrowser.maxAdSetBytes" bytes whose values are site entries (objects); entries
  // of another type are left out. None for anything else.
  static std::optional<QJsonObject> adSetFromText(const QByteArray& text);
  // The key of `set` whose entry applies to the page at `address`; none when no entry may.
  static std::optional<QString> matchingKey(const QJsonObject& set, const QString& address);
  // Whether `domain` (a leading "." ignored) is `host` or a parent domain of it (one
  // with at least one dot).
  static bool domainCovers(const QString& domain, const QString& host);
  // Whether the set may be downloaded from this server address.
  static bool downloadAllowedFrom(const QString& server);

 private:
  QPointer<platform::web::WebView> webView_;
  BlackListBlock blackListBlock_;
};
