/*
 * Hangs one callback on a QObject as a child object, so Qt's parent ownership frees it with the
 * owner.
 */
#include "platform/core/EscapeAction.h"

namespace platform::core {

namespace {

// The way out, kept as a child of its owner.
class EscapeActionHolder : public QObject {
 public:
  EscapeActionHolder(QObject* owner, std::function<void()> action)
      : QObject(owner), action(std::move(action)) {}
  std::function<void()> action;
};

EscapeActionHolder* holderOf(const QObject* owner) {
  for (QObject* child : owner->children()) {
    // The holder has no Q_OBJECT macro, so qobject_cast cannot pick it out.
    if (auto* h = dynamic_cast<EscapeActionHolder*>(child)) return h;
  }
  return nullptr;
}

}  // namespace

void setEscapeAction(QObject* owner, std::function<void()> action) {
  if (!owner) return;
  delete holderOf(owner);
  if (action) new EscapeActionHolder(owner, std::move(action));
}

std::function<void()> escapeActionOf(const QObject* owner) {
  const EscapeActionHolder* h = owner ? holderOf(owner) : nullptr;
  // A copy, so running it may delete the owner and holder safely.
  return h ? h->action : std::function<void()>();
}

}  // namespace platform::core
