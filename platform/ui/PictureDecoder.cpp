#include "platform/ui/PictureDecoder.h"

#include <libpsl.h>

#include <QHash>
#include <QHostAddress>
#include <QPointer>
#include <algorithm>
#include <deque>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <set>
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
// A download's ask for a connection, waiting for its source's turn.
struct Ask {
  PictureDecoder::AskId id = 0;
  std::function<bool()> alive;
  PictureDecoder::Granted granted;
  int slicesHad = 0;
};
// A connection given to an ask (handed over outside the lock).
struct Grant {
  Ask ask;
  quint64 connection = 0;
};
}  // namespace

// Shared with the workers and the connections' holders: the context (and the decoder) may
// go while one reads.
struct PictureDecoder::State {
  std::mutex mutex;
  bool closed = false;
  qint64 bound = kDefaultMaxWaitingBytes;
  int maxConnections = kDefaultMaxConnections;
  int perSource = kDefaultConnectionsPerSource;
  qint64 sliceMs = kDefaultConnectionSliceMs;

  // The reads: waiting by source, oldest first; the turn each source was last served in.
  std::map<QString, std::deque<Job>> waiting;
  std::map<QString, quint64> lastServed;
  quint64 turn = 0;
  quint64 arrivals = 0;
  std::vector<core::QueuePtr> workers;
  std::vector<int> idle;  // workers with no drain under way
  std::shared_ptr<std::atomic<int>> inFlight = std::make_shared<std::atomic<int>>(0);
  std::function<void(const QString& source, quint64 turn)> beforeRead;

  // The bytes held: all, the reads' part, and the most at once.
  qint64 held = 0;
  qint64 jobBytes = 0;
  qint64 peak = 0;

  // A source holding bytes or connections, or asking for one.
  struct Source {
    std::list<Ask> asks;  // oldest first (an ask again at the head)
    int connections = 0;
    qint64 held = 0;
    bool inLine = false;  // waiting in `line` (its entry is the one with `ticket`)
    quint64 ticket = 0;
    bool withNone = false;  // counted in `withNone`
    bool active = false;    // counted in `active`
  };
  QHash<QString, Source> sources;
  // The sources waiting for a connection, in the order they began waiting (a source given
  // one that still waits goes to the back). Entries whose ticket is no longer their
  // source's are stale, skipped when they come up.
  std::deque<std::pair<QString, quint64>> line;
  quint64 tickets = 0;
  int inLine = 0;
  // Each waiting ask's source and place among its source's asks (a list's places stay
  // valid as others come and go).
  struct AskAt {
    QString source;
    std::list<Ask>::iterator at;
  };
  QHash<PictureDecoder::AskId, AskAt> askAt;
  PictureDecoder::AskId nextAsk = 0;
  int asksWaiting = 0;
  int withNone = 0;  // sources waiting that hold no connection
  int active = 0;    // sources holding bytes or connections

  struct Conn {
    QString source;
    qint64 bytes = 0;      // read and held
    qint64 sliceEnds = 0;  // the clock's time its slice ends
    qint64 want = 0;       // a paused read's slice (0: not paused)
    std::function<void()> resume;
    std::function<void(bool forItsSlice)> takeBack;
    enum class Back { No, ForSlice, ForBound } back = Back::No;
    bool told = false;  // its holder was asked to give it back
  };
  std::map<quint64, Conn> conns;  // by id: later ids given later
  quint64 nextConn = 0;
  int backForSlices = 0;  // connections taken back for their slice, not released yet
  core::TimerId sliceTimer = 0;
  qint64 sliceTimerAt = -1;
  // Holders to tell, on the main thread (settle hands them over).
  std::vector<std::function<void()>> toMain;

  // ---- bytes ----
  void hold(const QString& name, qint64 bytes) {
    if (bytes <= 0) return;
    held += bytes;
    sources[name].held += bytes;
    peak = std::max(peak, held);
    tidy(name);
  }
  void unhold(const QString& name, qint64 bytes) {
    if (bytes <= 0) return;
    held -= bytes;
    const auto it = sources.find(name);
    if (it == sources.end()) return;
    it->held -= bytes;
    tidy(name);
  }
  std::map<QString, qint64> heldBySource() const {
    std::map<QString, qint64> out;
    for (auto it = sources.begin(); it != sources.end(); ++it) {
      if (it->held > 0) out[it.key()] = it->held;
    }
    return out;
  }
  qint64 heldBy(const QString& name) const {
    const auto it = sources.find(name);
    return it == sources.end() ? 0 : it->held;
  }

  // ---- the line ----
  // After any change to a source: it joins the back of the line when it has asks and room
  // for a connection, its counts follow, and it goes when it holds and asks nothing.
  void tidy(const QString& name) {
    const auto it = sources.find(name);
    if (it == sources.end()) return;
    Source& s = *it;
    if (s.asks.empty() && s.inLine) {
      s.inLine = false;
      --inLine;
    } else if (!s.asks.empty() && !s.inLine && s.connections < perSource) {
      s.inLine = true;
      ++inLine;
      s.ticket = ++tickets;
      line.emplace_back(name, s.ticket);
    }
    const bool none = !s.asks.empty() && s.connections == 0;
    if (none != s.withNone) withNone += (s.withNone = none) ? 1 : -1;
    const bool isActive = s.connections > 0 || s.held > 0;
    if (isActive != s.active) active += (s.active = isActive) ? 1 : -1;
    if (s.asks.empty() && s.connections == 0 && s.held <= 0) {
      if (s.withNone) --withNone;
      if (s.active) --active;
      sources.erase(it);
    }
    // Stale entries go once they outnumber the live ones.
    if (line.size() > size_t(2 * inLine + 64)) {
      std::erase_if(line, [this](const auto& entry) {
        const auto at = sources.constFind(entry.first);
        return at == sources.constEnd() || !at->inLine || at->ticket != entry.second;
      });
    }
  }
  qint64 sliceFor(int slicesHad) const { return sliceMs << std::min(slicesHad / 4, 16); }
  // Gives the free connections to the sources first in line, one each in turn.
  void grant(std::vector<Grant>& out) {
    while (!closed && int(conns.size()) < maxConnections && !line.empty()) {
      const auto [name, ticket] = line.front();
      line.pop_front();
      const auto it = sources.find(name);
      if (it == sources.end() || !it->inLine || it->ticket != ticket) continue;
      Source& s = *it;
      s.inLine = false;
      --inLine;
      if (s.asks.empty() || s.connections >= perSource) {
        tidy(name);
        continue;
      }
      Grant g;
      g.ask = std::move(s.asks.front());
      s.asks.pop_front();
      askAt.remove(g.ask.id);
      --asksWaiting;
      g.connection = ++nextConn;
      Conn& c = conns[g.connection];
      c.source = name;
      c.sliceEnds = core::clock().elapsedMs() + sliceFor(g.ask.slicesHad);
      ++s.connections;
      out.push_back(std::move(g));
      tidy(name);
    }
    armSliceTimer();
  }
  void releaseConnection(quint64 id) {
    const auto it = conns.find(id);
    if (it == conns.end()) return;
    const QString name = it->second.source;
    const qint64 bytes = it->second.bytes;
    if (it->second.back == Conn::Back::ForSlice) --backForSlices;
    conns.erase(it);
    const auto s = sources.find(name);
    if (s != sources.end()) --s->connections;
    unhold(name, bytes);
    tidy(name);
  }

  // ---- taking back ----
  void takeBack(std::map<quint64, Conn>::iterator it, bool forSlice) {
    Conn& c = it->second;
    c.back = forSlice ? Conn::Back::ForSlice : Conn::Back::ForBound;
    if (forSlice) ++backForSlices;
    c.want = 0;
    const qint64 bytes = std::exchange(c.bytes, 0);
    unhold(c.source, bytes);
    tell(c);
  }
  void tell(Conn& c) {
    if (c.told || c.back == Conn::Back::No || !c.takeBack) return;
    c.told = true;
    toMain.push_back(
        [takeBack = c.takeBack, forSlice = c.back == Conn::Back::ForSlice] { takeBack(forSlice); });
  }
  // While a source with none waits and every connection is held, the connections past
  // their slice are taken back, one for each such source (less those on their way back),
  // the slice that ended first first; else the timer waits for the next slice to end.
  void armSliceTimer() {
    const bool wanted = !closed && withNone > backForSlices && int(conns.size()) >= maxConnections;
    qint64 earliest = -1;
    if (wanted) {
      for (const auto& [id, c] : conns) {
        if (c.back == Conn::Back::No && (earliest < 0 || c.sliceEnds < earliest)) {
          earliest = c.sliceEnds;
        }
      }
    }
    if (earliest < 0) {
      if (sliceTimer) core::clock().cancel(std::exchange(sliceTimer, 0));
      sliceTimerAt = -1;
      return;
    }
    if (sliceTimer && sliceTimerAt == earliest) return;
    if (sliceTimer) core::clock().cancel(sliceTimer);
    sliceTimerAt = earliest;
    std::weak_ptr<State> weak = self;
    sliceTimer =
        core::clock().schedule(std::max<qint64>(0, earliest - core::clock().elapsedMs()), 0, [weak] {
          if (const auto state = weak.lock()) sliceDue(state);
        });
  }
  static void sliceDue(const std::shared_ptr<State>& state) {
    std::vector<Grant> grants;
    {
      std::lock_guard lock(state->mutex);
      state->sliceTimer = 0;
      state->sliceTimerAt = -1;
      state->takeBackPastSlices();
      state->grant(grants);
    }
    settle(state, std::move(grants), {});
  }
  void takeBackPastSlices() {
    if (int(conns.size()) < maxConnections) return;
    int wanted = withNone - backForSlices;
    if (wanted <= 0) return;
    const qint64 now = core::clock().elapsedMs();
    std::vector<std::pair<qint64, quint64>> due;
    for (const auto& [id, c] : conns) {
      if (c.back == Conn::Back::No && c.sliceEnds <= now) due.emplace_back(c.sliceEnds, id);
    }
    std::sort(due.begin(), due.end());
    for (const auto& [ends, id] : due) {
      if (wanted-- <= 0) break;
      takeBack(conns.find(id), true);
    }
  }

  // ---- reading ----
  // The order paused reads go on in: the source holding the fewest bytes first, its oldest
  // connection first.
  std::pair<qint64, quint64> keyOf(quint64 id, const Conn& c) const {
    return {heldBy(c.source), id};
  }
  std::map<quint64, Conn>::iterator firstPaused() {
    auto best = conns.end();
    for (auto it = conns.begin(); it != conns.end(); ++it) {
      if (it->second.want <= 0) continue;
      if (best == conns.end() || keyOf(it->first, it->second) < keyOf(best->first, best->second)) {
        best = it;
      }
    }
    return best;
  }
  bool mayRead(quint64 id, qint64 bytes) {
    const auto it = conns.find(id);
    if (it == conns.end()) return true;  // given back: nothing of it is counted
    Conn& c = it->second;
    if (c.back != Conn::Back::No) return false;  // on its way back: nothing more is read
    const auto first = firstPaused();
    const bool inTurn =
        first == conns.end() || first == it || keyOf(id, c) < keyOf(first->first, first->second);
    if (inTurn && held + bytes <= bound) {
      c.want = 0;
      c.bytes += bytes;
      hold(c.source, bytes);
      return true;
    }
    c.want = bytes;
    balance();
    return false;
  }
  // The paused reads that fit go on, in turn, their bytes held for them.
  void resumeWhileRoom() {
    for (;;) {
      const auto first = firstPaused();
      if (first == conns.end() || held + first->second.want > bound) return;
      Conn& c = first->second;
      const qint64 bytes = std::exchange(c.want, 0);
      c.bytes += bytes;
      hold(c.source, bytes);
      if (c.resume) toMain.push_back(c.resume);
    }
  }
  // The bytes held are all paused downloads' (no read will free any, nor will a download
  // that reads on).
  bool stalled() const {
    if (jobBytes > 0) return false;
    for (const auto& [id, c] : conns) {
      if (c.back == Conn::Back::No && c.bytes > 0 && c.want <= 0) return false;
    }
    return true;
  }
  // At the bound with reads paused and no read under way to free room: the first in turn,
  // when its source holds less than its fair part, has connections of sources over theirs
  // taken back for it (the source holding the most first, its newest connection first), as
  // many as it needs and only when they free enough; else, once every download holding
  // bytes is paused, the newest connection of the source holding the most is taken back.
  void balance() {
    resumeWhileRoom();
    const auto first = firstPaused();
    if (first == conns.end() || jobBytes > 0) return;
    const QString mine = first->second.source;
    const qint64 want = first->second.want;
    const qint64 fair = bound / std::max(1, active);
    const auto victimOver = [&](qint64 over, const std::set<quint64>& chosen) {
      auto victim = conns.end();
      for (auto it = conns.begin(); it != conns.end(); ++it) {
        const Conn& c = it->second;
        if (c.back != Conn::Back::No || c.bytes <= 0 || chosen.count(it->first)) continue;
        if (over >= 0 && (c.source == mine || heldBy(c.source) <= over)) continue;
        if (victim == conns.end() ||
            std::make_pair(heldBy(c.source), it->first) >
                std::make_pair(heldBy(victim->second.source), victim->first)) {
          victim = it;
        }
      }
      return victim;
    };
    if (heldBy(mine) + want <= fair) {
      std::set<quint64> chosen;
      qint64 freed = 0;
      while (held - freed + want > bound) {
        const auto victim = victimOver(fair, chosen);
        if (victim == conns.end()) break;
        chosen.insert(victim->first);
        freed += victim->second.bytes;
      }
      if (held - freed + want <= bound) {
        for (const quint64 id : chosen) takeBack(conns.find(id), false);
        return resumeWhileRoom();
      }
    }
    if (!stalled()) return;
    const auto victim = victimOver(-1, {});
    if (victim == conns.end()) return;
    takeBack(victim, false);
    resumeWhileRoom();
  }

  // ---- the reads' turns ----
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
    std::map<QString, qint64> holding = heldBySource();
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
        unhold(from, job->bytes.size());
        jobBytes -= job->bytes.size();
        refused.push_back(std::move(*job));
        job = queue.erase(job);
      }
      if (queue.empty()) waiting.erase(from);
    }
    return true;
  }
  static void settle(const std::shared_ptr<State>& state, std::vector<Grant> grants,
                     std::vector<Job> refused);
  std::weak_ptr<State> self;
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

// Outside the lock: tells the holders what the decoder decided (resumes, take-backs),
// hands the connections given to their asks on the main thread (one whose asker has gone
// goes back) and answers the reads that gave way.
void PictureDecoder::State::settle(const std::shared_ptr<State>& state, std::vector<Grant> grants,
                                   std::vector<Job> refused) {
  std::vector<std::function<void()>> tell;
  {
    std::lock_guard lock(state->mutex);
    tell.swap(state->toMain);
  }
  for (auto& f : tell) core::dispatchMain(std::move(f));
  for (Job& job : refused) {
    logRefused(job);
    answerRefused(std::move(job));
  }
  for (Grant& g : grants) {
    ConnectionPtr connection(new Connection(state, g.connection));
    core::dispatchMain([connection = std::move(connection), alive = std::move(g.ask.alive),
                        granted = std::move(g.ask.granted)]() mutable {
      if (alive && !alive()) return;  // the connection goes back with its last pointer
      granted(std::move(connection));
    });
  }
}

PictureDecoder::Connection::Connection(std::weak_ptr<State> state, quint64 id)
    : state_(std::move(state)), id_(id) {}

PictureDecoder::Connection::~Connection() { release(); }

void PictureDecoder::Connection::release() {
  const auto state = state_.lock();
  if (!state) return;
  std::vector<Grant> grants;
  {
    std::lock_guard lock(state->mutex);
    if (!state->conns.count(id_)) return;
    state->releaseConnection(id_);
    state->balance();
    state->grant(grants);
  }
  State::settle(state, std::move(grants), {});
}

bool PictureDecoder::Connection::mayRead(qint64 bytes) {
  const auto state = state_.lock();
  if (!state) return true;
  bool may = false;
  {
    std::lock_guard lock(state->mutex);
    may = state->mayRead(id_, bytes);
  }
  if (!may) State::settle(state, {}, {});
  return may;
}

void PictureDecoder::Connection::whenResumed(std::function<void()> resume) {
  const auto state = state_.lock();
  if (!state) return;
  std::lock_guard lock(state->mutex);
  const auto it = state->conns.find(id_);
  if (it != state->conns.end()) it->second.resume = std::move(resume);
}

void PictureDecoder::Connection::whenTakenBack(std::function<void(bool forItsSlice)> takeBack) {
  const auto state = state_.lock();
  if (!state) return;
  {
    std::lock_guard lock(state->mutex);
    const auto it = state->conns.find(id_);
    if (it == state->conns.end()) return;
    it->second.takeBack = std::move(takeBack);
    // Taken back before its holder had it: told now.
    state->tell(it->second);
  }
  State::settle(state, {}, {});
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
    std::vector<Grant> grants;
    {
      std::lock_guard lock(state->mutex);
      state->jobBytes -= bytes;
      state->unhold(job->source, bytes);
      state->balance();
      state->grant(grants);
    }
    // What the read freed is handed on before its answer: whoever hears the answer finds
    // it given.
    State::settle(state, std::move(grants), {});
    core::dispatchMain(
        [answer = std::move(job->answer), image = std::move(image)] { answer(image, false); });
  }
}

PictureDecoder& PictureDecoder::shared() {
  return core::AppContext::current().service<PictureDecoder>();
}

PictureDecoder::PictureDecoder() : state_(std::make_shared<State>()) {
  state_->self = state_;
  for (int i = 0; i < kWorkers; ++i) {
    state_->workers.push_back(core::makeSerialQueue(QStringLiteral("pictures %1").arg(i + 1)));
    state_->idle.push_back(i);
  }
}

PictureDecoder::~PictureDecoder() {
  // Reads not begun and asks are dropped: whoever waited for them goes with the context.
  std::lock_guard lock(state_->mutex);
  state_->closed = true;
  state_->waiting.clear();
  for (auto it = state_->sources.begin(); it != state_->sources.end(); ++it) it->asks.clear();
  state_->askAt.clear();
  state_->asksWaiting = 0;
  if (state_->sliceTimer) core::clock().cancel(std::exchange(state_->sliceTimer, 0));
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

int PictureDecoder::maxConnections() {
  return int(
      std::clamp<qint64>(core::Settings::shared().integer(QStringLiteral("images.maxConnections"),
                                                          kDefaultMaxConnections),
                         1, 10'000));
}

int PictureDecoder::connectionsPerSource() {
  return int(std::clamp<qint64>(
      core::Settings::shared().integer(QStringLiteral("images.connectionsPerSource"),
                                       kDefaultConnectionsPerSource),
      1, 10'000));
}

qint64 PictureDecoder::connectionSliceMs() {
  return std::max<qint64>(
      1, core::Settings::shared().integer(QStringLiteral("images.connectionSliceMs"),
                                          kDefaultConnectionSliceMs));
}

PictureDecoder::AskId PictureDecoder::askConnection(std::function<bool()> alive,
                                                    const QString& source, Granted granted,
                                                    AskKind kind, int slicesHad) {
  const qint64 limit = bound();
  const int most = maxConnections(), each = connectionsPerSource();
  const qint64 slice = connectionSliceMs();
  std::vector<Grant> grants;
  std::optional<Grant> mine;
  AskId id = 0;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->closed) return 0;
    state_->bound = limit;
    state_->maxConnections = most;
    state_->perSource = each;
    state_->sliceMs = slice;
    Ask ask;
    id = ask.id = ++state_->nextAsk;
    ask.alive = std::move(alive);
    ask.granted = std::move(granted);
    ask.slicesHad = std::max(0, slicesHad);
    auto& asks = state_->sources[source].asks;
    const auto at = kind == AskKind::Again ? asks.insert(asks.begin(), std::move(ask))
                                           : asks.insert(asks.end(), std::move(ask));
    state_->askAt.insert(id, {source, at});
    ++state_->asksWaiting;
    state_->tidy(source);
    state_->grant(grants);
    for (auto it = grants.begin(); it != grants.end(); ++it) {
      if (it->ask.id != id) continue;
      mine = std::move(*it);
      grants.erase(it);
      break;
    }
  }
  State::settle(state_, std::move(grants), {});
  if (!mine) return id;
  mine->ask.granted(ConnectionPtr(new Connection(state_, mine->connection)));
  return 0;
}

void PictureDecoder::withdrawAsk(AskId id) {
  if (!id) return;
  std::vector<Grant> grants;
  {
    std::lock_guard lock(state_->mutex);
    const auto found = state_->askAt.find(id);
    if (found == state_->askAt.end()) return;
    const State::AskAt ask = found.value();
    state_->askAt.erase(found);
    const auto s = state_->sources.find(ask.source);
    if (s != state_->sources.end()) {
      s->asks.erase(ask.at);
      --state_->asksWaiting;
      state_->tidy(ask.source);
    }
    state_->grant(grants);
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

void PictureDecoder::runWithBytes(std::function<bool()> alive, ConnectionPtr connection,
                                  QByteArray bytes, ReadBytes read, Done done, Refused refused) {
  if (!alive) alive = [] { return true; };
  start(std::move(alive), {}, std::move(bytes), std::move(read), std::move(done),
        std::move(refused), std::move(connection));
}

int PictureDecoder::inFlight() const { return *state_->inFlight; }

int PictureDecoder::asksWaiting() const {
  std::lock_guard lock(state_->mutex);
  return state_->asksWaiting;
}

int PictureDecoder::connectionsHeld() const {
  std::lock_guard lock(state_->mutex);
  return int(state_->conns.size());
}

int PictureDecoder::readsPaused() const {
  std::lock_guard lock(state_->mutex);
  return int(std::count_if(state_->conns.begin(), state_->conns.end(),
                           [](const auto& c) { return c.second.want > 0; }));
}

void PictureDecoder::setBeforeRead(std::function<void(const QString& source, quint64 turn)> hook) {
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
                           ConnectionPtr connection) {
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
  std::vector<Grant> grants;
  std::optional<int> worker;
  {
    std::lock_guard lock(state_->mutex);
    state_->bound = limit;
    // A body downloaded on a connection holds what the connection held (its bytes came
    // already), under the connection's source; the connection goes to the next in line.
    bool counted = false;
    if (connection) {
      const auto given = state_->conns.find(connection->id_);
      if (given != state_->conns.end()) {
        source = given->second.source;
        state_->releaseConnection(connection->id_);
      }
      counted = true;
    }
    job.source = source;
    job.order = ++state_->arrivals;
    const qint64 size = job.bytes.size();
    if (!counted && size > 0 && !state_->makeRoom(source, size, limit, refusedJobs)) {
      refusedJobs.push_back(std::move(job));
    } else {
      state_->hold(source, size);
      state_->jobBytes += size;
      state_->waiting[source].push_back(std::move(job));
      if (!state_->idle.empty()) {
        worker = state_->idle.back();
        state_->idle.pop_back();
      }
    }
    state_->balance();
    state_->grant(grants);
  }
  State::settle(state_, std::move(grants), std::move(refusedJobs));
  if (worker) {
    state_->workers[size_t(*worker)]->async([state = state_, w = *worker] { drain(state, w); });
  }
}

}  // namespace platform::ui
