#pragma once
// Shared by the warranty tests: a recorder of request callbacks (kind, result, value,
// whether on the main thread and whether inside the send).

#include <QJsonObject>
#include <QString>
#include <vector>

#include "TestSupport.h"
#include "VSResultData.h"
#include "platform/core/Dispatch.h"

namespace warrantytest {

class Calls {
 public:
  struct Call {
    QString kind;  // "success", "failed", "complete"
    VSResultPtr result;
    VSValue value;
    bool onMain = false;
    bool inSend = false;
  };

  VSSuccessBlock success() { return record("success"); }
  VSFailedBlock failed() { return record("failed"); }
  VSCompleteBlock complete() { return record("complete"); }

  // Runs `send` with the "inside the send" mark set.
  template <typename F>
  void send(F&& f) {
    sending_ = true;
    f();
    sending_ = false;
  }

  bool waitFor(std::size_t n) {
    return hc::test::waitUntil([&] { return list.size() >= n; });
  }
  QStringList kinds() const {
    QStringList out;
    for (const Call& c : list) out << c.kind;
    return out;
  }
  const Call* first(const QString& kind) const {
    for (const Call& c : list) {
      if (c.kind == kind) return &c;
    }
    return nullptr;
  }

  std::vector<Call> list;

 private:
  std::function<void(const VSResultPtr&, const VSValue&)> record(const QString& kind) {
    return [this, kind](const VSResultPtr& r, const VSValue& v) {
      list.push_back({kind, r, v, platform::core::isMainThread(), sending_});
    };
  }
  bool sending_ = false;
};

}  // namespace warrantytest
