// The chat's store and voice: storing 10,000 messages and paging through them by ten,
// and decoding a minute of AMR-NB voice to WAV.
#include <benchmark/benchmark.h>
#include <opencore-amrnb/interf_enc.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cmath>

#include "platform/kits/chat/ChatStore.h"
#include "platform/media/AmrDecoder.h"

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

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
