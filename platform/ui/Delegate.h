#pragma once
// A delegate reference. Held weakly: a delegate that is a QObject (a screen, a widget)
// is forgotten when it is destroyed; any other delegate must outlive the holder. A
// holder that must keep its delegate alive passes a shared_ptr, which is then also kept.

#include <QObject>
#include <QPointer>
#include <memory>

namespace platform::ui {

template <typename T>
class Delegate {
 public:
  void set(T* d) {
    ptr_ = d;
    strong_.reset();
    guard_ = dynamic_cast<QObject*>(d);
    isQObject_ = guard_ != nullptr;
  }
  void set(std::shared_ptr<T> d) {
    set(d.get());
    strong_ = std::move(d);
  }
  T* get() const {
    if (isQObject_ && !guard_) return nullptr;
    return ptr_;
  }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return get(); }

 private:
  T* ptr_ = nullptr;
  QPointer<QObject> guard_;
  bool isQObject_ = false;
  std::shared_ptr<T> strong_;
};

}  // namespace platform::ui
