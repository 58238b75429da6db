#pragma once
// Local media as a user meets it: media files made by ffmpeg (or Qt for photos) in the
// test's folders, the media server on a free loopback port, the TV fake at 127.0.0.2
// connected through ZEVDevConnect and fetching what is pushed, the screens in a window
// driven through the UI test driver on the virtual clock. ffprobe reads back what the
// exports wrote.

#include <QDir>
#include <QImage>
#include <QProcess>
#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../platform/ui/UiTestSupport.h"
#include "MediaServerFixture.h"
#include "TvFake.h"
#include "ZEVCurState.h"
#include "ZEVDevConnect.h"
#include "ZEVUdpSocket.h"
#include "platform/core/AppPaths.h"
#include "platform/net/NetworkFacts.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Navigation.h"
#include "ui/TestDriver.h"

namespace localmedia {

namespace drv = platform::ui::testing;
using hc::test::TvFake;
using hc::test::waitUntil;

inline ZEVCurState& state() { return ZEVCurState::sharedManager(); }

inline QString homePath(const QString& rel) { return QDir(hc::test::home()).filePath(rel); }

// Runs a tool to its end; answers its standard output, or a null array on failure.
inline QByteArray run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  const bool ended = p.waitForStarted() &&
                     waitUntil([&] { return p.state() == QProcess::NotRunning; },
                               hc::test::kProgramGuardMs);
  if (!ended || p.exitCode() != 0) {
    p.kill();
    p.waitForFinished();
    ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
    return {};
  }
  return p.readAllStandardOutput();
}

// ffmpeg from lavfi sources: `inputs` then `outputArgs`, into `path` (folders made).
inline void ffmpeg(const QString& path, const QStringList& inputs, const QStringList& outputArgs) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  run("ffmpeg", QStringList{"-v", "error", "-y"} + inputs + outputArgs + QStringList{path});
}

inline void makeMovie(const QString& path, double seconds = 2, const QString& size = "160x120") {
  ffmpeg(path,
         {"-f", "lavfi", "-i", "testsrc=size=" + size + ":rate=10", "-f", "lavfi", "-i",
          "sine=frequency=440:sample_rate=22050"},
         {"-t", QString::number(seconds), "-c:v", "mpeg4", "-c:a", "aac", "-shortest"});
}

inline void makeSong(const QString& path, double seconds, const QString& title,
                     const QString& artist) {
  ffmpeg(path, {"-f", "lavfi", "-i", "sine=frequency=330:sample_rate=22050"},
         {"-t", QString::number(seconds), "-c:a", "libmp3lame", "-metadata", "title=" + title,
          "-metadata", "artist=" + artist});
}

inline void makeWav(const QString& path, double seconds) {
  ffmpeg(path, {"-f", "lavfi", "-i", "sine=frequency=550:sample_rate=22050"},
         {"-t", QString::number(seconds), "-c:a", "pcm_s16le"});
}

// A photo of that pixel size (a flat colour with a mark, PNG).
inline QString makePhoto(const QString& album, const QString& name, QSize size,
                         QColor colour = QColor(40, 120, 200)) {
  const QString dir = homePath("Photos/" + album);
  QDir().mkpath(dir);
  QImage img(size, QImage::Format_RGB32);
  img.fill(colour);
  for (int y = 0; y < std::min(size.height(), 40); ++y)
    for (int x = 0; x < std::min(size.width(), 40); ++x) img.setPixel(x, y, qRgb(255, 255, 255));
  const QString path = QDir(dir).filePath(name);
  img.save(path, "PNG");
  return path;
}

inline QString majorBrand(const QString& path) {
  return QString::fromUtf8(
             run("ffprobe", {"-v", "error", "-show_entries", "format_tags=major_brand", "-of",
                             "default=nw=1:nk=1", path}))
      .trimmed();
}

inline QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QString served(const QString& name) {
  return QDir(ZEVUnityClass::getServerPath()).filePath(name);
}

// The pushes a fake got: the JSON play commands' parameter objects, in order.
inline std::vector<QJsonObject> plays(const TvFake& fake) {
  std::vector<QJsonObject> out;
  for (const auto& d : fake.withCmd("ZEV_COMMAND_PLAYER_PLAY"))
    if (d.paramObject) out.push_back(*d.paramObject);
  return out;
}

// A named pipe at `path` that nobody writes to, watched from a thread of its own: whoever
// opens it for reading would wait there for ever, so the watch lets them go (it opens and
// closes the writing end: the reader finds the pipe empty) and remembers that someone
// opened it. A test fails on `opened()` rather than hangs. Removed when it goes (if it
// is still there).
class WatchedPipe {
 public:
  explicit WatchedPipe(const QString& path) : path_(QFile::encodeName(path)) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    EXPECT_EQ(::mkfifo(path_.constData(), 0600), 0) << path.toStdString();
    watch_ = std::thread([this] {
      while (!stop_) {
        // Succeeds only while a reader has the pipe open (or waits to).
        const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
          struct stat st {};
          if (::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode)) opened_ = true;
          ::close(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
  }
  ~WatchedPipe() {
    stop_ = true;
    watch_.join();
    struct stat st {};
    if (::lstat(path_.constData(), &st) == 0 && S_ISFIFO(st.st_mode)) ::unlink(path_.constData());
  }
  WatchedPipe(const WatchedPipe&) = delete;
  WatchedPipe& operator=(const WatchedPipe&) = delete;
  bool opened() const { return opened_; }

 private:
  QByteArray path_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> opened_{false};
  std::thread watch_;
};

// Lets loopback datagrams and posted work through.
inline void settle() {
  for (int i = 0; i < 5; ++i) hc::test::processEvents();
}

class LocalMediaTest : public mediatest::MediaServerTest {
 protected:
  void SetUp() override {
    mediatest::MediaServerTest::SetUp();
    platform::net::NetworkFacts::shared().simulate(
        {platform::net::Ipv4Entry{"127.0.0.1", "255.0.0.0"}, QString("HomeNet")});
    platform::net::Reachability::shared().simulate(platform::net::Reachability::Status::ViaWiFi);
  }

  // Connects the phone to a new-dialect TV fake of that device type that fetches pushes.
  void connectTv(int deviceType = 3) {
    fake.setFetchPushedMedia(true);
    ASSERT_TRUE(fake.start());
    auto device = std::make_shared<ZEVDevModel>();
    device->setM_spName("Living room");
    device->setM_spIp(fake.host());
    device->setM_spType(deviceType);
    device->setM_isNewDEService(true);
    connect_ = std::make_unique<ZEVDevConnect>();
    connect_->zevConnectDev(device);
    ASSERT_TRUE(waitUntil([] { return state().m_isConnected(); }));
    state().setM_deviceType(deviceType);
  }

  // A window with a root page in its stack; `vc` pushed onto it.
  template <typename VC>
  VC* open(VC* vc, const QString& profile = "375x667") {
    window = hc::test::shownWindow(profile);
    root = new platform::ui::ViewController;
    nav = new platform::ui::NavigationController(root);
    window->setRootViewController(nav);
    drv::processEvents();
    nav->pushViewController(vc, false);
    drv::advance(400);
    drv::processEvents();
    return vc;
  }

  bool presentsSearch() const {
    auto* presented = nav ? nav->presentedViewController() : nullptr;
    auto* stack = qobject_cast<platform::ui::NavigationController*>(presented);
    return stack && stack->topViewController() &&
           QString(stack->topViewController()->metaObject()->className()) == "HMRoqSearchVC";
  }

  TvFake fake{TvFake::Dialect::New, "127.0.0.2"};
  std::unique_ptr<ZEVDevConnect> connect_;
  std::unique_ptr<platform::ui::Window> window;
  platform::ui::ViewController* root = nullptr;
  platform::ui::NavigationController* nav = nullptr;
};

}  // namespace localmedia
