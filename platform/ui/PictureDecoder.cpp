#include "platform/ui/PictureDecoder.h"

#include <libpsl.h>

#include <QHostAddress>
#include <QPointer>
#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "platform/core/AppContext.h"
#include "platform/core/Clock.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

namespace platform::ui {

namespace {
struct Job {
  quint64 order = 0;  // when it came
  QString source;
  QByteArray bytes;  // held against the bound while the job lives
  PictureDecoder::ReadBytes read;
  // Run on the main thread with the picture read, or with `refused` set.
  std::function<void(const QImage& image, bool refused)> answer;
};
// A download's ask for room, waiting until the bound has it.
struct Ask {
  PictureDecoder::AskId id = 0;
  quint64 order = 0;  // when it came
  qint64 bytes = 0;  // (order: 0 for a download asking again, which waited before all)
  qint64 askedMs = 0;  // the clock's time of the ask
  // Its source's `activeSince` as it asked (first asks only).
  quint64 since = 0;
  qint64 sinceMs = 0;
  std::function<bool()> alive;
  PictureDecoder::Granted granted;
  // False for a download asking again after its room was taken back: it waits for room
  // as it frees, and takes none back itself (two slow sources would take turns for ever).
  bool mayTakeBack = true;
};
}  // namespace

// Shared with the workers: the context (and the decoder) may go while one reads.
struct PictureDecoder::State {
  std::mutex mutex;
  std::map<QString, std::deque<Job>> waiting;  // by source, oldest first
  std::map<QString, quint64> lastServed;       // the turn a source was last served in
  std::map<QString, qint64> heldBySource;
  quint64 turn = 0;
  quint64 arrivals = 0;
  qint64 held = 0;
  qint64 peak = 0;
  std::map<QString, std::deque<Ask>> asks;  // by source, oldest first
  // By source, the order and time of its first ask since it last held nothing and had
  // nothing waiting: a source that keeps asking while it holds rooms or waits is no
  // newcomer, however new its latest ask.
  std::map<QString, std::pair<quint64, qint64>> activeSince;
  struct Given {
    QString source;
    qint64 bytes = 0;
    // Set by the room's holder: how to have it back, and whether it may be had back now.
    std::function<void()> takeBack;
    bool takeable = false;
    bool takingBack = false;
    bool answered = false;  // its server's answer has begun (its size is known, or none is)
  };
  std::map<quint64, Given> rooms;  // rooms given, by id (an ask's id; later ids given later)
  // The ask rooms are being taken back for: it is given the room they free before any
  // other ask is given any.
  std::optional<PictureDecoder::AskId> claim;
  // Holders to ask for their rooms back, on the main thread (settle runs them).
  std::vector<std::function<void()>> toTakeBack;
  quint64 nextAsk = 0;
  bool newestNext = false;  // whose turn the next room is: the newest ask's, or the oldest's
  // Asks this close together came at once (a screen's asks): none of them waited longer.
  static constexpr qint64 togetherMs = 100;
  qint64 bound = kDefaultMaxWaitingBytes;
  qint64 sourceShare = kDefaultMaxWaitingBytes / 2;  // one source's rooms while others wait
  std::vector<core::QueuePtr> workers;
  std::vector<int> idle;  // workers with no drain under way
  bool closed = false;
  std::shared_ptr<std::atomic<int>> inFlight = std::make_shared<std::atomic<int>>(0);
  std::function<void(const QString& source, quint64 turn)> beforeRead;

  void hold(const QString& source, qint64 bytes) {
    held += bytes;
    heldBySource[source] += bytes;
    peak = std::max(peak, held);
  }
  void release(const QString& source, qint64 bytes) {
    held -= bytes;
    if ((heldBySource[source] -= bytes) <= 0) {
      heldBySource.erase(source);
      if (!asks.count(source)) activeSince.erase(source);
    }
  }
  // The oldest job of the source served least recently (a source never served first,
  // then the one whose oldest job came first).
  std::optional<Job> take() {
    auto pick = waiting.end();
    for (auto it = waiting.begin(); it != waiting.end(); ++it) {
      if (pick == waiting.end()) {
        pick = it;
        continue;
      }
      const quint64 served = lastServed[it->first], best = lastServed[pick->first];
      if (served < best ||
          (served == best && it->second.front().order < pick->second.front().order)) {
        pick = it;
      }
    }
    if (pick == waiting.end()) return std::nullopt;
    Job job = std::move(pick->second.front());
    pick->second.pop_front();
    lastServed[pick->first] = ++turn;
    if (pick->second.empty()) waiting.erase(pick);
    return job;
  }
  // Makes room for `bytes` from `source` within `bound`. Every source holding bytes (the
  // newcomer's among them) has an equal share of the bound. When the bytes do not fit and
  // the newcomer's source holds less than its share, waiting reads of sources over their
  // share give way (the source furthest over first, its newest waiting read first) until
  // they fit; a source at or over its share is given no room that others hold. Nothing
  // gives way unless the bytes then fit. Answers whether they fit; the reads that gave way
  // are appended to `refused`.
  bool makeRoom(const QString& source, qint64 bytes, qint64 bound, std::vector<Job>& refused) {
    if (held + bytes <= bound) return true;
    // Planned on copies first: what each source holds, and the reads that give way.
    std::map<QString, qint64> holding = heldBySource;
    std::map<QString, std::set<quint64>> giving;  // by source, the orders of its reads
    qint64 total = held;
    const auto it = holding.find(source);
    const qint64 mine = it == holding.end() ? 0 : it->second;
    while (total + bytes > bound) {
      const qint64 sources = qint64(holding.size()) + (mine > 0 ? 0 : 1);
      const qint64 share = bound / sources;
      if (mine >= share) return false;
      const Job* victim = nullptr;
      QString victimSource;
      qint64 furthest = 0;
      for (const auto& [other, amount] : holding) {
        if (other == source || amount <= share) continue;
        const auto queue = waiting.find(other);
        if (queue == waiting.end()) continue;
        const std::set<quint64>& given = giving[other];
        const Job* newest = nullptr;
        for (auto job = queue->second.rbegin(); job != queue->second.rend(); ++job) {
          if (job->bytes.isEmpty() || given.count(job->order)) continue;
          newest = &*job;
          break;
        }
        if (!newest) continue;
        const qint64 over = amount - share;
        if (!victim || over > furthest || (over == furthest && newest->order > victim->order)) {
          victim = newest;
          victimSource = other;
          furthest = over;
        }
      }
      if (!victim) return false;
      giving[victimSource].insert(victim->order);
      total -= victim->bytes.size();
      if ((holding[victimSource] -= victim->bytes.size()) <= 0) holding.erase(victimSource);
    }
    for (const auto& [from, orders] : giving) {
      if (orders.empty()) continue;
      auto& queue = waiting[from];
      for (auto job = queue.begin(); job != queue.end();) {
        if (!orders.count(job->order)) {
          ++job;
          continue;
        }
        release(from, job->bytes.size());
        refused.push_back(std::move(*job));
        job = queue.erase(job);
      }
      if (queue.empty()) waiting.erase(from);
    }
    return true;
  }
  static void settle(const std::shared_ptr<State>& state, std::vector<Ask> grants,
                     std::vector<Job> refused);
  std::optional<std::pair<std::map<QString, std::deque<Ask>>::iterator, std::deque<Ask>::iterator>>
  findAsk(PictureDecoder::AskId id) {
    for (auto queue = asks.begin(); queue != asks.end(); ++queue) {
      for (auto at = queue->second.begin(); at != queue->second.end(); ++at) {
        if (at->id == id) return std::make_pair(queue, at);
      }
    }
    return std::nullopt;
  }
  // A source's fair part of the bound: the bound over the sources holding or waiting.
  qint64 fairShare() const {
    std::set<QString> sources;
    for (const auto& [source, bytes] : heldBySource) sources.insert(source);
    for (const auto& [source, queue] : asks) sources.insert(source);
    return sources.empty() ? bound : bound / qint64(sources.size());
  }
  // Whether `source` may have rooms taken back for it: it holds less than its fair part of
  // the bound (rooms whose answer has not begun count nothing: they are the most a picture
  // may take until their headers lower them).
  qint64 answeredBy(const QString& source) const {
    qint64 unanswered = 0;
    for (const auto& [id, given] : rooms) {
      if (given.source == source && !given.answered) unanswered += given.bytes;
    }
    return heldBy(source) - unanswered;
  }
  // The waiting ask that does not fit, `wanted` (the ask in turn), or else the ask of the
  // source that has waited longest which may claim: when its source holds less than its
  // fair part of the bound, rooms of sources holding more than it are taken back for it,
  // as many as it needs, only rooms their holders mark as takeable (a download not yet
  // sent, or one that has had its time: PictureDownload), the source holding the most
  // first, its newest room first; none unless they free enough. So a crowd at its fair
  // part each cannot keep a newcomer's first picture out for a whole deadline. The ask
  // they are taken for is given the room first (`claim`).
  void takeBackForWaiting(const QString& wantedSource, const Ask& wanted) {
    const qint64 share = fairShare();
    const auto mayClaim = [&](const QString& source, const Ask& ask) {
      return ask.mayTakeBack && answeredBy(source) < share;
    };
    const Ask* claimant = nullptr;
    QString claimantSource;
    if (mayClaim(wantedSource, wanted)) {
      claimant = &wanted;
      claimantSource = wantedSource;
    } else {
      // The source that has waited longest, unless it asked together with the newest.
      const Ask* newest = nullptr;
      QString newestSource;
      for (const auto& [source, queue] : asks) {
        const auto ask = std::find_if(queue.begin(), queue.end(),
                                      [](const Ask& a) { return a.mayTakeBack; });
        if (ask == queue.end() || !mayClaim(source, *ask)) continue;
        if (!claimant || ask->order < claimant->order) {
          claimant = &*ask;
          claimantSource = source;
        }
        if (!newest || ask->order > newest->order) {
          newest = &*ask;
          newestSource = source;
        }
      }
      if (claimant && claimant->askedMs + togetherMs > newest->askedMs) {
        claimant = newest;
        claimantSource = newestSource;
      }
    }
    if (!claimant) return;
    const qint64 claimantHolds = answeredBy(claimantSource);
    std::map<QString, qint64> holding = heldBySource;
    std::vector<std::map<quint64, Given>::iterator> victims;
    qint64 total = held;
    while (total + claimant->bytes > bound) {
      auto victim = rooms.end();
      qint64 most = 0;
      for (auto room = rooms.begin(); room != rooms.end(); ++room) {
        const Given& given = room->second;
        if (!given.takeable || given.takingBack || !given.takeBack ||
            given.source == claimantSource ||
            std::find(victims.begin(), victims.end(), room) != victims.end()) {
          continue;
        }
        const qint64 holds = holding[given.source];
        if (holds <= claimantHolds && holds <= share) continue;
        if (victim == rooms.end() || holds > most ||
            (holds == most && room->first > victim->first)) {
          victim = room;
          most = holds;
        }
      }
      if (victim == rooms.end()) return;
      victims.push_back(victim);
      total -= victim->second.bytes;
      holding[victim->second.source] -= victim->second.bytes;
    }
    for (const auto& victim : victims) {
      victim->second.takingBack = true;
      toTakeBack.push_back(victim->second.takeBack);
    }
    claim = claimant->id;
    newestNext = !newestNext;  // the next room is the other turn's
  }
  qint64 heldBy(const QString& source) const {
    const auto it = heldBySource.find(source);
    return it == heldBySource.end() ? 0 : it->second;
  }
  // Whether `source`'s oldest ask would take what it holds past its share while another
  // source waits. A source holding nothing is never held back (its first room may be as
  // large as the bound allows, or it could wait for ever behind others' small asks).
  bool pastShare(const QString& source, const Ask& ask) const {
    const qint64 holding = heldBy(source);
    return asks.size() > 1 && holding > 0 && holding + ask.bytes > sourceShare;
  }
  // Gives rooms while they fit, in turn: a source whose room would take it past its share
  // while another source waits is passed over (unless every waiting source is past it:
  // then the order below alone decides, so room never lies idle); the waiting sources
  // holding less than their fair part of the bound are in turn before those holding it
  // (and are alike however little each holds, so a host whose first pictures came is not
  // put behind every newcomer holding nothing), and the rooms they are given alternate
  // between the source that has waited longest (its oldest ask came first: no source that
  // keeps arriving goes before it) and the source that became active last (what the
  // screen in front asked for last, not held behind a crowd that asked before it), each source's
  // oldest ask first. The ask in turn that does not fit and those after it wait, and rooms
  // may be taken back for it (takeBackForWaiting). Nothing gives way to an ask (a body
  // already downloaded is worth more than one not begun; and a crowd of sources, each
  // under its share, would make each other's bodies give way for ever). Answers the asks
  // given a room (their rooms counted).
  // Gives `at` (of `queue`) its room: counted, and moved to `out`.
  void give(std::map<QString, std::deque<Ask>>::iterator queue, std::deque<Ask>::iterator at,
            std::vector<Ask>& out) {
    hold(queue->first, at->bytes);
    rooms[at->id] = {queue->first, at->bytes};
    out.push_back(std::move(*at));
    queue->second.erase(at);
    if (queue->second.empty()) asks.erase(queue);
  }
  // What a source frees (a room its headers lowered, the bytes of a read that ended) goes
  // to its own next ask first, when it fits and takes the source past no share: a host
  // whose small pictures were given a room each (the most a picture may take, before its
  // headers) goes on through it, rather than waiting for a turn or a room taken back for
  // each picture.
  // A claim under way keeps what it waits for: the room is given only when it fits beside
  // the claim once the rooms being taken back for it have gone.
  std::vector<Ask> grantOwn(const QString& source) {
    std::vector<Ask> out;
    const auto queue = asks.find(source);
    if (closed || queue == asks.end()) return out;
    Ask& ask = queue->second.front();
    qint64 owed = 0;
    if (claim) {
      const auto claimed = findAsk(*claim);
      if (claimed) owed += claimed->second->bytes;
      for (const auto& [id, given] : rooms) {
        if (given.takingBack) owed -= given.bytes;
      }
    }
    if (held + ask.bytes + std::max<qint64>(0, owed) > bound || pastShare(source, ask)) return out;
    give(queue, queue->second.begin(), out);
    return out;
  }
  // Room `source` freed: its own next ask first (grantOwn), then the others in turn. So
  // whether a source's answers come or its reads end first does not decide whether its
  // next picture goes on.
  std::vector<Ask> grantFreedBy(const QString& source) {
    std::vector<Ask> out = grantOwn(source);
    for (Ask& ask : grant()) out.push_back(std::move(ask));
    return out;
  }
  std::vector<Ask> grant() {
    std::vector<Ask> out;
    while (!closed) {
      if (claim) {
        const auto claimed = findAsk(*claim);
        if (!claimed) {
          claim.reset();
        } else {
          auto& [queue, at] = *claimed;
          if (held > 0 && held + at->bytes > bound) break;  // its rooms are still on their way
          claim.reset();
          give(queue, at, out);
          continue;
        }
      }
      const bool someWithinShare = std::any_of(asks.begin(), asks.end(), [this](const auto& a) {
        return !pastShare(a.first, a.second.front());
      });
      // What a source holds counts in eighths of its fair part (capped at the part), its
      // rooms whose answer has not begun counting nothing (they are the most a picture may
      // take until their headers lower them): a host whose first small pictures came, or
      // are on their way, takes turns with a crowd holding nothing, rather than after it,
      // while one holding rooms still waits behind one holding fewer.
      const qint64 fair = std::max<qint64>(1, fairShare());
      std::map<QString, qint64> unanswered;
      for (const auto& [id, given] : rooms) {
        if (!given.answered) unanswered[given.source] += given.bytes;
      }
      // The newest turn goes to the source active the shortest time (`activeSince`): one
      // that keeps asking while it holds rooms or waits does not take the turn from a host
      // that asked after it began.
      const auto firstWaiting = [](const std::deque<Ask>& queue) -> const Ask* {
        const auto first = std::find_if(queue.begin(), queue.end(),
                                        [](const Ask& a) { return a.mayTakeBack; });
        return first == queue.end() ? nullptr : &*first;
      };
      const auto inTurn = [&](bool newestTurn) {
        auto pick = asks.end();
        qint64 least = 0;
        for (auto it = asks.begin(); it != asks.end(); ++it) {
          if (someWithinShare && pastShare(it->first, it->second.front())) continue;
          const qint64 holding =
              std::min(heldBy(it->first) - unanswered[it->first], fair) * 8 / fair;
          bool better = pick == asks.end() || holding < least;
          if (!better && holding == least) {
            if (newestTurn) {
              const Ask* mine = firstWaiting(it->second);
              const Ask* best = firstWaiting(pick->second);
              better = mine && (!best || mine->since > best->since);
            } else {
              better = it->second.front().order < pick->second.front().order;
            }
          }
          if (!better) continue;
          pick = it;
          least = holding;
        }
        return pick;
      };
      auto pick = inTurn(newestNext);
      if (!newestNext && pick != asks.end()) {
        // A first ask that came together with the newest waited no longer than it.
        const auto newest = inTurn(true);
        const Ask& oldest = pick->second.front();
        const Ask* latest = newest == asks.end() ? nullptr : firstWaiting(newest->second);
        if (oldest.mayTakeBack && latest && oldest.askedMs + togetherMs > latest->sinceMs) {
          pick = newest;
        }
      }
      if (pick == asks.end()) break;
      const QString source = pick->first;
      Ask& ask = pick->second.front();
      if (held > 0 && held + ask.bytes > bound) {
        takeBackForWaiting(source, ask);
        break;
      }
      newestNext = !newestNext;
      give(pick, pick->second.begin(), out);
    }
    return out;
  }
};

namespace {

void answerRefused(Job job) {
  core::dispatchMain([answer = std::move(job.answer)] { answer(QImage(), true); });
}

void logRefused(const Job& job) {
  core::Log::warn(QStringLiteral("images"),
                  QStringLiteral("refused a picture from %1: too many bytes wait for decoding")
                      .arg(job.source.isEmpty() ? QStringLiteral("the app") : job.source));
}

}  // namespace

// Outside the lock: hands the rooms given to their asks on the main thread (a room whose
// asker has gone goes back) and answers the reads that gave way.
void PictureDecoder::State::settle(const std::shared_ptr<State>& state, std::vector<Ask> grants,
                                   std::vector<Job> refused) {
  std::vector<std::function<void()>> takeBacks;
  {
    std::lock_guard lock(state->mutex);
    takeBacks.swap(state->toTakeBack);
  }
  for (auto& takeBack : takeBacks) core::dispatchMain(std::move(takeBack));
  for (Job& job : refused) {
    logRefused(job);
    answerRefused(std::move(job));
  }
  for (Ask& ask : grants) {
    RoomPtr room(new Room(state, ask.id, ask.bytes));
    core::dispatchMain([room = std::move(room), alive = std::move(ask.alive),
                        granted = std::move(ask.granted)]() mutable {
      if (alive && !alive()) return;  // the room goes back with its last pointer
      granted(std::move(room));
    });
  }
}

PictureDecoder::Room::Room(std::weak_ptr<State> state, quint64 id, qint64 bytes)
    : state_(std::move(state)), id_(id), bytes_(bytes) {}

PictureDecoder::Room::~Room() { release(); }

void PictureDecoder::Room::release() {
  const auto state = state_.lock();
  if (!state) return;
  std::vector<Ask> grants;
  {
    std::lock_guard lock(state->mutex);
    const auto it = state->rooms.find(id_);
    if (it == state->rooms.end()) return;
    state->release(it->second.source, it->second.bytes);
    state->rooms.erase(it);
    grants = state->grant();
  }
  State::settle(state, std::move(grants), {});
}

void PictureDecoder::Room::whenTakenBack(std::function<void()> takeBack) {
  const auto state = state_.lock();
  if (!state) return;
  std::lock_guard lock(state->mutex);
  const auto it = state->rooms.find(id_);
  if (it != state->rooms.end()) it->second.takeBack = std::move(takeBack);
}

void PictureDecoder::Room::markAnswered() {
  const auto state = state_.lock();
  if (!state) return;
  std::lock_guard lock(state->mutex);
  const auto it = state->rooms.find(id_);
  if (it != state->rooms.end()) it->second.answered = true;
}

void PictureDecoder::Room::setTakeable(bool takeable) {
  const auto state = state_.lock();
  if (!state) return;
  std::vector<Ask> grants;
  {
    std::lock_guard lock(state->mutex);
    const auto it = state->rooms.find(id_);
    if (it == state->rooms.end() || it->second.takeable == takeable) return;
    it->second.takeable = takeable;
    if (!takeable) return;
    // An ask that waited for a room to become takeable may now have it.
    grants = state->grant();
  }
  State::settle(state, std::move(grants), {});
}

void PictureDecoder::Room::shrinkTo(qint64 bytes) {
  const auto state = state_.lock();
  if (!state) return;
  std::vector<Ask> grants;
  {
    std::lock_guard lock(state->mutex);
    const auto it = state->rooms.find(id_);
    if (it == state->rooms.end() || bytes < 0 || bytes >= it->second.bytes) return;
    state->release(it->second.source, it->second.bytes - bytes);
    it->second.bytes = bytes;
    bytes_ = bytes;
    grants = state->grantFreedBy(it->second.source);
  }
  State::settle(state, std::move(grants), {});
}

// A worker's turn: reads until no job waits.
void PictureDecoder::drain(std::shared_ptr<State> state, int worker) {
  for (;;) {
    std::optional<Job> job;
    std::function<void(const QString&, quint64)> before;
    quint64 turn = 0;
    {
      std::lock_guard lock(state->mutex);
      if (!state->closed) job = state->take();
      if (!job) {
        state->idle.push_back(worker);
        return;
      }
      before = state->beforeRead;
      turn = state->turn;
    }
    if (before) before(job->source, turn);
    QImage image = job->read(job->bytes);
    job->read = nullptr;
    const qint64 bytes = job->bytes.size();
    job->bytes = QByteArray();
    std::vector<Ask> grants;
    {
      std::lock_guard lock(state->mutex);
      state->release(job->source, bytes);
      grants = state->grantFreedBy(job->source);
    }
    // The rooms the read freed are handed on before its answer: whoever hears the answer
    // finds them given.
    State::settle(state, std::move(grants), {});
    core::dispatchMain(
        [answer = std::move(job->answer), image = std::move(image)] { answer(image, false); });
  }
}

PictureDecoder& PictureDecoder::shared() {
  return core::AppContext::current().service<PictureDecoder>();
}

PictureDecoder::PictureDecoder() : state_(std::make_shared<State>()) {
  for (int i = 0; i < kWorkers; ++i) {
    state_->workers.push_back(core::makeSerialQueue(QStringLiteral("pictures %1").arg(i + 1)));
    state_->idle.push_back(i);
  }
}

PictureDecoder::~PictureDecoder() {
  // Reads not begun are dropped: whoever waited for them goes with the context.
  std::lock_guard lock(state_->mutex);
  state_->closed = true;
  state_->waiting.clear();
  state_->asks.clear();
}

QString PictureDecoder::sourceOf(const QUrl& url) {
  QString host = url.host(QUrl::FullyEncoded).toLower();
  while (host.endsWith(QLatin1Char('.'))) host.chop(1);
  if (host.isEmpty()) return host;
  QHostAddress address;
  if (address.setAddress(host)) {
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    if (mapped) {
      return QHostAddress(v4 & 0xffffff00u).toString() + QStringLiteral("/24");
    }
    Q_IPV6ADDR v6 = address.toIPv6Address();
    for (int i = 8; i < 16; ++i) v6[i] = 0;
    return QHostAddress(v6).toString() + QStringLiteral("/64");
  }
  // The public suffix list as Debian's libpsl carries it (its own copy, or the system's
  // when newer); read once.
  static const psl_ctx_t* const suffixes = psl_latest(nullptr);
  const QByteArray name = host.toUtf8();
  const char* domain = suffixes ? psl_registrable_domain(suffixes, name.constData()) : nullptr;
  return domain ? QString::fromUtf8(domain) : host;
}

qint64 PictureDecoder::bound() {
  return std::max(core::Settings::shared().integer(QStringLiteral("images.maxWaitingBytes"),
                                                   kDefaultMaxWaitingBytes),
                  PictureLimits::fromSettings().maxBytes);
}

int PictureDecoder::sourceSharePercent() {
  return int(std::clamp<qint64>(
      core::Settings::shared().integer(QStringLiteral("images.sourceSharePercent"),
                                       kDefaultSourceSharePercent),
      1, 100));
}

PictureDecoder::AskId PictureDecoder::askRoom(std::function<bool()> alive, const QString& source,
                                              qint64 bytes, Granted granted, AskKind kind) {
  const qint64 limit = bound();
  const qint64 now = core::clock().nowMs();
  Ask ask;
  ask.bytes = std::clamp<qint64>(bytes, 1, limit);  // a room the bound can always give
  ask.alive = std::move(alive);
  ask.granted = std::move(granted);
  ask.mayTakeBack = kind == AskKind::First;
  std::vector<Ask> grants;
  std::optional<Ask> mine;
  AskId id = 0;
  {
    std::lock_guard lock(state_->mutex);
    state_->bound = limit;
    state_->sourceShare = limit * sourceSharePercent() / 100;
    id = ask.id = ++state_->nextAsk;
    // A download asking again after its room was taken back has waited since before any
    // first ask now waiting: it comes first in the oldest's turn, and is no newcomer in the
    // newest's.
    ask.order = kind == AskKind::Again ? 0 : ++state_->arrivals;
    ask.askedMs = now;
    auto& queue = state_->asks[source];
    auto& active = state_->activeSince[source];
    if (kind == AskKind::First && (active.first == 0 || (queue.empty() && !state_->heldBy(source)))) {
      active = {ask.order, now};
    }
    std::tie(ask.since, ask.sinceMs) = active;
    // A download asking again after its room was taken back keeps its place before its
    // source's later asks.
    if (kind == AskKind::Again) {
      queue.push_front(std::move(ask));
    } else {
      queue.push_back(std::move(ask));
    }
    grants = state_->grant();
    for (auto it = grants.begin(); it != grants.end(); ++it) {
      if (it->id != id) continue;
      mine = std::move(*it);
      grants.erase(it);
      break;
    }
  }
  State::settle(state_, std::move(grants), {});
  if (!mine) return id;
  RoomPtr room(new Room(state_, mine->id, mine->bytes));
  mine->granted(std::move(room));
  return 0;
}

void PictureDecoder::withdrawAsk(AskId id) {
  if (!id) return;
  std::vector<Ask> grants;
  {
    std::lock_guard lock(state_->mutex);
    for (auto it = state_->asks.begin(); it != state_->asks.end(); ++it) {
      auto& queue = it->second;
      const auto found =
          std::find_if(queue.begin(), queue.end(), [id](const Ask& a) { return a.id == id; });
      if (found == queue.end()) continue;
      queue.erase(found);
      if (queue.empty()) {
        if (!state_->heldBy(it->first)) state_->activeSince.erase(it->first);
        state_->asks.erase(it);
      }
      break;
    }
    // The ask withdrawn may have been the one in turn that did not fit.
    grants = state_->grant();
  }
  State::settle(state_, std::move(grants), {});
}

void PictureDecoder::run(const QObject* owner, Read read, Done done, const QString& source) {
  QPointer<QObject> guard(const_cast<QObject*>(owner));
  start([guard] { return !guard.isNull(); }, source, {},
        [read = std::move(read)](const QByteArray&) { return read(); }, std::move(done), {});
}

void PictureDecoder::run(std::weak_ptr<void> alive, Read read, Done done, const QString& source) {
  start(whileAlive(std::move(alive)), source, {},
        [read = std::move(read)](const QByteArray&) { return read(); }, std::move(done), {});
}

void PictureDecoder::run(Read read, Done done, const QString& source) {
  start([] { return true; }, source, {},
        [read = std::move(read)](const QByteArray&) { return read(); }, std::move(done), {});
}

void PictureDecoder::decode(const QObject* owner, QByteArray bytes, PictureLimits limits,
                            QSize within, Done done, const QString& source) {
  QPointer<QObject> guard(const_cast<QObject*>(owner));
  start(
      [guard] { return !guard.isNull(); }, source, std::move(bytes),
      [limits, within](const QByteArray& b) { return readPictureScaledWithin(b, limits, within); },
      std::move(done), {});
}

void PictureDecoder::runWithBytes(std::function<bool()> alive, const QString& source,
                                  QByteArray bytes, ReadBytes read, Done done, Refused refused) {
  if (!alive) alive = [] { return true; };
  start(std::move(alive), source, std::move(bytes), std::move(read), std::move(done),
        std::move(refused));
}

void PictureDecoder::runWithBytes(std::function<bool()> alive, RoomPtr room, QByteArray bytes,
                                  ReadBytes read, Done done, Refused refused) {
  if (!alive) alive = [] { return true; };
  start(std::move(alive), {}, std::move(bytes), std::move(read), std::move(done),
        std::move(refused), std::move(room));
}

int PictureDecoder::inFlight() const { return *state_->inFlight; }

int PictureDecoder::asksWaiting() const {
  std::lock_guard lock(state_->mutex);
  int waiting = 0;
  for (const auto& [source, queue] : state_->asks) waiting += int(queue.size());
  return waiting;
}

void PictureDecoder::setBeforeRead(
    std::function<void(const QString& source, quint64 turn)> hook) {
  std::lock_guard lock(state_->mutex);
  state_->beforeRead = std::move(hook);
}

qint64 PictureDecoder::heldBytes() const {
  std::lock_guard lock(state_->mutex);
  return state_->held;
}

qint64 PictureDecoder::peakHeldBytes() const {
  std::lock_guard lock(state_->mutex);
  return state_->peak;
}

void PictureDecoder::resetPeakHeldBytes() {
  std::lock_guard lock(state_->mutex);
  state_->peak = state_->held;
}

void PictureDecoder::start(std::function<bool()> alive, const QString& askedSource,
                           QByteArray bytes, ReadBytes read, Done done, Refused refused,
                           RoomPtr room) {
  QString source = askedSource;
  auto count = state_->inFlight;
  ++*count;
  Job job;
  job.bytes = std::move(bytes);
  job.read = std::move(read);
  job.answer = [count, alive = std::move(alive), done = std::move(done),
                refused = std::move(refused)](const QImage& image, bool wasRefused) {
    --*count;
    if (!alive()) return;
    if (wasRefused && refused) {
      refused();
    } else if (done) {
      done(image);
    }
  };
  const qint64 limit = bound();
  std::vector<Job> refusedJobs;
  std::vector<Ask> grants;
  std::optional<int> worker;
  {
    std::lock_guard lock(state_->mutex);
    state_->bound = limit;
    state_->sourceShare = limit * sourceSharePercent() / 100;
    if (room) {
      // The body takes its room's place, under the room's source.
      const auto given = state_->rooms.find(room->id_);
      if (given != state_->rooms.end()) {
        source = given->second.source;
        state_->release(source, given->second.bytes);
        state_->rooms.erase(given);
      }
    }
    job.source = source;
    const qint64 bound = limit;
    job.order = ++state_->arrivals;
    if (!job.bytes.isEmpty() && !state_->makeRoom(source, job.bytes.size(), bound, refusedJobs)) {
      refusedJobs.push_back(std::move(job));
    } else {
      if (!job.bytes.isEmpty()) state_->hold(source, job.bytes.size());
      state_->waiting[source].push_back(std::move(job));
      if (!state_->idle.empty()) {
        worker = state_->idle.back();
        state_->idle.pop_back();
      }
    }
    // What the room held beyond its body goes to those waiting.
    if (room) grants = state_->grant();
  }
  State::settle(state_, std::move(grants), std::move(refusedJobs));
  if (worker) {
    state_->workers[size_t(*worker)]->async([state = state_, w = *worker] { drain(state, w); });
  }
}

}  // namespace platform::ui
