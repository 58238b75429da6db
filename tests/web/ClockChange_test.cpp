// The device's clock set back or forward (by the user, or by the network's time) moves the
// wall time alone: what the app times itself runs as if the clock had not moved.

#include <gtest/gtest.h>

#include <QPointer>

#include "../platform/ui/UiTestSupport.h"
#include "WebServicesFake.h"
#include "WebTestSupport.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Overlay.h"

using hc::fakes::FakeAnswer;
using platform::ui::AlertView;
using platform::ui::Animator;
using platform::web::WebView;
namespace drv = platform::ui::testing;

namespace {

using MoveClock = std::function<void()>;

// A fresh press is the page's at once and an old one never is, whenever the clock moved.
QString pagePresses(const MoveClock& moveClock) {
  // Declared before the window so that it is destroyed after it, and the view never outlives the
  // server it loads from.
  hc::fakes::WebServicesFake server;
  server.on("/plain.html",
            FakeAnswer::text(hc::test::webFixture("plain.html"), 200, "text/html; charset=utf-8"));
  auto window = hc::test::shownWindow();
  auto* view = new WebView;
  window->setRootWidget(view);
  hc::test::RecordingWebDelegate delegate;
  view->setDelegate(&delegate);
  view->loadRequest(QUrl(server.baseUrl() + "/plain.html"));
  if (!delegate.waitFor("finish")) return "no page";
  const QPoint blank(view->width() / 2, view->height() / 2);
  QStringList seen;
  if (!hc::test::tapPage(*view, blank)) return "no press";
  // The clock moves between the press and the question. Judged by wall time, an hour forward would
  // make this press look an hour old and refuse it.
  moveClock();
  seen << (view->takeUserPress() ? "fresh press taken" : "fresh press refused");
  if (!hc::test::tapPage(*view, blank)) return "no press";
  // Half a second past the window. With the clock then set back 3000 ms, wall time would put the
  // press 2500 ms inside the window and wrongly accept it.
  drv::advance(WebView::kUserPressMs + 500);
  moveClock();
  seen << (view->takeUserPress() ? "old press taken" : "old press refused");
  return seen.join(", ");
}

// A confirming key deaf for its alert's first second, then answering.
QString alertPressDelay(const MoveClock& moveClock) {
  auto window = hc::test::shownWindow();
  bool confirmed = false;
  // The alert may be deleted once a press closes it, so the pointer is guarded and tested before
  // each later use.
  QPointer<AlertView> alert = new AlertView("提示", "确定要拨打10086吗？", "取消", {"确定"});
  alert->setButtonAcceptsPressesAfter(1, 1000);
  alert->onClickedButtonAtIndex = [&confirmed](int i) { confirmed = confirmed || i == 1; };
  alert->show();
  QStringList seen;
  drv::advance(300);
  moveClock();
  // A tap that could not be delivered is reported apart from one that was delivered and ignored;
  // otherwise both would read as "held".
  if (!drv::tap(alert->buttonAtIndex(1))) return "no tap at 0.3 s";
  seen << (confirmed ? "confirmed at 0.3 s" : "held at 0.3 s");
  // 300 + 800 = 1100 ms, just past the 1000 ms delay. By wall time, an hour forward would open the
  // key at 0.3 s and an hour back would still hold it here.
  drv::advance(800);
  if (alert) drv::tap(alert->buttonAtIndex(1));
  seen << (confirmed ? "confirmed at 1.1 s" : "held at 1.1 s");
  // An alert still showing is closed so that it does not stay over the next run's window.
  if (alert) alert->cancel();
  return seen.join(", ");
}

// A one-second move runs on through the change and ends on time.
QString animation(const MoveClock& moveClock) {
  auto window = hc::test::shownWindow();
  auto* view = new QWidget(window.get());
  view->setGeometry(0, 0, 100, 100);
  view->show();
  bool finished = false;
  platform::ui::ViewTarget to;
  to.frame = QRect(200, 0, 100, 100);
  Animator::animate(view, to, {1000, 0, platform::ui::Curve::Linear},
                    [&finished](bool done) { finished = done; });
  QStringList seen;
  drv::advance(400);
  moveClock();
  drv::advance(400);
  // Linear from 0 to 200 over 1000 ms gives 200 * 800 / 1000 = 160. A jump to 200 or a fall back
  // towards 0 would mean that the clock change leaked in.
  seen << QStringLiteral("x %1 at 0.8 s").arg(view->x());
  drv::advance(300);
  seen << QStringLiteral("x %1 at 1.1 s%2").arg(view->x()).arg(finished ? ", finished" : "");
  return seen.join(", ");
}

}  // namespace

// Runs each behaviour under each clock change. The expected text belongs to the behaviour alone,
// since the size and direction of the change must make no difference.
TEST(ClockChange, PressWindowsDelaysAndAnimationsRunAsIfTheClockHadNotMoved) {
  constexpr qint64 kHour = 3600 * 1000;
  const struct {
    const char* name;
    qint64 shiftMs;
  } changes[] = {
      {"set back an hour", -kHour},
      {"set forward an hour", kHour},
      {"set back three seconds (the network's time)", -3000},
  };
  const struct {
    const char* name;
    QString (*run)(const MoveClock&);
    const char* expected;
  } behaviours[] = {
      {"a page's press window", pagePresses, "fresh press taken, old press refused"},
      {"an alert's first-second press delay", alertPressDelay, "held at 0.3 s, confirmed at 1.1 s"},
      {"an animation", animation, "x 160 at 0.8 s, x 200 at 1.1 s, finished"},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.name);
    // The shift is added to the clock's reading at the moment of the call, so changes add up and
    // are not undone between runs: pagePresses calls this twice and, with the first change, sets
    // the clock back two hours in all.
    const MoveClock moveClock = [shift = change.shiftMs] {
      hc::test::clock().setNowMs(hc::test::clock().nowMs() + shift);
    };
    for (const auto& behaviour : behaviours) {
      SCOPED_TRACE(behaviour.name);
      EXPECT_EQ(behaviour.run(moveClock).toStdString(), behaviour.expected);
    }
  }
}
