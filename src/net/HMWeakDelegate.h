#pragma once
// A delegate held weakly: either a std::shared_ptr's object (kept as a weak_ptr) or an
// object that is also a QObject (kept through a QPointer). A delegate that has gone
// away reads as none and receives nothing.

#include <QObject>
#include <QPointer>
#include <memory>
#include <mutex>

template <typename T>
class HMWeakDelegate {
 public:
  void set(const std::shared_ptr<T>& delegate) {
    std::lock_guard lock(mutex_);
    weak_ = delegate;
    raw_ = nullptr;
    guard_ = nullptr;
  }
  // `delegate` must also be a QObject; anything else is not held.
  void set(T* delegate) {
    std::lock_guard lock(mutex_);
    weak_.reset();
    guard_ = dynamic_cast<QObject*>(delegate);
    raw_ = guard_ ? delegate : nullptr;
  }
  void clear() { set(std::shared_ptr<T>()); }

  // Calls `fn` with the delegate while it is alive. Answers whether it was called.
  template <typename F>
  bool with(F&& fn) const {
    std::shared_ptr<T> strong;
    T* raw = nullptr;
    {
      std::lock_guard lock(mutex_);
      strong = weak_.lock();
      if (!strong && guard_) raw = raw_;
    }
    if (strong) {
      fn(*strong);
      return true;
    }
    if (raw) {
      fn(*raw);
      return true;
    }
    return false;
  }
  bool isSet() const {
    std::lock_guard lock(mutex_);
    return !weak_.expired() || !guard_.isNull();
  }

 private:
  mutable std::mutex mutex_;
  std::weak_ptr<T> weak_;
  T* raw_ = nullptr;
  QPointer<QObject> guard_;
};
