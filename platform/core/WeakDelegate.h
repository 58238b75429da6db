#pragma once
// The one way to refer to a delegate (a data source, a listener) without owning it.
//
// Rule: a delegate given as a std::shared_ptr is held as a std::weak_ptr; a delegate
// given as a raw pointer must also be a QObject and is followed through a QPointer;
// anything else (a raw pointer to an object that is no QObject) is refused, logged, and
// reads as none. A delegate that has gone away reads as none. Whoever sets a delegate
// keeps it alive for as long as it should be called.
//
// Reads:
// - with(fn) calls fn with the delegate only while it is alive; safe from any thread
//   against set() and clear(). A shared_ptr delegate is kept alive for the call; a QObject
//   delegate is deleted on its own thread, so it is called from that thread.
// - get() answers the delegate or none, for use on the thread the delegate lives on (the
//   main thread for screens and widgets). The pointer is not kept alive past the call.
// - callOnItsThread(fn), for callers on another thread (a request's queue): a
//   std::shared_ptr delegate is called at once, on the calling thread, kept alive for the
//   call; a QObject delegate is called on its own thread, by a task that finds it still
//   there (else nothing is called), so it cannot go between the check and the call. `fn`
//   travels with the task: it holds what it needs by value.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <cstddef>
#include <memory>
#include <mutex>
#include <type_traits>
#include <typeinfo>

#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"

namespace platform::core {

template <typename T>
class WeakDelegate {
  static_assert(std::is_polymorphic_v<T>, "a delegate interface has virtual functions");

 public:
  WeakDelegate() = default;
  WeakDelegate(const WeakDelegate&) = delete;
  WeakDelegate& operator=(const WeakDelegate&) = delete;

  void set(const std::shared_ptr<T>& delegate) {
    std::lock_guard lock(mutex_);
    weak_ = delegate;
    raw_ = nullptr;
    guard_ = nullptr;
  }

  // `delegate` must also be a QObject; any other object is refused.
  void set(T* delegate) {
    QObject* object = delegate ? dynamic_cast<QObject*>(delegate) : nullptr;
    if (delegate && !object) {
      Log::warn(QStringLiteral("delegate"),
                QStringLiteral("refused a delegate by raw pointer that is no QObject (%1); "
                               "pass it as a std::shared_ptr")
                    .arg(QString::fromLatin1(typeid(T).name())));
    }
    std::lock_guard lock(mutex_);
    weak_.reset();
    guard_ = object;
    raw_ = object ? delegate : nullptr;
  }

  void set(std::nullptr_t) { clear(); }

  void clear() {
    std::lock_guard lock(mutex_);
    weak_.reset();
    raw_ = nullptr;
    guard_ = nullptr;
  }

  // Calls `fn(T&)` while the delegate is alive. Answers whether it was called.
  template <typename F>
  bool with(F&& fn) const {
    std::shared_ptr<T> strong;
    T* raw = nullptr;
    {
      std::lock_guard lock(mutex_);
      strong = weak_.lock();
      if (!strong && !guard_.isNull()) raw = raw_;
    }
    T* target = strong ? strong.get() : raw;
    if (!target) return false;
    fn(*target);
    return true;
  }

  // Calls `fn(T&)` on the delegate's own thread (see the top). Answers whether a delegate
  // was set when asked; a QObject delegate may still go before its task runs.
  template <typename F>
  bool callOnItsThread(F fn) const {
    std::shared_ptr<T> strong;
    T* raw = nullptr;
    QPointer<QObject> guard;
    {
      std::lock_guard lock(mutex_);
      strong = weak_.lock();
      if (!strong && !guard_.isNull()) {
        raw = raw_;
        guard = guard_;
      }
    }
    if (strong) {
      fn(*strong);
      return true;
    }
    if (!raw) return false;
    // Screens and widgets live on the main thread: the task goes there first and is the
    // only place the object is touched. One that lives on another thread is passed on.
    runOnMain([guard, raw, fn = std::move(fn)]() mutable {
      QObject* object = guard.data();
      if (!object) return;
      if (object->thread() == QThread::currentThread()) {
        fn(*raw);
        return;
      }
      QMetaObject::invokeMethod(
          object,
          [guard, raw, fn = std::move(fn)]() mutable {
            if (guard) fn(*raw);
          },
          Qt::QueuedConnection);
    });
    return true;
  }

  // The delegate, or none once it has gone away. On the delegate's own thread only.
  T* get() const {
    std::lock_guard lock(mutex_);
    if (auto strong = weak_.lock()) return strong.get();
    return guard_.isNull() ? nullptr : raw_;
  }

  bool isSet() const {
    std::lock_guard lock(mutex_);
    return !weak_.expired() || !guard_.isNull();
  }

  // Shorthands of get(), with its thread rule.
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return get(); }

 private:
  mutable std::mutex mutex_;
  std::weak_ptr<T> weak_;
  T* raw_ = nullptr;
  QPointer<QObject> guard_;
};

}  // namespace platform::core
