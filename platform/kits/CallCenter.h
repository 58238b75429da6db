#pragma once
// The telephony call centre: the calls under way and a handler told of call events. A
// desktop has no telephony, so there is never a call and the handler is never called.
// Main thread.

#include <QString>
#include <QStringList>
#include <functional>

namespace platform::kits {

class CallCenter {
 public:
  using CallEventHandler = std::function<void(const QString& callState)>;

  CallCenter() = default;

  // Identifiers of the calls under way: none on a desktop.
  QStringList currentCalls() const { return QStringList(); }
  void setCallEventHandler(CallEventHandler handler) { handler_ = std::move(handler); }
  const CallEventHandler& callEventHandler() const { return handler_; }

 private:
  CallEventHandler handler_;
};

}  // namespace platform::kits
