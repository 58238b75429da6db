#pragma once
// The bookkeeping of a paged list that a refresh (the list from its first page again) and
// a "more" (the page after the last one shown) can cross.
//
// One generation a list: each refresh starts a new one, and an answer is applied only
// while the request it answers is still the one out for the current generation, so an
// answer of a list that a refresh has replaced (a "more" asked before it, an older
// refresh) is dropped. A "more" is never out beside a refresh: one asked while a refresh
// is out waits, and is sent once the refresh has answered, so it continues the list the
// refresh has shown and reads the page count that answer left. A "more" out when a
// refresh begins is abandoned (its answer is dropped); one at a time is out or waiting.
//
// A request whose answers keep a page count, a filter or a place in the tickets'
// requests decides those from the list's state when `send` runs, not when it is asked.
// Main thread (or the one thread the list lives on).

#include <QtGlobal>
#include <functional>
#include <optional>

namespace platform::core {

class PagedLoads {
 public:
  // What a request was asked under; its answer hands it back.
  struct Ticket {
    quint64 generation = 0;
    quint64 serial = 0;
  };

  // A refresh: a new generation. Whatever was out before is dropped when it answers; a
  // "more" that waits keeps waiting, now for this refresh.
  Ticket beginRefresh();
  // Runs `send` with its ticket now, or once the refresh out has answered. False, and
  // nothing is sent or kept, while a "more" is already out or waiting.
  bool requestMore(std::function<void(const Ticket&)> send);
  // Whether the answer of `ticket` belongs to the list on show: its request is the
  // refresh or the "more" out for the current generation.
  bool isCurrent(const Ticket& ticket) const;
  // The request of `ticket` has answered, whether its answer was applied or not; call it
  // once the answer has been applied. The answer of the refresh out sends the "more"
  // that waited for it. A ticket that is not current changes nothing.
  void answered(const Ticket& ticket);
  // Everything out or waiting is forgotten (their answers are dropped).
  void reset();

  bool refreshing() const { return refresh_.has_value(); }
  // A "more" is out or waits for the refresh.
  bool loadingMore() const { return bool(more_); }
  bool moreWaiting() const { return bool(more_) && !moreOut_; }
  quint64 generation() const { return generation_; }

 private:
  void sendMore();

  quint64 generation_ = 0;
  quint64 serial_ = 0;
  std::optional<quint64> refresh_;  // the serial of the refresh out
  std::optional<quint64> moreOut_;  // the serial of the "more" out
  std::function<void(const Ticket&)> more_;
};

}  // namespace platform::core
