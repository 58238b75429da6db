#pragma once
// "The newest request wins" for one kind of value that several requests bring (the
// points total, the sign-in state, a history list's newest page, the user's avatar).
//
// Requests are numbered as they are sent (begin, any thread). What shows is the value of
// the latest request sent that brought one: a value whose request was followed by
// another is held back until every later request has ended without a value of its own
// (failed, refused, lost, or an answer that names none), and a value older than the one
// shown, or than the one held, is dropped. Each request ends exactly once (end, on the
// thread that applies the values), and only after its answer was handled: a request
// that is never answered must still be ended, or the values held behind it wait for good.
//
// A value keeps the session it was asked in; the caller decides whether a released value
// of an ended session still applies.
//
// Where only the latest request's answer may apply, and an older one is dropped even
// when the latest brings nothing, a plain counter does (a list asked again with another
// filter, a connection replaced by a newer attempt).

#include <QtGlobal>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

namespace platform::core {

template <typename T>
class NewestAnswer {
 public:
  struct Released {
    quint64 ticket = 0;   // the request that brought the value
    quint64 session = 0;  // the session it was asked in
    T value;              // always given: no default initialiser, so T may be a type
                          // still being defined in the class that holds this
  };

  // Any thread: the number of a request about to be sent.
  quint64 begin() {
    std::lock_guard lock(mutex_);
    const quint64 ticket = ++last_;
    out_.insert(ticket);
    return ticket;
  }

  // The request `ticket` ended, bringing `value` (none when it brought none), asked in
  // `session`. Answers the value to show now: this one, or an older held one when this
  // request was the last one a held value waited for.
  std::optional<Released> end(quint64 ticket, std::optional<T> value, quint64 session) {
    std::lock_guard lock(mutex_);
    if (out_.erase(ticket) == 0) return std::nullopt;  // ended already
    if (value && ticket > shown_ && (!held_ || ticket > held_->ticket)) {
      held_ = Released{ticket, session, std::move(*value)};
    }
    // The held value is the newest once no request sent after it is still out.
    if (!held_ || (!out_.empty() && *out_.rbegin() > held_->ticket)) return std::nullopt;
    std::optional<Released> released = std::move(held_);
    held_.reset();
    shown_ = released->ticket;
    return released;
  }

 private:
  mutable std::mutex mutex_;
  quint64 last_ = 0;
  std::set<quint64> out_;
  quint64 shown_ = 0;
  std::optional<Released> held_;
};

}  // namespace platform::core
