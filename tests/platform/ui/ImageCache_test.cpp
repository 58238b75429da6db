#include "platform/ui/ImageCache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <algorithm>
#include <optional>

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/Clock.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PictureDownload.h"
#include "platform/ui/PictureReader.h"
#include "ui/PictureFixtures.h"

namespace platform::ui {
struct ImageCacheTestApi {
  // Addresses that failed and are not asked again.
  static bool isFailedURL(const QUrl& url) { return ImageCache::shared().isFailedURL(url); }
};
}  // namespace platform::ui

using namespace platform::ui;
using hc::fakes::FakeAnswer;
namespace drv = platform::ui::testing;

namespace {

QByteArray png(int w, int h, QColor c = Qt::red) {
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(c);
  QByteArray out;
  QBuffer b(&out);
  b.open(QIODevice::WriteOnly);
  img.save(&b, "PNG");
  return out;
}

// A PNG head announcing `w` × `h` pixels, with nothing of the picture after it.
QByteArray pngHeadOnly(quint32 w, quint32 h) {
  QByteArray out = png(1, 1);
  for (int i = 0; i < 4; ++i) {
    out[16 + i] = char(w >> (24 - 8 * i));
    out[20 + i] = char(h >> (24 - 8 * i));
  }
  return out.left(33);
}

// A PNG cut short as its picture data begins: the head reads, the picture does not.
QByteArray pngCutShort(int w, int h) {
  const QByteArray whole = png(w, h);
  return whole.left(whole.indexOf("IDAT") + 6);
}

FakeAnswer picture(int w, int h) {
  FakeAnswer a = FakeAnswer::text(png(w, h), 200, "image/png");
  return a;
}

// What the image cache answers for `key` from memory or its disk copy.
QImage cachedImage(const QString& key) {
  std::optional<QImage> answer;
  ImageCache::shared().imageFromDiskCacheForKey(key, [&](const QImage& i) { answer = i; });
  EXPECT_TRUE(hc::test::waitUntil([&] { return answer.has_value(); }));
  return answer.value_or(QImage());
}

// `jpeg` with its frame header announcing `size` instead.
QByteArray jpegAnnouncing(QByteArray jpeg, QSize size) {
  const qsizetype frame = jpeg.indexOf("\xff\xc0");
  jpeg[frame + 5] = char(size.height() >> 8);
  jpeg[frame + 6] = char(size.height() & 0xff);
  jpeg[frame + 7] = char(size.width() >> 8);
  jpeg[frame + 8] = char(size.width() & 0xff);
  return jpeg;
}

// A JPEG of `size` in one colour: baseline, or progressive.
QByteArray jpeg(QSize size, bool progressive = false) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setProgressiveScanWrite(progressive);
  EXPECT_TRUE(writer.write(image));
  return out;
}

// A picture as large as the picture caps are set to allow (its pixels and its bytes).
QByteArray pictureAtTheCaps() {
  const QByteArray picture = png(500, 500);
  auto& settings = platform::core::Settings::shared();
  settings.override("images.maxPicturePixels", 250'000);
  settings.override("images.maxPictureBytes", picture.size());
  return picture;
}

// Bounds the bytes waiting for their decode to `bodies` of `body`; answers the bound.
qint64 boundWaitingBytesTo(int bodies, const QByteArray& body) {
  const qint64 bound = bodies * body.size();
  platform::core::Settings::shared().override("images.maxWaitingBytes", bound);
  return bound;
}

// A PNG of noise, kept as it is: about `side` × `side` × 4 bytes.
QByteArray noisePng(int side) {
  QImage image(side, side, QImage::Format_ARGB32);
  quint32 state = 7;
  for (int y = 0; y < side; ++y) {
    auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
    for (int x = 0; x < side; ++x) line[x] = state = state * 1664525u + 1013904223u;
  }
  QByteArray out;
  QBuffer b(&out);
  b.open(QIODevice::WriteOnly);
  image.save(&b, "PNG", 0);
  return out;
}

// Moves the clock on in steps of 100 ms until `done` or `limitMs`, and after each step
// runs the loop until `settled` (what the servers sent has come); answers the time it
// took (the limit when a step did not settle).
qint64 stepUntil(const std::function<bool()>& done, qint64 limitMs,
                 const std::function<bool()>& settled) {
  qint64 elapsed = 0;
  while (!done() && elapsed < limitMs) {
    drv::advance(100);
    elapsed += 100;
    int turns = 0;
    if (!hc::test::waitUntil([&] { return ++turns > 2 && settled(); })) return limitMs;
  }
  return elapsed;
}

// Settled when no request of the client's waits to go out (unless `allSent` is false: a
// fake's host then holds requests in the client's queue for its six connections), and every
// one that went out has reached one of `fakes` (counted from now).
std::function<bool()> everyRequestCame(std::vector<const hc::fakes::WebServicesFake*> fakes,
                                       bool allSent = true) {
  auto& client = platform::net::HttpClient::shared();
  const auto arrived = [fakes] {
    qsizetype n = 0;
    for (const auto* fake : fakes) n += fake->requests().size();
    return n;
  };
  const qsizetype before = arrived();
  const int sent = client.requestsSent();
  return [&client, arrived, before, sent, allSent] {
    return (!allSent || client.requestsNotYetSent() == 0) &&
           arrived() - before == client.requestsSent() - sent;
  };
}

// Settled when every request the client sent has reached `fake`, and every answer's
// headers and body byte the fake wrote have reached the client (counted from now).
std::function<bool()> everyByteCame(const hc::fakes::WebServicesFake& fake) {
  auto& client = platform::net::HttpClient::shared();
  const qsizetype requests = fake.requests().size();
  const int sent = client.requestsSent();
  const int answers = fake.answersWritten();
  const int begun = client.answersBegun();
  const qint64 written = fake.bodyBytesWritten();
  const qint64 taken = client.answerBytesTaken();
  return [&fake, &client, requests, sent, answers, begun, written, taken] {
    return fake.requests().size() - requests == client.requestsSent() - sent &&
           fake.answersWritten() - answers == client.answersBegun() - begun &&
           fake.bodyBytesWritten() - written == client.answerBytesTaken() - taken;
  };
}

// Connections asked of the decoder directly: each given one is kept, by source, and the
// order they were given in is recorded; each connection's take-back and resume are
// recorded too ("<source><n> back" with "slice" or "bound", "<source><n> reads on").
struct Connections {
  PictureDecoder& decoder = PictureDecoder::shared();
  std::map<QString, std::vector<PictureDecoder::ConnectionPtr>> held;
  QStringList given, told;
  PictureDecoder::AskId ask(const QString& source,
                            PictureDecoder::AskKind kind = PictureDecoder::AskKind::First,
                            int slicesHad = 0) {
    return decoder.askConnection(
        {}, source,
        [this, source](PictureDecoder::ConnectionPtr connection) {
          auto& mine = held[source];
          const QString name = source + QString::number(mine.size() + 1);
          connection->whenTakenBack([this, name](bool forItsSlice) {
            told << name + (forItsSlice ? " back: slice" : " back: bound");
          });
          connection->whenResumed([this, name] { told << name + " reads on"; });
          mine.push_back(std::move(connection));
          given << source;
        },
        kind, slicesHad);
  }
  // The `n`th connection given to `source` (a failure, thrown, when it has none).
  PictureDecoder::Connection& at(const QString& source, size_t n) { return *held[source].at(n); }
  // Gives back the oldest connection `source` still holds (a failure when it holds none).
  void releaseOldest(const QString& source) {
    auto& mine = held[source];
    for (auto& c : mine) {
      if (!c) continue;
      c.reset();
      return;
    }
    ADD_FAILURE() << source.toStdString() << " holds no connection to give back";
  }
  void clear() {
    held.clear();
    given.clear();
    told.clear();
  }
};

struct ImageFixture : ::testing::Test {
  hc::fakes::WebServicesFake fake;
  void SetUp() override {
    ImageCache::shared().clearMemory();
    ImageCache::shared().clearDisk();
  }
  QUrl url(const QString& path) const { return QUrl(fake.baseUrl() + path); }
};

}  // namespace

TEST_F(ImageFixture, LoadsThroughTheClientAndAnswersFromTheDiskCacheAfterwards) {
  fake.on("/a.png", picture(30, 20));
  ImageView view;
  view.resize(30, 20);
  const Image placeholder = Image::withColor(Qt::blue, QSizeF(5, 5));
  int done = 0;
  view.setImageWithURL(url("/a.png"), placeholder, 0,
                       [&](const QImage& img, const QString& e, const QUrl&) {
                         ++done;
                         EXPECT_TRUE(e.isEmpty());
                         EXPECT_EQ(img.size(), QSize(30, 20));
                       });
  EXPECT_EQ(view.image(), placeholder);
  ASSERT_TRUE(hc::test::waitUntil([&] { return done == 1; }));
  EXPECT_EQ(view.image().size(), QSizeF(30, 20));
  const QString key = ImageCache::keyForURL(url("/a.png"));
  EXPECT_TRUE(ImageCache::shared().diskImageExistsWithKey(key));

  // From disk, without asking the server again.
  ImageCache::shared().clearMemory();
  EXPECT_EQ(cachedImage(key).size(), QSize(30, 20));
  ImageView again;
  again.setImageWithURL(url("/a.png"));
  EXPECT_EQ(again.image().size(), QSizeF(30, 20));
  EXPECT_EQ(fake.count("/a.png"), 1);
}

TEST_F(ImageFixture, AFailedURLIsNotAskedAgainUnlessRetried) {
  fake.on("/missing.png", FakeAnswer::text("no", 404));
  QString error;
  ImageCache::shared().loadImage(url("/missing.png"), 0,
                                 [&](const QImage&, const QString& e, const QUrl&) { error = e; });
  ASSERT_TRUE(hc::test::waitUntil([&] { return !error.isEmpty(); }));
  EXPECT_TRUE(ImageCacheTestApi::isFailedURL(url("/missing.png")));
  error.clear();
  ImageCache::shared().loadImage(url("/missing.png"), 0,
                                 [&](const QImage&, const QString& e, const QUrl&) { error = e; });
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(fake.count("/missing.png"), 1);

  fake.on("/missing.png", picture(4, 4));
  QImage got;
  ImageCache::shared().loadImage(url("/missing.png"), ImageRetryFailed,
                                 [&](const QImage& i, const QString&, const QUrl&) { got = i; });
  ASSERT_TRUE(hc::test::waitUntil([&] { return !got.isNull(); }));
  EXPECT_FALSE(ImageCacheTestApi::isFailedURL(url("/missing.png")));
}

TEST_F(ImageFixture, ALateLoadIsDroppedWhenTheViewWantsAnotherURL) {
  fake.on("/slow.png", picture(40, 40).after(1000));
  fake.on("/fast.png", picture(10, 10));
  ImageView view;
  Button button;
  bool slowDone = false;
  view.setImageWithURL(url("/slow.png"), {}, 0,
                       [&](const QImage&, const QString&, const QUrl&) { slowDone = true; });
  setButtonImageWithURL(&button, url("/slow.png"));
  ASSERT_TRUE(fake.waitForCount("/slow.png", 1));
  view.setImageWithURL(url("/fast.png"));
  setButtonImageWithURL(&button, url("/fast.png"));
  ASSERT_TRUE(hc::test::waitUntil([&] { return !view.image().isNull(); }));
  ASSERT_TRUE(hc::test::waitUntil([&] { return !button.image().isNull(); }));
  drv::advance(1000);
  // The late picture is read off the main thread and handed back on it.
  ASSERT_TRUE(hc::test::waitUntil([] { return ImageCache::shared().downloadsInFlight() == 0; }));
  EXPECT_TRUE(ImageCache::shared().diskImageExistsWithKey(url("/slow.png").toString()));
  drv::processEvents();
  EXPECT_EQ(view.image().size(), QSizeF(10, 10));
  EXPECT_EQ(button.image().size(), QSizeF(10, 10));
  EXPECT_EQ(view.imageURL(), url("/fast.png"));
  EXPECT_FALSE(slowDone);
}

TEST_F(ImageFixture, FileURLsLoadLikeDownloads) {
  const QString path = hc::test::home() + "/pic.png";
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(png(7, 9));
  f.close();
  ImageView view;
  view.setImageWithURL(QUrl::fromLocalFile(path));
  EXPECT_TRUE(view.image().isNull());
  ASSERT_TRUE(hc::test::waitUntil([&] { return !view.image().isNull(); }));
  EXPECT_EQ(view.image().size(), QSizeF(7, 9));
}

// The memory cache keeps at most its budget: a picture larger than the budget is handed
// to its caller and not kept, and what the cache held stays.
TEST_F(ImageFixture, TheMemoryCacheKeepsNoPictureOverItsBudget) {
  auto& cache = ImageCache::shared();
  QImage small(10, 10, QImage::Format_ARGB32);
  small.fill(Qt::red);
  cache.storeImage(small, png(10, 10), "http://127.0.0.1/small.png");
  // 4200 × 4200 × 4 bytes is over the 64 MiB budget.
  QImage big(4200, 4200, QImage::Format_ARGB32);
  ASSERT_GT(big.sizeInBytes(), ImageCache::kMemoryBudgetBytes);
  big.fill(Qt::blue);
  cache.storeImage(big, "stored as it came", "http://127.0.0.1/big.png");
  EXPECT_TRUE(cache.imageFromMemoryCacheForKey("http://127.0.0.1/big.png").isNull());
  EXPECT_EQ(cache.imageFromMemoryCacheForKey("http://127.0.0.1/small.png").size(), QSize(10, 10));

  // Loaded (a GIF drawn on a screen of that size, within a raised pixel cap).
  platform::core::Settings::shared().override("images.maxPicturePixels", 20'000'000);
  const QString path = hc::test::home() + "/screen.gif";
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(hc::test::gifOnScreen({4200, 4200}));
  f.close();
  const QUrl url = QUrl::fromLocalFile(path);
  QImage got;
  cache.loadImage(url, 0, [&](const QImage& i, const QString&, const QUrl&) { got = i; });
  ASSERT_TRUE(hc::test::waitUntil([&] { return !got.isNull(); }));
  EXPECT_EQ(got.size(), QSize(4200, 4200));
  got = QImage();
  EXPECT_TRUE(cache.imageFromMemoryCacheForKey(ImageCache::keyForURL(url)).isNull());
  EXPECT_EQ(cache.imageFromMemoryCacheForKey("http://127.0.0.1/small.png").size(), QSize(10, 10));
}

// The source of a picture for fairness is whoever owns its host: every port and both
// schemes of a host, every name of one registrable domain (by the public suffix list),
// every address of one network are one source (a page naming 300 ports, 300 sub-hosts or
// 300 addresses of one network is one source, not 300).
TEST(PictureDecoder, ASourceIsTheDomainOrNetworkOfTheHost) {
  const struct {
    const char* url;
    const char* source;
  } cases[] = {
      {"http://127.0.0.1:8080/a.png", "127.0.0.0/24"},
      {"http://127.0.0.1:8081/b.png?x=1", "127.0.0.0/24"},
      {"http://127.0.0.41/b.png", "127.0.0.0/24"},
      {"http://127.0.1.2/b.png", "127.0.1.0/24"},
      {"http://[2001:db8:1:2:3::4]:8080/v6.png", "2001:db8:1:2::/64"},
      {"http://[2001:db8:1:3::4]/v6.png", "2001:db8:1:3::/64"},
      {"https://user@Pics.Example.COM:443/c.png", "example.com"},
      {"http://a.pics.example.com/d.png", "example.com"},
      {"http://example.com./e.png", "example.com"},
      {"http://shop.example.co.uk/f.png", "example.co.uk"},
      {"http://one.github.io/g.png", "one.github.io"},
      {"http://two.github.io/g.png", "two.github.io"},
      {"http://localhost:9/h.png", "localhost"},
      {"http://co.uk/i.png", "co.uk"},
      {"file:///tmp/x.png", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PictureDecoder::sourceOf(QUrl(QString::fromLatin1(c.url))), c.source) << c.url;
  }
}

// A crowd on many ports of one host and the real host: every port's pictures take turns
// as the one host they come from, so once the crowd has had its turn the real host's
// picture is read next, not behind every port's.
TEST(PictureDecoder, ACrowdOnManyPortsOfOneHostTakesTurnsAsOneHost) {
  std::vector<std::unique_ptr<hc::fakes::WebServicesFake>> ports;
  for (int i = 0; i < 8; ++i) {
    ports.push_back(std::make_unique<hc::fakes::WebServicesFake>());
    ports.back()->on("/crowd.png", picture(3, 3));
  }
  hc::fakes::WebServicesFake real;
  real.on("/real.png", picture(1, 1));
  auto& decoder = PictureDecoder::shared();
  hc::test::HeldPictureReads held;
  std::vector<std::unique_ptr<ImageView>> crowd;
  for (const auto& port : ports) {
    crowd.push_back(std::make_unique<ImageView>());
    crowd.back()->setImageWithURL(QUrl(port->baseUrl() + "/crowd.png"));
  }
  ASSERT_TRUE(hc::test::waitUntil([&] { return held.started() == 2 && decoder.inFlight() == 8; }));
  ImageView mine;
  mine.setImageWithURL(QUrl(QStringLiteral("http://localhost:%1/real.png").arg(real.port())));
  ASSERT_TRUE(hc::test::waitUntil([&] { return decoder.inFlight() == 9; }));
  held.release();
  ASSERT_TRUE(hc::test::waitUntil([&] {
    return !mine.image().isNull() &&
           std::all_of(crowd.begin(), crowd.end(), [](const auto& v) { return !v->image().isNull(); });
  }));
  // The two reads under way, then the real host's.
  EXPECT_EQ(held.sources().indexOf("localhost"), 2) << held.sources().join(", ").toStdString();
}

// Pictures at the pixel cap flood in from one source and a small one comes from another.
// The flood's source has as many connections as one source may; its bodies fill the bound
// and its next download's reading pauses there, holding only what it read. The small one's
// source holds nothing: its request goes out at once, its read is the first to go on as
// room frees, and it is read before the flood's bodies that still wait. Nothing is
// answered as turned away: every picture shows, and the bound is never passed.
TEST_F(ImageFixture, ASmallPictureIsNotHeldBehindAnotherSourcesFloodAndReadsPauseAtTheBound) {
  const QByteArray atCap = pictureAtTheCaps();
  const qint64 bound = boundWaitingBytesTo(5, atCap);
  fake.onPrefix("/flood/", [atCap](const hc::fakes::RecordedRequest&) {
    return FakeAnswer::text(atCap, 200, "image/png");
  });
  fake.on("/small.png", picture(1, 1));
  auto& decoder = PictureDecoder::shared();
  auto& cache = ImageCache::shared();
  hc::test::HeldPictureReads held;
  constexpr int kFlood = 12;
  const int perSource = PictureDecoder::connectionsPerSource();
  QStringList answered, failed;
  for (int i = 0; i < kFlood; ++i) {
    const QUrl u = url(QStringLiteral("/flood/%1.png").arg(i));
    cache.loadImage(
        u, 0,
        [&, u](const QImage& image, const QString& e, const QUrl&) {
          answered << u.path();
          if (image.isNull()) failed << e;
        },
        "flood");
  }
  // Five bodies in the bound (two read, held; three wait for their read), the connections
  // of the source's next downloads paused at the bound; the rest wait for a connection.
  ASSERT_TRUE(hc::test::waitUntil([&] {
    return held.started() == 2 && decoder.inFlight() == 5 && decoder.heldBytes() == bound;
  }));
  EXPECT_EQ(decoder.connectionsHeld(), perSource);
  EXPECT_EQ(decoder.asksWaiting(), kFlood - 5 - perSource);
  EXPECT_TRUE(answered.isEmpty());

  QImage smallPicture;
  cache.loadImage(
      url("/small.png"), 0,
      [&](const QImage& image, const QString&, const QUrl&) {
        answered << "/small.png";
        smallPicture = image;
      },
      "small");
  // Asked of its server at once; its bytes wait for room.
  ASSERT_TRUE(fake.waitForCount("/small.png", 1));
  EXPECT_LE(decoder.heldBytes(), bound);
  held.release();
  ASSERT_TRUE(hc::test::waitUntil([&] { return answered.size() == kFlood + 1; }));
  EXPECT_EQ(smallPicture.size(), QSize(1, 1));
  EXPECT_TRUE(failed.isEmpty()) << failed.join(", ").toStdString();
  // Read after at most the five bodies the bound held when it came.
  const QStringList sources = held.sources();
  EXPECT_EQ(sources.size(), kFlood + 1);
  EXPECT_LE(sources.indexOf("small"), 5);
  EXPECT_LE(decoder.peakHeldBytes(), bound);
  EXPECT_EQ(decoder.heldBytes(), 0);
}

// Bytes of a page's, handed in without a download, take the place of a downloaded body
// that waits for its read (its source over its share): that picture is not answered as
// turned away, but downloaded again, its bytes read as room frees, and shows.
TEST_F(ImageFixture, ABodyTurnedAwayForRoomIsAskedForAgainWhenRoomFrees) {
  const QByteArray atCap = pictureAtTheCaps();
  const qint64 bound = boundWaitingBytesTo(3, atCap);
  fake.onPrefix("/p/", [atCap](const hc::fakes::RecordedRequest&) {
    return FakeAnswer::text(atCap, 200, "image/png");
  });
  auto& decoder = PictureDecoder::shared();
  hc::test::HeldPictureReads held;
  std::vector<std::optional<QImage>> pictures(3);
  for (int i = 0; i < 3; ++i) {
    ImageCache::shared().loadImage(
        url(QStringLiteral("/p/%1.png").arg(i)), 0,
        [&, i](const QImage& image, const QString&, const QUrl&) { pictures[i] = image; }, "host");
  }
  ASSERT_TRUE(hc::test::waitUntil([&] { return held.started() == 2 && decoder.inFlight() == 3; }));
  std::optional<QImage> pagePicture;
  decoder.runWithBytes(
      {}, "page", atCap, [](const QByteArray& b) { return readPicture(b); },
      [&](const QImage& image) { pagePicture = image; }, {});
  // The third body gave way (answered in the cache, which asks for it again).
  ASSERT_TRUE(hc::test::waitUntil([&] { return decoder.inFlight() == 3; }));
  EXPECT_EQ(decoder.heldBytes(), bound);
  held.release();
  ASSERT_TRUE(hc::test::waitUntil([&] {
    return pagePicture && std::all_of(pictures.begin(), pictures.end(),
                                      [](const auto& p) { return p.has_value(); });
  }));
  EXPECT_FALSE(pagePicture->isNull());
  for (const auto& p : pictures) EXPECT_FALSE(p->isNull());
  EXPECT_EQ(fake.requests().size(), 4);
  EXPECT_LE(decoder.peakHeldBytes(), bound);
}

// A picture downloaded outside the cache (the user record's avatar, the TV's pictures)
// holds its bytes in the same bound as they arrive: while the cache's bodies fill it, it
// is asked of its server, but its reading waits; when room frees it reads on, and its body
// keeps the bytes until its read ends.
TEST_F(ImageFixture, ADownloadOutsideTheCacheReadsWithinTheSameBound) {
  const QByteArray atCap = pictureAtTheCaps();
  const qint64 bound = boundWaitingBytesTo(2, atCap);
  fake.onPrefix("/p/", [atCap](const hc::fakes::RecordedRequest&) {
    return FakeAnswer::text(atCap, 200, "image/png");
  });
  fake.on("/avatar.png", picture(3, 3));
  auto& decoder = PictureDecoder::shared();
  hc::test::HeldPictureReads held;
  int cached = 0;
  for (int i = 0; i < 2; ++i) {
    ImageCache::shared().loadImage(url(QStringLiteral("/p/%1.png").arg(i)), 0,
                                   [&](const QImage&, const QString&, const QUrl&) { ++cached; });
  }
  ASSERT_TRUE(held.waitStarted(2));
  // Held by the download's answer too: it may outlive a failed test.
  const auto avatar = std::make_shared<std::optional<QImage>>();
  platform::net::HttpRequest request;
  request.url = url("/avatar.png");
  downloadPicture(request, "avatar host",
                  [avatar](const platform::net::HttpResponse& response,
                           PictureDecoder::ConnectionPtr connection) {
                    PictureDecoder::shared().runWithBytes(
                        {}, std::move(connection), response.body,
                        [](const QByteArray& b) { return readPicture(b); },
                        [avatar](const QImage& image) { *avatar = image; }, {});
                  });
  ASSERT_TRUE(fake.waitForCount("/avatar.png", 1));
  ASSERT_TRUE(hc::test::waitUntil([&] { return decoder.readsPaused() == 1; }));
  hc::test::processEvents();
  EXPECT_FALSE(avatar->has_value());
  EXPECT_EQ(decoder.heldBytes(), bound);
  held.release();
  ASSERT_TRUE(hc::test::waitUntil([&] { return avatar->has_value() && cached == 2; }));
  EXPECT_EQ((*avatar)->size(), QSize(3, 3));
  EXPECT_LE(decoder.peakHeldBytes(), bound);
  ASSERT_TRUE(hc::test::waitUntil([&] { return decoder.heldBytes() == 0; }));
}

// Pictures reached through a redirect that announces an empty body: what counts is the
// bytes read, so the bound holds however the answers came; the reads past it wait, and
// every picture shows.
TEST_F(ImageFixture, AnswersBehindARedirectAreReadWithinTheBound) {
  const QByteArray atCap = pictureAtTheCaps();
  const qint64 bound = boundWaitingBytesTo(2, atCap);
  fake.onPrefix("/moved/", [this](const hc::fakes::RecordedRequest& request) {
    return FakeAnswer::text("", 302).withHeader(
        "Location", url("/p/" + request.path.section('/', -1)).toEncoded());
  });
  fake.onPrefix("/p/", [atCap](const hc::fakes::RecordedRequest&) {
    return FakeAnswer::text(atCap, 200, "image/png");
  });
  auto& decoder = PictureDecoder::shared();
  hc::test::HeldPictureReads held;
  int shown = 0;
  for (int i = 0; i < 6; ++i) {
    ImageCache::shared().loadImage(
        url(QStringLiteral("/moved/%1.png").arg(i)), 0,
        [&](const QImage& image, const QString&, const QUrl&) { shown += !image.isNull(); });
  }
  ASSERT_TRUE(held.waitStarted(2));
  const auto settled = everyByteCame(fake);
  ASSERT_TRUE(hc::test::waitUntil(settled));
  hc::test::processEvents();
  EXPECT_EQ(decoder.inFlight(), 2);
  EXPECT_EQ(decoder.heldBytes(), bound);
  held.release();
  ASSERT_TRUE(hc::test::waitUntil([&] { return shown == 6; }));
  EXPECT_LE(decoder.peakHeldBytes(), bound);
}

// Thirty sources ask for one picture each, as large as a picture may be; there are four
// connections and the bound holds four pictures; then another source's four pictures of
// the same size are asked for, and one of them is cancelled while it waits. The crowd
// waits for its turns (four downloads at once, never more bytes than the bound); the
// cancelled picture is never asked of its server; every other picture shows, none
// downloaded twice.
TEST_F(ImageFixture, ACrowdOfSourcesWaitsForItsTurnsAndEveryPictureStillWantedShows) {
  const QByteArray body = pictureAtTheCaps();
  const qint64 bound = boundWaitingBytesTo(4, body);
  platform::core::Settings::shared().override("images.maxConnections", 4);
  fake.onPrefix("/p/", [body](const hc::fakes::RecordedRequest&) {
    return FakeAnswer::text(body, 200, "image/png");
  });
  auto& cache = ImageCache::shared();
  auto& decoder = PictureDecoder::shared();
  struct Load {
    QUrl url;
    QString source;
    std::optional<QImage> picture;
    ImageCache::Token token = 0;
  };
  std::vector<Load> theirs, mine;
  for (int i = 0; i < 30; ++i) {
    theirs.push_back(
        {url(QStringLiteral("/p/crowd%1.png").arg(i)), QStringLiteral("host %1").arg(i)});
  }
  for (int i = 0; i < 4; ++i) mine.push_back({url(QStringLiteral("/p/mine%1.png").arg(i)), "mine"});
  const auto ask = [&cache](std::vector<Load>& loads) {
    for (Load& load : loads) {
      load.token = cache.loadImage(
          load.url, 0,
          [&load](const QImage& image, const QString&, const QUrl&) { load.picture = image; },
          load.source);
    }
  };
  const auto shown = [](const std::vector<Load>& loads) {
    return std::count_if(loads.begin(), loads.end(),
                         [](const Load& l) { return l.picture && !l.picture->isNull(); });
  };

  hc::test::HeldPictureReads held;
  ask(theirs);
  ASSERT_TRUE(hc::test::waitUntil([&] { return held.started() == 2 && decoder.inFlight() == 4; }));
  EXPECT_EQ(decoder.connectionsHeld(), 4);
  ask(mine);
  cache.cancel(mine[3].token);
  EXPECT_LE(decoder.heldBytes(), bound);
  held.release();
  ASSERT_TRUE(hc::test::waitUntil([&] { return shown(theirs) == 30 && shown(mine) == 3; }));
  EXPECT_LE(decoder.peakHeldBytes(), bound);
  EXPECT_FALSE(mine[3].picture.has_value());
  EXPECT_EQ(fake.count(mine[3].url.path()), 0);
  EXPECT_EQ(fake.requests().size(), 33);
  EXPECT_EQ(cache.downloadsInFlight(), 0);
}

// A slow host beside silent ones and the real host: the slow host's four pictures each
// announce the most a picture may take and then send a byte every 5 s, fifty hosts of one
// picture each send their headers and then nothing, and the real host's four small
// pictures and an avatar downloaded outside the cache are asked for last. What an answer
// announces holds nothing (the bound counts the bytes that came), and the connections are
// many: the slow and silent downloads hold one each (the slow ones until the rate floor
// ends them, the silent ones until the idle time-out, or a slice of theirs ended while a
// source with none waits), so the real host's pictures go out at once and show within a
// few seconds of the clock, not behind the crowd's whole time.
TEST_F(ImageFixture, SlowAndSilentHostsDoNotHoldTheRealHostsPicturesBack) {
  fake.onPrefix("/slow/", [](const hc::fakes::RecordedRequest&) {
    return FakeAnswer::trickled(ImageCache::maxDownloadBytes(), 5000);
  });
  fake.onPrefix("/silent/",
                [](const hc::fakes::RecordedRequest&) { return FakeAnswer::trickled(-1, 0); });
  // The real host is a server of its own, as it is out there.
  hc::fakes::WebServicesFake real;
  real.onPrefix("/real/", [](const hc::fakes::RecordedRequest&) { return picture(2, 2); });
  auto& cache = ImageCache::shared();
  auto& decoder = PictureDecoder::shared();
  const auto ignored = [](const QImage&, const QString&, const QUrl&) {};
  const auto slowCame = everyByteCame(fake);
  for (int i = 0; i < 4; ++i) {
    cache.loadImage(url(QStringLiteral("/slow/%1.png").arg(i)), 0, ignored, "slow.example");
  }
  // Their time counts from their sending and their headers: waited for before the clock
  // moves.
  ASSERT_TRUE(hc::test::waitUntil([&] { return fake.count("/slow/3.png") == 1 && slowCame(); }));
  for (int i = 0; i < 50; ++i) {
    cache.loadImage(url(QStringLiteral("/silent/%1.png").arg(i)), 0, ignored,
                    QStringLiteral("silent%1.example").arg(i));
  }
  // Held by the answers too: they may outlive a failed test.
  const auto shown = std::make_shared<int>(0);
  for (int i = 0; i < 4; ++i) {
    cache.loadImage(
        QUrl(real.baseUrl() + QStringLiteral("/real/%1.png").arg(i)), 0,
        [shown](const QImage& image, const QString&, const QUrl&) { *shown += !image.isNull(); },
        "real.example");
  }
  platform::net::HttpRequest avatar;
  avatar.url = QUrl(real.baseUrl() + "/real/avatar.png");
  const auto download =
      downloadPicture(avatar, "real.example",
                      [shown](const platform::net::HttpResponse& response,
                              PictureDecoder::ConnectionPtr connection) {
                        PictureDecoder::shared().runWithBytes(
                            {}, std::move(connection), response.body,
                            [](const QByteArray& b) { return readPicture(b); },
                            [shown](const QImage& image) { *shown += !image.isNull(); }, {});
                      });
  const auto askedOfTheRealHost = [&] {
    int n = real.count("/real/avatar.png");
    for (int i = 0; i < 4; ++i) n += real.count(QStringLiteral("/real/%1.png").arg(i));
    return n;
  };
  // Then the clock goes on in steps of 100 ms; after each, every request sent came, and
  // whatever the real host was asked for shows, before the next (the crowd's host, one
  // server here, keeps most of its requests in the client's queue for its six connections).
  const auto requestsCame = everyRequestCame({&fake, &real}, false);
  // The real host's requests go out at once, before the clock moves.
  ASSERT_TRUE(hc::test::waitUntil([&] { return askedOfTheRealHost() == 5; }));
  const qint64 elapsed =
      stepUntil([&] { return *shown == 5; }, 60'000,
                [&] { return requestsCame() && *shown == askedOfTheRealHost(); });
  EXPECT_EQ(*shown, 5);
  EXPECT_LE(elapsed, 3000);
  EXPECT_LE(decoder.peakHeldBytes(), PictureDecoder::bound());
}

// A download's pace counts from what its server could use: the rate floor from the
// body's first byte (a server slow to begin, or one that sends its headers at once and
// its body later, is left to the request's idle time-out), the deadline from when the
// request went out (not while it waited for one of its host's six connections), grown by
// the time its announced length, or what came when more, takes at the floor (a body
// without a length that keeps above the floor arrives too). Every picture of each row
// shows, asked of its server once.
TEST_F(ImageFixture, APicturesPaceCountsFromWhatItsServerCouldUse) {
  auto& settings = platform::core::Settings::shared();
  ASSERT_EQ(picturePace().minBytesPerSecond, 4096);
  const QByteArray slowBody = noisePng(100);
  const struct {
    const char* name;
    qint64 deadlineMs;
    int pictures;
    FakeAnswer answer;
    std::optional<FakeAnswer> last;  // the last picture's answer, when not `answer`
  } cases[] = {
      {"the first byte after 2.5 s", 30'000, 1, picture(2, 2).after(2500)},
      {"the first byte after 8 s", 30'000, 1, picture(2, 2).after(8000)},
      {"the headers at once, the body after 2.5 s", 30'000, 1, picture(2, 2).paced(1 << 20, 2500)},
      {"the headers at once, the body after 4 s", 30'000, 1, picture(2, 2).paced(1 << 20, 4000)},
      {"the headers at once, the body after 8 s", 30'000, 1, picture(2, 2).paced(1 << 20, 8000)},
      {"the headers at once, then 6 KB/s after 1.5 s", 30'000, 1,
       FakeAnswer::text(slowBody, 200, "image/png").paced(600, 100).bodyAfter(1500)},
      {"400 KB at 6 KB/s, past the deadline", 30'000, 1,
       FakeAnswer::text(noisePng(320), 200, "image/png").paced(600, 100)},
      {"253 KB at 6 KB/s without a length, past the deadline", 30'000, 1,
       FakeAnswer::text(noisePng(252), 200, "image/png").paced(600, 100).chunked()},
      {"five seconds at twice the floor, past a deadline of three", 3000, 1,
       FakeAnswer::text(noisePng(100), 200, "image/png").paced(800, 100)},
      {"twelve behind the host's six connections at twice the floor", 3000, 12,
       FakeAnswer::text(noisePng(72), 200, "image/png").paced(800, 100)},
      {"a small one behind the host's six connections, past a deadline of three", 3000, 7,
       FakeAnswer::text(slowBody, 200, "image/png").paced(500, 100), picture(2, 2)},
  };
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    settings.override("images.downloadDeadlineMs", c.deadlineMs);
    const QString prefix = QStringLiteral("/row%1/").arg(++row);
    const QString lastPath = prefix + QString::number(c.pictures - 1);
    fake.onPrefix(prefix, [answer = c.answer, last = c.last,
                           lastPath](const hc::fakes::RecordedRequest& request) {
      return last && request.path == lastPath ? *last : answer;
    });
    int shown = 0;
    QStringList errors;
    const auto settled = everyByteCame(fake);
    for (int i = 0; i < c.pictures; ++i) {
      ImageCache::shared().loadImage(url(prefix + QString::number(i)), 0,
                                     [&](const QImage& image, const QString& e, const QUrl&) {
                                       image.isNull() ? void(errors << e) : void(++shown);
                                     });
    }
    // The first requests (as many as the host's six connections take) reach the host
    // before the clock moves.
    const qsizetype before = fake.requests().size();
    ASSERT_TRUE(hc::test::waitUntil([&] {
      return fake.requests().size() - before == std::min(c.pictures, 6) && settled();
    }));
    // Bodies that came are read before the clock moves on.
    stepUntil([&] { return shown + errors.size() == c.pictures; }, 120'000,
              [&] { return settled() && PictureDecoder::shared().inFlight() == 0; });
    EXPECT_EQ(shown, c.pictures);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(", ").toStdString();
    for (int i = 0; i < c.pictures; ++i) EXPECT_EQ(fake.count(prefix + QString::number(i)), 1);
  }
}


// A picture ended for its pace (a slow link is no broken picture) is asked of its server
// again by the next load; ended so once more before it showed, it is remembered as a
// failure for a while.
TEST_F(ImageFixture, APictureEndedForItsPaceIsAskedAgainByTheNextLoad) {
  // A byte a second, without a length: under the floor.
  fake.on("/silent.png", FakeAnswer::trickled(-1, 1000));
  const auto load = [&] {
    // Counted from now: bytes the last connection was sent as it closed never come.
    const auto settled = everyByteCame(fake);
    std::optional<QString> error;
    ImageCache::shared().loadImage(url("/silent.png"), 0,
                                   [&](const QImage&, const QString& e, const QUrl&) { error = e; });
    const qsizetype before = fake.requests().size();
    EXPECT_TRUE(hc::test::waitUntil(
        [&] { return error.has_value() || (fake.requests().size() > before && settled()); }));
    // Once it ended, the byte its server sent as it closed never comes.
    stepUntil([&] { return error.has_value(); }, 10'000,
              [&] { return error.has_value() || settled(); });
    return error.value_or(QString());
  };
  EXPECT_EQ(load(), "The picture came too slowly.");
  EXPECT_EQ(fake.count("/silent.png"), 1);
  EXPECT_EQ(load(), "The picture came too slowly.");
  EXPECT_EQ(fake.count("/silent.png"), 2);
  EXPECT_EQ(load(), "failed before");
  EXPECT_EQ(fake.count("/silent.png"), 2);
}

// Hosts that keep above the floor hold every connection (four here): four sources, or one
// source's four pictures, each announcing the most a picture may take at more than twice
// the floor. The real host's four small pictures asked after them show within a few
// slices: a connection held past its slice while the real host has none is taken back for
// it (its download asks again), and the real host's next picture comes in its turn, one
// round of the sources waiting at most. New sources that keep asking after it, or the
// hosts asking one more picture each in turn, do not hold it back: it waited before them.
TEST_F(ImageFixture, HostsAboveTheFloorGiveTheirConnectionsBackInTurn) {
  platform::core::Settings::shared().override("images.maxConnections", 4);
  const QByteArray most(ImageCache::maxDownloadBytes(), 'x');
  hc::fakes::WebServicesFake real;
  real.onPrefix("/real/", [](const hc::fakes::RecordedRequest&) { return picture(2, 2); });
  auto& cache = ImageCache::shared();
  const struct {
    const char* name;
    bool oneSource;
    qint64 newcomerEveryMs;  // a new source asks for one picture this often (never when 0)
    int first = 4;        // the sources asked before the real host
    bool inTurn = false;  // the later pictures are asked of those sources in turn, not new ones
    qint64 withinMs = 3000;
  } cases[] = {{"four sources", false, 0},
               {"one source", true, 0},
               {"four sources, then two new sources a second", false, 500},
               {"four sources, then five new sources a second", false, 200},
               // Eleven sources over four connections: a round takes three slices.
               {"ten sources, then one more picture of them every 200 ms in turn", false, 200, 10,
                true, 4 * 3 * PictureDecoder::kDefaultConnectionSliceMs},
               // Twelve before it and the newcomers of a round after it, over four
               // connections: a round of at most four slices for each of its pictures.
               {"twelve sources before it, then one new source a second", false, 1000, 12, false,
                4 * 4 * PictureDecoder::kDefaultConnectionSliceMs}};
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ++row;
    fake.onPrefix("/slow/", [&most](const hc::fakes::RecordedRequest&) {
      return FakeAnswer::text(most, 200, "image/png").paced(1000, 100);
    });
    std::vector<ImageCache::Token> slow;
    auto& client = platform::net::HttpClient::shared();
    const int sent = client.requestsSent(), begun = client.answersBegun();
    const auto slowCame = [&client, sent, begun] {
      return client.requestsSent() - sent == 4 && client.answersBegun() - begun == 4;
    };
    int sources = 0;
    const auto askSlow = [&] {
      const int n = sources++;
      slow.push_back(cache.loadImage(
          url(QStringLiteral("/slow/%1-%2").arg(row).arg(n)), 0,
          [](const QImage&, const QString&, const QUrl&) {},
          c.oneSource ? QStringLiteral("slow.example")
                      : QStringLiteral("slow%1.example").arg(c.inTurn ? n % c.first : n)));
    };
    for (int i = 0; i < c.first; ++i) askSlow();
    ASSERT_TRUE(hc::test::waitUntil([&] { return slowCame(); }));
    int shown = 0;
    QStringList asked;
    for (int i = 0; i < 4; ++i) {
      asked << QStringLiteral("/real/%1-%2").arg(row).arg(i);
      cache.loadImage(
          QUrl(real.baseUrl() + asked.last()), 0,
          [&](const QImage& image, const QString&, const QUrl&) { shown += !image.isNull(); },
          "real.example");
    }
    // Settled when every request went out and came, and whatever the real host was asked
    // for shows.
    const auto requestsCame = everyRequestCame({&fake, &real});
    const auto settled = [&] {
      int askedOfReal = 0;
      for (const QString& path : asked) askedOfReal += real.count(path);
      return requestsCame() && shown == askedOfReal;
    };
    // The clock goes on in steps of 100 ms (a newcomer asking before a step when its time
    // has come); after each, every request went out and came, and whatever the real host
    // was asked for shows.
    qint64 elapsed = 0;
    while (shown < 4 && elapsed < 40'000) {
      if (c.newcomerEveryMs && elapsed % c.newcomerEveryMs == 0) askSlow();
      drv::advance(100);
      elapsed += 100;
      int turns = 0;
      ASSERT_TRUE(hc::test::waitUntil([&] { return ++turns > 2 && settled(); }));
    }
    EXPECT_EQ(shown, 4);
    EXPECT_LE(elapsed, c.withinMs);
    EXPECT_LE(PictureDecoder::shared().peakHeldBytes(), PictureDecoder::bound());
    for (const auto token : slow) cache.cancel(token);
    ASSERT_TRUE(hc::test::waitUntil([] {
      return PictureDecoder::shared().heldBytes() == 0 &&
             PictureDecoder::shared().asksWaiting() == 0 &&
             platform::net::HttpClient::shared().inFlight() == 0;
    }));
  }
}

// A download holding the one connection ends, and the picture of the same source waiting
// for it shows, when nobody wants it any more (its view was given another address), at its
// deadline (before the client's own time-out), or when its bytes come slower than the
// floor; not before.
TEST_F(ImageFixture, AConnectionHeldByADownloadIsFreedWhenItIsCancelledOrTooSlow) {
  const QByteArray atCap = pictureAtTheCaps();
  auto& settings = platform::core::Settings::shared();
  settings.override("images.maxConnections", 1);
  settings.override("images.downloadDeadlineMs", 10'000);
  settings.override("images.downloadRateWindowMs", 2000);
  const struct {
    const char* name;
    qint64 floor;     // bytes a second
    qint64 byteEvery; // ms between the slow body's bytes (none after its headers when 0)
    qint64 cancelAt;  // when the view is given another address (never when 0)
    qint64 freedAt;
  } cases[] = {
      {"cancelled", 0, 0, 1000, 1000},
      {"past its deadline", 0, 0, 0, 10'000},
      // The floor's first window counts from the body's first byte (at 1 s).
      {"under the floor", 4096, 1000, 0, 3000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    settings.override("images.downloadMinBytesPerSecond", c.floor);
    const QString slowPath = QStringLiteral("/slow-%1.png").arg(c.freedAt);
    const QString smallPath = QStringLiteral("/small-%1.png").arg(c.freedAt);
    fake.on(slowPath, FakeAnswer::trickled(atCap.size(), c.byteEvery));
    fake.on(smallPath, picture(1, 1));
    ImageView slow, waiting;
    const auto settled = everyByteCame(fake);
    slow.setImageWithURL(url(slowPath));
    ASSERT_TRUE(fake.waitForCount(slowPath, 1));
    // Its time counts from its sending and its headers: waited for before the clock moves.
    ASSERT_TRUE(hc::test::waitUntil(settled));
    waiting.setImageWithURL(url(smallPath));
    // In steps, each byte the slow host sends taken before the clock moves on (once it
    // ended and the waiting picture shows, the byte sent as it closed never comes).
    const auto never = [] { return false; };
    const auto settledOrShown = [&] { return !waiting.image().isNull() || settled(); };
    stepUntil(never, c.cancelAt ? c.cancelAt : c.freedAt - 500, settledOrShown);
    if (c.cancelAt) {
      slow.setImageWithURL(QUrl());
    } else {
      hc::test::processEvents();
      EXPECT_TRUE(waiting.image().isNull());
      stepUntil(never, 500, settledOrShown);
    }
    ASSERT_TRUE(hc::test::waitUntil([&] { return !waiting.image().isNull(); }));
    EXPECT_EQ(waiting.image().size(), QSizeF(1, 1));
  }
}

// Two sources share the one connection while the bound is full: each download's answer
// comes at once and its reading waits for room, until its slice ends and the other has the
// connection. The time its reading waits is this side's, not its server's silence: however
// many turns they take, neither ends as timed out, and both show once room frees.
TEST_F(ImageFixture, TimeAReadWaitsForRoomIsNoSilenceOfItsServer) {
  const QByteArray atCap = pictureAtTheCaps();
  boundWaitingBytesTo(1, atCap);
  platform::core::Settings::shared().override("images.maxConnections", 1);
  fake.on("/a.png", picture(2, 2));
  fake.on("/b.png", picture(3, 3));
  auto& decoder = PictureDecoder::shared();
  hc::test::HeldPictureReads held;
  bool pageRead = false;
  decoder.runWithBytes(
      {}, "page", atCap, [](const QByteArray& b) { return readPicture(b); },
      [&](const QImage&) { pageRead = true; }, {});
  ASSERT_TRUE(held.waitStarted(1));
  // Held by the answers too: they may outlive a failed test.
  const auto pictures = std::make_shared<QHash<QString, QImage>>();
  const auto errors = std::make_shared<QStringList>();
  std::vector<PictureDownloadPtr> downloads;
  for (const QString name : {"a", "b"}) {
    platform::net::HttpRequest request;
    request.url = url("/" + name + ".png");
    request.timeoutMs = 3000;
    downloads.push_back(downloadPicture(
        request, name + ".example",
        [pictures, errors, name](const platform::net::HttpResponse& response,
                                 PictureDecoder::ConnectionPtr connection) {
          if (response.failed()) {
            *errors << name + ": " + response.error->description;
            return;
          }
          PictureDecoder::shared().runWithBytes(
              {}, std::move(connection), response.body,
              [](const QByteArray& b) { return readPicture(b); },
              [pictures, name](const QImage& image) { (*pictures)[name] = image; }, {});
        }));
  }
  // Settled when the one connection's request came and its reading waits for room.
  const auto requestsCame = everyRequestCame({&fake});
  const auto waitsForRoom = [&] {
    return requestsCame() && decoder.connectionsHeld() == 1 && decoder.readsPaused() == 1;
  };
  ASSERT_TRUE(hc::test::waitUntil(waitsForRoom));
  const qint64 before = fake.requests().size();
  stepUntil([&] { return !errors->isEmpty(); }, 20'000, waitsForRoom);
  EXPECT_TRUE(errors->isEmpty()) << errors->join(", ").toStdString();
  // They took turns.
  EXPECT_GE(fake.requests().size() - before, 8);
  held.release();
  ASSERT_TRUE(
      hc::test::waitUntil([&] { return pageRead && pictures->size() + errors->size() == 2; }));
  EXPECT_TRUE(errors->isEmpty()) << errors->join(", ").toStdString();
  EXPECT_EQ(pictures->value("a").size(), QSize(2, 2));
  EXPECT_EQ(pictures->value("b").size(), QSize(3, 3));
}

// Sources take turns for connections in plain round robin, in the order they began
// waiting: one source holds the only connection, others ask, and each connection that
// frees goes to the first source in line, which goes to the back if it still waits. So
// every source waiting when one is given a connection has one before that one's next;
// a newcomer comes after the sources already waiting, not after every one's next; an ask
// again keeps its place at the head of its source's asks; a source at its own cap waits
// though a connection is free.
TEST(PictureDecoder, SourcesTakeTurnsForConnectionsInPlainRoundRobin) {
  auto& settings = platform::core::Settings::shared();
  const struct {
    const char* name;
    int connections, perSource;
    // Asks before the first release ("a", "a again"); then, after the release numbered
    // `laterAt`, the later asks.
    QStringList asks;
    int laterAt;
    QStringList later;
    QStringList given;  // the sources given a connection, in order, "x" first
    int releases;
  } cases[] = {
      {"each waiting source one before any one's next",
       1,
       6,
       {"x", "a", "a", "a", "b", "b", "b", "c", "c", "c"},
       0,
       {},
       {"x", "a", "b", "c", "a", "b", "c", "a", "b", "c"},
       9},
      {"a newcomer after the sources already waiting",
       1,
       6,
       {"x", "a", "a", "b", "b"},
       1,
       {"c", "c"},
       {"x", "a", "b", "a", "c", "b", "c"},
       6},
      {"an ask again at the head of its source's asks",
       1,
       6,
       {"x", "a", "b", "a again"},
       0,
       {},
       {"x", "a again", "b", "a"},
       3},
      {"a source at its own cap waits though one is free",
       4,
       2,
       {"a", "a", "a", "b"},
       0,
       {},
       {"a", "a", "b", "a"},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    settings.override("images.maxConnections", c.connections);
    settings.override("images.connectionsPerSource", c.perSource);
    Connections connections;
    QStringList labels;  // which ask each grant answered, "a again" told apart
    const auto ask = [&](const QString& what) {
      const bool again = what.endsWith(" again");
      const QString source = what.section(' ', 0, 0);
      connections.decoder.askConnection(
          {}, source,
          [&connections, &labels, source, what](PictureDecoder::ConnectionPtr connection) {
            connections.held[source].push_back(std::move(connection));
            labels << what;
          },
          again ? PictureDecoder::AskKind::Again : PictureDecoder::AskKind::First);
    };
    for (const QString& what : c.asks) ask(what);
    hc::test::processEvents();
    // Each release gives back the oldest connection of the source given one first.
    for (int release = 0; release < c.releases; ++release) {
      if (release == c.laterAt) {
        for (const QString& what : c.later) ask(what);
      }
      const qsizetype before = labels.size();
      connections.releaseOldest(labels.value(release).section(' ', 0, 0));
      hc::test::processEvents();
      if (labels.size() == before && release + 1 < c.releases) {
        ADD_FAILURE() << "release " << release << " gave no connection";
        break;
      }
    }
    QStringList given = labels;
    for (QString& g : given) g = g == "a again" ? g : g.section(' ', 0, 0);
    EXPECT_EQ(given.join(", ").toStdString(), c.given.join(", ").toStdString());
    connections.clear();
    hc::test::processEvents();
    EXPECT_EQ(connections.decoder.connectionsHeld(), 0);
    EXPECT_EQ(connections.decoder.asksWaiting(), 0);
  }
}

// A connection held past its slice while a source with none waits, every connection held,
// is taken back for it, one for each such source; not while nobody waits, nor for a source
// that holds one of its own (it waits its turn among its own), nor before the slice ends
// (doubled every fourth time its download was taken back for it).
TEST(PictureDecoder, AConnectionHeldPastItsSliceIsTakenBackForASourceWithNone) {
  auto& settings = platform::core::Settings::shared();
  settings.override("images.maxConnections", 2);
  const qint64 slice = PictureDecoder::connectionSliceMs();
  ASSERT_EQ(slice, 500);
  const struct {
    const char* name;
    int slicesHad;        // the holders' downloads' take-backs for their slice
    QStringList waiting;  // the sources asking once the two connections are held
    qint64 after;         // when the clock has moved this far
    QStringList told;     // what the holders were told
  } cases[] = {
      {"nobody waits", 0, {}, 3 * slice, {}},
      {"the holder's own next waits", 0, {"a"}, 3 * slice, {}},
      {"not before the slice ends", 0, {"b"}, slice - 1, {}},
      {"one for a source with none", 0, {"b"}, slice, {"a1 back: slice"}},
      {"one for each such source", 0, {"b", "c", "c"}, slice, {"a1 back: slice", "a2 back: slice"}},
      {"a slice doubled after four", 4, {"b"}, 2 * slice - 1, {}},
      {"a slice doubled, then ended", 4, {"b"}, 2 * slice, {"a1 back: slice"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Connections connections;
    connections.ask("a", PictureDecoder::AskKind::First, c.slicesHad);
    connections.ask("a", PictureDecoder::AskKind::First, c.slicesHad);
    hc::test::processEvents();
    ASSERT_EQ(connections.decoder.connectionsHeld(), 2);
    for (const QString& source : c.waiting) connections.ask(source);
    drv::advance(c.after);
    hc::test::processEvents();
    EXPECT_EQ(connections.told, c.told);
    // The holder gives back what it was told to: the waiting source has it.
    for (const QString& told : connections.told) connections.releaseOldest("a");
    hc::test::processEvents();
    EXPECT_EQ(connections.given.size(), 2 + connections.told.size());
    connections.clear();
    hc::test::processEvents();
    EXPECT_EQ(connections.decoder.asksWaiting(), 0);
  }
}

// Bytes are held as they are read, never before. At the bound reading pauses: the room a
// read frees goes to the paused read of the source holding the fewest bytes first; with no
// read under way to free room, a paused source within its fair part has the newest
// connection of the source over its part taken back for it, and when every download
// holding bytes is paused the newest connection of the source holding the most is.
TEST(PictureDecoder, ReadingPausesAtTheBoundForTheSourcesHoldingTheMost) {
  auto& settings = platform::core::Settings::shared();
  settings.override("images.maxWaitingBytes", PictureDecoder::kDefaultMaxWaitingBytes);
  const qint64 u = PictureDecoder::bound() / 8;
  const struct {
    const char* name;
    // Read in turn before: "<connection> <units>", a connection named by its source and
    // number ("a1"); "job c 4": a read of four units of c's, held under way.
    QStringList before;
    QStringList paused;  // reads that pause then, in order ("b1 3")
    bool endJobs;        // the reads under way end
    QStringList told;
  } cases[] = {
      {"a read's room to the source holding fewer",
       {"a1 3", "b1 1", "job c 4"},
       {"a1 2", "b1 3"},
       true,
       {"b1 reads on"}},
      {"a source within its part has the newest over it taken back",
       {"a1 3", "a2 3", "b1 2"},
       {"b1 1"},
       false,
       {"a2 back: bound", "b1 reads on"}},
      {"stalled: the newest of the source holding the most",
       {"a1 4", "a2 4"},
       {"a1 1", "a2 1"},
       false,
       {"a2 back: bound", "a1 reads on"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Connections connections;
    hc::test::HeldPictureReads reads;
    int jobsDone = 0;
    const auto connection = [&](const QString& name) -> PictureDecoder::Connection& {
      const QString source = name.left(1);
      const size_t n = name.mid(1).toUInt();
      for (size_t asked = connections.held[source].size(); asked < n; ++asked) {
        connections.ask(source);
      }
      hc::test::processEvents();
      return connections.at(source, n - 1);
    };
    for (const QString& step : c.before) {
      const QStringList parts = step.split(' ');
      if (parts[0] == "job") {
        connections.decoder.runWithBytes(
            {}, parts[1], QByteArray(parts[2].toInt() * u, 'x'),
            [](const QByteArray&) { return QImage(); }, [&](const QImage&) { ++jobsDone; }, {});
        ASSERT_TRUE(reads.waitStarted(1));
      } else {
        ASSERT_TRUE(connection(parts[0]).mayRead(parts[1].toInt() * u)) << step.toStdString();
      }
    }
    EXPECT_EQ(connections.decoder.heldBytes(), 8 * u);
    for (const QString& step : c.paused) {
      const QStringList parts = step.split(' ');
      EXPECT_FALSE(connection(parts[0]).mayRead(parts[1].toInt() * u)) << step.toStdString();
    }
    hc::test::processEvents();
    if (c.endJobs) {
      EXPECT_TRUE(connections.told.isEmpty());
      reads.release();
      ASSERT_TRUE(hc::test::waitUntil([&] { return jobsDone == 1; }));
      hc::test::processEvents();
    }
    EXPECT_EQ(connections.told, c.told);
    EXPECT_LE(connections.decoder.heldBytes(), PictureDecoder::bound());
    connections.clear();
    hc::test::processEvents();
    EXPECT_EQ(connections.decoder.heldBytes(), 0);
  }
}

// A download that failed, or bytes that are no picture, are remembered as failed for a
// while (a setting) and not fetched meanwhile; after it the address is fetched again.
TEST_F(ImageFixture, AFailureIsRememberedForAWhileOnly) {
  const qint64 forMs = ImageCache::retryFailedAfterMs();
  EXPECT_EQ(forMs, 120'000);
  const struct {
    const char* path;
    FakeAnswer answer;
  } cases[] = {
      {"/missing.png", FakeAnswer::text("no", 404)},
      {"/page.png", FakeAnswer::text("<html>a portal's page</html>", 200, "text/html")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    fake.on(c.path, c.answer);
    const auto load = [&] {
      std::optional<QString> error;
      ImageCache::shared().loadImage(
          url(c.path), 0, [&](const QImage&, const QString& e, const QUrl&) { error = e; });
      EXPECT_TRUE(hc::test::waitUntil([&] { return error.has_value(); }));
      return error.value_or(QString());
    };
    EXPECT_FALSE(load().isEmpty());
    EXPECT_EQ(fake.count(c.path), 1);
    drv::advance(forMs - 1000);
    EXPECT_EQ(load(), "failed before");
    EXPECT_EQ(fake.count(c.path), 1);
    drv::advance(1000);
    fake.on(c.path, picture(3, 3));
    EXPECT_TRUE(load().isEmpty());
    EXPECT_EQ(fake.count(c.path), 2);
    EXPECT_FALSE(ImageCacheTestApi::isFailedURL(url(c.path)));
  }
}

// Downloaded and disk-cached pictures are read off the main thread, which keeps turning
// meanwhile; the picture reaches its view on the main thread, and a view gone before the
// read ends gets nothing.
TEST_F(ImageFixture, PicturesAreReadOffTheMainThreadAndReachOnlyViewsStillThere) {
  fake.on("/kept.png", picture(30, 20));
  fake.on("/gone.png", picture(8, 8));
  hc::test::HeldPictureReads held;
  auto kept = std::make_unique<ImageView>();
  auto gone = std::make_unique<ImageView>();
  std::optional<bool> keptOnMain;
  int goneCalls = 0;
  kept->setImageWithURL(url("/kept.png"), {}, 0, [&](const QImage&, const QString&, const QUrl&) {
    keptOnMain = platform::core::isMainThread();
  });
  gone->setImageWithURL(url("/gone.png"), {}, 0,
                        [&](const QImage&, const QString&, const QUrl&) { ++goneCalls; });
  ASSERT_TRUE(held.waitStarted(1));
  // The main thread turns while a read is held: a timer on the clock fires.
  bool ticked = false;
  platform::core::afterDelay(10, [&] { ticked = true; });
  drv::advance(10);
  EXPECT_TRUE(ticked);
  EXPECT_TRUE(kept->image().isNull());
  gone.reset();
  held.release();
  ASSERT_TRUE(hc::test::waitUntil([&] { return !kept->image().isNull(); }));
  ASSERT_TRUE(hc::test::waitUntil([] { return PictureDecoder::shared().inFlight() == 0; }));
  EXPECT_EQ(keptOnMain, true);
  EXPECT_EQ(goneCalls, 0);
  EXPECT_EQ(held.started(), 2);

  // From the disk cache the same way.
  ImageCache::shared().clearMemory();
  ImageView again;
  again.setImageWithURL(url("/kept.png"));
  EXPECT_TRUE(again.image().isNull());
  ASSERT_TRUE(hc::test::waitUntil([&] { return !again.image().isNull(); }));
  EXPECT_EQ(again.image().size(), QSizeF(30, 20));
  EXPECT_EQ(held.started(), 3);
  EXPECT_FALSE(held.anyOnMain());
  EXPECT_EQ(fake.count("/kept.png"), 1);
}

// Each caches an image after checking that the other's is gone: whichever runs second
// shows that a test never sees another's cached images.
TEST(ImageCacheIsolation, FirstCachesAnImage) {
  auto& cache = platform::ui::ImageCache::shared();
  EXPECT_TRUE(cachedImage("http://127.0.0.1/isolation.png").isNull());
  QImage img(4, 4, QImage::Format_ARGB32);
  img.fill(Qt::red);
  cache.storeImage(img, QByteArray(), "http://127.0.0.1/isolation.png");
}

TEST(ImageCacheIsolation, SecondCachesAnImage) {
  auto& cache = platform::ui::ImageCache::shared();
  EXPECT_TRUE(cachedImage("http://127.0.0.1/isolation.png").isNull());
  QImage img(4, 4, QImage::Format_ARGB32);
  img.fill(Qt::blue);
  cache.storeImage(img, QByteArray(), "http://127.0.0.1/isolation.png");
}

// The expired entries' clean-up: files older than the maximum age at the clock's time go,
// younger ones stay, and a link goes as a link without its target.
TEST(ImageCache, CleanDiskRemovesOnlyExpiredEntries) {
  auto& cache = ImageCache::shared();
  const QString folder = cache.diskCachePath();
  QDir().mkpath(folder);
  const qint64 now = hc::test::clock().nowMs();
  const qint64 day = 24 * 3600 * 1000;
  EXPECT_EQ(ImageCache::maxCacheAgeMs(), 7 * day);
  struct Case {
    const char* name;
    qint64 ageMs;
    bool kept;
  };
  const Case cases[] = {{"fresh", 0, true}, {"six days", 6 * day, true},
                        {"seven days and a minute", 7 * day + 60000, false},
                        {"a month", 30 * day, false}};
  for (const Case& c : cases) {
    QFile f(folder + "/" + c.name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("png");
    f.flush();
    f.setFileTime(QDateTime::fromMSecsSinceEpoch(now - c.ageMs), QFileDevice::FileModificationTime);
  }
  // An old link to a file outside the cache.
  QDir().mkpath(hc::test::home() + "/Documents");
  const QString outside = hc::test::home() + "/Documents/outside.png";
  {
    QFile f(outside);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep");
  }
  ASSERT_TRUE(QFile::link(outside, folder + "/link"));
  const QByteArray link = (folder + "/link").toUtf8();
  const timespec times[2] = {{(now - 30 * day) / 1000, 0}, {(now - 30 * day) / 1000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, link.constData(), times, AT_SYMLINK_NOFOLLOW), 0);

  cache.cleanDisk();
  for (const Case& c : cases) EXPECT_EQ(QFile::exists(folder + "/" + c.name), c.kept) << c.name;
  EXPECT_FALSE(QFileInfo(folder + "/link").isSymLink());
  EXPECT_TRUE(QFile::exists(outside));
}

TEST(PictureReader, DecodesOnlyWithinTheByteAndPixelCaps) {
  const PictureLimits limits{1'000'000, 100'000};
  struct Case {
    const char* what;
    QByteArray bytes;
    QSize size;  // empty: refused
  } cases[] = {
      {"a picture within the caps", png(1000, 1000), {1000, 1000}},
      {"more pixels than the cap", png(1001, 1000), {}},
      {"a head announcing a huge picture", pngHeadOnly(60000, 60000), {}},
      {"a GIF within the cap", hc::test::gifOnScreen({1000, 1000}), {1000, 1000}},
      {"a GIF whose frame announces less than its screen, past the cap",
       hc::test::gifWithEmptyFrame({55, 18770}), {}},
      {"more bytes than the cap", png(10, 10) + QByteArray(100'000, '\0'), {}},
      {"no picture", "<html>not a picture</html>", {}},
      {"nothing", QByteArray(), {}},
  };
  for (const Case& c : cases) {
    const QImage image = readPicture(c.bytes, limits);
    if (c.size.isEmpty()) {
      EXPECT_TRUE(image.isNull()) << c.what;
    } else {
      EXPECT_EQ(image.size(), c.size) << c.what;
    }
  }
  // The settings' caps by default: about a screen's worth, so a GIF whose 44 bytes
  // announce a screen of 10000 × 10000 (400 MB once drawn) is refused from its header.
  const QByteArray hugeScreen = hc::test::gifOnScreen({10000, 10000});
  EXPECT_FALSE(readPictureSize(hugeScreen, PictureLimits::fromSettings()).isValid());
  EXPECT_TRUE(readPicture(hugeScreen).isNull());
  platform::core::Settings::shared().override("images.maxPicturePixels", 4);
  EXPECT_EQ(readPicture(png(2, 2)).size(), QSize(2, 2));
  EXPECT_TRUE(readPicture(png(3, 2)).isNull());
}

// A JPEG over the pixel cap is read scaled down by the decoder's own steps to the
// largest size within the cap (its header tells that size); one whose decoding would
// hold the whole picture's coefficients (progressive) is refused as the other formats
// are.
TEST(PictureReader, ReadsALargeJpegScaledWithinTheCap) {
  const PictureLimits limits{250'000, 1 << 20};
  struct Case {
    const char* what;
    QByteArray bytes;
    QSize within;
    QSize read;  // invalid: refused
  } cases[] = {
      {"within the cap: as it is", jpeg({500, 500}), {}, {500, 500}},
      {"four times the cap: half a side", jpeg({1000, 1000}), {}, {500, 500}},
      {"a wide one: five eighths", jpeg({1000, 600}), {}, {625, 375}},
      {"scaled, then within an area", jpeg({1000, 1000}), {100, 200}, {100, 200}},
      {"more than the cap at an eighth", jpegAnnouncing(jpeg({8, 8}), {4008, 4008}), {}, {}},
      {"progressive, over the cap", jpeg({1000, 1000}, true), {}, {}},
      {"progressive, within the cap", jpeg({500, 500}, true), {}, {500, 500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.within.isValid()) {
      EXPECT_EQ(readPictureSize(c.bytes, limits), c.read);
    }
    const QImage image = readPictureScaledWithin(c.bytes, limits, c.within);
    EXPECT_EQ(image.size(), c.read.isValid() ? c.read : QSize(0, 0));
    if (!image.isNull()) {
      EXPECT_NEAR(image.pixelColor(image.width() / 2, image.height() / 2).red(), 255, 8);
    }
  }
}

// A picture read for an area of known size keeps no more pixels than the area has; the
// header alone tells its size, and a picture whose header reads but whose data does not
// shows only when it is decoded.
TEST(PictureReader, ScalesDownToTheAreaAndReadsTheSizeFromTheHeaderAlone) {
  const PictureLimits limits{1'000'000, 100'000};
  struct Case {
    const char* what;
    QByteArray bytes;
    QSize within;
    QSize announced;  // invalid: refused
    QSize read;       // empty: not read
  } cases[] = {
      {"larger both ways", png(1000, 800), {100, 200}, {1000, 800}, {100, 200}},
      {"larger one way", png(300, 50), {100, 200}, {300, 50}, {100, 50}},
      {"smaller: not enlarged", png(40, 60), {100, 200}, {40, 60}, {40, 60}},
      {"no area: as it is", png(40, 60), {}, {40, 60}, {40, 60}},
      {"past the pixel cap", png(1001, 1000), {100, 100}, {}, {}},
      {"cut short in its picture data", pngCutShort(500, 500), {100, 100}, {500, 500}, {}},
      {"no picture", "<html>not a picture</html>", {100, 100}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(readPictureSize(c.bytes, limits), c.announced);
    const QImage image = readPictureScaledWithin(c.bytes, limits, c.within);
    if (c.read.isEmpty()) {
      EXPECT_TRUE(image.isNull());
    } else {
      EXPECT_EQ(image.size(), c.read);
      EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(Qt::red));
    }
  }
}

// A network picture past the pixel cap, or an SVG served as a PNG, is refused before it
// is drawn; a picture within the cap loads.
TEST_F(ImageFixture, AnOversizedOrVectorNetworkPictureIsRefusedBeforeItIsDecoded) {
  platform::core::Settings::shared().override("images.maxPicturePixels", 1'000'000);
  fake.on("/big.png", picture(1200, 1000));
  fake.on("/fine.png", picture(1000, 1000));
  fake.on("/drawing.png",
          FakeAnswer::text(hc::test::hostileSvg({1000, 1000}, 40), 200, "image/png"));
  for (const char* path : {"/big.png", "/fine.png", "/drawing.png"}) {
    SCOPED_TRACE(path);
    std::optional<QString> error;
    QImage got;
    ImageCache::shared().loadImage(url(path), 0,
                                   [&](const QImage& i, const QString& e, const QUrl&) {
                                     got = i;
                                     error = e;
                                   });
    ASSERT_TRUE(hc::test::waitUntil([&] { return error.has_value(); }));
    EXPECT_EQ(got.isNull(), QString(path) != "/fine.png");
  }
}

// A picture's byte cap holds as its bytes arrive: one announcing more ends at its headers,
// one sent without a length once its bytes pass the cap; the bound held no more than the
// cap and a byte of it meanwhile, and nothing was reserved for the rest.
TEST_F(ImageFixture, APictureOverItsCapEndsAsItsBytesArrive) {
  const QByteArray body = noisePng(400);  // about 640 KB
  const qint64 cap = 200 * 1024;
  platform::core::Settings::shared().override("images.maxPictureBytes", cap);
  const struct {
    const char* name;
    FakeAnswer answer;
    qint64 heldAtMost;
  } cases[] = {
      {"announced", FakeAnswer::text(body, 200, "image/png").paced(64 * 1024, 100), 0},
      {"chunked", FakeAnswer::text(body, 200, "image/png").paced(64 * 1024, 100).chunked(),
       cap + 1},
  };
  auto& decoder = PictureDecoder::shared();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = QStringLiteral("/over-%1.png").arg(c.name);
    fake.on(path, c.answer);
    decoder.resetPeakHeldBytes();
    const auto error = std::make_shared<std::optional<QString>>();
    const auto settled = everyByteCame(fake);
    ImageCache::shared().loadImage(
        url(path), 0, [error](const QImage&, const QString& e, const QUrl&) { *error = e; });
    ASSERT_TRUE(fake.waitForCount(path, 1));
    stepUntil([&] { return error->has_value(); }, 5000,
              [&] { return error->has_value() || settled(); });
    ASSERT_TRUE(error->has_value());
    EXPECT_EQ(error->value().toStdString(), "The resource exceeds the maximum size.");
    EXPECT_LE(decoder.peakHeldBytes(), c.heldAtMost);
    EXPECT_LT(fake.bodyBytesWritten(), body.size());
    EXPECT_EQ(decoder.heldBytes(), 0);
  }
}

// Pictures from outside are read only as the raster formats the app meets. An SVG, however
// it is named, is refused before anything is drawn (a small file announcing a large
// picture of many translucent shapes held the reader for seconds and hundreds of
// megabytes); the app's own SVG artwork still loads by name.
TEST(PictureReader, ReadsEachRasterFormatAndRefusesSvg) {
  using hc::test::encodedPicture;
  const PictureLimits limits{100'000'000, 1 << 20};
  const QSize size(6, 4);
  const QByteArray svg = hc::test::hostileSvg({2000, 2000}, 40);
  struct Case {
    const char* what;
    QByteArray bytes;
    QSize read;  // invalid: refused
  } cases[] = {
      {"PNG", encodedPicture(size, Qt::red, "PNG"), size},
      {"JPEG", encodedPicture(size, Qt::red, "JPEG"), size},
      {"WebP", encodedPicture(size, Qt::red, "WEBP"), size},
      {"BMP", encodedPicture(size, Qt::red, "BMP"), size},
      {"GIF", hc::test::redPixelGif(), {1, 1}},
      {"an SVG announcing a large picture", svg, {}},
      {"the SVG after blank lines", "\n \t\n" + svg, {}},
      {"the SVG without its XML line", svg.mid(svg.indexOf("<svg")), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(readPictureSize(c.bytes, limits), c.read);
    const QImage image = readPicture(c.bytes, limits);
    EXPECT_EQ(image.size(), c.read.isValid() ? c.read : QSize(0, 0));
    if (!image.isNull()) {
      EXPECT_NEAR(image.pixelColor(0, 0).red(), 255, 8);
      EXPECT_LT(image.pixelColor(0, 0).green(), 8);
    }
    EXPECT_EQ(readPictureScaledWithin(c.bytes, limits, {3, 2}).isNull(), !c.read.isValid());
  }
  // A file's name says nothing: the SVG under a picture's name is refused too.
  const QString named = hc::test::home() + "/banner.png";
  QFile f(named);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(svg);
  f.close();
  EXPECT_TRUE(readPictureFile(named).isNull());
  // The app's own artwork keeps its SVG pictures.
  const Image ok = Image::named("OK");
  EXPECT_FALSE(ImageTestApi::isPlaceholder(ok));
  EXPECT_FALSE(ok.size().isEmpty());
}
