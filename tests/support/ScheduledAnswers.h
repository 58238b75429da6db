#pragma once
// Answers of the web-services fake that come in an order the test decides: each request
// of a scheduled path is held on the platform clock for the delay the test gives it (by
// its path, its query, or how many came before it), and `runAll` moves the clock one step
// at a time, first letting every request the app has sent reach the fake, so the order of
// the answers follows the delays and never how fast a request travels. Lists that a
// refresh and a "more" can cross are tested over every order with it. Included by test
// executables that link the fakes.

#include <QCoreApplication>
#include <algorithm>
#include <functional>
#include <memory>

#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/net/HttpClient.h"

namespace hc::test {

class ScheduledAnswers {
 public:
  using Answer = std::function<hc::fakes::FakeAnswer(const hc::fakes::RecordedRequest&)>;
  // The delay of a request: `nth` counts the requests of its path that came before it.
  using Delay = std::function<qint64(const hc::fakes::RecordedRequest&, int nth)>;

  explicit ScheduledAnswers(hc::fakes::WebServicesFake& fake)
      : fake_(fake), dueTimes_(std::make_shared<QList<qint64>>()) {}

  // Answers `path` with `answer`, held by `delay` from the request's arrival.
  void on(const QString& path, Answer answer, Delay delay) {
    auto due = dueTimes_;
    auto seen = std::make_shared<int>(0);
    fake_.on(path, [due, seen, answer, delay](const hc::fakes::RecordedRequest& r) {
      const qint64 ms = delay ? delay(r, (*seen)++) : 0;
      due->append(clock().nowMs() + ms);
      return answer(r).after(ms);
    });
  }

  // Requests at the fake whose answer is still held.
  int held() const {
    const qint64 now = clock().nowMs();
    return int(std::count_if(dueTimes_->cbegin(), dueTimes_->cend(),
                             [now](qint64 due) { return due > now; }));
  }

  // Runs the event loop until every request in flight has reached the fake and every
  // answer given has been handled (what it sends next included).
  bool settle() const {
    auto& client = platform::net::HttpClient::shared();
    for (int round = 0; round < 20; ++round) {
      if (!waitUntil([&] { return client.inFlight() == held(); })) return false;
      processEvents();
      if (client.inFlight() == held()) return true;
    }
    return false;
  }

  // Moves the clock `stepMs` at a time, settling before and after each step, until
  // nothing is in flight.
  bool runAll(qint64 stepMs, int maxSteps = 100) const {
    for (int step = 0; step < maxSteps; ++step) {
      if (!settle()) return false;
      if (platform::net::HttpClient::shared().inFlight() == 0) return true;
      // In frame-sized steps, so posted work interleaves as it would in real time.
      for (qint64 left = stepMs; left > 0; left -= 16) {
        clock().advance(std::min<qint64>(left, 16));
        QCoreApplication::sendPostedEvents();
      }
      processEvents();
    }
    return false;
  }

 private:
  hc::fakes::WebServicesFake& fake_;
  std::shared_ptr<QList<qint64>> dueTimes_;
};

}  // namespace hc::test
