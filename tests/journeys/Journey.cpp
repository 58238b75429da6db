/*
 * Runs the app in a real X window against local helper processes and works it as a user would. The
 * helpers start first, because their ports and addresses go into the configuration that the app
 * reads; after that come the app's set-up steps and the app itself. Input goes out through
 * xdotool, while the state of the screen comes back as JSON over a local query socket and as
 * screen grabs. Checks poll until a condition holds, and a failure ends in an exception, for the
 * most part after the state and a picture were saved. Pictures and helper output gather in memory
 * and are written to the artifacts folder when the journey ends.
 */
#include "Journey.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <csignal>
#include <stdexcept>

#include "../chat/RawXmppSession.h"

namespace journeys {

namespace {

// Every wait polls at this pace, with a guard against hangs; none is a timing.
constexpr int kPollMs = 40;
constexpr int kStartGuardMs = 60000;

// Runs an event loop instead of sleeping, so that sockets and process output of the test itself
// are still served during the wait.
void pause(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// A free TCP port on loopback, for a server of the app.
quint16 freePort() {
  // Port 0 lets the system choose. The listener closes when the function returns, which leaves the
  // port to the server that is about to bind it.
  QTcpServer s;
  s.listen(QHostAddress::LocalHost, 0);
  return s.serverPort();
}


// Lays `over` on a copy of `base`, going down where both sides hold an object. {"tv": {"a": 1,
// "b": 2}} with {"tv": {"a": 5}} gives {"tv": {"a": 5, "b": 2}}. Anything else is replaced whole,
// arrays included.
QJsonObject merged(QJsonObject base, const QJsonObject& over) {
  for (auto it = over.begin(); it != over.end(); ++it) {
    if (it->isObject() && base.value(it.key()).isObject()) {
      base[it.key()] = merged(base.value(it.key()).toObject(), it->toObject());
    } else {
      base[it.key()] = *it;
    }
  }
  return base;
}

// A picture for the album: a landscape of flat colours.
void writeAlbumPicture(const QString& file, const QColor& sky) {
  QImage image(640, 480, QImage::Format_RGB32);
  QPainter p(&image);
  // A new QImage has uninitialised pixels, so the sky covers the whole picture before anything
  // else is drawn.
  p.fillRect(image.rect(), sky);
  p.setBrush(QColor(250, 220, 90));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPoint(480, 120), 60, 60);
  p.setBrush(QColor(40, 120, 60));
  p.drawPolygon(QPolygon({QPoint(0, 480), QPoint(0, 330), QPoint(220, 220), QPoint(420, 340),
                          QPoint(640, 260), QPoint(640, 480)}));
  p.end();
  image.save(file, "JPG", 90);
}

// A short movie or song for the phone's media, made by ffmpeg from its test sources.
void writeMedia(const QString& file, const QStringList& inputs, const QStringList& output) {
  // ffmpeg does not create missing folders for its output.
  QDir().mkpath(QFileInfo(file).absolutePath());
  QProcess ffmpeg;
  ffmpeg.start(QStringLiteral("ffmpeg"),
               QStringList{"-v", "error", "-y"} + inputs + output + QStringList{file});
  // waitForFinished is false on a timeout and also when ffmpeg could not be started, so a machine
  // without it ends here too.
  if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
    throw std::runtime_error(("ffmpeg could not make " + file + ": " +
                              QString::fromUtf8(ffmpeg.readAllStandardError()))
                                 .toStdString());
  }
}

// Returns the complete lines and leaves an unfinished one in `pending` for the next call: with
// "ab" pending, the output "c\nde" gives "abc" and leaves "de". Decoding whole lines keeps a UTF-8
// character intact when two reads split it. Lines are handed out once, so callers must store what
// they want to keep.
QStringList takeLines(QProcess& process, QByteArray& pending) {
  pending += process.readAllStandardOutput();
  QStringList lines;
  qsizetype at;
  while ((at = pending.indexOf('\n')) >= 0) {
    lines << QString::fromUtf8(pending.left(at));
    pending.remove(0, at + 1);
  }
  return lines;
}

}  // namespace

QString appPath() {
  // Another build of the app (an earlier one, to see a journey fail) when named.
  const QString other = qEnvironmentVariable("HC_JOURNEY_APP");
  return other.isEmpty() ? QStringLiteral(HC_APP_EXE) : other;
}
QString webServicesFakePath() { return QStringLiteral(HC_WEBSERVICES_FAKE_EXE); }
QString tvFakePath() { return QStringLiteral(HC_TV_FAKE_EXE); }
QString artifactsRoot() {
  const QString dir = qEnvironmentVariable("HC_ARTIFACTS_DIR");
  return dir.isEmpty() ? QGuiApplication::applicationDirPath() + QStringLiteral("/artifacts") : dir;
}

// Compares every second pixel of every second row with the one at (0, 20). Rows above 20 are not
// looked at, so a picture that differs only there counts as one colour, as does a null picture or
// one of 20 rows or fewer.
bool hasMoreThanOneColour(const QImage& image) {
  if (image.isNull() || image.height() <= 20) return false;
  const QRgb first = image.pixel(0, 20);
  for (int y = 20; y < image.height(); y += 2) {
    for (int x = 0; x < image.width(); x += 2) {
      if (image.pixel(x, y) != first) return true;
    }
  }
  return false;
}

// Returns the first of the texts, in list order, that can be hit, for pages whose wording depends
// on the language. It throws by itself, without the picture that Journey::fail takes.
QString shown(Journey& j, const QStringList& texts) {
  QString found;
  if (!j.waitUntil([&] {
        for (const QString& t : texts) {
          if (j.find(t).value("hit").toBool()) {
            found = t;
            return true;
          }
        }
        return false;
      })) {
    throw std::runtime_error(("none of " + texts.join(", ") + " is on the screen").toStdString());
  }
  return found;
}

void tapShown(Journey& j, const QStringList& texts) { j.tap(shown(j, texts)); }

// Reads [x, y, width, height]. Any other value gives an empty rectangle, which callers test for
// with isEmpty.
QRect rectOf(const QJsonValue& v) {
  const QJsonArray a = v.toArray();
  return a.size() == 4 ? QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt()) : QRect();
}

void openTheStandInsRedPacket(Journey& j) {
  // The page's title band, its choice list and its line of text, each with its margin.
  const QRect w = j.window();
  // The sum is 234, so with the window's top at 0 the key is looked for at y = 257 and the answer
  // in the strip from y = 296 to 335.
  const int top = w.top() + 64 + 56 + 16 + 40 + 16 + 26 + 16;
  const QPoint key(w.center().x(), top + 23);
  const QRect result(w.left(), top + 46 + 16, w.width(), 40);
  // Each channel may be off by up to 11: (250, 210, 110) passes for 0xffd866, which is (255, 216,
  // 102).
  const auto near = [](QRgb p, QRgb c) {
    return std::abs(qRed(p) - qRed(c)) < 12 && std::abs(qGreen(p) - qGreen(c)) < 12 &&
           std::abs(qBlue(p) - qBlue(c)) < 12;
  };
  const auto fail = [&](const QString& why) {
    j.shot(why);
    throw std::runtime_error(why.toStdString());
  };
  // The page drew its key (the yellow one), and no toast stands over the page.
  if (!j.waitUntil([&] { return near(j.grab(QRect(key, QSize(1, 1))).pixel(0, 0), 0xffd866); }))
    fail(QStringLiteral("the red packet's key is not drawn"));
  j.waitGone("toast");
  const auto opened = [&] { return j.webRequests().filter("POST /ad/redpacket/open").size(); };
  // Counted before the tap, because the request list goes back to the start of the journey and may
  // already hold such a request.
  const qsizetype before = opened();
  j.tapAt(key);
  if (!j.waitUntil([&] { return opened() > before; }))
    fail(QStringLiteral("the red packet's key sent nothing"));
  // The answer, in the page's red.
  const bool answered = j.waitUntil([&] {
    const QImage shown = j.grab(result);
    int red = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) red += near(shown.pixel(x, y), 0xb6121a) ? 1 : 0;
    // Counts pixels rather than looking for one, so a few stray red ones are not taken for the
    // answer.
    return red > 30;
  });
  if (!answered) fail(QStringLiteral("the red packet's page showed no answer"));
  j.shot("red packet opened");
}

void logInAsTheSampleUser(Journey& j) {
  j.tap("loginUsername");
  // Selects what the field already holds, so that typing replaces it instead of adding to it.
  j.key("ctrl+a");
  j.type("13800000000");
  j.tap("loginPassword");
  j.key("ctrl+a");
  j.type("123456");
  j.tap("loginButton");
  j.expectPage("HMMoreVC", "logged in again");
}

// Looks for the row where the table stands, then 6 clicks further down, then 12 clicks back up,
// which ends above the starting point if the table has room. The loop stops as soon as the row can
// be hit; the last waitFor fails the journey if it never could.
void reachMineRow(Journey& j, const QString& key) {
  for (int turn = 0; turn < 2 && !j.find(key).value("hit").toBool(); ++turn) {
    j.wheel(j.waitFor("mineTable").center(), turn == 0 ? 6 : -12);
  }
  j.waitFor(key);
}

void chooseLanguage(Journey& j, const QString& language) {
  reachMineRow(j, "mineRow1_0");
  j.tap("mineRow1_0");
  j.expectPage("HMSettingsVC", "settings");
  // The settings page is still in the old language here, so the row is accepted under either of
  // its names.
  tapShown(j, {"Language", "语言选择"});
  j.expectPage("HMLanguageVC", "languages");
  j.tap(language);
  j.tap("languageSave");
  j.expectPage("HMMoreVC", QStringLiteral("in %1").arg(language));
}

// Needs a journey with the simulated TV running, since the proof is the line that the TV prints
// when it has fetched the picture, not anything the app shows.
void pushAPictureFromTheAlbum(Journey& j) {
  j.tap(QStringLiteral("手机媒体"));
  j.expectPage(QStringLiteral("HMLocalMediaMainVC"), QStringLiteral("phone media"));
  j.tap(QStringLiteral("localMediaRow0"));
  j.expectPage(QStringLiteral("ZEVLocalViewController"), QStringLiteral("album"));
  // The point is near the grid's upper left corner, so it falls on one of the first pictures.
  j.tapIn(QStringLiteral("photoGrid"), 0.15, 0.08);
  if (!j.waitForTvLine(QStringLiteral("fetched "))) {
    throw std::runtime_error("the TV did not fetch the picture");
  }
}

// Each expectPage waits for the page that the next tap depends on, and adds a picture of it to the
// sheet.
void addGreeAirConditioner(Journey& j) {
  openTab(j, kRemoteTab);
  j.tap("remoteAddButton");
  j.expectPage("HMAddTypeVC", "types");
  j.tap("typeButton_3");
  j.expectPage("HMAddBrandVC", "air conditioner brands");
  j.tap("Gree");
  j.expectPage("HMRemoteVC", "Gree air conditioner");
}

Journey::Journey(const QString& name) : Journey(name, Options()) {}

Journey::Journey(const QString& name, Options options) : name_(name), options_(std::move(options)) {
  artifacts_ = artifactsRoot() + QStringLiteral("/journeys/") + name_;
  // Clears what an earlier run left, so the folder holds this run's files alone. Journeys that
  // share a name would share the folder too.
  QDir(artifacts_).removeRecursively();
  QDir().mkpath(artifacts_);
}

// The app stops before the servers it talks to. The chat server is known by its process id alone,
// because the script that started it has long ended. The log comes last, when the helpers have
// stopped, so that it also gets what they printed on the way out.
Journey::~Journey() {
  saveSheet();
  stopApp();
  if (chatPid_ > 0) ::kill(pid_t(chatPid_), SIGTERM);
  for (auto* p : {tv_.get(), web_.get()}) {
    if (!p) continue;
    // Without options_.tv, tv_ is a process that was never started, and terminate and kill have
    // nothing to act on.
    p->terminate();
    if (!p->waitForFinished(5000)) p->kill();
    p->waitForFinished(5000);
  }
  QFile log(artifacts_ + QStringLiteral("/stand-ins.log"));
  if (log.open(QIODevice::WriteOnly)) {
    log.write(("web-services stand-in:\n" + webRequests().join('\n') + "\n\nsimulated TV:\n" +
               tvLines().join('\n') + '\n')
                  .toUtf8());
  }
}

// Ends in an exception in all cases, so callers need no return after it. The state and picture are
// saved for the first failure alone, as failing_ is never set back.
void Journey::fail(const QString& why) {
  const QString message = name_ + QStringLiteral(": ") + why;
  // The picture of the failure is checked like any other; a window of one colour must not
  // take a picture of itself again and again.
  if (app_ && query_ && !failing_) {
    failing_ = true;
    // What the app showed, for the report.
    QFile f(artifacts_ + QStringLiteral("/failure-state.json"));
    if (f.open(QIODevice::WriteOnly)) {
      f.write(QJsonDocument(QJsonObject{{"state", state()}, {"names", ask({{"op", "names"}})}})
                  .toJson());
    }
    // This entry has no picture: saveSheet draws its caption in red, and the picture of the
    // failure follows it.
    shots_.append({QStringLiteral("FAILED: ") + why, QImage()});
    // shot can fail in turn, for instance on a window of one colour. That second exception is
    // dropped so that the first reason is the one reported.
    try {
      shot(QStringLiteral("failure"));
    } catch (const std::exception&) {
    }
  }
  throw std::runtime_error(message.toStdString());
}

// ---- start and stop -------------------------------------------------------------------

void Journey::startStandIns() {
  if (options_.pay) {
    QFile keys(payKeys());
    if (!keys.open(QIODevice::WriteOnly)) fail(QStringLiteral("cannot write the pay keys"));
    keys.write(
        QJsonDocument(QJsonObject{{"merchantKey", QUuid::createUuid().toString(QUuid::Id128)}})
            .toJson());
    keys.close();
  }
  tv_ = std::make_unique<QProcess>();
  startWeb(0);
  if (options_.tv) startTv(0, 0);
}

void Journey::startTv(quint16 controlPort, quint16 donglePort) {
  tv_ = std::make_unique<QProcess>();
  tvPending_.clear();
  tv_->start(tvFakePath(), {QStringLiteral("--host"), QStringLiteral("127.0.0.2"),
                            QStringLiteral("--name"), QStringLiteral("Living room"),
                            QStringLiteral("--control-port"), QString::number(controlPort),
                            QStringLiteral("--dongle-port"), QString::number(donglePort)});
  static const QRegularExpression tvLine(QStringLiteral("control port (\\d+), dongle port (\\d+)"));
  quint16 control = 0, dongle = 0;
  const auto tvListens = [&] {
    for (const QString& l : takeLines(*tv_, tvPending_)) {
      // takeLines will not give this line again, so it is stored before it is looked at.
      tvOut_ << l;
      const auto m = tvLine.match(l);
      if (m.hasMatch()) {
        control = quint16(m.captured(1).toUInt());
        dongle = quint16(m.captured(2).toUInt());
      }
    }
    return control != 0 || tv_->state() == QProcess::NotRunning;
  };
  // The wait also ends when the process dies, and then control is still 0; both have to be
  // checked.
  if (!waitUntil(tvListens, kStartGuardMs) || control == 0) {
    fail(QStringLiteral("the simulated TV did not start: %1")
             .arg(QString::fromUtf8(tv_->readAllStandardError())));
  }
  controlPort_ = control;
  donglePort_ = dongle;
}

void Journey::stopTv() {
  if (!tv_ || tv_->state() == QProcess::NotRunning) fail(QStringLiteral("no simulated TV runs"));
  // Output is read before and after the stop, so the TV's last lines are kept. tvOut_ itself is
  // not cleared, and counts of lines go on over a restart.
  tvOut_ << takeLines(*tv_, tvPending_);
  tv_->terminate();
  if (!tv_->waitForFinished(5000)) tv_->kill();
  tv_->waitForFinished(5000);
  tvOut_ << takeLines(*tv_, tvPending_);
  tvPending_.clear();
}

void Journey::startTvAgain() {
  if (controlPort_ == 0) fail(QStringLiteral("the simulated TV was never started"));
  if (tv_ && tv_->state() != QProcess::NotRunning) fail(QStringLiteral("the simulated TV runs"));
  // startTv overwrites both members with what the TV reports, so the old values are copied first
  // for the comparison below. The running app has them from its configuration and would not find a
  // TV on other ports.
  const quint16 control = controlPort_, dongle = donglePort_;
  startTv(control, dongle);
  if (controlPort_ != control || donglePort_ != dongle) {
    fail(QStringLiteral("the simulated TV came back on ports %1 and %2, not %3 and %4")
             .arg(controlPort_)
             .arg(donglePort_)
             .arg(control)
             .arg(dongle));
  }
}

void Journey::startWeb(quint16 port) {
  web_ = std::make_unique<QProcess>();
  web_->setProcessChannelMode(QProcess::SeparateChannels);
  QStringList webArguments{QStringLiteral("--port"), QString::number(port)};
  if (options_.pay) webArguments << QStringLiteral("--pay-keys") << payKeys();
  webArguments << QStringLiteral("--offers")
               << (options_.offers ? QStringLiteral("on") : QStringLiteral("off"));
  // Users the stand-in registers get a chat account of their own on the journey's chat
  // server (its configuration is written when the server starts, before any registration).
  if (options_.chat) {
    webArguments << QStringLiteral("--chat-config")
                 << home() + QStringLiteral("/prosody/prosody.cfg.lua")
                 << QStringLiteral("--chat-domain") << QStringLiteral("hc.local");
  }
  if (options_.keepState) {
    webArguments << QStringLiteral("--state") << home() + QStringLiteral("/standin-state.json");
  }
  webArguments << QStringLiteral("--sample-token-file") << sampleTokenFile();
  web_->start(webServicesFakePath(), webArguments);
  static const QRegularExpression webLine(QStringLiteral("web-services fake on (http://\\S+)"));
  // Emptied so that a restart waits for the new process's line and cannot pass on the old address.
  webBase_.clear();
  const bool ok = waitUntil(
      [&] {
        for (const QString& l : takeLines(*web_, webPending_)) {
          webOut_ << l;
          const auto m = webLine.match(l);
          if (m.hasMatch()) webBase_ = m.captured(1);
        }
        return !webBase_.isEmpty() || web_->state() == QProcess::NotRunning;
      },
      kStartGuardMs);
  if (!ok || webBase_.isEmpty()) {
    fail(QStringLiteral("the web-services stand-in did not start: %1 %2")
             .arg(webOut_.mid(qMax(0, int(webOut_.size()) - 3)).join(' '),
                  QString::fromUtf8(web_->readAllStandardError())));
  }
}

// The new process has to take the same port, because the app's settings name the old address for
// every server role.
void Journey::restartStandIn() {
  if (!web_) fail(QStringLiteral("the stand-in was never started"));
  const QString base = webBase_;
  webOut_ << takeLines(*web_, webPending_);
  web_->terminate();
  if (!web_->waitForFinished(5000)) web_->kill();
  web_->waitForFinished(5000);
  webOut_ << takeLines(*web_, webPending_);
  // startWeb does not clear this, and half a line from the old process would run into the first
  // line of the new one.
  webPending_.clear();
  startWeb(quint16(QUrl(base).port()));
  if (webBase_ != base) {
    fail(QStringLiteral("the stand-in came back at %1, not %2").arg(webBase_, base));
  }
}

// A script starts the server, prints its process id and ends. The id is kept for the destructor to
// stop the server; output that is no number gives 0, which the destructor skips.
void Journey::startChat() {
  chatPort_ = freePort();
  const quint16 http = freePort();
  QProcess start;
  start.start(
      QStringLiteral(HC_PROSODY_START_LOCAL),
      {home() + QStringLiteral("/prosody"), QStringLiteral("hc.local"), QString::number(chatPort_),
       QString::number(http), QStringLiteral("user1:local-chat-user1"),
       QStringLiteral("store1:local-chat-store1")});
  if (!start.waitForFinished(kStartGuardMs) || start.exitCode() != 0) {
    fail(QStringLiteral("the chat server did not start: %1")
             .arg(QString::fromUtf8(start.readAllStandardError())));
  }
  chatPid_ = QString::fromUtf8(start.readAllStandardOutput()).trimmed().toLongLong();
  // The script's end does not show that the port is open yet, so connections are tried until one
  // is accepted.
  const bool listening = waitUntil(
      [&] {
        QTcpSocket probe;
        probe.connectToHost(QStringLiteral("127.0.0.1"), chatPort_);
        return probe.waitForConnected(200);
      },
      kStartGuardMs);
  if (!listening) fail(QStringLiteral("the chat server does not listen"));
}

// Logs in beside the app under the resource "contact" and reads what arrived for the user. The
// login is built from the user's name in the form that startChat registers, as for user1 and
// store1. Without a chat server the list is empty.
QStringList Journey::chatMessagesFor(const QString& user) {
  if (chatPort_ == 0) return {};
  return hc::test::rawXmppMessages(QStringLiteral("127.0.0.1"), chatPort_,
                                   user + QStringLiteral("@hc.local/contact"),
                                   QStringLiteral("local-chat-") + user);
}

// Sends `xml` in a session of that user, with the same login as chatMessagesFor. False without a
// chat server.
bool Journey::sendChatAs(const QString& user, const QByteArray& xml) {
  return chatPort_ != 0 && hc::test::rawXmppSession(QStringLiteral("127.0.0.1"), chatPort_,
                                                    user + QStringLiteral("@hc.local/contact"),
                                                    QStringLiteral("local-chat-") + user, xml);
}

void Journey::writeSettings() {
  const QString album = home() + QStringLiteral("/Album");
  QDir().mkpath(album);
  // The two folders serve different settings: Album is the image picker's folder, while Photos is
  // the root of the photo library, with its pictures one folder down in Camera.
  const QString photos = home() + QStringLiteral("/Photos/Camera");
  QDir().mkpath(photos);
  writeAlbumPicture(album + QStringLiteral("/hills.jpg"), QColor(120, 180, 230));
  // Albums keep pictures in folders of their own too.
  QDir().mkpath(album + QStringLiteral("/Trip"));
  writeAlbumPicture(album + QStringLiteral("/Trip/beach.jpg"), QColor(90, 200, 220));
  writeAlbumPicture(photos + QStringLiteral("/hills.jpg"), QColor(120, 180, 230));
  writeAlbumPicture(photos + QStringLiteral("/dusk.jpg"), QColor(230, 140, 110));
  // The phone's videos and songs: a movie as phones record them (H.264 and AAC in a
  // QuickTime file) and a song with its tags.
  writeMedia(home() + QStringLiteral("/Videos/Garden.mov"),
             {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=15", "-f", "lavfi", "-i",
              "sine=frequency=440:sample_rate=22050"},
             {"-t", "3", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
  writeMedia(home() + QStringLiteral("/Music/Morning.mp3"),
             {"-f", "lavfi", "-i", "sine=frequency=330:sample_rate=22050"},
             {"-t", "4", "-c:a", "libmp3lame", "-metadata", "title=Morning", "-metadata",
              "artist=Sample Band"});

  QJsonObject servers;
  for (const char* role : {"passport",
                           "tvBrandPassport",
                           "irDownload",
                           "irUpgrade",
                           "statistics",
                           "push",
                           "storeLookup",
                           "file",
                           "installOrder",
                           "cleanPartner",
                           "orderCentre",
                           "voiceContent",
                           "adOperation",
                           "cloudSync",
                           "launchPicture",
                           "points",
                           "promotionStatistics",
                           "shop",
                           "mall",
                           "productWeb",
                           "activityWeb",
                           "storeWeb",
                           "region",
                           "regionLocation",
                           "catalogue",
                           "aggregation",
                           "serviceConfig",
                           "afterSalesWeb",
                           "installWeb",
                           "payNotify",
                           "wechatPay",
                           "makerWeb",
                           "wallet",
                           "warranty"}) {
    servers[QString::fromLatin1(role)] = webBase_;
  }
  QJsonObject settings{
      {"device", QJsonObject{{"profile", options_.profile}}},
      {"servers", servers},
      {"http", QJsonObject{{"loopbackOnly", true}}},
      {"tv", QJsonObject{{"controlPort", controlPort_ ? controlPort_ : 9},
                         {"dongleControlPort", donglePort_ ? donglePort_ : 9},
                         {"discoveryTargets", QJsonObject{{"multicast", QJsonArray{"127.0.0.2"}},
                                                          {"broadcast", QJsonArray{"127.0.0.2"}}}},
                         {"listenPort", freePort()},
                         {"listenGroup", "127.0.0.1"},
                         {"hotspotAddress", "127.0.0.3"},
                         {"upgradeInfoServers", QJsonArray()}}},
      {"network", QJsonObject{{"wifiInterface", "lo"}, {"wifiName", "HomeNet"}}},
      {"mediaServer", QJsonObject{{"bindAddress", "127.0.0.1"}, {"port", freePort()}}},
      {"audio", QJsonObject{{"headsetPresent", true},
                            {"outputFile", home() + QStringLiteral("/emitter.raw")}}},
      {"imagePicker", QJsonObject{{"albumFolder", album}}},
      {"photos", QJsonObject{{"root", home() + QStringLiteral("/Photos")}}},
      {"media", QJsonObject{{"musicFolders", QJsonArray{home() + "/Music"}},
                            {"movieFolders", QJsonArray{home() + "/Videos"}}}},
      // The browser engine runs without its sandbox when the tests run as root.
      // The stand-in's pages may use the script bridge, and payments tell it.
      {"web", QJsonObject{{"allowNoSandbox", true},
                          {"persistentStorage", false},
                          {"bridgeOrigins", QJsonArray{webBase_}}}},
      {"pay", QJsonObject{{"notifyHosts", QJsonArray{"127.0.0.1"}}}},
  };
  if (options_.chat) {
    settings[QStringLiteral("chat")] =
        QJsonObject{{"host", "127.0.0.1"}, {"port", chatPort_}, {"domain", "hc.local"}};
  }
  // The journey's own settings come last and win. Through merged, a journey can change one key of
  // "tv" and keep the others, but an array it gives replaces the whole array.
  settings = merged(settings, options_.settings);
  QFile f(home() + QStringLiteral("/config.json"));
  if (!f.open(QIODevice::WriteOnly)) fail(QStringLiteral("cannot write the settings"));
  f.write(QJsonDocument(settings).toJson());
}

// web_ tells whether the set-up was done: the first call starts the helpers, writes the settings
// and runs the set-up steps, and a later one goes straight to the app. To stop and start a running
// app, use relaunch.
void Journey::launch() {
  if (!web_) {
    startStandIns();
    if (options_.chat) startChat();
    writeSettings();
    // The app's set-up steps, offscreen: the sample user, the payment keys.
    const auto setUp = [&](const QStringList& arguments, const QString& what) {
      // Each step runs the app to its end with the same home and configuration that startApp uses,
      // so the app finds there what the step stored.
      QProcess step;
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert(QStringLiteral("HC_HOME"), home() + QStringLiteral("/app"));
      env.insert(QStringLiteral("HC_CONFIG"), home() + QStringLiteral("/config.json"));
      env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
      step.setProcessEnvironment(env);
      step.start(appPath(), arguments);
      if (!step.waitForFinished(kStartGuardMs) || step.exitCode() != 0) {
        fail(QStringLiteral("could not store %1").arg(what));
      }
    };
    if (options_.signedIn)
      setUp({QStringLiteral("--seed-user"), sampleTokenFile()}, QStringLiteral("the sample user"));
    if (options_.pay) {
      setUp({QStringLiteral("--store-pay-keys"), payKeys()}, QStringLiteral("the payment keys"));
    }
  }
  startApp();
}

// Empty when the token file cannot be opened; the line break at its end is trimmed.
QString Journey::sampleToken() const {
  QFile file(sampleTokenFile());
  return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).trimmed() : QString();
}

void Journey::relaunch() {
  stopApp();
  startApp();
}

void Journey::startApp() {
  // Counted before the log is named: the first run writes app-1.log, and appLogLines later reads
  // the logs from 1 up to this number.
  ++launches_;
  app_ = std::make_unique<QProcess>();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HC_HOME"), home() + QStringLiteral("/app"));
  env.insert(QStringLiteral("HC_CONFIG"), home() + QStringLiteral("/config.json"));
  // The app needs a real X window here, as xdotool sends input to the X server and pictures are
  // grabbed from the screen.
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  app_->setProcessEnvironment(env);
  app_->setStandardOutputFile(artifacts_ + QStringLiteral("/app-%1.log").arg(launches_));
  // Standard error shares the log with standard output; append mode keeps its opening from
  // emptying the file.
  app_->setStandardErrorFile(artifacts_ + QStringLiteral("/app-%1.log").arg(launches_),
                             QIODevice::Append);
  QStringList arguments{QStringLiteral("--query-socket"), home() + QStringLiteral("/query")};
  for (QString a : options_.arguments) arguments << a.replace(QStringLiteral("{web}"), webBase_);
  app_->start(appPath(), arguments);
  if (!app_->waitForStarted(kStartGuardMs)) fail(QStringLiteral("the app did not start"));
  connectQuery();
  // A started process and an answering socket come before the window does, so the window gets a
  // wait of its own.
  if (!waitUntil([&] { return !state().value("window").isNull(); }, kStartGuardMs)) {
    fail(QStringLiteral("the app's window did not show"));
  }
}

// Closes the query connection, asks the app to end and kills it after 10 s. With app_ reset, a
// second call does nothing, so the destructor may follow an earlier stop.
void Journey::stopApp() {
  query_.reset();
  if (!app_) return;
  if (app_->state() != QProcess::NotRunning) {
    app_->terminate();
    if (!app_->waitForFinished(10000)) app_->kill();
    app_->waitForFinished(5000);
  }
  app_.reset();
}

void Journey::connectQuery() {
  const QString path = home() + QStringLiteral("/query");
  const bool ok = waitUntil(
      [&] {
        // A dead app ends the wait at once instead of using up the 60 s.
        if (app_->state() == QProcess::NotRunning) return true;
        query_ = std::make_unique<QLocalSocket>();
        query_->connectToServer(path);
        if (query_->waitForConnected(1000)) return true;
        // The app may not have opened its socket yet, so each try takes a new QLocalSocket. A
        // failed one is dropped, because a query_ that is left counts as connected below.
        query_.reset();
        return false;
      },
      kStartGuardMs);
  if (!ok || !query_) fail(QStringLiteral("no answer on the query socket"));
}

// ---- asking ----------------------------------------------------------------------------

QJsonObject Journey::ask(const QJsonObject& request) {
  // One JSON object on one line goes out and one comes back, with one request at a time. An app
  // that ended is reported by a direct throw and not through fail, because fail asks the app for
  // its state.
  if (!app_ || app_->state() == QProcess::NotRunning) {
    const int code = app_ ? app_->exitCode() : -1;
    query_.reset();
    throw std::runtime_error(
        QStringLiteral("%1: the app ended (exit %2, %3)")
            .arg(name_)
            .arg(code)
            .arg(app_ && app_->exitStatus() == QProcess::CrashExit ? "crashed" : "exited")
            .toStdString());
  }
  if (!query_ || query_->state() != QLocalSocket::ConnectedState) connectQuery();
  query_->write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
  query_->flush();
  QByteArray line;
  // Waits up to 600 times 100 ms, about 60 s. An answer can arrive in pieces, so the loop goes on
  // until a whole line is there and not just some bytes.
  for (int i = 0; i < 600 && !query_->canReadLine(); ++i) {
    if (!query_->waitForReadyRead(100) && app_->state() == QProcess::NotRunning) break;
  }
  if (!query_->canReadLine()) {
    if (app_->state() == QProcess::NotRunning) return ask(request);  // reports the ending
    fail(QStringLiteral("the app does not answer"));
  }
  line = query_->readLine();
  return QJsonDocument::fromJson(line).object();
}

// Each of these calls asks the app anew, and the screen can change between two of them. To compare
// several fields, take one state() and read them from that.
QJsonObject Journey::state() { return ask({{"op", "state"}}); }
QJsonObject Journey::find(const QString& key) { return ask({{"op", "find"}, {"key", key}}); }
QString Journey::page() { return state().value("page").toString(); }
QRect Journey::window() { return rectOf(state().value("window")); }
QJsonArray Journey::windows() { return ask({{"op", "windows"}}).value("windows").toArray(); }
QJsonArray Journey::names() { return ask({{"op", "names"}}).value("names").toArray(); }

// Tries the condition before the first pause, so something already true costs no wait. The guard
// counts pauses alone: a condition that takes long itself stretches the total. The condition runs
// many times, some 127 for a guard of 5000 ms, and must bear that.
bool Journey::waitUntil(const std::function<bool()>& condition, int guardMs) {
  for (int waited = 0; waited <= guardMs; waited += kPollMs) {
    if (condition()) return true;
    pause(kPollMs);
  }
  return condition();
}

// The text has to match exactly. After 5 s without a match it returns false and does not fail the
// journey, so the caller has to check the result.
bool Journey::waitForText(const QString& key, const QString& text) {
  return waitUntil([&] { return find(key).value(QStringLiteral("text")).toString() == text; },
                   5000);
}

QRect Journey::waitFor(const QString& key) {
  // Reachable, with no animation of it or of what holds it under way or still to come
  // (a screen may turn after a delay), and in the same place twice in a row.
  QJsonObject found;
  // Starts empty, so the first poll never passes and at least two are needed. A row seen at y =
  // 300, 120 and 120 is accepted on the third.
  QRect last;
  const bool ok = waitUntil([&] {
    found = find(key);
    const QRect r = rectOf(found.value("rect"));
    const bool settled = found.value("found").toBool() && found.value("hit").toBool() &&
                         !found.value("moving").toBool() && r == last && !r.isEmpty();
    last = r;
    return settled;
  });
  if (!ok) {
    fail(QStringLiteral("\"%1\" is not on the screen (%2)")
             .arg(key, QString::fromUtf8(QJsonDocument(found).toJson(QJsonDocument::Compact))));
  }
  return last;
}

// Asks for "found" and not "hit": something that is still there but cannot be reached counts as
// staying.
void Journey::waitGone(const QString& key) {
  if (!waitUntil([&] { return !find(key).value("found").toBool(); })) {
    fail(QStringLiteral("\"%1\" stays on the screen").arg(key));
  }
}

// ---- input -------------------------------------------------------------------------------

void Journey::xdotool(const QStringList& args) {
  // Returns when xdotool has ended, which means the input was sent but not that the app has dealt
  // with it. Callers therefore wait for the effect, as with expectPage.
  QProcess p;
  p.start(QStringLiteral("xdotool"), args);
  if (!p.waitForFinished(20000) || p.exitCode() != 0) {
    fail(QStringLiteral("xdotool %1 failed: %2")
             .arg(args.join(' '), QString::fromUtf8(p.readAllStandardError())));
  }
}

// The xdotool words that move the pointer to `at` and wait until it got there; none
// when it stands there already (a synchronised move to where the pointer is waits for a
// motion that never comes, some 15 seconds).
QStringList Journey::moveTo(QPoint at) {
  QProcess p;
  p.start(QStringLiteral("xdotool"),
          {QStringLiteral("getmouselocation"), QStringLiteral("--shell")});
  if (p.waitForFinished(5000) && p.exitCode() == 0) {
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n');
    // Whole lines are compared, so "X=12" is not mistaken for "X=120". If the position cannot be
    // read, the pointer is moved in any case.
    if (lines.contains(QStringLiteral("X=%1").arg(at.x())) &&
        lines.contains(QStringLiteral("Y=%1").arg(at.y()))) {
      return {};
    }
  }
  return {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
          QString::number(at.y())};
}

// Takes screen coordinates. Move and click go out in one xdotool call, so the click comes after
// the pointer has arrived.
void Journey::tapAt(QPoint at) {
  xdotool(moveTo(at) << QStringLiteral("click") << QStringLiteral("1"));
}

void Journey::tap(const QString& key) { tapAt(waitFor(key).center()); }

// fx and fy are fractions of the widget's size, from its upper left corner: 0.5 and 0.25 in a
// rectangle at (0, 100) of 400 by 500 tap (200, 225).
void Journey::tapIn(const QString& key, double fx, double fy) {
  const QRect r = waitFor(key);
  tapAt(QPoint(r.x() + int(r.width() * fx), r.y() + int(r.height() * fy)));
}

// The keys go to whatever has the keyboard focus, so a field has to be tapped first.
void Journey::type(const QString& text) {
  xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
}

void Journey::key(const QString& keysym) { xdotool({QStringLiteral("key"), keysym}); }

// X takes wheel clicks as buttons, 4 for up and 5 for down. Positive clicks scroll down: 6 is six
// presses of button 5, -12 is twelve of button 4.
void Journey::wheel(QPoint at, int clicks) {
  xdotool(moveTo(at) << QStringList{QStringLiteral("click"), QStringLiteral("--repeat"),
                                    QString::number(std::abs(clicks)), QStringLiteral("--delay"),
                                    QStringLiteral("60"),
                                    clicks > 0 ? QStringLiteral("5") : QStringLiteral("4")});
}

// One xdotool call holds the button from start to end, with 20 ms between the points so that the
// app sees a movement and not a jump. From (0, 0) to (100, 0) in 10 steps the points are 10, 20
// and so on, and the last is exactly `to`. With 0 steps it would press and release at `from`.
void Journey::drag(QPoint from, QPoint to, int steps) {
  QStringList args = moveTo(from) << QStringLiteral("mousedown") << QStringLiteral("1");
  for (int i = 1; i <= steps; ++i) {
    const QPoint p = from + (to - from) * i / steps;
    args << QStringLiteral("sleep") << QStringLiteral("0.02") << QStringLiteral("mousemove")
         << QString::number(p.x()) << QString::number(p.y());
  }
  args << QStringLiteral("sleep") << QStringLiteral("0.02") << QStringLiteral("mouseup")
       << QStringLiteral("1");
  xdotool(args);
}

// ---- common steps ------------------------------------------------------------------------

void Journey::openTab(int index, int count) {
  // Aims at the middle of a tab, taking all to be equally wide: index 1 of 4 gives (1 + 0.5) / 4 =
  // 0.375 of the bar's width.
  tapIn(QStringLiteral("tabBar"), (index + 0.5) / count, 0.5);
}

// ---- checks ------------------------------------------------------------------------------

void Journey::expectPage(const QString& expected, const QString& label) {
  // Kept outside the condition so that the failure message can show the last state seen. Success
  // takes a picture as well, so each expected page is on the sheet and is checked for being one
  // colour.
  QJsonObject s;
  const bool ok = waitUntil([&] {
    s = state();
    return s.value("page").toString() == expected || s.value("pageName").toString() == expected;
  });
  if (!ok) {
    fail(QStringLiteral("expected %1 in front, found %2 (%3)")
             .arg(expected, s.value("page").toString(),
                  QString::fromUtf8(QJsonDocument(s).toJson(QJsonDocument::Compact))));
  }
  shot(label);
}

QImage Journey::shot(const QString& label) {
  QScreen* screen = QGuiApplication::primaryScreen();
  // The picture is cut out of the screen at the window's place, so anything that stands over the
  // window is in it too.
  const QRect r = window();
  if (!screen || r.isEmpty()) fail(QStringLiteral("no window to take a picture of"));
  // The picture once two grabs in a row agree (a page may still slide in, a paint may
  // still be on its way); a caret that blinks never lets them agree for long.
  QImage image = screen->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
  // At most 25 rounds of 40 ms or more, so a picture that keeps changing costs about a second or
  // somewhat longer and the last grab is used.
  for (int i = 0; i < 25; ++i) {
    state();
    pause(kPollMs);
    const QImage again = screen->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
    if (again == image) break;
    image = again;
  }
  // The number is the place on the sheet, in two digits: the third picture, labelled "languages",
  // becomes 03_languages.png.
  const QString file =
      artifacts_ +
      QStringLiteral("/%1_%2.png").arg(shots_.size() + 1, 2, 10, QLatin1Char('0')).arg(label);
  image.save(file);
  // Added before the colour check, so that a picture which fails it is on the sheet all the same.
  shots_.append({label, image});
  if (!hasMoreThanOneColour(image)) {
    fail(QStringLiteral("the window is one colour at \"%1\"").arg(label));
  }
  return image;
}

// Takes screen coordinates, with no wait for the picture to settle and no entry on the sheet. An
// empty rectangle gives a null image.
QImage Journey::grab(const QRect& r) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen || r.isEmpty()) return QImage();
  return screen->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
}

void Journey::saveSheet() {
  if (shots_.isEmpty()) return;
  constexpr int kPerRow = 5;
  const double scale = 0.5;
  QSize cell(0, 0);
  // The largest picture at half size sets the cell for all; smaller ones leave room at the right
  // and below.
  for (const Shot& s : shots_) {
    if (!s.image.isNull()) cell = cell.expandedTo(s.image.size() * scale);
  }
  if (cell.isEmpty()) cell = QSize(188, 334);
  const int captionH = 34, gap = 10;
  // Rounds up: 11 pictures make (11 + 4) / 5 = 3 rows.
  const int rows = int((shots_.size() + kPerRow - 1) / kPerRow);
  QImage sheet(kPerRow * (cell.width() + gap) + gap, rows * (cell.height() + captionH + gap) + gap,
               QImage::Format_RGB32);
  sheet.fill(QColor(236, 236, 236));
  QPainter p(&sheet);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  QFont f = p.font();
  f.setPixelSize(13);
  p.setFont(f);
  for (int i = 0; i < shots_.size(); ++i) {
    // With cells of 188 by 334, the entry with index 7 goes to column 2 of row 1, at x = 10 + 2 *
    // 198 = 406 and y = 10 + 378 = 388.
    const int x = gap + (i % kPerRow) * (cell.width() + gap);
    const int y = gap + (i / kPerRow) * (cell.height() + captionH + gap);
    if (!shots_[i].image.isNull()) {
      p.drawImage(QRect(QPoint(x, y), shots_[i].image.size() * scale), shots_[i].image);
    }
    p.setPen(shots_[i].label.startsWith("FAILED") ? Qt::red : Qt::black);
    p.drawText(QRect(x, y + cell.height() + 2, cell.width(), captionH - 2),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("%1. %2").arg(i + 1).arg(shots_[i].label));
  }
  p.end();
  sheet.save(artifacts_ + QStringLiteral("/sheet.png"));
}

// ---- stand-ins -------------------------------------------------------------------------

QStringList Journey::tvLines() {
  // Fetches what is new and returns all lines since the first start, those from before a restart
  // included.
  if (tv_) tvOut_ << takeLines(*tv_, tvPending_);
  return tvOut_;
}

// Looks at all lines so far, so one printed before the call counts at once. It returns false when
// the guard runs out and leaves the failure to the caller.
bool Journey::waitForTvLine(const QString& text, int guardMs) {
  return waitUntil(
      [&] {
        for (const QString& l : tvLines()) {
          if (l.contains(text)) return true;
        }
        return false;
      },
      guardMs);
}

QStringList Journey::webRequests() {
  if (web_) webOut_ << takeLines(*web_, webPending_);
  return webOut_;
}

// Searches the logs of all launches in order and skips those that cannot be opened. The app may
// still be writing the last one, so a later call can find more.
QStringList Journey::appLogLines(const QString& text) const {
  QStringList found;
  for (int launch = 1; launch <= launches_; ++launch) {
    QFile log(artifacts_ + QStringLiteral("/app-%1.log").arg(launch));
    if (!log.open(QIODevice::ReadOnly)) continue;
    for (const QString& line : QString::fromUtf8(log.readAll()).split('\n')) {
      if (line.contains(text)) found << line;
    }
  }
  return found;
}

QJsonObject Journey::askStandIn(const QString& pathAndQuery) {
  QNetworkAccessManager net;
  // Declared after `net` so that it is destroyed before it. The manager owns its replies and would
  // otherwise delete this one first, and the pointer would then delete it again.
  std::unique_ptr<QNetworkReply> reply(net.get(QNetworkRequest(QUrl(webBase_ + pathAndQuery))));
  QEventLoop loop;
  QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(kStartGuardMs, &loop, &QEventLoop::quit);  // a guard, not a timing
  // Blocks until the reply or the guard. No answer in time gives an empty object, as does a body
  // that is not a JSON object.
  if (!reply->isFinished()) loop.exec();
  return reply->isFinished() ? QJsonDocument::fromJson(reply->readAll()).object() : QJsonObject();
}

// Waits as askStandIn does, and here too the reply must go before the manager that made it.
QJsonObject Journey::postToStandIn(const QString& pathAndQuery, const QJsonObject& body) {
  QNetworkAccessManager net;
  QNetworkRequest request(QUrl(webBase_ + pathAndQuery));
  request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
  std::unique_ptr<QNetworkReply> reply(net.post(request, QJsonDocument(body).toJson()));
  QEventLoop loop;
  QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(kStartGuardMs, &loop, &QEventLoop::quit);  // a guard, not a timing
  if (!reply->isFinished()) loop.exec();
  return reply->isFinished() ? QJsonDocument::fromJson(reply->readAll()).object() : QJsonObject();
}

// Reads the file that writeSettings names as the audio output, as raw bytes. Empty when there is
// no such file, for instance because nothing was played yet.
QByteArray Journey::audioSamples() const {
  QFile f(home_.path() + QStringLiteral("/emitter.raw"));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads the running app's memory map from /proc, as Linux provides it. A line that ends in
// "/usr/lib/libz.so.1" gives "libz.so.1". The list is empty when the app does not run.
QStringList Journey::mappedLibraries() const {
  if (!app_ || app_->state() != QProcess::Running) return {};
  QFile maps(QStringLiteral("/proc/%1/maps").arg(app_->processId()));
  if (!maps.open(QIODevice::ReadOnly)) return {};
  QStringList names;
  for (const QByteArray& line : maps.readAll().split('\n')) {
    const qsizetype slash = line.lastIndexOf('/');
    if (slash < 0 || !line.contains(".so")) continue;
    const QString name = QString::fromUtf8(line.mid(slash + 1)).trimmed();
    // A library is mapped in several parts with a line for each, so a name that is already listed
    // is skipped.
    if (!names.contains(name)) names << name;
  }
  return names;
}

}  // namespace journeys
