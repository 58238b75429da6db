// The chat's store and voice: storing 10,000 messages and paging through them by ten,
// and decoding a minute of AMR-NB voice to WAV. And what a hostile server's stanzas cost
// the main thread: a logged-in kit on loopback (the tests' scripted server, a plain
// stream) gets a message whose child carries 25,000 attributes, one of 60,000 sibling
// elements, one with a 4 MiB body, one of 250,000 line ends, one with bytes that are not
// UTF-8, one the library cannot parse, or eight stanzas over the limits, each followed by
// a plain message (and the plain message alone); and stream features of 25,000 attributes
// before STARTTLS. Each row
// reports the longest the main thread was held at once (held_ms) and busy in all
// (busy_ms, passes of 1 ms or more), how long until the plain message arrived or the
// connection ended (done_ms), and which of the two it was (arrived, ended).
#include <benchmark/benchmark.h>
#include <opencore-amrnb/interf_enc.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>

#include "ScriptedChatServer.h"
#include "platform/kits/chat/ChatStore.h"
#include "platform/kits/chat/XmppChatKit.h"
#include "platform/media/AmrDecoder.h"

// The scripted server finds its TLS certificates here.
namespace hc::test {
QString fixturesDir() { return QStringLiteral(HC_FIXTURES_DIR); }
}  // namespace hc::test

using platform::kits::ChatMessage;
using platform::kits::ChatMessageBody;
using platform::kits::ChatStore;

namespace {

QList<ChatMessage> messages(int count) {
  QList<ChatMessage> out;
  out.reserve(count);
  for (int i = 0; i < count; ++i) {
    ChatMessage m;
    m.messageId = QStringLiteral("m%1").arg(i);
    m.conversationChatter = QStringLiteral("store1");
    m.from = (i % 2) ? QStringLiteral("store1") : QStringLiteral("user1");
    m.isSender = i % 2 == 0;
    m.timestamp = 1700000000000LL + i * 1000LL;
    ChatMessageBody b;
    b.text = QStringLiteral("message number %1 about the order").arg(i);
    m.bodies << b;
    out << m;
  }
  return out;
}

void BM_StoreTenThousandMessages(benchmark::State& state) {
  const auto all = messages(10000);
  for (auto _ : state) {
    QTemporaryDir dir;
    auto store = ChatStore::open(dir.path() + QStringLiteral("/chat.db"));
    for (int i = 0; i < all.size(); i += 100) store->putAll(all.mid(i, 100));
    benchmark::DoNotOptimize(store->messageCount());
  }
}
BENCHMARK(BM_StoreTenThousandMessages)->Unit(benchmark::kMillisecond);

// As messages arrive in a session: one transaction each.
void BM_StoreTenThousandMessagesOneByOne(benchmark::State& state) {
  const auto all = messages(10000);
  for (auto _ : state) {
    QTemporaryDir dir;
    auto store = ChatStore::open(dir.path() + QStringLiteral("/chat.db"));
    for (const auto& m : all) store->put(m);
    benchmark::DoNotOptimize(store->messageCount());
  }
}
BENCHMARK(BM_StoreTenThousandMessagesOneByOne)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PageThroughTenThousandByTen(benchmark::State& state) {
  QTemporaryDir dir;
  auto store = ChatStore::open(dir.path() + QStringLiteral("/chat.db"));
  store->putAll(messages(10000));
  for (auto _ : state) {
    qint64 before = 0;
    int total = 0;
    for (;;) {
      const auto page = store->messagesBefore(QStringLiteral("store1"), before, 10);
      if (page.isEmpty()) break;
      total += page.size();
      before = page.first().timestamp;
    }
    if (total != 10000) state.SkipWithError("pages lost messages");
  }
}
BENCHMARK(BM_PageThroughTenThousandByTen)->Unit(benchmark::kMillisecond);

QByteArray minuteOfVoice() {
  void* enc = Encoder_Interface_init(0);
  QByteArray amr("#!AMR\n");
  short pcm[160];
  unsigned char out[64];
  for (int f = 0; f < 3000; ++f) {  // 60 s of 20 ms frames
    for (int i = 0; i < 160; ++i) {
      pcm[i] = static_cast<short>(6000 * std::sin(2 * M_PI * (200 + f % 400) * i / 8000.0));
    }
    amr.append(reinterpret_cast<const char*>(out),
               Encoder_Interface_Encode(enc, MR122, pcm, out, 0));
  }
  Encoder_Interface_exit(enc);
  return amr;
}

void BM_DecodeAMinuteOfAmr(benchmark::State& state) {
  const QByteArray amr = minuteOfVoice();
  for (auto _ : state) {
    auto wav = platform::media::AmrDecoder::decodeToWav(amr);
    if (!wav) state.SkipWithError("decoding failed");
    benchmark::DoNotOptimize(wav);
  }
}
BENCHMARK(BM_DecodeAMinuteOfAmr)->Unit(benchmark::kMillisecond);

// ---- A hostile server

using hc::test::ScriptedChatServer;
using platform::kits::XmppChatKit;
using Steady = std::chrono::steady_clock;

double msSince(Steady::time_point t) {
  return std::chrono::duration<double, std::milli>(Steady::now() - t).count();
}

// How long the main loop's passes took: the longest (the main thread held at once) and
// those of a millisecond or more together (the main thread busy; the shorter ones are this
// loop's own spinning while it waits).
struct Held {
  double longestMs = 0;
  double busyMs = 0;
};

// Runs the main loop until `done` (or 60 s of real time), one pass of events at a time.
template <typename F>
Held spinHeld(F done) {
  QElapsedTimer guard;
  guard.start();
  Held held;
  while (!done() && guard.elapsed() < 60000) {
    const auto t = Steady::now();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    const double ms = msSince(t);
    held.longestMs = std::max(held.longestMs, ms);
    if (ms >= 1) held.busyMs += ms;
  }
  return held;
}

class Listener : public QObject, public platform::kits::ChatManagerDelegate {
 public:
  void didReceiveMessage(const ChatMessage& m) override { received << m.messageId; }
  void didConnectionStateChanged(bool connected) override { online = connected; }
  QStringList received;
  bool online = false;
};

QByteArray message(const QByteArray& id, const QByteArray& inside) {
  return "<message type='chat' from='store1@hc.test/app' id='" + id + "'><body>hi</body>" +
         inside + "</message>";
}

// A message whose child carries 25,000 empty attributes (239 KB).
QByteArray manyAttributes(const QByteArray& id) {
  QByteArray x = "<x";
  for (int i = 0; i < 25000; ++i) x += " a" + QByteArray::number(i) + "=''";
  return message(id, x + "/>");
}

// A message of 60,000 sibling elements (240 KB).
QByteArray manySiblings(const QByteArray& id) { return message(id, QByteArray("<x/>").repeated(60000)); }

// The plain message that follows a hostile one.
const QByteArray kPlain = message("plain", {});

struct Outcome {
  Held held;
  double doneMs = 0;
  bool arrived = false;
  bool ended = false;
};

// Logs a kit in to the scripted server, sends `script` and runs the loop until the message
// `last` arrived or the connection ended.
Outcome hostileOnline(const QByteArray& script, const QString& last, benchmark::State& state) {
  static int n = 0;
  ScriptedChatServer server;
  QTemporaryDir dir;
  Outcome out;
  if (!server.start()) {
    state.SkipWithError("no loopback port");
    return out;
  }
  server.script.head = script;
  platform::kits::XmppChatConfig c;
  c.host = QStringLiteral("127.0.0.1");
  c.port = server.serverPort();
  c.domain = QStringLiteral("hc.test");
  c.storeDir = dir.path() + QStringLiteral("/%1").arg(++n);
  XmppChatKit kit(c);
  Listener listener;
  kit.addDelegate(&listener);
  bool loggedIn = false;
  kit.asyncLoginWithUsername_password(
      QStringLiteral("user"), QStringLiteral("pw"),
      [&](const QVariantMap&, const std::optional<QString>& e) { loggedIn = !e; });
  spinHeld([&] { return loggedIn; });
  if (!loggedIn) {
    state.SkipWithError("the kit did not log in");
    return out;
  }
  const auto start = Steady::now();
  server.sendScript();
  out.held = spinHeld([&] { return !listener.online || listener.received.contains(last); });
  out.doneMs = msSince(start);
  out.arrived = listener.received.contains(last);
  out.ended = !listener.online;
  kit.removeDelegate(&listener);
  return out;
}

void report(benchmark::State& state, const Outcome& o) {
  state.SetIterationTime(o.held.longestMs / 1000.0);
  state.counters["held_ms"] = o.held.longestMs;
  state.counters["busy_ms"] = o.held.busyMs;
  state.counters["done_ms"] = o.doneMs;
  state.counters["arrived"] = o.arrived ? 1 : 0;
  state.counters["ended"] = o.ended ? 1 : 0;
}

// A hostile message, then a plain one: the row waits for the plain one.
void hostileThenPlain(benchmark::State& state, const QByteArray& hostile) {
  for (auto _ : state) report(state, hostileOnline(hostile + kPlain, QStringLiteral("plain"), state));
}

// The baseline: the plain message alone.
void BM_PlainMessageAlone(benchmark::State& state) { hostileThenPlain(state, {}); }
BENCHMARK(BM_PlainMessageAlone)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HostileMessageOf25000Attributes(benchmark::State& state) {
  hostileThenPlain(state, manyAttributes("h1"));
}
BENCHMARK(BM_HostileMessageOf25000Attributes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HostileMessageOf60000Siblings(benchmark::State& state) {
  hostileThenPlain(state, manySiblings("h1"));
}
BENCHMARK(BM_HostileMessageOf60000Siblings)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// A body of 4 MiB: far over the stanza's size, read to its end and dropped as it comes.
void BM_HostileMessageOf4MiB(benchmark::State& state) {
  hostileThenPlain(state, message("h1", "<body>" + QByteArray(4 << 20, 'x') + "</body>"));
}
BENCHMARK(BM_HostileMessageOf4MiB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// A body of 250,000 line ends: the library's parser hears each as a piece of text of its
// own and joins them one at a time (no limit of the guard's bounds them: the cost stays in
// slices of one read each).
void BM_HostileMessageOfTextPieces(benchmark::State& state) {
  const QByteArray pieces = QByteArray("\n").repeated(250000);
  hostileThenPlain(state, message("h1", "<body>" + pieces + "</body>"));
}
BENCHMARK(BM_HostileMessageOfTextPieces)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// What the library's parser would stop at for good: bytes that are not UTF-8, and an end
// tag of another element (the guard lets that through; the library's stream error ends the
// connection).
void BM_HostileMessageNotUtf8(benchmark::State& state) {
  hostileThenPlain(state, message("h1", "<x>\xff\xfe</x>"));
}
BENCHMARK(BM_HostileMessageNotUtf8)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HostileMessageTheLibraryCannotParse(benchmark::State& state) {
  hostileThenPlain(state, message("h1", "<x></y>"));
}
BENCHMARK(BM_HostileMessageTheLibraryCannotParse)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// Eight hostile stanzas in a row, then a plain message.
void BM_EightHostileStanzasThenAPlainMessage(benchmark::State& state) {
  QByteArray script;
  for (int i = 0; i < 8; ++i) {
    const QByteArray id = "h" + QByteArray::number(i);
    script += i % 2 ? manySiblings(id) : manyAttributes(id);
  }
  hostileThenPlain(state, script);
}
BENCHMARK(BM_EightHostileStanzasThenAPlainMessage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// Stream features of 25,000 attributes before STARTTLS: the login ends.
void BM_HostileFeaturesBeforeStartTls(benchmark::State& state) {
  for (auto _ : state) {
    ScriptedChatServer server;
    QTemporaryDir dir;
    if (!server.start()) return state.SkipWithError("no loopback port");
    QByteArray x = "<stream:features><x";
    for (int i = 0; i < 25000; ++i) x += " a" + QByteArray::number(i) + "=''";
    server.script.tls = true;
    server.script.stage = ScriptedChatServer::Stage::AfterHeader;
    server.script.head = x + "/></stream:features>";
    platform::kits::XmppChatConfig c;
    c.host = QStringLiteral("127.0.0.1");
    c.port = server.serverPort();
    c.domain = QStringLiteral("hc.test");
    c.storeDir = dir.path();
    c.plainOnLoopback = false;
    XmppChatKit kit(c);
    bool answered = false;
    const auto start = Steady::now();
    kit.asyncLoginWithUsername_password(
        QStringLiteral("user"), QStringLiteral("pw"),
        [&](const QVariantMap&, const std::optional<QString>&) { answered = true; });
    Outcome o;
    o.held = spinHeld([&] { return answered; });
    o.doneMs = msSince(start);
    o.ended = !kit.isLoggedInAs(QStringLiteral("user"));
    report(state, o);
  }
}
BENCHMARK(BM_HostileFeaturesBeforeStartTls)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
