#pragma once
// Web view tests: the engine started for tests (sandbox off as root, no traffic beyond
// loopback), fixture pages, waiting for script results, and a delegate that records
// what the view reports.

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "TestSupport.h"
#include "platform/core/Settings.h"
#include "platform/web/WebView.h"
#include "ui/TestDriver.h"

namespace hc::test {

// A fixture page's text, with each "{{key}}" replaced by its value.
inline QByteArray webFixture(const QString& name,
                             const QList<QPair<QString, QString>>& values = {}) {
  QFile f(hc::test::fixturesDir() + QStringLiteral("/web/") + name);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QString text = QString::fromUtf8(f.readAll());
  for (const auto& [key, value] : values) text.replace(QStringLiteral("{{%1}}").arg(key), value);
  return text.toUtf8();
}

// The origins allowed to use the script bridge, for this test.
inline void allowBridgeOrigins(const QStringList& origins) {
  platform::core::Settings::shared().override(QStringLiteral("web.bridgeOrigins"),
                                              QJsonArray::fromStringList(origins));
}

// Runs `script` in the page and waits for its result (nullopt when none came).
inline std::optional<QVariant> evaluate(platform::web::WebView& view, const QString& script) {
  std::optional<QVariant> result;
  view.evaluateScript(script, [&](const QVariant& v) { result = v; });
  if (!waitUntil([&] { return result.has_value(); })) return std::nullopt;
  return result;
}

// The engine paints a loaded page some time later, in tiles: waits until `area` of the
// window shows the page's text (a dark pixel on its light page), for screenshots.
inline bool waitUntilPainted(QWidget* window, const QRect& area) {
  return waitUntil([&] {
    const QImage img = window->grab().toImage().copy(area);
    for (int y = 0; y < img.height(); ++y) {
      for (int x = 0; x < img.width(); ++x) {
        if (qGray(img.pixel(x, y)) < 96) return true;
      }
    }
    return false;
  });
}

// Waits until the engine has drawn the page. A tap the engine gets before it has drawn
// the document (right after its load, on a busy machine) can be lost, as a finger only
// taps what it sees.
inline bool waitUntilDrawn(platform::web::WebView& view) {
  return waitUntil([&] {
    const auto paints =
        evaluate(view, QStringLiteral("performance.getEntriesByType('paint').length"));
    return paints && paints->toInt() > 0;
  });
}

// Shows a plain page of `base`'s origin in the view and waits until it is drawn: a view
// whose page comes from elsewhere (a script page on its bridge) needs a document for the
// user's press to reach.
inline bool showPlainPage(platform::web::WebView& view, const QUrl& base) {
  view.loadHTMLString(QStringLiteral("<body style='margin:0;height:100vh;background:#fff'>"
                                     "page</body>"),
                      base);
  return waitUntil([&] {
           const auto shown = evaluate(view, QStringLiteral("location.origin + document.body"));
           return shown && shown->toString().startsWith(base.adjusted(QUrl::RemovePath |
                                                                      QUrl::RemoveQuery)
                                                            .toString());
         }) &&
         waitUntilDrawn(view);
}

// Taps `at` in the view, as a finger would (through the window), once the page has been
// drawn, and waits until the document the tap reached has it (WebView::pressJudged): a
// page acts on a press only once it has reached a document. The engine drops input that
// comes before its view shows the new document, a moment after the document's first
// paint: a tap no document heard of is made again, as a user would.
inline bool tapPage(platform::web::WebView& view, QPoint at) {
  if (!waitUntilDrawn(view)) return false;
  int judged = 0;
  QObject counter;
  QObject::connect(&view, &platform::web::WebView::pressJudged, &counter, [&] { ++judged; });
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!platform::ui::testing::tap(&view, at)) return false;
    if (waitUntil([&] { return judged > 0; }, 5000)) return true;
  }
  return false;
}

// Taps the middle of the page's element with this id, as tapPage does (through the
// window, so the page sees a user's gesture).
inline bool tapPageElement(platform::web::WebView& view, const QString& id) {
  const auto box = evaluate(
      view, QStringLiteral("(function () {"
                           "  var e = document.getElementById('%1');"
                           "  if (!e) return '';"
                           "  e.scrollIntoView();"
                           "  var r = e.getBoundingClientRect();"
                           "  return (r.left + r.width / 2) + ',' + (r.top + r.height / 2);"
                           "})()")
                .arg(id));
  const QStringList xy = box ? box->toString().split(QLatin1Char(',')) : QStringList();
  if (xy.size() != 2) return false;
  const auto inset = view.contentInset();
  return tapPage(view,
                 QPoint(int(inset.left + xy[0].toDouble()), int(inset.top + xy[1].toDouble())));
}

// Records the view's reports as text: "decide:<type>:<path>", "start", "finish",
// "fail:<code>:<text>". Refuses the loads `refuse` names.
class RecordingWebDelegate : public QObject, public platform::web::WebViewDelegate {
 public:
  QStringList log;
  std::function<bool(const QUrl&)> refuse;

  bool webView_shouldStartLoadWithRequest_navigationType(
      platform::web::WebView&, const platform::web::NavigationRequest& request,
      platform::web::NavigationType type) override {
    static const char* names[] = {"link", "form", "backforward", "reload", "other"};
    if (request.isMainFrame) {
      log << QStringLiteral("decide:%1:%2")
                 .arg(QLatin1String(names[int(type)]), request.url.path());
    }
    return !(refuse && refuse(request.url));
  }
  void webViewDidStartLoad(platform::web::WebView&) override { log << QStringLiteral("start"); }
  void webViewDidFinishLoad(platform::web::WebView&) override { log << QStringLiteral("finish"); }
  void webView_didFailLoadWithError(platform::web::WebView&,
                                    const platform::net::HttpError& error) override {
    log << QStringLiteral("fail:%1:%2").arg(error.code).arg(error.description);
  }
  // Waits until `entry` was logged; answers whether it was.
  bool waitFor(const QString& entry) {
    return waitUntil([&] { return log.contains(entry); });
  }
  // The entries so far, joined with ", " (readable in a failure), and forgets them.
  std::string take() {
    const std::string out = log.join(QStringLiteral(", ")).toStdString();
    log.clear();
    return out;
  }
};

}  // namespace hc::test
