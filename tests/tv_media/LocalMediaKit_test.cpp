// The media kit under the local media pages, on files ffmpeg makes: the device library
// (songs and movies from the settings' folders, regular files only), the exporter (remux
// or transcode into MPEG-4 or QuickTime, cancel), the frame grabber, the photo library's
// videos, sizes and refusal, the clock-driven queue player, and the library's texts and
// counts.

#include <QLocalServer>

#include "HMLocalMediaHandler.h"
#include "LocalMediaFixture.h"
#include "ZEVAssetItem.h"
#include "ZEVLocalLibrary.h"
#include "platform/media/DeviceMediaLibrary.h"
#include "platform/media/FrameGrabber.h"
#include "platform/media/MediaExporter.h"
#include "platform/media/MediaProbe.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/media/QueuePlayer.h"

using namespace localmedia;
namespace media = platform::media;

// Each table pairs an input with its exact text and sits on both sides of every format change it
// covers; the streamed input names the pair that broke.
TEST(LocalMediaTexts, DurationAndSizeTexts) {
  // The hour field appears from 3600 s on: 3599 s is 59 min 59 s, still two fields, and one second
  // more gives three.
  const std::vector<std::pair<qint64, QString>> durations{{0, "00:00"},       {59, "00:59"},
                                                          {60, "01:00"},      {3599, "59:59"},
                                                          {3600, "01:00:00"}, {36000, "10:00:00"}};
  for (const auto& [s, text] : durations) EXPECT_EQ(ZEVLocalLibrary::dateToString(s), text) << s;
  const double mb = 1024.0 * 1024.0;
  // The step to GB lies above 1024 MB, not at it: 1024 MB keeps its unit and one decimal, while
  // 1025 / 1024 = 1.00098 shows as "1.00 GB", with two decimals.
  const std::vector<std::pair<double, QString>> sizes{
      {0, "0.0 MB"}, {1.5 * mb, "1.5 MB"}, {1024 * mb, "1024.0 MB"}, {1025 * mb, "1.00 GB"}};
  for (const auto& [b, text] : sizes) EXPECT_EQ(ZEVLocalLibrary::sizeText(b), text) << b;
}

TEST(DeviceMediaLibrary, SongsAndMoviesFromTheFoldersWithStableIds) {
  // The song expected second is made first, so the order checked below cannot be that of creation.
  // File names and titles sort alike here (a.wav before b.mp3, "a" before "Blue"), so either could
  // be the key.
  makeSong(homePath("Media/Music/b.mp3"), 3, "Blue", "Band");
  makeWav(homePath("Media/Music/a.wav"), 2);
  makeMovie(homePath("Media/Movies/trip.mp4"), 2);
  QDir().mkpath(homePath("Media/Music"));
  QFile junk(homePath("Media/Music/notes.txt"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("not media");
  junk.close();

  auto& library = media::DeviceMediaLibrary::shared();
  const auto songs = library.items(media::DeviceMediaLibrary::Music);
  // An ASSERT, because the lines below index songs[0] and songs[1] and would read past the end of
  // a shorter list.
  ASSERT_EQ(songs.size(), 2u);      // the text file is no item
  EXPECT_EQ(songs[0]->title, "a");  // no title tag: the file name
  EXPECT_EQ(songs[1]->title, "Blue");
  EXPECT_EQ(songs[1]->artist, "Band");
  // MP3 is coded in whole frames, so the file is not exactly 3 s long; hence the leeway.
  EXPECT_NEAR(songs[1]->playbackDuration, 3.0, 0.1);
  EXPECT_GT(songs[1]->estimatedDataRate, 0);
  EXPECT_EQ(songs[1]->mediaType, media::DeviceMediaLibrary::Music);
  // The expected id is computed from the path alone, so it must not depend on the tags or on the
  // song's place in the list.
  EXPECT_EQ(songs[1]->persistentID,
            media::DeviceMediaLibrary::persistentIdForPath(homePath("Media/Music/b.mp3")));
  EXPECT_NE(songs[0]->persistentID, songs[1]->persistentID);
  // The same file keeps its id in a later query.
  EXPECT_EQ(library.items(media::DeviceMediaLibrary::Music)[1]->persistentID,
            songs[1]->persistentID);

  const auto movies = library.items(media::DeviceMediaLibrary::Movie);
  ASSERT_EQ(movies.size(), 1u);
  EXPECT_EQ(movies[0]->title, "trip");
  EXPECT_EQ(movies[0]->assetURL, QUrl::fromLocalFile(homePath("Media/Movies/trip.mp4")));
  EXPECT_EQ(library.count(media::DeviceMediaLibrary::AnyAudio), 2);
  EXPECT_EQ(library.count(media::DeviceMediaLibrary::AnyVideo), 1);
}

namespace {
// One row of the exporter table: a file name in the "in" folder, what is asked for, whether the
// streams must be copied rather than encoded anew, and the major brands accepted for the result.
struct ExportCase {
  const char* source;
  media::MediaExporter::FileType type;
  media::MediaExporter::Preset preset;
  bool remux;
  QStringList brands;
};

// Runs one export to its end and hands back the job, so that callers can read its status, error
// and progress. It also serves exports that must fail, since the completion is called for those
// too.
std::shared_ptr<media::MediaExporter> exportNow(const QString& in, const QString& out,
                                                media::MediaExporter::FileType type,
                                                media::MediaExporter::Preset preset) {
  auto job = media::MediaExporter::create(QUrl::fromLocalFile(in), preset);
  job->setOutputURL(QUrl::fromLocalFile(out));
  job->setOutputFileType(type);
  job->setShouldOptimizeForNetworkUse(true);
  // The completion writes to this local by reference, so the function has to wait for it before
  // returning.
  bool done = false;
  job->exportAsynchronously([&] { done = true; });
  EXPECT_TRUE(waitUntil([&] { return done; }, 60000));
  return job;
}
}  // namespace

// A movie folder holding, besides a movie, a named pipe nobody writes to (directly and
// through a link), a folder, a socket and a link to a device, all named like movies: the
// library lists the movie alone and opens none of the others (an open of the pipe would
// hold its scan for ever, and the video list would stay empty); nor do the frame grab
// and the export open the pipe.
TEST(DeviceMediaLibrary, TheScanOpensNothingButRegularFiles) {
  makeMovie(homePath("Media/Movies/trip.mp4"), 2);
  WatchedPipe pipe(homePath("Media/Movies/pipe.mp4"));
  // This pipe lies outside the scanned folder and is reached only through link.mp4, so it tells
  // whether a link is judged by its target.
  WatchedPipe elsewhere(homePath("elsewhere/pipe"));
  ASSERT_TRUE(QFile::link(homePath("elsewhere/pipe"), homePath("Media/Movies/link.mp4")));
  ASSERT_TRUE(QDir().mkpath(homePath("Media/Movies/folder.mp4")));
  // Reading /dev/zero never comes to an end, so a probe that opened it could go on without limit.
  ASSERT_TRUE(QFile::link("/dev/zero", homePath("Media/Movies/device.mp4")));
  // On Unix a full path makes the server put its socket file right there. Closing the server
  // removes the file, so it has to stay in scope until the scan is over.
  QLocalServer socket;
  ASSERT_TRUE(socket.listen(homePath("Media/Movies/socket.mp4")))
      << socket.errorString().toStdString();

  const auto movies = media::DeviceMediaLibrary::shared().items(media::DeviceMediaLibrary::Movie);
  ASSERT_EQ(movies.size(), 1u);
  EXPECT_EQ(movies[0]->title, "trip");
  QString error;
  // The grabber and the exporter are given the paths directly, without the library's scan before
  // them, so each must refuse by a check of its own.
  EXPECT_FALSE(media::FrameGrabber::grab(homePath("Media/Movies/link.mp4"), 0, &error));
  EXPECT_EQ(error.toStdString(), "not a regular file");
  const auto job =
      exportNow(homePath("Media/Movies/pipe.mp4"), homePath("out.mp4"),
                media::MediaExporter::FileType::Mpeg4, media::MediaExporter::Preset::MediumQuality);
  EXPECT_EQ(job->status(), media::MediaExporter::Status::Failed);
  EXPECT_EQ(job->error().toStdString(), "not a regular file");
  // Read last, so that the flags cover the scan, the grab through the link and the export from the
  // pipe.
  EXPECT_FALSE(pipe.opened());
  EXPECT_FALSE(elsewhere.opened());
}

TEST(MediaExporter, RemuxesWhatFitsTranscodesTheRestIntoTheAskedContainer) {
  makeMovie(homePath("in/movie.mp4"), 2);
  makeSong(homePath("in/song.mp3"), 2, "S", "A");
  makeWav(homePath("in/tone.wav"), 2);
  using T = media::MediaExporter::FileType;
  using P = media::MediaExporter::Preset;
  // makeMovie writes MPEG-4 video with AAC sound, which both containers take as they are, and
  // QuickTime takes MP3. The WAV's PCM going into MPEG-4 is the one row that must be encoded anew.
  const std::vector<ExportCase> cases{
      {"movie.mp4", T::Mpeg4, P::MediumQuality, true, {"isom", "mp42"}},
      {"song.mp3", T::QuickTime, P::LowQuality, true, {"qt"}},
      {"tone.wav", T::Mpeg4, P::MediumQuality, false, {"isom", "mp42"}},
      {"movie.mp4", T::QuickTime, P::LowQuality, true, {"qt"}},
  };
  int n = 0;
  // The running number keeps the outputs apart (0.mp4, 1.mov, 2.mp4, 3.mov), as movie.mp4 is
  // exported twice. They go to a folder without the sources, so the search for leftovers sees only
  // what the exports wrote.
  for (const auto& c : cases) {
    const QString out =
        homePath(QString("out/%1.%2").arg(n++).arg(c.type == T::Mpeg4 ? "mp4" : "mov"));
    QDir().mkpath(homePath("out"));
    auto job = exportNow(homePath(QString("in/") + c.source), out, c.type, c.preset);
    ASSERT_EQ(job->status(), media::MediaExporter::Status::Completed)
        << c.source << " " << job->error().toStdString();
    EXPECT_EQ(job->remuxed(), c.remux) << c.source;
    EXPECT_FLOAT_EQ(job->progress(), 1.0f);
    // The brand is read from the file's bytes, so an output with the right extension but the wrong
    // container is caught.
    EXPECT_TRUE(c.brands.contains(majorBrand(out)))
        << c.source << " " << majorBrand(out).toStdString();
    const auto info = media::probeMediaFile(out);
    ASSERT_TRUE(info) << c.source;
    // Copied or encoded, the length has to survive; the leeway allows for codecs that work in
    // whole frames.
    EXPECT_NEAR(info->duration, 2.0, 0.3) << c.source;
    // Nothing but the output is left in its folder.
    EXPECT_EQ(QDir(homePath("out")).entryList(QDir::Files).filter(".part").size(), 0);
  }
}

TEST(MediaExporter, AFailedOrCancelledJobLeavesNoFile) {
  QDir().mkpath(homePath("in"));
  // The name promises a movie and the bytes hold none, so the failure has to come from the
  // content.
  QFile bad(homePath("in/bad.mp4"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("not a movie at all");
  bad.close();
  auto failed =
      exportNow(homePath("in/bad.mp4"), homePath("out.mp4"), media::MediaExporter::FileType::Mpeg4,
                media::MediaExporter::Preset::MediumQuality);
  EXPECT_EQ(failed->status(), media::MediaExporter::Status::Failed);
  EXPECT_FALSE(failed->error().isEmpty());
  EXPECT_FALSE(QFile::exists(homePath("out.mp4")));

  makeMovie(homePath("in/movie.mp4"), 2);
  auto job = media::MediaExporter::create(QUrl::fromLocalFile(homePath("in/movie.mp4")),
                                          media::MediaExporter::Preset::MediumQuality);
  job->setOutputURL(QUrl::fromLocalFile(homePath("cancelled.mp4")));
  // Cancelling before the start keeps the result independent of how fast the export runs. The job
  // must remember it, still call its completion when started, and end as Cancelled, not Failed.
  job->cancelExport();
  bool done = false;
  job->exportAsynchronously([&] { done = true; });
  ASSERT_TRUE(waitUntil([&] { return done; }));
  EXPECT_EQ(job->status(), media::MediaExporter::Status::Cancelled);
  EXPECT_FALSE(QFile::exists(homePath("cancelled.mp4")));
  // The pattern also finds a partial file whose name adds a suffix to the output's, which the
  // check above would miss.
  EXPECT_TRUE(QDir(hc::test::home()).entryList({"cancelled.mp4*"}, QDir::Files).isEmpty());
}

TEST(FrameGrabber, AFrameOfTheVideoOnTheMainQueueAndAnErrorForNoVideo) {
  makeMovie(homePath("in/movie.mp4"), 2, "160x120");
  makeWav(homePath("in/tone.wav"), 1);
  std::optional<QImage> image;
  bool called = false;
  // The grabber is a temporary, gone at the end of this statement, while the answer may come
  // later; the work under way must not depend on it.
  media::FrameGrabber(QUrl::fromLocalFile(homePath("in/movie.mp4")))
      .generateImageAsync(1.0 / 60, [&](std::optional<QImage> i, const QString&) {
        // These locals are written without a lock and read by the wait below, so the callback has
        // to run on the test's own thread.
        called = true;
        image = i;
      });
  ASSERT_TRUE(waitUntil([&] { return called; }));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size(), QSize(160, 120));
  QString error;
  // The WAV is a sound media file, so the error here stands for a missing picture, not for
  // unreadable data.
  EXPECT_FALSE(media::FrameGrabber::grab(homePath("in/tone.wav"), 0, &error));
  EXPECT_FALSE(error.isEmpty());
}

TEST(ZEVAssetItem, EveryBlockWaitingForTheThumbnailIsCalledOnce) {
  makeMovie(homePath("in/movie.mp4"), 1);
  auto item = ZEVAssetItem::initWithItem_type(
      {{"title", "movie.mp4"}, {"assetURL", QUrl::fromLocalFile(homePath("in/movie.mp4"))}}, 10001);
  int first = 0, second = 0;
  // A null image means "not ready yet": the block is kept and called once the thumbnail exists.
  // The second request arrives while the first is pending and must not replace its block.
  EXPECT_TRUE(item->loadThumbnailWithCompletionHandler([&] { ++first; }).isNull());
  EXPECT_TRUE(item->loadThumbnailWithCompletionHandler([&] { ++second; }).isNull());
  ASSERT_TRUE(waitUntil([&] { return first == 1 && second == 1; }));
  // The size is fixed, not scaled in proportion: a 160x120 frame fitted into 75x50 would come out
  // about 67x50.
  EXPECT_EQ(item->m_thumbnail().size(), QSize(75, 50));
  int third = 0;
  EXPECT_FALSE(item->loadThumbnailWithCompletionHandler([&] { ++third; }).isNull());
  settle();
  EXPECT_EQ(third, 0);  // made already: answered at once, nothing called
  // A song item has no frame grabber and never a thumbnail.
  auto song = ZEVAssetItem::initWithItem_type({{"title", "x"}}, 10002);
  EXPECT_EQ(song->m_imageGenerator(), nullptr);
  EXPECT_TRUE(song->loadThumbnailWithCompletionHandler([] { FAIL(); }).isNull());
}

TEST(PhotoLibrary, VideosOfAlbumsPixelSizesAndTheRefusal) {
  // Compared as text, IMG_10 would come before IMG_2, because "1" sorts before "2"; this pair
  // tells the two orders apart.
  makePhoto("Camera", "IMG_2.png", QSize(3840, 2160));
  makePhoto("Camera", "IMG_10.png", QSize(30, 20));
  makeMovie(homePath("Photos/Camera/clip.mov"), 1);
  makeMovie(homePath("Photos/Clips/only.mp4"), 1);  // an album of videos only
  auto& library = media::PhotoLibrary::shared();
  const auto albums = library.albums();
  ASSERT_EQ(albums.size(), 1);  // albums of photos
  EXPECT_EQ(albums[0].name, "Camera");
  const auto photos = library.assets(albums[0]);
  ASSERT_EQ(photos.size(), 2);
  EXPECT_EQ(photos[0].fileName, "IMG_2.png");  // numbers compared as numbers
  EXPECT_EQ(media::PhotoLibrary::pixelSize(photos[0]), QSize(3840, 2160));
  EXPECT_GT(photos[0].fileSize, 0);
  QStringList videos;
  // allAlbums() is needed here: albums() leaves out Clips, which has no photo, and only.mp4 would
  // be missed.
  for (const auto& a : library.allAlbums())
    for (const auto& v : library.assets(a, media::AssetKind::Video)) {
      videos << v.fileName;
      EXPECT_NEAR(v.duration, 1.0, 0.2);
    }
  EXPECT_EQ(videos, QStringList({"clip.mov", "only.mp4"}));

  // Access is withdrawn last, since all the checks above need it.
  platform::core::Settings::shared().override("photos.accessAllowed", false);
  EXPECT_FALSE(library.accessAllowed());
  EXPECT_TRUE(library.albums().isEmpty());
  auto loader = ZEVLocalLibrary::initWithLibraryChangedHandler({});
  bool done = false;
  loader->loadLibraryWithCompletionBlock_completionHandler(10000, [&] { done = true; });
  ASSERT_TRUE(waitUntil([&] { return done; }));
  // A refused load still completes and leaves this flag true; the refusal shows only as an empty
  // album list.
  EXPECT_TRUE(loader->m_isAllow());
  EXPECT_TRUE(loader->m_assetGroups().isEmpty());
}

TEST(ZEVLocalLibrary, LoadsEachKindOnceWithItsRecords) {
  makeMovie(homePath("Media/Movies/trip.mp4"), 2);
  makeMovie(homePath("Photos/Camera/clip.mov"), 1);
  makePhoto("Camera", "a.png", QSize(20, 20));
  makePhoto("Beach", "b.png", QSize(20, 20));
  makeSong(homePath("Media/Music/s.mp3"), 2, "Song", "Singer");
  auto loader = ZEVLocalLibrary::initWithLibraryChangedHandler({});
  // What the loader must hold after one load. All rows share one loader, so their order matters:
  // albums stays 0 until kind 10000 adds Beach and Camera, and 424242, which brings no items,
  // still completes and keeps those two.
  struct Case {
    qint64 kind;
    size_t videos, songs;
    int albums;
  };
  // Albums accumulate across loads; each load starts from an empty item list.
  for (const Case& c :
       {Case{10001, 2, 0, 0}, Case{10002, 0, 1, 0}, Case{10000, 0, 0, 2}, Case{424242, 0, 0, 2}}) {
    int completions = 0;
    loader->loadLibraryWithCompletionBlock_completionHandler(c.kind, [&] { ++completions; });
    ASSERT_TRUE(waitUntil([&] { return completions == 1; })) << c.kind;
    // The wait ends at the first completion; letting posted work through before counting again
    // reveals a second, late one.
    settle();
    EXPECT_EQ(completions, 1) << c.kind;
    EXPECT_EQ(loader->m_assetItems().size(), c.videos) << c.kind;
    EXPECT_EQ(loader->m_songItems().size(), c.songs) << c.kind;
    EXPECT_EQ(loader->m_assetGroups().size(), c.albums) << c.kind;
    EXPECT_EQ(loader->m_type(), quint64(c.kind));
    if (c.kind == 10001) {
      // The device's movies come before the photo library's videos, so index 0 is trip.mp4 and
      // index 1 is clip.mov.
      const auto& device = loader->m_assetItems()[0];
      EXPECT_EQ(device->m_title(), "trip");
      EXPECT_EQ(device->m_duration(), "00:02");
      EXPECT_TRUE(device->m_description().endsWith(" MB"));
      const auto& album = loader->m_assetItems()[1];
      EXPECT_EQ(album->m_title(), "clip.mov");  // photo-library videos by file name
      EXPECT_EQ(album->m_duration(), "00:01");
    }
  }
  // Albums in the reverse of the library's order.
  EXPECT_EQ(loader->m_assetGroups()[0].name, "Camera");
  EXPECT_EQ(loader->m_assetGroups()[1].name, "Beach");
}

TEST(HMLocalMediaHandler, CountsEndWithTheTotalsEvenWithoutPhotoLibraryVideos) {
  makeMovie(homePath("Media/Movies/a.mp4"), 1);
  makeMovie(homePath("Media/Movies/b.mp4"), 1);
  makeSong(homePath("Media/Music/s.mp3"), 1, "S", "A");
  makePhoto("One", "a.png", QSize(10, 10));
  makePhoto("Two", "a.png", QSize(10, 10));  // a second album: counted again
  // Every reported text is appended, so the number and order of the calls are checked as well as
  // the last value.
  QStringList videos, photos, music;
  HMLocalMediaHandler::scanLocalMusicNumber([&](const QString& c) { music << c; });
  EXPECT_EQ(music, QStringList{"1"});  // before the call returned
  HMLocalMediaHandler::scanLocalVideoNumber([&](const QString& c) { videos << c; });
  HMLocalMediaHandler::scanLocalAlbumNumber([&](const QString& c) { photos << c; });
  ASSERT_TRUE(waitUntil([&] { return !videos.isEmpty() && photos.size() == 2; }));
  settle();
  EXPECT_EQ(videos, QStringList{"2"});
  // Photos are reported as a running total, one call per album: 1 after the first, 1 + 1 = 2 after
  // the second. A caller has to show the latest value, not add them up.
  EXPECT_EQ(photos, QStringList({"1", "2"}));
}

TEST(QueuePlayer, PlaysTheQueueOnTheClockAndRepeatsIt) {
  // The items carry only an id and a length, with no file behind them; that is enough for a player
  // that follows the clock.
  auto item = [](quint64 id, double seconds) {
    auto i = std::make_shared<platform::kits::MediaItem>();
    i->persistentID = id;
    i->playbackDuration = seconds;
    return i;
  };
  media::QueuePlayer player;
  // Everything below moves the virtual clock and expects playback to follow it, so there is no
  // point in going on otherwise.
  ASSERT_TRUE(player.isClockDriven());
  std::vector<quint64> announced;
  // Connected before the queue is set, so that the announcement of the first item is caught too.
  QObject::connect(&player, &media::QueuePlayer::nowPlayingItemChanged,
                   [&](quint64 id) { announced.push_back(id); });
  player.setQueueWithItems({item(7, 2), item(8, 3)});
  player.play();
  hc::test::advance(1500);
  EXPECT_DOUBLE_EQ(player.currentPlaybackTime(), 1.5);
  player.pause();
  // The pause is as long as the whole queue (2 + 3 s), so a player that ran on would be back at
  // 1.5 s. The list of announcements below would show the extra round.
  hc::test::advance(5000);
  EXPECT_DOUBLE_EQ(player.currentPlaybackTime(), 1.5);  // paused: time stands
  player.play();
  // 1.5 s + 0.5 s is exactly the 2 s of item 7: reaching the end is enough to move on to item 8.
  hc::test::advance(500);
  EXPECT_EQ(player.nowPlayingItem()->persistentID, 8u);
  // These are the full 3 s of item 8, after which the queue starts over.
  hc::test::advance(3000);
  EXPECT_EQ(player.nowPlayingItem()->persistentID, 7u);  // wrapped
  EXPECT_EQ(announced, (std::vector<quint64>{7, 8, 7}));
  player.stop();
  EXPECT_EQ(player.playbackState(), media::QueuePlayer::State::Stopped);
  // Ten seconds would be two full rounds of the queue, so a player still running after stop()
  // would announce more items.
  hc::test::advance(10000);
  EXPECT_EQ(announced.size(), 3u);
}

// The local run's sample media (tools/media-samples/make-samples): what it makes is what
// the phone-media screen and the pickers read, and a folder that holds a user's file
// gets nothing, then or on a later run.
TEST(MediaSamples, SamplesFillOnlyEmptyFoldersAndTheLibrariesReadThem) {
  const QString script = QDir(hc::test::sourceDir()).filePath("tools/media-samples/make-samples");
  const QString media = homePath("run-media");
  QDir().mkpath(media + "/Music");
  // A plain text file will do: the folder counts as the user's whatever kind of file it holds.
  QFile mine(media + "/Music/mine.txt");
  ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
  mine.write("the user's own");
  mine.close();
  // Twice: a later run adds nothing (a failing run is reported by `run`).
  for (int i = 0; i < 2; ++i) localmedia::run(script, {media});

  // The rule goes folder by folder: Music is left alone because of mine.txt, while Pictures and
  // Videos under the same root are filled.
  QStringList music = QDir(media + "/Music").entryList(QDir::Files);
  EXPECT_EQ(music, QStringList{"mine.txt"});
  auto& settings = platform::core::Settings::shared();
  settings.override("photos.root", media + "/Pictures");
  settings.override("media.movieFolders", QJsonArray{media + "/Videos"});
  QStringList albums;
  for (const auto& a : media::PhotoLibrary::shared().albums())
    albums << QString("%1 %2").arg(a.name).arg(a.count);
  // Each entry is an album's name and its count, so photos added by the second run would show as
  // higher numbers.
  EXPECT_EQ(albums, (QStringList{"Camera 3", "Garden 2"}));
  const auto movies = media::DeviceMediaLibrary::shared().items(media::DeviceMediaLibrary::Movie);
  ASSERT_EQ(movies.size(), 1u);
  EXPECT_GT(movies[0]->playbackDuration, 5);

  // Into empty folders the songs come too, tagged.
  settings.override("media.musicFolders", QJsonArray{homePath("fresh/Music")});
  // The test does not create this folder; the script has to make it and what goes inside.
  localmedia::run(script, {homePath("fresh")});
  QStringList songs;
  for (const auto& s : media::DeviceMediaLibrary::shared().items(media::DeviceMediaLibrary::Music))
    songs << s->title + " / " + s->artist;
  EXPECT_EQ(songs, (QStringList{"Evening Tune / Sample Band", "Morning Walk / Sample Band"}));
}
