// The screenshot sheet and its download client: the give-up timer by device type, and a
// picture server on the connected TV fake's address that sends a picture in chunks.

#include "ZEVScreenShotView.h"

#include <QBuffer>
#include <QTcpServer>
#include <QTcpSocket>

#include "TvPadTestSupport.h"
#include "ZEVHud.h"
#include "ZEVTCPSocket.h"
#include "platform/core/Settings.h"
#include "platform/media/PhotoLibrary.h"
#include "ui/PictureFixtures.h"

using namespace tvpads;

namespace {

// The buffer writes straight into bytes, so the encoded picture is complete there once save()
// returns.
QByteArray pngOf(QSize size, QColor colour) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer b(&bytes);
  b.open(QIODevice::WriteOnly);
  image.save(&b, "PNG");
  return bytes;
}

// A picture server on a loopback address: each connection gets the next script, sent in
// chunks, and is then closed (unless the script says to stall).
class PictureServer {
 public:
  // bytes is the whole answer and chunks says roughly how many writes it is split into. With close
  // set to false the connection stays open after the last byte, which to the client looks like a
  // stalled TV.
  struct Script {
    QByteArray bytes;
    int chunks = 3;
    bool close = true;
  };
  // Port 0 lets the system pick a free port, so several servers can run at once; port() tells
  // which one it was.
  explicit PictureServer(const QString& host) {
    EXPECT_TRUE(server_.listen(QHostAddress(host), 0));
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      // One signal may stand for several waiting connections, so the queue is emptied each time.
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        ++connections;
        // With no script left, the connection gets an empty answer and is closed.
        const Script sc = scripts.isEmpty() ? Script{} : scripts.takeFirst();
        // The inner max avoids a division by zero, the outer one a step of 0, which would loop for
        // ever. The division rounds down, so there can be one write more than asked: 1001 bytes in
        // 3 chunks makes steps of 333 and a fourth write of 2 bytes.
        const qsizetype step = std::max<qsizetype>(1, sc.bytes.size() / std::max(1, sc.chunks));
        for (qsizetype at = 0; at < sc.bytes.size(); at += step) {
          s->write(sc.bytes.mid(at, step));
          // Hands each chunk to the system at once instead of letting Qt gather them into one
          // write.
          s->flush();
        }
        // Qt closes the socket only after the data still waiting has been written, so the client
        // gets the whole script first.
        if (sc.close) s->disconnectFromHost();
        // The sockets are children of server_, which deletes them; these are plain pointers.
        held_.push_back(s);
      }
    });
  }
  quint16 port() const { return server_.serverPort(); }
  QList<Script> scripts;
  // Counts accepted connections, so a test can show that a refused download never dialled.
  int connections = 0;

 private:
  QTcpServer server_;
  std::vector<QTcpSocket*> held_;
};

// Keeps each delivery in order, so comparing the whole list also catches a picture that is
// delivered twice.
class Receiver : public QObject, public ZEVTCPSocketDelegate {
 public:
  QList<QByteArray> pictures;
  void zevTCPSocket_screenShot(ZEVTCPSocket*, const QByteArray& bytes) override {
    pictures << bytes;
  }
};

// Searches every widget of the application, since a toast is drawn over the window and not inside
// the sheet. Hidden toasts are passed over because they can still carry the text of an earlier
// message.
QStringList visibleToasts() {
  QStringList out;
  for (auto* w : QApplication::allWidgets())
    if (auto* h = qobject_cast<ZEVHud*>(w); h && h->isVisible()) out << h->m_textLabel()->text();
  return out;
}

}  // namespace

TEST(ScreenShotSheet, UnsupportedDevicesFailAtOnceAndAgainAfterFifteenSeconds) {
  ConnectedTv tv(3);
  Host host;
  auto* sheet = new ZEVScreenShotView(host.view());
  sheet->startScreenShot();
  // Checked before the clock moves: the failure comes from the start itself and not from the
  // timer.
  EXPECT_TRUE(sheet->isFailed());
  EXPECT_EQ(platform::ui::alpha(sheet->screenshotView()), 1);
  EXPECT_TRUE(tv.take().isEmpty());  // nothing asked
  drv::advance(600);
  EXPECT_TRUE(sheet->closeBtn()->isVisible());
  EXPECT_FALSE(sheet->shareView()->isVisible());
  // The failure picture is already showing, so it is made transparent by hand; only a second
  // failure can bring it back to 1.
  platform::ui::setAlpha(sheet->screenshotView(), 0);
  drv::advance(ZEVScreenShotView::kGiveUpMs);
  EXPECT_EQ(platform::ui::alpha(sheet->screenshotView()), 1);  // failed a second time
  // The box: 355 x 198 at (10, 109) on a 375-point screen.
  EXPECT_EQ(sheet->upContentView()->geometry(), QRect(10, 109, 355, 198));

  // Closed earlier, the timer goes with it.
  auto* second = new ZEVScreenShotView(host.view());
  second->startScreenShot();
  drv::advance(600);
  // The pointer turns null when the sheet is deleted, which is how the test sees that closing also
  // destroys it.
  QPointer<ZEVScreenShotView> alive(second);
  drv::tap(second->closeBtn());
  drv::advance(300);
  EXPECT_TRUE(alive.isNull());
}

TEST(ScreenShotSheet, AnsweringTvsStillFailAfterFifteenSeconds) {
  for (int type : {4, 6}) {
    ConnectedTv tv(type);
    Host host;
    auto* sheet = new ZEVScreenShotView(host.view());
    sheet->startScreenShot();
    EXPECT_EQ(tv.take().size(), 1) << type;  // the request
    // The TV answers the request, but no picture follows, so only the give-up timer can end the
    // wait.
    tv.fake.sendNew("command", "ZEV_COMMAND_SCREENSHOT", QJsonObject{{"width", 640}});
    ConnectedTv::settle();
    // Stops 100 ms short of the limit and then goes the rest of the way, so a timer that fires
    // early is caught as well as one that fires late.
    drv::advance(ZEVScreenShotView::kGiveUpMs - 100);
    EXPECT_FALSE(sheet->isFailed()) << type;
    drv::advance(100);
    EXPECT_TRUE(sheet->isFailed()) << type;
    drv::screenshot(QString("tv_screenshot_failed_type%1_375x667").arg(type), host.window.get());
  }
}

TEST(ScreenShotSheet, APictureFromTheTvShowsWithShareRowAndSave) {
  // Lives outside the loop because the album keeps its pictures from one profile to the next: the
  // expected count is 1 in the first round and 2 in the second.
  int saved = 0;
  for (const QString profile : {"375x667", "320x568"}) {
    ConnectedTv tv(4);
    Host host(profile);
    PictureServer pictures(tv.fake.host());
    const QByteArray png = pngOf({640, 360}, QColor(30, 90, 200));
    pictures.scripts << PictureServer::Script{png, 5, true};
    auto* sheet = new ZEVScreenShotView(host.view());
    sheet->setTcpSocket(std::make_unique<ZEVTCPSocket>());
    sheet->startScreenShot();
    // The download is started directly, with the port as text. The address has to be the connected
    // TV's, as the client refuses to dial others.
    ASSERT_TRUE(sheet->tcpSocket()->zevTVNewScreenShotWithIp_port(
        tv.fake.host(), QString::number(pictures.port())));
    ASSERT_TRUE(hc::test::waitUntil([&] { return sheet->setImageDone(); }));
    EXPECT_EQ(sheet->screenImage().size(), QSize(640, 360));
    drv::advance(800);
    EXPECT_TRUE(sheet->shareView()->isVisible());
    EXPECT_TRUE(sheet->saveBtnView()->isVisible());
    EXPECT_TRUE(sheet->shareViewShow());
    EXPECT_NE(drv::find("微信好友", sheet), nullptr);
    EXPECT_NE(drv::find("QQ", sheet), nullptr);
    // Another full give-up time on top of what has passed, so a timer still running would have
    // fired by now.
    drv::advance(ZEVScreenShotView::kGiveUpMs);
    EXPECT_FALSE(sheet->isFailed());  // the give-up timer stopped with the picture
    drv::screenshot("tv_screenshot_shown_" + profile, host.window.get());

    drv::tap(sheet->saveBtnView());
    ASSERT_TRUE(hc::test::waitUntil([] { return visibleToasts().contains("已保存到本机相册"); }));
    EXPECT_EQ(platform::media::PhotoLibrary::shared()
                  .albumNamed(platform::core::Settings::shared().string("photos.savedAlbum"))
                  .count,
              ++saved);
    // Lets the first toast run out before the next save.
    drv::advance(2000);
    // A library that cannot be written: the failure toast.
    QFile blocker(QDir(hc::test::home()).filePath("not-a-folder"));
    // The photo root is pointed at a plain file, in which no album folder can be made, so the save
    // has to fail.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    platform::core::Settings::shared().override("photos.root", blocker.fileName());
    drv::tap(sheet->saveBtnView());
    ASSERT_TRUE(hc::test::waitUntil([] { return visibleToasts().contains("保存失败"); }));
    // Put back only after the failure toast was seen, since the save may still be reading the
    // setting until then. The next profile needs the working root.
    platform::core::Settings::shared().override("photos.root", "Photos");
    drv::advance(2000);
  }
}

// The TV's picture is decoded off the main thread, which keeps turning meanwhile; the
// sheet shows it on the main thread, a sheet closed before the decode ends gets nothing,
// and an SVG is no picture: the failure picture shows.
TEST(ScreenShotSheet, ThePictureIsDecodedOffTheMainThreadForASheetStillOpen) {
  ConnectedTv tv(4);
  {
    SCOPED_TRACE("shown");
    Host host;
    // Holds picture decoding until release(), so the test can look at the sheet while the decode
    // is still going on.
    hc::test::HeldPictureReads held;
    auto* sheet = new ZEVScreenShotView(host.view());
    sheet->startScreenShot();
    // The bytes are handed to the delegate method directly, so no server or socket is needed here.
    sheet->zevTCPSocket_screenShot(nullptr, pngOf({640, 360}, QColor(30, 90, 200)));
    ASSERT_TRUE(held.waitStarted(1));
    drv::advance(300);  // the box slides in meanwhile
    // The slide-in finished while the decode was held, which it could not have done with the
    // decode blocking the main thread.
    EXPECT_TRUE(sheet->upcontentViewShow());
    EXPECT_FALSE(sheet->setImageDone());
    held.release();
    ASSERT_TRUE(hc::test::waitUntil([&] { return sheet->setImageDone(); }));
    EXPECT_EQ(sheet->screenImage().size(), QSize(640, 360));
    EXPECT_FALSE(held.anyOnMain());
    delete sheet;
  }
  {
    SCOPED_TRACE("closed first");
    Host host;
    hc::test::HeldPictureReads held;
    auto* sheet = new ZEVScreenShotView(host.view());
    sheet->startScreenShot();
    sheet->zevTCPSocket_screenShot(nullptr, pngOf({640, 360}, QColor(30, 90, 200)));
    ASSERT_TRUE(held.waitStarted(1));
    QPointer<ZEVScreenShotView> alive(sheet);
    drv::advance(600);  // the close button shows once the box is in
    drv::tap(sheet->closeBtn());
    drv::advance(300);
    ASSERT_TRUE(alive.isNull());
    held.release();
    // Waits for the decode to end without its sheet. The events run afterwards deliver any result
    // queued for the main thread, so a use of the deleted sheet would surface here.
    EXPECT_TRUE(
        hc::test::waitUntil([] { return platform::ui::PictureDecoder::shared().inFlight() == 0; }));
    hc::test::processEvents();
  }
  for (const QString profile : {"375x667", "320x568"}) {
    SCOPED_TRACE("an SVG at " + profile.toStdString());
    Host host(profile);
    auto* sheet = new ZEVScreenShotView(host.view());
    sheet->startScreenShot();
    sheet->zevTCPSocket_screenShot(nullptr, hc::test::hostileSvg({640, 480}, 40));
    // The clock is not moved before this, so the failure comes from the refused picture and not
    // from the give-up timer.
    ASSERT_TRUE(hc::test::waitUntil([&] { return sheet->isFailed(); }));
    EXPECT_TRUE(sheet->screenImage().isNull());
    EXPECT_FALSE(sheet->setImageDone());
    drv::advance(600);
    drv::screenshot("tv_screenshot_svg_refused_" + profile, host.window.get());
    delete sheet;
  }
}

TEST(ScreenshotClient, DeliversOnlyWholeDownloadsFromTheConnectedTv) {
  ConnectedTv tv(4);
  PictureServer server(tv.fake.host());
  // A working server on a second address: if nothing arrives there, it is because the client did
  // not dial and not because nobody was listening.
  PictureServer elsewhere("127.0.0.3");
  platform::core::Settings::shared().override("tv.screenshot.maxBytes", 1000);
  platform::core::Settings::shared().override("tv.screenshot.readTimeoutMs", 3000);
  // Each fits under the cap of 1000 alone. If the first download's 700 bytes stayed in the buffer,
  // the second would deliver 1000 bytes instead of 300.
  const QByteArray a(700, 'a'), b(300, 'b');
  struct Case {
    const char* what;
    QString host;
    QVariant port;
    PictureServer::Script script;
    bool started;
    QList<QByteArray> delivered;
  } cases[] = {
      {"chunks joined once the TV closes", tv.fake.host(), server.port(), {a, 7, true}, true, {a}},
      {"a second download starts empty",
       tv.fake.host(),
       QString::number(server.port()),
       {b, 2, true},
       true,
       {b}},
      {"nothing sent: no call", tv.fake.host(), server.port(), {{}, 1, true}, true, {}},
      {"more than the cap: nothing",
       tv.fake.host(),
       server.port(),
       {QByteArray(1001, 'x'), 3, true},
       true,
       {}},
      {"stalled: nothing", tv.fake.host(), server.port(), {a, 2, false}, true, {}},
      {"another address is not dialled", "127.0.0.3", elsewhere.port(), {a, 1, true}, false, {}},
      {"a port that is no number", tv.fake.host(), "http", {a, 1, true}, false, {}},
  };
  // One client serves all the cases in turn, so anything a download leaves behind shows up in the
  // next one.
  ZEVTCPSocket client;
  Receiver receiver;
  client.setDelegate(&receiver);
  for (const Case& c : cases) {
    receiver.pictures.clear();
    (c.host == tv.fake.host() ? server : elsewhere).scripts = {c.script};
    // Adds up both servers, so a dial to either of them is noticed.
    const int before = server.connections + elsewhere.connections;
    EXPECT_EQ(client.zevTVNewScreenShotWithIp_port(c.host, c.port), c.started) << c.what;
    // The result is not checked, because cases that deliver nothing are expected to wait in vain;
    // the comparison below decides.
    hc::test::waitUntil([&] { return !receiver.pictures.isEmpty(); }, 1500);
    // 3500 ms is more than the 3000 ms read time-out, so the stalled download is over before the
    // next case begins.
    drv::advance(3500);  // past the read time-out
    hc::test::processEvents();
    EXPECT_EQ(receiver.pictures, c.delivered) << c.what;
    if (!c.started) {
      EXPECT_EQ(server.connections + elsewhere.connections, before) << c.what;
    }
  }
  // Not connected: nothing is dialled.
  state().setM_isConnected(false);
  EXPECT_FALSE(client.zevTVNewScreenShotWithIp_port(tv.fake.host(), server.port()));
}

TEST(ScreenshotClient, ATvTricklingBytesIsCutOffAtTheTotalDeadline) {
  auto& settings = platform::core::Settings::shared();
  settings.override("tv.screenshot.readTimeoutMs", 3000);
  settings.override("tv.screenshot.totalTimeoutMs", 10000);
  // The connected state is set by hand, with a bare server playing the TV, so the test decides
  // when each byte is sent.
  state().setM_connectIp("127.0.0.2");
  state().setM_isConnected(true);
  QTcpServer tv;
  ASSERT_TRUE(tv.listen(QHostAddress("127.0.0.2"), 0));
  ZEVTCPSocket client;
  Receiver receiver;
  client.setDelegate(&receiver);
  ASSERT_TRUE(client.zevTVNewScreenShotWithIp_port("127.0.0.2", tv.serverPort()));
  ASSERT_TRUE(hc::test::waitUntil([&] { return tv.hasPendingConnections(); }));
  // Declared after tv and so destroyed before it; Qt then takes the socket off its parent's list,
  // and it is not deleted twice.
  std::unique_ptr<QTcpSocket> sender(tv.nextPendingConnection());

  // One byte every 2 s: the read time-out never fires.
  for (int i = 1; i <= 4; ++i) {
    sender->write("x");
    // The byte must have arrived before the clock moves on, or the read time-out would go on
    // counting from the previous one.
    ASSERT_TRUE(hc::test::waitUntil([&] { return client.m_mdataRecive().size() == i; }));
    drv::advance(2000);
    ASSERT_EQ(sender->state(), QAbstractSocket::ConnectedState) << "after " << 2 * i << " s";
  }
  // This fifth byte comes at 8 s, so the 3 s read time-out would be due only at 11 s. A cut at 10
  // s can therefore only be the total deadline.
  sender->write("x");
  ASSERT_TRUE(hc::test::waitUntil([&] { return client.m_mdataRecive().size() == 5; }));
  drv::advance(2000);  // 10 s since the start
  EXPECT_TRUE(
      hc::test::waitUntil([&] { return sender->state() == QAbstractSocket::UnconnectedState; }));
  // The five bytes are dropped and the delegate is not called: a download that was cut off does
  // not count as a picture.
  EXPECT_TRUE(client.m_mdataRecive().isEmpty());
  EXPECT_TRUE(receiver.pictures.isEmpty());
}
