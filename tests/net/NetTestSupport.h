#pragma once
// Shared by the request tests: the independent known answers and a probe that records
// results from any thread.

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <mutex>
#include <vector>

#include "TestSupport.h"
#include "platform/core/Dispatch.h"
#include "platform/net/HttpClient.h"

namespace nettest {

inline QJsonObject knownAnswers() {
  QFile f(hc::test::fixturesDir() + QStringLiteral("/signing/known_answers.json"));
  f.open(QIODevice::ReadOnly);
  return QJsonDocument::fromJson(f.readAll()).object();
}

struct Result {
  int flag = -1;
  qint64 type = 0;
  QJsonObject dic;
  bool onMain = false;
};

// Thread-safe list of reported results.
class Results {
 public:
  void add(Result r) {
    std::lock_guard lock(mutex_);
    list_.push_back(std::move(r));
  }
  std::vector<Result> all() const {
    std::lock_guard lock(mutex_);
    return list_;
  }
  std::size_t size() const {
    std::lock_guard lock(mutex_);
    return list_.size();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Result> list_;
};

// Lets every request in flight finish and everything it handed on run: its hook on its
// request queue and what that posted to the main queue. For checking that nothing was
// reported.
inline bool settle() {
  const bool done =
      hc::test::waitUntil([] { return platform::net::HttpClient::shared().inFlight() == 0; });
  platform::core::waitForBackgroundWork();
  hc::test::processEvents();
  return done;
}

}  // namespace nettest
