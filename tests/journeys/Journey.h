#pragma once
// One whole-app journey: the built app as its own process with its own home folder,
// beside the web-services stand-in and the simulated TV on loopback, shown in the X
// server the suite started (Xvfb), driven with real X input (xdotool) and located
// through the app's test-only query socket (platform/ui/QuerySocket.h).
//
// After every step the journey checks that the page a person expects is in front and
// that the window is not one colour, and keeps a screenshot; a sheet of them is written
// when the journey ends (<artifacts>/journeys/<name>/sheet.png).
//
//   Journey j("mine_tab");
//   j.launch();
//   j.tap("About");
//   j.expectPage("HMAboutVC", "about");

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class QLocalSocket;

namespace journeys {

class Journey {
 public:
  struct Options {
    QString profile = QStringLiteral("375x667");
    bool signedIn = true;  // a user who signed in on an earlier launch
    bool tv = true;        // the simulated TV beside the app
    // The chat server (Prosody on loopback, as scripts/run starts it) with the sample
    // user's chat account and the sample store's ("store1").
    bool chat = false;
    // A merchant key of WeChat Pay made for the journey, as scripts/run makes one: the
    // stand-in checks the orders and signs its answers with it, the app holds it in its
    // keychain, so a payment completes (and the stand-in shows the order paid).
    bool pay = false;
    // The stand-in's ad list offers a red packet and the lottery overlay (as in a local
    // run); off, the overlay stands over no journey that walks other screens.
    bool offers = false;
    // The stand-in keeps its users' data in a file of the journey's home (--state), as
    // scripts/run's does, so restartStandIn() finds what the user changed.
    bool keepState = false;
    QJsonObject settings;  // merged over the journey's settings
    // More arguments for the app ("{web}" becomes the stand-in's address), such as an
    // address another app opens it with.
    QStringList arguments;
  };
  explicit Journey(const QString& name);
  Journey(const QString& name, Options options);
  ~Journey();
  Journey(const Journey&) = delete;
  Journey& operator=(const Journey&) = delete;

  // Starts the stand-ins and the app, and waits for its window and first page.
  void launch();
  // Ends the app (its home stays) and starts it again.
  void relaunch();

  // ---- what the app says ----
  QJsonObject state();
  QJsonObject find(const QString& key);
  QString page();
  // The top-level windows on show ({"class", "rect"}), the app's window first: pop-ups
  // such as a web page's select list among them.
  QJsonArray windows();
  // Every widget on show with a name or a text ({"name", "text", "class", "rect" on the
  // screen as its holders leave it, "image" when it shows a picture}).
  QJsonArray names();
  // Waits until `key` shows where a click reaches it, with nothing moving it (no slide or
  // turn of it or of what holds it under way or still to come); its rect on the screen.
  QRect waitFor(const QString& key);
  // Waits until nothing named `key` shows.
  void waitGone(const QString& key);
  // Waits until `condition` holds on the app's state.
  bool waitUntil(const std::function<bool()>& condition, int guardMs = 20000);
  // Waits until the control `key` shows `text`: typed keys reach the app on its window's
  // connection, apart from the questions asked of it, so a text is read once it came.
  bool waitForText(const QString& key, const QString& text);

  // ---- real input ----
  void tap(const QString& key);
  void tapAt(QPoint screen);
  // Taps the point at (fx, fy) of the control's rect (0..1 each).
  void tapIn(const QString& key, double fx, double fy);
  void type(const QString& text);
  void key(const QString& keysym);
  // Wheel clicks at the screen point: positive scrolls the page's content up (towards
  // its end).
  void wheel(QPoint screen, int clicks);
  // A drag through `steps` moves, each after a short pause.
  void drag(QPoint from, QPoint to, int steps = 12);
  QRect window();

  // ---- common steps ----
  // Taps item `index` (from the left) of the main screen's tab bar of `count` items.
  void openTab(int index, int count = 3);

  // ---- checks ----
  // Waits until `page` (class or object name) is in front and settled, then checks the
  // window and keeps a screenshot labelled `label`.
  void expectPage(const QString& page, const QString& label);
  // A screenshot of the window as it is now, checked not to be one colour.
  QImage shot(const QString& label);
  // The screen's pixels in `screenRect`, as they are now (no checks, nothing kept).
  QImage grab(const QRect& screenRect);

  // ---- the stand-ins ----
  QString home() const { return home_.path(); }
  // Ends the web-services stand-in and starts it again at the same address (the app keeps
  // running); with Options::keepState it reads back what it kept. The journeys otherwise
  // start their stand-ins once.
  void restartStandIn();
  // Ends the simulated TV (the app keeps running), as a TV switched off at the mains:
  // nothing answers at its address any more.
  void stopTv();
  // Starts it again at the same address on the same ports. What it printed before it
  // stopped stays in tvLines().
  void startTvAgain();
  // What the simulated TV printed so far, and waits for a line holding `text`.
  QStringList tvLines();
  bool waitForTvLine(const QString& text, int guardMs = 20000);
  // Requests the web-services stand-in got, "METHOD /path" each.
  QStringList webRequests();
  // The stand-in's JSON answer to a GET of `pathAndQuery` (what its services hold now);
  // empty when none comes.
  QJsonObject askStandIn(const QString& pathAndQuery);
  // The sample user's token, as the stand-in gave it at its last start ("uid=1&ak=" it).
  QString sampleToken() const;
  // Lines of the app's output (all its launches so far) that hold `text`.
  QStringList appLogLines(const QString& text) const;
  // The emitter's samples written so far (16-bit stereo).
  QByteArray audioSamples() const;
  // Sends `xml` as it stands from a session of `user`'s own on the chat server
  // (Options::chat: "user1" or "store1"), as a contact writing what it likes.
  bool sendChatAs(const QString& user, const QByteArray& xml);
  // The messages the chat server kept for `user` ("user1" or "store1") while it was away,
  // each "<sender's address>: <body>", read by a session of that user's own.
  QStringList chatMessagesFor(const QString& user);
  // POSTs `body` as JSON to the web-services stand-in (as another phone would); its JSON
  // answer, empty when none comes.
  QJsonObject postToStandIn(const QString& pathAndQuery, const QJsonObject& body);

  // ---- the app's process ----
  // The file names of the shared libraries mapped in the app's process now
  // ("libQt6Core.so.6", …), read from its memory map.
  QStringList mappedLibraries() const;

 private:
  void startStandIns();
  // Starts the simulated TV on the given ports (0: free ones) and waits until it listens.
  void startTv(quint16 controlPort, quint16 donglePort);
  // Starts the web-services stand-in on `port` (0: a free one) and waits until it listens.
  void startWeb(quint16 port);
  QString payKeys() const { return home_.path() + QStringLiteral("/pay-keys.json"); }
  QString sampleTokenFile() const { return home_.path() + QStringLiteral("/sample-token"); }
  void startChat();
  void writeSettings();
  void startApp();
  void stopApp();
  void connectQuery();
  QJsonObject ask(const QJsonObject& request);
  void xdotool(const QStringList& args);
  static QStringList moveTo(QPoint at);
  void saveSheet();
  QString artifacts() const { return artifacts_; }
  [[noreturn]] void fail(const QString& why);

  QString name_;
  Options options_;
  QTemporaryDir home_;
  QString artifacts_;
  QString webBase_;
  quint16 controlPort_ = 0, donglePort_ = 0;
  quint16 chatPort_ = 0;
  qint64 chatPid_ = 0;
  std::unique_ptr<QProcess> web_, tv_, app_;
  std::unique_ptr<QLocalSocket> query_;
  QStringList tvOut_, webOut_;
  QByteArray webPending_, tvPending_;
  int launches_ = 0;
  bool failing_ = false;
  struct Shot {
    QString label;
    QImage image;
  };
  QList<Shot> shots_;
};

// Where the built programs and the artifacts are.
QString appPath();
QString webServicesFakePath();
QString tvFakePath();
QString artifactsRoot();

// Whether the picture holds more than one colour (ignoring the status-bar strip).
bool hasMoreThanOneColour(const QImage& image);

// The texts the app shows in its languages: the first of `texts` that shows where a
// click reaches it (throws when none comes), and a tap on it.
QString shown(Journey& j, const QStringList& texts);
void tapShown(Journey& j, const QStringList& texts);

// Tab bar items, left to right.
enum Tab { kRemoteTab, kServiceTab, kMineTab };
inline void openTab(Journey& j, Tab tab) { j.openTab(int(tab)); }

// The rectangle of a query answer's "rect" ([x, y, width, height]); empty otherwise.
QRect rectOf(const QJsonValue& v);

// Steps journeys share: the login page filled in with the sample user (13800000000,
// 123456) and sent, ending on the mine tab; and a Gree air conditioner added from the
// remote tab, ending on its remote.
void logInAsTheSampleUser(Journey& j);
void addGreeAirConditioner(Journey& j);
// On the mine tab: the row `key` scrolled to where a click reaches it; and the language
// chosen in the settings (the rebuilt main screen shows the mine tab again).
void reachMineRow(Journey& j, const QString& key);
// On the stand-in's red-packet page (it starts below the navigation bar): a tap on
// "拆红包" (below its title, choice list and line of text), and its answer shown.
void openTheStandInsRedPacket(Journey& j);
void chooseLanguage(Journey& j, const QString& language);
// From the service tab, with the simulated TV connected: phone media, its first album,
// and the album's first picture pushed to the TV (which fetches it), the album in front.
void pushAPictureFromTheAlbum(Journey& j);

}  // namespace journeys
