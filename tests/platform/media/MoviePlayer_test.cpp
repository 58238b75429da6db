// The full-screen movie player, clock-driven as in every test: why it reports the end
// (the movie over, a file it cannot read, each way the user closes it) and the input that
// must leave it on show; with a stand-in backend, what it and the queue player give the
// backend to open.

#include "platform/media/QueuePlayer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTest>
#include <functional>

#include <sys/stat.h>

#include "../ui/UiTestSupport.h"
#include "TestSupport.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Plugins.h"
#include "platform/core/Settings.h"
#include "platform/media/MultimediaBackend.h"

using platform::media::MoviePlayer;
namespace drv = platform::ui::testing;

namespace {

using Reason = MoviePlayer::FinishReason;

// A movie of `seconds` that FFmpeg reads (made by ffmpeg from its test source).
QString makeMovie(double seconds) {
  const QString path = QDir(platform::core::paths::home()).filePath("movie.mp4");
  QProcess ffmpeg;
  ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=5",
                          "-t", QString::number(seconds), "-c:v", "mpeg4", path});
  EXPECT_TRUE(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0)
      << ffmpeg.readAllStandardError().toStdString();
  return path;
}

// The player's view over a shown window, as the video list places it.
struct Shown {
  std::unique_ptr<platform::ui::Window> window = hc::test::shownWindow();
  MoviePlayer* player;
  std::vector<Reason> reasons;
  explicit Shown(const QString& file) : player(new MoviePlayer(QUrl::fromLocalFile(file))) {
    QWidget* v = player->view();
    v->setParent(window.get());
    v->setGeometry(window->rect());
    v->show();
    v->raise();
    QObject::connect(player, &MoviePlayer::playbackDidFinish,
                     [this](Reason r) { reasons.push_back(r); });
    player->play();
    drv::processEvents();
  }
  ~Shown() { delete player; }
  QWidget* view() const { return player->view(); }
};

// A regular file at `name` in the test's home (what the stand-in backend makes of its
// bytes is up to the test).
QString regularFile(const QString& name) {
  const QString path = QDir(platform::core::paths::home()).filePath(name);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("whatever the backend makes of it");
  return path;
}

// Stands in for the multimedia plugin: its players neither end nor fail by themselves, and
// their position is what the test sets.
class SilentBackend : public QObject, public platform::media::MultimediaBackend {
  Q_OBJECT
  Q_INTERFACES(platform::media::MultimediaBackend)

 public:
  SilentBackend() : replaced_(platform::core::Plugins::shared().install(kPlugin, this)) {}
  ~SilentBackend() override { platform::core::Plugins::shared().install(kPlugin, replaced_); }

  qint64 positionMs = 0;
  // What the players were given to open, in order.
  std::vector<QUrl> sources;

  bool hasAudioOutput() override { return false; }
  std::optional<platform::media::DeviceCapabilities> defaultAudioOutput() override { return {}; }
  bool audioOutputTakes(const platform::media::DeviceFormat&) override { return false; }
  std::unique_ptr<platform::media::AudioStream> playAudio(const platform::media::DeviceFormat&,
                                                          QIODevice*, int) override {
    return nullptr;
  }
  bool hasAudioInput() override { return false; }
  std::unique_ptr<platform::media::AudioStream> recordAudio(
      int, int, std::function<void(const QByteArray&)>) override {
    return nullptr;
  }
  std::unique_ptr<platform::media::MediaPlayback> createPlayback(QWidget** videoView) override {
    if (videoView) *videoView = new QWidget;
    return std::make_unique<Playback>(*this);
  }
  std::unique_ptr<platform::media::CameraStream> openDefaultCamera(
      std::function<void(const QImage&)>) override {
    return nullptr;
  }

 private:
  static constexpr const char* kPlugin = "hc_multimedia";
  struct Playback : platform::media::MediaPlayback {
    explicit Playback(SilentBackend& b) : backend(b) {}
    void setSource(const QUrl& url) override { backend.sources.push_back(url); }
    void play() override {}
    void pause() override {}
    void stop() override {}
    qint64 positionMs() const override { return backend.positionMs; }
    void setHandlers(std::function<void()>, std::function<void(const QString&)>) override {}
    SilentBackend& backend;
  };
  QObject* replaced_;
};

}  // namespace

// A movie the backend neither starts nor fails (its stream stalled while it loaded, its
// error lost) is given up after its time, once, as one that cannot be played; a movie
// whose position moved on plays on.
TEST(MoviePlayer, AMovieTheBackendNeverStartsIsGivenUpAfterItsTime) {
  auto& settings = platform::core::Settings::shared();
  settings.override("media.clockPlayers", false);
  const qint64 bound = 30000;
  ASSERT_EQ(settings.integer("media.movieStartMs", bound), bound);
  SilentBackend backend;
  const struct {
    const char* name;
    qint64 position;
    std::vector<Reason> reported;
  } cases[] = {
      {"never started", 0, {Reason::PlaybackError}},
      {"playing", 400, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    backend.positionMs = 0;
    Shown shown(regularFile("movie.mp4"));
    drv::advance(bound - 100);
    backend.positionMs = c.position;
    EXPECT_TRUE(shown.reasons.empty());
    drv::advance(200);
    EXPECT_EQ(shown.reasons, c.reported);
    EXPECT_EQ(shown.player->isPlaying(), c.reported.empty());
    EXPECT_EQ(shown.player->errorString().isEmpty(), c.reported.empty());
    drv::advance(5 * bound);
    EXPECT_EQ(shown.reasons, c.reported);
  }
}

// The backend opens what it is given on the UI thread, and a named pipe without a writer
// holds that open for ever: neither the start bound, the close key nor Escape could act.
// Anything but a regular file (after links) is never given to it; it ends, once and after
// the call, as a movie that cannot be played.
TEST(MoviePlayer, OnlyARegularFileIsGivenToTheBackend) {
  platform::core::Settings::shared().override("media.clockPlayers", false);
  SilentBackend backend;
  const QDir home(platform::core::paths::home());
  regularFile("movie.mp4");
  ASSERT_EQ(::mkfifo(QFile::encodeName(home.filePath("pipe.mp4")).constData(), 0600), 0);
  ASSERT_TRUE(home.mkpath("folder.mp4"));
  ASSERT_TRUE(QFile::link(home.filePath("pipe.mp4"), home.filePath("link.mp4")));
  ASSERT_TRUE(QFile::link("/dev/null", home.filePath("device.mp4")));
  const struct {
    const char* name;
    bool given;
  } cases[] = {
      {"movie.mp4", true},  {"pipe.mp4", false},   {"folder.mp4", false},
      {"link.mp4", false},  {"device.mp4", false}, {"gone.mp4", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    backend.sources.clear();
    const QUrl url = QUrl::fromLocalFile(home.filePath(c.name));
    Shown shown(url.toLocalFile());
    EXPECT_EQ(backend.sources, c.given ? std::vector<QUrl>{url} : std::vector<QUrl>{});
    EXPECT_TRUE(shown.reasons.empty());
    drv::advance(0);
    EXPECT_EQ(shown.reasons,
              c.given ? std::vector<Reason>{} : std::vector<Reason>{Reason::PlaybackError});
    EXPECT_EQ(shown.player->isPlaying(), c.given);
    EXPECT_EQ(shown.player->errorString().isEmpty(), c.given);
    drv::advance(60000);
    EXPECT_LE(shown.reasons.size(), 1u);
  }
}

// The music list's player is held the same way by a song that is a named pipe: it never
// gives one to the backend, and stops on it as on a song it cannot play.
TEST(QueuePlayer, OnlyARegularFileIsGivenToTheBackend) {
  platform::core::Settings::shared().override("media.clockPlayers", false);
  SilentBackend backend;
  const QDir home(platform::core::paths::home());
  const QString song = regularFile("song.mp3");
  ASSERT_EQ(::mkfifo(QFile::encodeName(home.filePath("pipe.mp3")).constData(), 0600), 0);
  for (const QString& file : {song, home.filePath("pipe.mp3")}) {
    SCOPED_TRACE(file.toStdString());
    const bool regular = file == song;
    backend.sources.clear();
    platform::media::QueuePlayer player;
    std::vector<quint64> failed;
    QObject::connect(&player, &platform::media::QueuePlayer::playbackFailed,
                     [&](quint64 id, const QString&) { failed.push_back(id); });
    auto item = std::make_shared<platform::kits::MediaItem>();
    item->assetURL = QUrl::fromLocalFile(file);
    item->persistentID = 7;
    player.setQueueWithItems({item});
    player.play();
    drv::advance(0);
    EXPECT_EQ(backend.sources, std::vector<QUrl>{regular ? item->assetURL : QUrl()});
    EXPECT_EQ(failed, regular ? std::vector<quint64>{} : std::vector<quint64>{7});
    EXPECT_EQ(player.playbackState() == platform::media::QueuePlayer::State::Playing, regular);
  }
}

TEST(MoviePlayer, EveryWayOutIsReportedWithItsReasonAndADragInsideIsNot) {
  const QString movie = makeMovie(20);
  struct Case {
    const char* name;
    std::function<void(Shown&)> act;
    std::vector<Reason> reported;
  };
  const int w = 375, h = 667;
  const std::vector<Case> cases{
      {"close key", [](Shown&) { EXPECT_TRUE(drv::tap("moviePlayerClose")); }, {Reason::UserExited}},
      {"Escape", [](Shown& s) { QTest::keyClick(s.window.get(), Qt::Key_Escape); },
       {Reason::UserExited}},
      {"swipe from the left edge",
       [&](Shown& s) { drv::drag(s.view(), {3, h / 2}, {w * 2 / 3, h / 2 + 10}); },
       {Reason::UserExited}},
      {"a drag from the middle", [&](Shown& s) { drv::drag(s.view(), {w / 3, h / 2}, {w - 10, h / 2}); },
       {}},
      {"a short move from the edge", [&](Shown& s) { drv::drag(s.view(), {3, h / 2}, {40, h / 2}); },
       {}},
      {"a tap on the movie", [&](Shown& s) { drv::tap(s.view(), {w / 2, h / 2}); }, {}},
      {"the movie's end", [](Shown&) { drv::advance(20000); }, {Reason::PlaybackEnded}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shown shown(movie);
    ASSERT_TRUE(drv::find("moviePlayerClose"));
    c.act(shown);
    EXPECT_EQ(shown.reasons, c.reported);
    EXPECT_EQ(shown.player->isPlaying(), c.reported.empty());
  }
}

TEST(MoviePlayer, AFileItCannotReadEndsPlaybackAsAnError) {
  const QString gone = QDir(platform::core::paths::home()).filePath("gone.mp4");
  Shown shown(gone);
  EXPECT_TRUE(shown.reasons.empty());  // reported after the call, as a player's own report
  drv::advance(0);
  EXPECT_EQ(shown.reasons, std::vector<Reason>{Reason::PlaybackError});
  EXPECT_FALSE(shown.player->errorString().isEmpty());
  drv::advance(60000);
  EXPECT_EQ(shown.reasons.size(), 1u);
}

#include "MoviePlayer_test.moc"
