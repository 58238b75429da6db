#pragma once
// Quick taps on a key that sends, against the web-services fake: the fake holds every
// answer on the platform clock, so no answer comes between the taps (as when a person
// taps several times within the answer's time); then every request the taps started is
// answered and handled. And quick taps on a key that opens a page. Included by test
// executables that link the fakes.

#include <gtest/gtest.h>

#include <functional>

#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Navigation.h"
#include "ui/TestDriver.h"

namespace hc::test {

// Runs the event loop until no request is in flight and nothing posted starts another.
inline bool settleRequests() {
  auto& client = platform::net::HttpClient::shared();
  for (int round = 0; round < 20; ++round) {
    if (!waitUntil([&] { return client.inFlight() == 0; })) return false;
    platform::ui::testing::processEvents();
    if (client.inFlight() == 0) return true;
  }
  return false;
}

// The requests to any of `paths` that `taps` quick taps on `control` make. What was under
// way before ends first; `whileOut` runs after the taps, before any answer (a screenshot
// of the held key); after the count, the held answers come and are handled.
inline int requestsOfQuickTaps(hc::fakes::WebServicesFake& fake, QWidget* control, int taps,
                               const QStringList& paths,
                               const std::function<void()>& whileOut = {}) {
  namespace drv = platform::ui::testing;
  constexpr qint64 kHoldMs = 3000;
  auto& client = platform::net::HttpClient::shared();
  EXPECT_TRUE(settleRequests()) << "requests under way before the taps";
  fake.holdAnswers(kHoldMs);
  auto count = [&] {
    int n = 0;
    for (const QString& path : paths) n += fake.count(path);
    return n;
  };
  const int before = count();
  const qsizetype recorded = fake.requests().size();
  for (int i = 0; i < taps; ++i) drv::tap(control);
  // Every request the taps started reaches the fake; none can have been answered.
  const int started = client.inFlight();
  EXPECT_TRUE(waitUntil([&] { return fake.requests().size() - recorded >= started; }));
  const int sent = count() - before;
  if (whileOut) whileOut();
  fake.holdAnswers(0);
  drv::advance(kHoldMs);
  EXPECT_TRUE(settleRequests()) << "requests still under way after the answers";
  return sent;
}

// The pages that `taps` quick taps on `control` push onto `nav`: no time passes between the
// taps (as when a person taps several times within a page's slide); then the slides end.
inline int pagesOfQuickTaps(platform::ui::NavigationController* nav, QWidget* control, int taps) {
  namespace drv = platform::ui::testing;
  const qsizetype before = nav->viewControllers().size();
  for (int i = 0; i < taps; ++i) drv::tap(control);
  const qsizetype after = nav->viewControllers().size();
  drv::advance(platform::ui::NavigationController::kPushDurationMs + 50);
  return int(after - before);
}

}  // namespace hc::test
