// The XMPP chat kit against servers and contacts that misbehave: a scripted server on
// loopback sends stanzas nested deeper, longer or wider (attributes, elements, attribute
// values) than the kit takes, document type declarations, bytes that are not UTF-8 and XML
// the library cannot parse, before the login, right behind it and while the kit is logged
// in; a contact sends a message of 25,000 attributes through Prosody. The kit ends the
// connection with an error that says which, in bounded memory, and logs in again
// afterwards. And the texts of a login's end told apart: a refused login, a stream that
// cannot be secured, a stream error of the server; and a logoff while the stream opens.

#include <gtest/gtest.h>

#include <QFile>

#include "ChatTestSupport.h"
#include "ScriptedChatServer.h"
#include "TestSupport.h"

using namespace hc::test;
using Stage = ScriptedChatServer::Stage;
namespace ErrorCode = platform::kits::ChatErrorCode;

namespace {

const QString kRefusedStream = QStringLiteral("the chat server sent what the app does not read");
const QString kOverLimit = QStringLiteral("the chat server sent a stanza beyond the app's limits");
const QString kNotXml = QStringLiteral("the chat server sent characters that are not UTF-8 XML");
const QString kUnparsed = QStringLiteral("the chat server's stream could not be parsed");
const QString kRefusedLogin = QStringLiteral("invalid user name or password");
const QString kInsecure = QStringLiteral("the chat connection cannot be secured");

QString chatFixture(const QString& name) { return fixturesDir() + QStringLiteral("/chat/") + name; }

std::unique_ptr<platform::kits::XmppChatKit> kitFor(quint16 port, bool tls, const QString& caFile) {
  static int n = 0;
  platform::kits::XmppChatConfig c;
  c.host = QStringLiteral("127.0.0.1");
  c.port = port;
  c.domain = QStringLiteral("hc.test");
  c.storeDir = home() + QStringLiteral("/stream-chat-%1").arg(++n);
  c.plainOnLoopback = !tls;
  c.caFile = caFile;
  return std::make_unique<platform::kits::XmppChatKit>(c);
}

// The process's resident memory (KiB) from /proc: now, or its peak since the last reset.
qint64 residentKiB(const char* field) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n')) {
    if (line.startsWith(field))
      return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
  }
  return -1;
}

// How far the process's resident memory rose above its level before `run` (MiB).
qint64 peakGrowthMiB(const std::function<void()>& run) {
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  const bool reset = refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
  refs.close();
  const qint64 before = residentKiB("VmRSS:");
  run();
  return reset ? (residentKiB("VmHWM:") - before) / 1024 : 0;
}

QByteArray entityDoctype() {
  // Ten times ten … seven levels: a body of 10^7 characters once expanded.
  QByteArray dtd = "<?xml version='1.0'?><!DOCTYPE stream:stream [<!ENTITY e0 'aaaaaaaaaa'>";
  for (int level = 1; level <= 6; ++level) {
    dtd += "<!ENTITY e" + QByteArray::number(level) + " '" +
           ("&e" + QByteArray::number(level - 1) + ";").repeated(10) + "'>";
  }
  return dtd + "]>";
}

const QByteArray kMessageHead = "<message type='chat' from='store1@hc.test/app' id='x1'><body>";
const QByteArray kMessageTail = "</body></message>";

// An element of 25,000 empty attributes (239 KB), open or closed.
QByteArray manyAttributes(const QByteArray& name, const char* end = "/>") {
  QByteArray x = "<" + name;
  for (int i = 0; i < 25000; ++i) x += " a" + QByteArray::number(i) + "=''";
  return x + end;
}

TEST(XmppChatKitStream, AHostileServerEndsTheConnectionWithAnErrorInBoundedMemory) {
  const int depth = 150000;
  const struct {
    const char* name;
    bool tls;
    Stage stage;
    QByteArray head, fill, tail;
    qint64 repeat;
    bool cutShort;  // the kit stops reading long before the script's end
    QString text = kRefusedStream;
  } cases[] = {
      {"a stanza nested 150,000 deep", false, Stage::Online, kMessageHead, "<a>",
       QByteArray("</a>").repeated(depth) + kMessageTail, depth, false, kOverLimit},
      {"a stanza nested 150,000 deep over TLS", true, Stage::Online, kMessageHead, "<a>",
       QByteArray("</a>").repeated(depth) + kMessageTail, depth, false, kOverLimit},
      {"a deep stream feature before the login", false, Stage::AfterHeader, "<stream:features>",
       "<a>", QByteArray("</a>").repeated(depth) + "</stream:features>", depth, false,
       kOverLimit},
      {"a 64 MiB body", false, Stage::Online, kMessageHead, QByteArray(1024, 'x'), kMessageTail,
       64 * 1024, true, kOverLimit},
      {"a 64 MiB body over TLS", true, Stage::Online, kMessageHead, QByteArray(1024, 'x'),
       kMessageTail, 64 * 1024, true, kOverLimit},
      {"a message whose child carries 25,000 attributes", false, Stage::Online,
       kMessageHead + "hi</body>" + manyAttributes("x") + "</message>", {}, {}, 0, false,
       kOverLimit},
      {"a message of 60,000 sibling elements", false, Stage::Online, kMessageHead + "hi</body>",
       "<x/>", "</message>", 60000, false, kOverLimit},
      {"an attribute value of 65 KiB", false, Stage::Online, kMessageHead + "hi</body><x a='",
       QByteArray(1024, 'x'), "'/></message>", 65, false, kOverLimit},
      {"stream features of 25,000 attributes before STARTTLS", true, Stage::AfterHeader,
       "<stream:features>" + manyAttributes("starttls", "></starttls></stream:features>"),
       {}, {}, 0, false, kOverLimit},
      {"bytes that are not UTF-8", false, Stage::Online, kMessageHead + "\xff\xfe" + kMessageTail,
       {}, {}, 0, false, kNotXml},
      {"a reference to a character XML does not allow", false, Stage::Online,
       kMessageHead + "&#1;" + kMessageTail, {}, {}, 0, false, kNotXml},
      {"an end tag of another element", false, Stage::Online,
       "<message type='chat' from='store1@hc.test/app' id='x1'><body>hi</bod></message>", {},
       {}, 0, false, kUnparsed},
      {"nested entities in the stream header",
       false,
       Stage::InsteadOfHeader,
       entityDoctype() + ScriptedChatServer::header() + kMessageHead + "&e6;" + kMessageTail,
       {},
       {},
       0,
       false},
      {"nested entities in the stream header before STARTTLS",
       true,
       Stage::InsteadOfHeader,
       entityDoctype() + ScriptedChatServer::header(),
       {},
       {},
       0,
       false},
      {"nested entities right behind the authentication's success",
       false,
       Stage::AfterSuccess,
       entityDoctype() + ScriptedChatServer::header() + kMessageHead + "&e6;" + kMessageTail,
       {},
       {},
       0,
       false},
      {"an entity of a declaration the stream never made, online",
       false,
       Stage::Online,
       kMessageHead + "&e6;" + kMessageTail,
       {},
       {},
       0,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedChatServer server;
    ASSERT_TRUE(server.start());
    server.script.tls = c.tls;
    server.script.stage = c.stage;
    server.script.head = c.head;
    server.script.fill = c.fill;
    server.script.tail = c.tail;
    server.script.repeat = c.repeat;
    auto kit = kitFor(server.serverPort(), c.tls, chatFixture(QStringLiteral("ca.pem")));
    auto recorder = std::make_shared<ChatRecorder>();
    kit->addDelegate(recorder.get());

    const qint64 growth = peakGrowthMiB([&] {
      if (c.stage == Stage::Online) {
        ASSERT_EQ(loginChat(*kit, QStringLiteral("user")), QString());
        server.sendScript();
        ASSERT_TRUE(waitUntil([&] { return !kit->isLoggedIn(); }));
        EXPECT_EQ(recorder->connection, (QList<bool>{true, false}));
      } else {
        EXPECT_EQ(loginChat(*kit, QStringLiteral("user")).toStdString(), c.text.toStdString());
      }
    });
    ASSERT_TRUE(kit->lastError().has_value());
    EXPECT_EQ(kit->lastError()->description.toStdString(), c.text.toStdString());
    EXPECT_TRUE(recorder->received.isEmpty());
    EXPECT_LT(growth, 48) << "MiB";
    EXPECT_TRUE(waitUntil([&] { return server.clientGone(); }));
    if (c.cutShort) {
      EXPECT_LT(server.scriptWritten(), server.scriptBytes());
    }

    // The kit (and the app) goes on: a well-behaved server takes the next login.
    server.script = {};
    server.script.tls = c.tls;
    EXPECT_EQ(loginChat(*kit, QStringLiteral("user")), QString());
    EXPECT_TRUE(kit->isLoggedIn());
    EXPECT_EQ(server.connections(), 2);
  }
}

// A contact's message through the real server: one of 25,000 attributes ends the
// connection at once (and a message pending fails with it); one waiting offline ends the
// login that brings it, and the server does not keep it for the next one.
TEST(XmppChatKitStream, AContactsHostileMessageEndsTheConnectionAndTheNextLoginGoesOn) {
  QString why;
  ProsodyServer* prosodyServer = prosody(&why);
  ASSERT_NE(prosodyServer, nullptr) << why.toStdString();
  const QString user = prosodyServer->newAccount(QStringLiteral("target"));
  const QString contact = prosodyServer->newAccount(QStringLiteral("contact"));
  const QByteArray hostile = "<message type='chat' to='" + user.toUtf8() +
                             "@hc.test' id='h1'><body>hi</body>" + manyAttributes("x") +
                             "</message>";
  auto kit = makeChatKit(*prosodyServer);
  auto recorder = std::make_shared<ChatRecorder>();
  kit->addDelegate(recorder.get());
  ASSERT_EQ(loginChat(*kit, user), QString());

  ASSERT_TRUE(sendRaw(*prosodyServer, contact, hostile));
  ASSERT_TRUE(waitUntil([&] { return !kit->isLoggedIn(); })) << prosodyServer->log().toStdString();
  ASSERT_TRUE(kit->lastError().has_value());
  EXPECT_EQ(kit->lastError()->description.toStdString(), kOverLimit.toStdString());
  EXPECT_TRUE(recorder->received.isEmpty());

  ASSERT_TRUE(sendRaw(*prosodyServer, contact, hostile));  // kept offline
  EXPECT_EQ(loginChat(*kit, user).toStdString(), kOverLimit.toStdString());
  EXPECT_EQ(loginChat(*kit, user), QString());
  EXPECT_TRUE(kit->isLoggedIn());
  EXPECT_TRUE(recorder->received.isEmpty());
}

TEST(XmppChatKitStream, ARefusedLoginAStreamThatCannotBeSecuredAndAStreamErrorReadDifferently) {
  QString why;
  ProsodyServer* prosodyServer = prosody(&why);
  ASSERT_NE(prosodyServer, nullptr) << why.toStdString();
  ScriptedChatServer otherName;
  ASSERT_TRUE(otherName.start());
  otherName.script.tls = true;
  otherName.script.certificate = QStringLiteral("other.test");
  ScriptedChatServer refusing;
  ASSERT_TRUE(refusing.start());
  refusing.script.refuseLogin = true;
  ScriptedChatServer plainOnly;  // offers no STARTTLS
  ASSERT_TRUE(plainOnly.start());

  const QString account = prosodyServer->newAccount(QStringLiteral("texts"));
  const QString ca = chatFixture(QStringLiteral("ca.pem"));
  const struct {
    const char* name;
    quint16 port;
    bool tls;
    QString caFile;
    QString domain;
    QString password;
    int code;
    QString text;
  } cases[] = {
      {"a wrong password",
       prosodyServer->port(),
       true,
       ca,
       {},
       QStringLiteral("wrong"),
       ErrorCode::AuthenticationFailed,
       kRefusedLogin},
      {"a refused login on a plain stream",
       refusing.serverPort(),
       false,
       ca,
       {},
       {},
       ErrorCode::AuthenticationFailed,
       kRefusedLogin},
      {"a certificate of an authority the kit does not trust",
       prosodyServer->port(),
       true,
       {},
       {},
       {},
       ErrorCode::ServerNotReachable,
       kInsecure},
      {"a certificate for another name",
       otherName.serverPort(),
       true,
       ca,
       {},
       {},
       ErrorCode::ServerNotReachable,
       kInsecure},
      {"a server that offers no TLS",
       plainOnly.serverPort(),
       true,
       ca,
       {},
       {},
       ErrorCode::ServerNotReachable,
       kInsecure},
      {"a domain the server does not serve",
       prosodyServer->port(),
       true,
       ca,
       QStringLiteral("nowhere.test"),
       {},
       ErrorCode::ServerNotReachable,
       QStringLiteral("the chat server ended the stream: host-unknown")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto kit = kitFor(c.port, c.tls, c.caFile);
    if (!c.domain.isEmpty()) {
      platform::kits::XmppChatConfig config = kit->config();
      config.domain = c.domain;
      kit = std::make_unique<platform::kits::XmppChatKit>(config);
    }
    EXPECT_EQ(loginChat(*kit, account, c.password), c.text) << prosodyServer->log().toStdString();
    ASSERT_TRUE(kit->lastError().has_value());
    EXPECT_EQ(kit->lastError()->code, c.code);
    EXPECT_FALSE(kit->isLoggedIn());
  }
}

TEST(XmppChatKitStream, ALogoffWhileTheStreamOpensEndsTheLoginAndTheLogoff) {
  ScriptedChatServer silent;  // answers the stream header with nothing
  ASSERT_TRUE(silent.start());
  silent.script.tls = true;
  silent.script.stage = Stage::InsteadOfHeader;
  auto kit = kitFor(silent.serverPort(), true, chatFixture(QStringLiteral("ca.pem")));
  auto login = std::make_shared<std::optional<QString>>();
  kit->asyncLoginWithUsername_password(
      QStringLiteral("user"), QStringLiteral("pw"),
      [login](const QVariantMap&, const std::optional<QString>& e) {
        *login = e.value_or(QString());
      });
  ASSERT_TRUE(waitUntil([&] { return silent.connections() == 1; }));
  auto logoff = std::make_shared<bool>(false);
  kit->asyncLogoffWithUnbindDeviceToken(
      true, [logoff](const std::optional<QString>&) { *logoff = true; });
  ASSERT_TRUE(waitUntil([&] { return login->has_value() && *logoff; }));
  EXPECT_FALSE(login->value().isEmpty());
  EXPECT_FALSE(kit->isLoggedIn());
  EXPECT_TRUE(waitUntil([&] { return silent.clientGone(); }));
}

}  // namespace
