#pragma once
// The warranty module's single instances (message centres, header map, managers,
// scan-result parsers): one object per application context, made on first use. The
// first allocation makes the instance; every later one yields nothing, so a second
// object never comes into being; a copy is the instance itself.
//
//   class VSMessageCenter : public VSSingleInstance<VSMessageCenter> {
//     friend class platform::core::AppContext;  // builds the one instance
//     VSMessageCenter() = default;
//   };

#include <mutex>

#include "platform/core/AppContext.h"

template <typename T>
class VSSingleInstance {
 public:
  VSSingleInstance(const VSSingleInstance&) = delete;
  VSSingleInstance& operator=(const VSSingleInstance&) = delete;

  // The one instance, made under a lock on the class when there is none yet.
  static T& shareInstance() {
    std::lock_guard lock(classLock());
    return platform::core::AppContext::current().service<T>();
  }

  // The first allocation makes (and answers) the instance; a later one answers null.
  static T* alloc() {
    std::lock_guard lock(classLock());
    auto& context = platform::core::AppContext::current();
    if (context.existing<T>()) return nullptr;
    return &context.service<T>();
  }

  // Copying gives the instance itself.
  T& copy() { return static_cast<T&>(*this); }

 protected:
  VSSingleInstance() = default;
  ~VSSingleInstance() = default;

 private:
  static std::recursive_mutex& classLock() {
    static std::recursive_mutex lock;  // the lock on the class, not an instance
    return lock;
  }
};
