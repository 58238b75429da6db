#pragma once
// The script bridge: native functions a web page calls through global objects, and
// calls from native code back into functions of the page. It knows no browser engine:
// a web view hands it the page's requests (answerPrompt) together with the calling
// frame's origin, and gives it a way to run script in the page (setPageScriptRunner).
//
// How a page reaches it. The web view injects injectedScript() into the main frame when
// a document is created, before the page's own scripts run. That script keeps its own
// reference to window.prompt and asks the bridge, through a prompt carrying
// kPromptMarker, which objects and functions to define; a page whose origin is off the
// allow-list gets no answer and so sees no bridge objects. Every call goes through the
// same prompt with a JSON request, so the calling frame's origin is checked on every
// call, asynchronous ones included:
//   {"op":"hello"}                        -> {"objects":[...],"functions":{"f":"sync"}}
//   {"op":"call","name":f,"args":[...]}   -> {"value":v} ({} for no value)
//   {"op":"post","name":f,"args":[...]}   -> {}; the function runs later on the main queue
//   {"op":"error","message":text}         -> {}; an error the page left uncaught (pageError)
// A refused request answers nothing (the page's prompt returns null).
//
// Synchronous functions answer values and must not change screens or destroy the web
// view (they run while the page waits); everything else is asynchronous.

#include <QHash>
#include <QJsonArray>
#include <QJsonValue>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

namespace platform::web {

// Origins (scheme, host, port) allowed to use the bridge. The list comes from the
// setting "web.bridgeOrigins": entries such as "https://h5.example.com" or
// "http://127.0.0.1:8080". Only http and https origins are allowed; an entry with a
// path, query, fragment or user is ignored.
class OriginAllowList {
 public:
  // The list in force (read from the settings on every call).
  static OriginAllowList fromSettings();
  explicit OriginAllowList(const QStringList& entries);

  bool allows(const QUrl& origin) const;
  // The allowed origins in their serialised form ("https://host:port" without the
  // default port), as a page's location.origin reads.
  QStringList origins() const { return origins_; }
  // The serialised origin of `url`; empty for an origin that is no http(s) origin.
  static QString serialise(const QUrl& url);

 private:
  QStringList origins_;
};

class ScriptBridge : public QObject {
  Q_OBJECT
 public:
  enum class Kind { Sync, Async };
  // Answers the function's value; an undefined QJsonValue is "no value" (undefined in
  // the page). Arguments the page left out, and undefined ones, read as null.
  using Handler = std::function<QJsonValue(const QJsonArray& args)>;
  // Runs script in the page's main frame.
  using PageScriptRunner = std::function<void(const QString& script)>;
  // The address of the page the main frame shows now (empty when there is none).
  using PageAddress = std::function<QUrl()>;

  static constexpr const char* kPromptMarker = "__hc_script_bridge__";
  // Requests longer than this many characters are refused.
  static constexpr qsizetype kMaxRequestChars = 8 * 1024 * 1024;
  // Longer page error texts are cut to this many characters.
  static constexpr qsizetype kMaxErrorChars = 4096;

  explicit ScriptBridge(QObject* parent = nullptr);
  ~ScriptBridge() override;

  // The global names the page finds the functions under; every function is reachable
  // under each name.
  void setObjectNames(const QStringList& names);
  QStringList objectNames() const { return objectNames_; }
  // Adds (or replaces) a function. Names are script identifiers; others are refused.
  bool addFunction(const QString& name, Kind kind, Handler handler);
  bool hasFunction(const QString& name) const { return functions_.contains(name); }

  // Runs a function now, whatever its kind; undefined when there is none.
  QJsonValue call(const QString& name, const QJsonArray& args);

  // Calls the page's global function `name` with JSON-encoded `args` when the page
  // defines it and the main frame shows a page of an allowed origin; otherwise nothing
  // happens. The origin is checked here, from the page's address as the call is made
  // (whatever page asked for it earlier), and once more in the page as the script starts
  // (scriptForOrigin: a navigation may commit in between). Answers false when nothing
  // was sent (no page, a page off the allow-list, or a name that is no script identifier).
  bool callPageFunction(const QString& name, const QJsonArray& args);
  // The script callPageFunction runs in a page of `origin` (serialised).
  static QString pageFunctionCallScript(const QString& name, const QJsonArray& args,
                                        const QString& origin);
  // `script` (statements) wrapped so that it runs only in a document of `origin`
  // (serialised, as OriginAllowList::serialise gives it). The test reads the document's
  // own location, which no page script can redefine, and compares it with an operator:
  // nothing a page can replace (a prototype's method) takes part.
  static QString scriptForOrigin(const QString& origin, const QString& script);
  // Where callPageFunction finds the page; both or neither.
  void setPageScriptRunner(PageScriptRunner runner, PageAddress address) {
    runner_ = std::move(runner);
    address_ = std::move(address);
  }

  // A page's request (the prompt's default text) from a frame of `origin`. Answers the
  // text the page's prompt returns, or nothing when the request is refused.
  std::optional<QString> answerPrompt(const QUrl& origin, const QString& request);

  // The user script a web view injects into the main frame at document creation.
  static QString injectedScript();
  static bool isIdentifier(const QString& name);

 signals:
  // A request came from an origin off the allow-list (logged too).
  void refusedOrigin(const QUrl& origin);
  // An allowed page left an error uncaught (its message, with the script's address and
  // line when the page gave them).
  void pageError(const QString& message);

 private:
  struct Function {
    Kind kind;
    Handler handler;
  };
  QStringList objectNames_;
  QHash<QString, Function> functions_;
  PageScriptRunner runner_;
  PageAddress address_;
};

}  // namespace platform::web
