// Journeys of the phone's own media: a video full screen and left by its close key, by
// Escape and by the edge swipe; a song that plays; a video that cannot be played (broken,
// or a named pipe) closes its player or never opens one and says so; a picture kept in a
// folder of the album becomes the avatar, and stays the account's across a logout and a
// login.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QtEndian>

#include <sys/stat.h>

#include "Journey.h"

using journeys::Journey;
using journeys::tapShown;
using enum journeys::Tab;

namespace {

// The phone-media page from the service tab, then its list of `row` (0 photos, 1 videos,
// 2 music).
void openLocalList(Journey& j, int row, const QString& label) {
  if (j.page() != QStringLiteral("HMLocalMediaMainVC")) {
    j.openTab(kServiceTab);
    j.expectPage("HMServiceVC", "service tab");
    j.tap("手机媒体");
    j.expectPage("HMLocalMediaMainVC", "phone media");
  }
  j.tap(QStringLiteral("localMediaRow%1").arg(row));
  j.expectPage("ZEVLocalViewController", label);
}

// A movie cut short inside its index (a copy that broke off): what is left still names
// a video and its length, so the list shows it, but the player finds the file incomplete.
void writeBrokenMovie(const QString& file) {
  QProcess ffmpeg;
  ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=15",
                          "-t", "2", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-movflags",
                          "+faststart", file});
  ASSERT_TRUE(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0)
      << ffmpeg.readAllStandardError().toStdString();
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  const QByteArray bytes = f.readAll();
  // The top-level boxes: a 32-bit size and a type each; the index is "moov".
  qint64 at = 0;
  while (at + 8 <= bytes.size()) {
    const quint32 size = qFromBigEndian<quint32>(bytes.constData() + at);
    if (size < 8) break;
    if (bytes.mid(at + 4, 4) == "moov") {
      ASSERT_TRUE(f.resize(at + size - 16));
      return;
    }
    at += size;
  }
  FAIL() << "no index in " << file.toStdString();
}

}  // namespace

// A video plays full screen, its picture on show, and every way out closes it: the close
// key, Escape, the swipe from the left edge; the list answers again each time, and a video
// opened again right after plays (a second player's stream failed now and then on a busy
// machine while its picture's surface came on screen). A song plays (its elapsed time
// moves on) without a sound device.
TEST(Journeys, LocalVideoAndSongPlayAndThePlayerCloses) {
  Journey j("local_playback");
  j.launch();
  openLocalList(j, 1, "videos");
  j.tap("Garden.mp4");
  // The first player of a machine may wait for the media framework to list its plug-ins
  // (seconds on a loaded two-core machine): a longer guard for this one.
  ASSERT_TRUE(j.waitUntil([&] { return j.find("moviePlayerView").value("found").toBool(); },
                          60000))
      << "no player after the video's tap";
  j.waitFor("moviePlayerView");
  j.waitFor("moviePlayerClose");
  // Its picture reaches the screen.
  ASSERT_TRUE(j.waitUntil([&] {
    const QRect frames = journeys::rectOf(j.find("movieFrames").value("rect"));
    return !frames.isEmpty() && journeys::hasMoreThanOneColour(j.grab(frames));
  })) << "the movie shows no picture";
  j.shot("the video plays");
  j.tap("moviePlayerClose");
  j.waitGone("moviePlayerView");
  j.expectPage("ZEVLocalViewController", "closed by its key");

  j.tap("Garden.mp4");
  j.waitFor("moviePlayerClose");
  j.key("Escape");
  j.waitGone("moviePlayerView");
  j.expectPage("ZEVLocalViewController", "closed by Escape");

  const QRect view = j.waitFor("Garden.mp4");
  j.tap("Garden.mp4");
  const QRect player = j.waitFor("moviePlayerView");
  j.drag(QPoint(player.left() + 2, player.center().y()),
         QPoint(player.left() + player.width() * 2 / 3, player.center().y()));
  j.waitGone("moviePlayerView");
  j.expectPage("ZEVLocalViewController", "closed by the edge swipe");
  EXPECT_EQ(j.waitFor("Garden.mp4"), view);

  j.tap("nav_left_return");
  j.expectPage("HMLocalMediaMainVC", "back at phone media");
  openLocalList(j, 2, "music");
  j.tap("Morning");
  ASSERT_TRUE(j.waitUntil([&] { return j.find("00:02").value("found").toBool(); }))
      << "the song's time does not move on";
  j.shot("the song plays");
}

// A video that cannot be played: the player closes by itself and a toast says so; the list
// answers (the good video plays after it). A listed video that became a named pipe nobody
// writes to is refused the same way, the app never waiting on it.
TEST(Journeys, ALocalVideoThatCannotBePlayedClosesItsPlayerWithAToast) {
  Journey j("local_playback_broken");
  j.launch();
  const QString broken = j.home() + "/Videos/Broken.mov";
  writeBrokenMovie(broken);
  openLocalList(j, 1, "videos with a broken one");
  // A toast takes no clicks: it is found, never hit.
  const auto toastShown = [&] {
    return j.find("无法播放此文件").value("found").toBool() ||
           j.find("This file cannot be played").value("found").toBool();
  };
  j.tap("Broken.mp4");
  // A longer guard: the first player of a machine may wait for the media framework to list
  // its plug-ins.
  ASSERT_TRUE(j.waitUntil(toastShown, 60000)) << "no toast says the video cannot be played";
  j.shot("the toast");
  j.waitGone("moviePlayerView");
  j.expectPage("ZEVLocalViewController", "the player closed");
  j.tap("Garden.mp4");
  j.waitFor("moviePlayerClose");
  j.shot("the next video plays");
  j.tap("moviePlayerClose");
  j.waitGone("moviePlayerView");

  // The listed video is now a named pipe nobody writes to: opening it would hold the app
  // for ever. It is refused with the same toast, and the list answers.
  ASSERT_TRUE(j.waitUntil([&] { return !toastShown(); }));
  ASSERT_TRUE(QFile::remove(broken));
  ASSERT_EQ(::mkfifo(QFile::encodeName(broken).constData(), 0600), 0);
  j.tap("Broken.mp4");
  ASSERT_TRUE(j.waitUntil(toastShown)) << "no toast for the named pipe";
  j.waitGone("moviePlayerView");
  j.tap("Garden.mp4");
  j.waitFor("moviePlayerClose");
  j.tap("moviePlayerClose");
  j.waitGone("moviePlayerView");
}

// The avatar from the album: the picker lists the pictures of the album's folders too (a
// trip's folder beside the loose pictures), and one of them is picked; it is the
// account's, shown again after a logout and a login (the default picture came back).
TEST(Journeys, APictureInAFolderOfTheAlbumIsPickedAsTheAvatar) {
  Journey j("album_folders");
  j.launch();
  j.openTab(kMineTab);
  j.expectPage("HMMoreVC", "mine tab");
  const QImage defaultAvatar = j.grab(j.waitFor("mineAvatar"));
  j.tap("mineAvatar");
  j.expectPage("HMUserInfoVC", "profile");
  // The avatar row (its picture lets clicks through to the row).
  const QJsonArray pic = j.find("userPic").value("rect").toArray();
  ASSERT_EQ(pic.size(), 4);
  j.tapAt(QRect(pic[0].toInt(), pic[1].toInt(), pic[2].toInt(), pic[3].toInt()).center());
  tapShown(j, {"从相册选择", "Choose from album"});
  j.waitFor("imagePickerTable");
  j.waitFor("hills.jpg");
  j.waitFor("Trip");
  j.shot("the album with its folder");
  j.tap("beach.jpg");
  j.expectPage("HMUserInfoVC", "the picture picked");
  j.waitGone("imagePickerTable");
  ASSERT_TRUE(j.waitUntil(
      [&] { return !j.webRequests().filter("/v1/user/avatar-base64/upload").isEmpty(); }));
  j.waitGone("toastActivity");
  j.tap("btnQuitLogin");
  j.expectPage("HMLoginVC", "logged out");
  journeys::logInAsTheSampleUser(j);
  EXPECT_TRUE(j.waitUntil([&] { return j.grab(j.waitFor("mineAvatar")) != defaultAvatar; }))
      << "the default avatar after a login";
  j.shot("the avatar after a new login");
}
