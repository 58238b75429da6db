// Runs the web-services fake as a local stand-in for every server role.
//
//   webservices-fake [--port N] [--answers answers.json] [--pay-keys keys.json]
//                    [--offers on|off] [--chat-config prosody.cfg.lua --chat-domain D]
//                    [--film film.webm] [--state state.json] [--sample-token-file F]
//
// Point the app at it with a settings file (HC_CONFIG) whose "servers" entries all read
// "http://127.0.0.1:N" (--port 0 takes a free port; the address is printed). Listens on
// loopback only; prints each request's method and path, and every SMS code it sends.
// Without --state the accounts it registers and everything users change live as long as
// it runs; with --state <file> (scripts/run's) they are kept in that file and read back at
// the next start (SavedState.h). The sample account answers to a random token of its own
// (kept in the state file as every user's is), which --sample-token-file writes at the
// start into a file only its owner reads, for scripts/run to sign the app in with.
// Each user's
// addresses, orders (and the orders paid), ratings, points, wallet, invited friends,
// followed stores, linked social accounts and uploaded avatar are its own, answered only
// to a request carrying that user's current token (where the app's request carries one):
// the sample user (user id 1) starts with sample data, a newly registered user with none.
// Beside the
// answer table it serves the stand-in's built-in endpoints (StandIn.h). The unified
// order of WeChat Pay is checked with the "merchantKey" of the --pay-keys file (the
// sandbox key scripts/run makes); without one every order is refused. The local pay app
// pays every order it is handed, so an order counts as paid once its prepay id went out
// ("paid <order number>" is printed): the after-sales pages show it paid from then on.
// The ad list offers a red packet and the lottery overlay unless --offers is off
// (journeys of other screens turn them off: the overlay would stand over the screen
// they walk); with them on, the lottery's draw (once a day) and the red packet (once)
// credit points (or the wallet). With --chat-config (the local chat server's configuration file)
// and --chat-domain, every user it registers gets a chat account of its own on that
// server ("u<user id>", a random password), named in its login answers. --film names the
// WebM the catalogue's episode pages play. With a state file and a chat server, a chat
// account the file names for a user the stand-in registered that the server no longer
// holds is made again at the start with the kept password, so the two stay in step.

#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <QTimer>
#include <QUuid>

#include "AccountServicesFake.h"
#include "ChatAccounts.h"
#include "ActivityServicesFake.h"
#include "AddressServicesFake.h"
#include "PayServicesFake.h"
#include "ContentServicesFake.h"
#include "PointsMallFake.h"
#include "PointsServicesFake.h"
#include "SavedState.h"
#include "StandIn.h"
#include "WarrantyServicesFake.h"
#include "WebServicesFake.h"
#include "platform/core/AppContext.h"
#include "platform/core/Settings.h"

int main(int argc, char** argv) {
  // Posters are drawn with fonts, which need a (windowless) GUI application.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  platform::core::AppContext context;
  const QStringList args = app.arguments();
  quint16 port = 8090;
  QString answers = QGuiApplication::applicationDirPath() + "/webservices-fake-answers.json";
  QString payKeys;
  bool offers = true;
  QString chatConfig;
  QString chatDomain;
  QString film;
  QString statePath;
  QString sampleTokenPath;
  for (int i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == "--port") port = quint16(args[i + 1].toUInt());
    if (args[i] == "--answers") answers = args[i + 1];
    if (args[i] == "--pay-keys") payKeys = args[i + 1];
    if (args[i] == "--offers") offers = args[i + 1] != "off";
    if (args[i] == "--chat-config") chatConfig = args[i + 1];
    if (args[i] == "--chat-domain") chatDomain = args[i + 1];
    if (args[i] == "--film") film = args[i + 1];
    if (args[i] == "--state") statePath = args[i + 1];
    if (args[i] == "--sample-token-file") sampleTokenPath = args[i + 1];
  }
  QTextStream out(stdout);
  hc::fakes::WebServicesFake fake(port);
  if (!fake.isListening()) {
    out << "cannot listen on 127.0.0.1:" << port << Qt::endl;
    return 1;
  }
  // Feedback, voice parsing and uploads answer by what they are sent; the catalogue,
  // its posters and the TV-assistant home answer from built-in tables.
  const hc::standin::PaidOrders paid = std::make_shared<QSet<QString>>();
  hc::standin::serve(fake, paid);
  if (offers) hc::standin::serveOffers(fake);
  if (QFile filmFile(film); !film.isEmpty() && filmFile.open(QIODevice::ReadOnly)) {
    hc::standin::serveFilm(fake, filmFile.read(64 << 20));
  }
  hc::fakes::serveFileUploads(fake, platform::core::Settings::shared().string("keys.fileSuffix"));
  QFile f(answers);
  if (f.open(QIODevice::ReadOnly)) {
    fake.loadAnswers(QJsonDocument::fromJson(f.readAll()).object());
    out << "answers from " << answers << Qt::endl;
  }
  // The stores around the sample place and their messages, with pictures and links.
  hc::standin::serveStores(fake);
  // Each user's data is its own; the sample user's starts with sample data, a new user's
  // empty.
  const QString sampleUser = hc::fakes::AccountServicesFake::kSampleUserId;
  // Points with state: a history of both kinds, the ranking, reports that earn points.
  hc::fakes::PointsServicesFake points(fake, sampleUser);
  // The region tree (counties with and without towns) and address books with state.
  hc::fakes::AddressServicesFake addresses(fake, sampleUser);
  addresses.setBook(
      {hc::fakes::AddressServicesFake::item("1700000000", QStringLiteral("张三"), 0),
       hc::fakes::AddressServicesFake::item("1700000001", QStringLiteral("李四"), 1, "")});
  // The mall's goods answer by category and page.
  hc::fakes::serveMall(fake);
  // The points mall's pages (the login address answers with the mall's home page) and
  // the points rules.
  hc::fakes::PointsMallFake::serve(fake);
  // The hot activities with their pictures (one ended) and the activity pages.
  hc::fakes::ActivityServicesFake::serve(fake);
  // Accounts with state: registration, logins (by number, code or social account), reset
  // and binding; SMS codes are printed.
  hc::fakes::AccountServicesFake accounts(fake);
  accounts.serveLinkedAccounts(fake);
  accounts.seedSampleAccount();
  // Each user's pages and lists behind its token: bookings, orders, ratings, invited
  // friends, followed stores, red dots.
  const hc::standin::KeptRecords records = std::make_shared<hc::standin::UserRecords>();
  records->seedSampleUser();
  hc::standin::serveUsers(fake, accounts, paid, records);
  accounts.onCodeSent = [&out](const QString& line) { out << line << Qt::endl; };
  if (!chatConfig.isEmpty() && !chatDomain.isEmpty()) {
    accounts.onRegistered = [&out, chatConfig, chatDomain](
                                hc::fakes::AccountServicesFake::Account& account) {
      const QString user = QStringLiteral("u") + account.userId;
      const QString password = hc::standin::newChatPassword();
      QString why;
      if (hc::standin::addChatAccount(chatConfig, user, chatDomain, password, &why)) {
        account.chatAccount = user;
        account.chatPassword = password;
        out << "chat account " << user << " for " << account.mobile << Qt::endl;
      } else {
        out << "no chat account for " << account.mobile << ": " << why << Qt::endl;
      }
    };
  }
  // The warranty service: the sample user "1" with two cards (token given for the
  // settings' warranty app key).
  hc::fakes::WarrantyServicesFake warranty(
      fake, platform::core::Settings::shared().string("keys.warrantyAppKey"));
  warranty.seedSampleUser();
  // The wallet (balance, detail, binding, SMS code printed, withdrawal) and WeChat Pay's
  // unified order under the sandbox merchant key.
  hc::fakes::WalletServicesFake wallet(
      fake, platform::core::Settings::shared().string("keys.mallSuffix"), sampleUser);
  wallet.onCodeSent = [&out](const QString& line) { out << line << Qt::endl; };
  // The points, the address books and the wallet answer only their own user's current
  // token; a token a later login replaced is refused as logged in elsewhere (403001).
  hc::standin::linkToAccounts(accounts, points, addresses, wallet);
  // Who drew the lottery on which day and who opened the red packet (kept with the state
  // even in a run without the offers).
  const hc::standin::KeptPrizes prizes = std::make_shared<hc::standin::OfferPrizes>();
  if (offers) hc::standin::serveOfferPrizes(fake, accounts, points, wallet, prizes);
  QString merchantKey;
  if (QFile keys(payKeys); !payKeys.isEmpty() && keys.open(QIODevice::ReadOnly)) {
    merchantKey = QJsonDocument::fromJson(keys.readAll()).object().value("merchantKey").toString();
  }
  hc::fakes::WeChatPayFake wechatPay(
      fake, merchantKey.isEmpty() ? QUuid::createUuid().toString() : merchantKey);
  // Only the order of the user its page was shown to is paid, and only once.
  hc::standin::linkPayments(wechatPay, paid, records,
                            [&out](const QString& line) { out << line << Qt::endl; });
  // What users changed in earlier runs, and the file that keeps what they change now.
  std::unique_ptr<hc::standin::StateFile> state;
  if (!statePath.isEmpty()) {
    state = std::make_unique<hc::standin::StateFile>(
        statePath, hc::standin::KeptServices{accounts, points, addresses, wallet, warranty, paid,
                                                          prizes, records});
    QString why;
    if (!state->load(&why)) {
      out << "cannot read the state file " << statePath << ": " << why << Qt::endl;
      return 1;
    }
    // A file from the time the sample account had one fixed token gives it its own.
    if (accounts.sampleToken() == QLatin1String("local-token")) accounts.renewSampleToken();
    // The chat server keeps its accounts from run to run as the file keeps its users; one
    // the server lost (its folder removed) is made again with the password the file keeps.
    if (!chatConfig.isEmpty() && !chatDomain.isEmpty()) {
      for (const auto& account : accounts.accounts()) {
        if (account.chatAccount != QStringLiteral("u") + account.userId) continue;
        if (hc::standin::chatAccountExists(chatConfig, account.chatAccount, chatDomain)) continue;
        if (!hc::standin::addChatAccount(chatConfig, account.chatAccount, chatDomain,
                                         account.chatPassword, &why)) {
          out << "no chat account for " << account.mobile << ": " << why << Qt::endl;
        }
      }
    }
    if (!state->save(&why)) {
      out << "cannot write the state file " << statePath << ": " << why << Qt::endl;
      return 1;
    }
    out << "state kept in " << statePath << Qt::endl;
  }
  if (!sampleTokenPath.isEmpty()) {
    // Its owner's only before the token is written into it.
    QFile tokenFile(sampleTokenPath);
    const bool written =
        tokenFile.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
        tokenFile.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
        tokenFile.write(accounts.sampleToken().toLatin1()) >= 0 && tokenFile.flush();
    if (!written) {
      out << "cannot write the sample token file " << sampleTokenPath << Qt::endl;
      return 1;
    }
  }
  // After each request whatever it changed goes to the state file (once a pass of the
  // event loop, when the request's answer was made).
  bool savePending = false;
  fake.setRequestObserver([&out, &state, &savePending, &app](const hc::fakes::RecordedRequest& r) {
    out << r.method << ' ' << r.path << Qt::endl;
    if (!state || savePending) return;
    savePending = true;
    QTimer::singleShot(0, &app, [&out, &state, &savePending] {
      savePending = false;
      QString why;
      if (!state->save(&why)) out << "state not saved: " << why << Qt::endl;
    });
  });
  out << "web-services fake on " << fake.baseUrl() << Qt::endl;
  return app.exec();
}
