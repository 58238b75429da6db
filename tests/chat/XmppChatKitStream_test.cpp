// The XMPP chat kit against servers and contacts that misbehave: a scripted server on
// loopback sends stanzas nested deeper, longer or wider (attributes, elements, attribute
// values) than the kit takes, document type declarations, bytes that are not UTF-8 and XML
// the library cannot parse, before the login, right behind it and while the kit is logged
// in; contacts send messages over the limits through Prosody, online and kept offline. A
// stanza over a limit costs that stanza alone, in bounded memory; what the stream cannot
// be read past ends the connection with an error that says which, and what came before it
// is stored. A connection that ends unexpectedly comes back by itself, after growing
// pauses or at once when the network returns. And the texts of a login's end told apart:
// a refused login, a stream that cannot be secured, a stream error of the server; and a
// logoff while the stream opens.

#include <gtest/gtest.h>

#include <QFile>

#include "ChatTestSupport.h"
#include "ScriptedChatServer.h"
#include "TestSupport.h"
#include "platform/net/Reachability.h"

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

// A script of the server: `head`, then `fill` `repeat` times, then `tail`, at `stage`.
ScriptedChatServer::Script scriptOf(bool tls, Stage stage, const QByteArray& head,
                                    const QByteArray& fill = {}, const QByteArray& tail = {},
                                    qint64 repeat = 0) {
  return {.tls = tls, .stage = stage, .head = head, .fill = fill, .tail = tail, .repeat = repeat};
}

// A scripted server and a kit of it (over TLS when the script asks, trusting the fixture
// authority), with the kit's recorder; `kit` is null when the server could not listen.
struct Scripted {
  explicit Scripted(const ScriptedChatServer::Script& script) {
    if (!server.start()) return;
    server.script = script;
    kit = kitFor(server.serverPort(), script.tls, chatFixture(QStringLiteral("ca.pem")));
    kit->addDelegate(recorder.get());
  }
  ScriptedChatServer server;
  std::unique_ptr<platform::kits::XmppChatKit> kit;
  std::shared_ptr<ChatRecorder> recorder = std::make_shared<ChatRecorder>();
};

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

// `count` empty attributes, each of its own name.
QByteArray attributes(int count) {
  QByteArray x;
  for (int i = 0; i < count; ++i) x += " a" + QByteArray::number(i) + "=''";
  return x;
}

// An element of 25,000 empty attributes (239 KB), open or closed.
QByteArray manyAttributes(const QByteArray& name, const char* end = "/>") {
  return "<" + name + attributes(25000) + end;
}

// A plain message of the store, with an id of its own.
QByteArray plainMessage(const QByteArray& id) {
  return "<message type='chat' from='store1@hc.test/app' id='" + id + "'><body>" + id +
         "</body></message>";
}

// A message the server kept while the account was offline.
QByteArray delayedMessage(const QByteArray& id) {
  return "<message type='chat' from='store1@hc.test/app' id='" + id + "'><body>" + id +
         "</body><delay xmlns='urn:xmpp:delay' from='hc.test' stamp='2024-05-01T08:00:00Z'/>"
         "</message>";
}

QStringList idsOf(const QList<ChatMessage>& messages) {
  QStringList ids;
  for (const ChatMessage& m : messages) ids << m.messageId;
  return ids;
}

// The messages the kit's store holds of a conversation, oldest first.
QStringList storedIds(platform::kits::XmppChatKit& kit, const QString& chatter) {
  return idsOf(kit.loadMessagesBefore(chatter, 0, 100));
}

TEST(XmppChatKitStream, AStanzaOverALimitIsSkippedAloneInBoundedMemory) {
  const int depth = 150000;
  const struct {
    const char* name;
    bool tls;
    QByteArray head, fill, tail;
    qint64 repeat;
  } cases[] = {
      {"a stanza nested 150,000 deep", false, kMessageHead, "<a>",
       QByteArray("</a>").repeated(depth) + kMessageTail, depth},
      {"a stanza nested 150,000 deep over TLS", true, kMessageHead, "<a>",
       QByteArray("</a>").repeated(depth) + kMessageTail, depth},
      {"a 16 MiB body", false, kMessageHead, QByteArray(1024, 'x'), kMessageTail, 16 * 1024},
      {"a 16 MiB body over TLS", true, kMessageHead, QByteArray(1024, 'x'), kMessageTail,
       16 * 1024},
      {"a message whose child carries 25,000 attributes",
       false,
       kMessageHead + "hi</body>" + manyAttributes("x") + "</message>",
       {},
       {},
       0},
      {"a message whose own element carries 33 attributes",
       false,
       "<message type='chat' from='store1@hc.test/app' id='x1'" + attributes(30) +
           "><body>hi</body></message>",
       {},
       {},
       0},
      {"a message of 60,000 sibling elements", false, kMessageHead + "hi</body>", "<x/>",
       "</message>", 60000},
      {"an attribute value of 65 KiB", false, kMessageHead + "hi</body><x a='",
       QByteArray(1024, 'x'), "'/></message>", 65},
      {"an element deeper than the limit, its end in CDATA and quotes first",
       false,
       kMessageHead + "hi</body>" + QByteArray("<a>").repeated(16) +
           "<![CDATA[</message>]]><b c='/message>'/>" + QByteArray("</a>").repeated(16) +
           "</message>",
       {},
       {},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scripted s(scriptOf(c.tls, Stage::Online, plainMessage("before") + c.head, c.fill,
                        c.tail + plainMessage("after"), c.repeat));
    ASSERT_TRUE(s.kit);

    const qint64 growth = peakGrowthMiB([&] {
      ASSERT_EQ(loginChat(*s.kit, QStringLiteral("user")), QString());
      s.server.sendScript();
      ASSERT_TRUE(
          waitUntil([&] { return s.recorder->received.size() == 2 || !s.kit->isConnected(); }));
    });
    EXPECT_EQ(idsOf(s.recorder->received), (QStringList{"before", "after"}));
    EXPECT_EQ(storedIds(*s.kit, QStringLiteral("store1")), (QStringList{"before", "after"}));
    EXPECT_TRUE(s.kit->isConnected());
    EXPECT_FALSE(s.kit->lastError().has_value());
    EXPECT_EQ(s.recorder->connection, QList<bool>{true});
    EXPECT_EQ(s.server.scriptWritten(), s.server.scriptBytes());
    EXPECT_LT(growth, 48) << "MiB";
    EXPECT_EQ(s.server.connections(), 1);
  }
}

TEST(XmppChatKitStream, AStreamThatCannotBeReadEndsTheConnectionWithAnErrorInBoundedMemory) {
  const int depth = 150000;
  const struct {
    const char* name;
    bool tls;
    Stage stage;
    QByteArray head, fill, tail;
    qint64 repeat;
    QString text = kRefusedStream;
  } cases[] = {
      {"a deep stream feature before the login", false, Stage::AfterHeader, "<stream:features>",
       "<a>", QByteArray("</a>").repeated(depth) + "</stream:features>", depth, kOverLimit},
      {"stream features of 25,000 attributes before STARTTLS",
       true,
       Stage::AfterHeader,
       "<stream:features>" + manyAttributes("starttls", "></starttls></stream:features>"),
       {},
       {},
       0,
       kOverLimit},
      {"a stream header of 33 attributes",
       false,
       Stage::InsteadOfHeader,
       "<?xml version='1.0'?><stream:stream xmlns='jabber:client' "
       "xmlns:stream='http://etherx.jabber.org/streams' id='s1' from='hc.test' version='1.0'" +
           attributes(28) + ">",
       {},
       {},
       0,
       kOverLimit},
      {"bytes that are not UTF-8",
       false,
       Stage::Online,
       kMessageHead + "\xff\xfe" + kMessageTail,
       {},
       {},
       0,
       kNotXml},
      {"a reference to a character XML does not allow",
       false,
       Stage::Online,
       kMessageHead + "&#1;" + kMessageTail,
       {},
       {},
       0,
       kNotXml},
      {"an end tag of another element",
       false,
       Stage::Online,
       "<message type='chat' from='store1@hc.test/app' id='x1'><body>hi</bod></message>",
       {},
       {},
       0,
       kUnparsed},
      {"nested entities in the stream header",
       false,
       Stage::InsteadOfHeader,
       entityDoctype() + ScriptedChatServer::header() + kMessageHead + "&e6;" + kMessageTail,
       {},
       {},
       0},
      {"nested entities in the stream header before STARTTLS",
       true,
       Stage::InsteadOfHeader,
       entityDoctype() + ScriptedChatServer::header(),
       {},
       {},
       0},
      {"nested entities right behind the authentication's success",
       false,
       Stage::AfterSuccess,
       entityDoctype() + ScriptedChatServer::header() + kMessageHead + "&e6;" + kMessageTail,
       {},
       {},
       0},
      {"an entity of a declaration the stream never made, online",
       false,
       Stage::Online,
       kMessageHead + "&e6;" + kMessageTail,
       {},
       {},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scripted s(scriptOf(c.tls, c.stage, c.head, c.fill, c.tail, c.repeat));
    ASSERT_TRUE(s.kit);

    const qint64 growth = peakGrowthMiB([&] {
      if (c.stage == Stage::Online) {
        ASSERT_EQ(loginChat(*s.kit, QStringLiteral("user")), QString());
        s.server.sendScript();
        ASSERT_TRUE(waitUntil([&] { return !s.kit->isConnected(); }));
        EXPECT_EQ(s.recorder->connection, (QList<bool>{true, false}));
      } else {
        EXPECT_EQ(loginChat(*s.kit, QStringLiteral("user")).toStdString(), c.text.toStdString());
      }
    });
    ASSERT_TRUE(s.kit->lastError().has_value());
    EXPECT_EQ(s.kit->lastError()->description.toStdString(), c.text.toStdString());
    EXPECT_TRUE(s.recorder->received.isEmpty());
    EXPECT_LT(growth, 48) << "MiB";
    EXPECT_TRUE(waitUntil([&] { return s.server.clientGone(); }));

    // The kit (and the app) goes on: a well-behaved server takes the next login.
    s.server.script = {};
    s.server.script.tls = c.tls;
    EXPECT_EQ(loginChat(*s.kit, QStringLiteral("user")), QString());
    EXPECT_TRUE(s.kit->isConnected());
    EXPECT_EQ(s.server.connections(), 2);
  }
}

// What the server sends while the login's offline messages come: nothing that came before
// the connection ends is lost, whether the server hangs up or sends what the stream cannot
// be read past; the store holds them and the listeners hear of them as a batch.
TEST(XmppChatKitStream, AConnectionCutWhileOfflineMessagesComeLosesNoneOfThem) {
  const struct {
    const char* name;
    QByteArray end;
    bool closeAfter;
    QString text;
  } cases[] = {
      {"the server hangs up", {}, true, QStringLiteral("the connection ended")},
      {"bytes that are not UTF-8 follow", kMessageHead + "\xff" + kMessageTail, false, kNotXml},
      {"XML the library cannot parse follows",
       "<message type='chat' from='store1@hc.test/app' id='x1'><body>hi</bod></message>", false,
       kUnparsed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto script =
        scriptOf(false, Stage::OnPresence, delayedMessage("m1") + delayedMessage("m2") + c.end);
    script.closeAfter = c.closeAfter;
    Scripted s(script);
    ASSERT_TRUE(s.kit);

    EXPECT_EQ(loginChat(*s.kit, QStringLiteral("user")).toStdString(), c.text.toStdString());
    EXPECT_EQ(storedIds(*s.kit, QStringLiteral("store1")), (QStringList{"m1", "m2"}));
    QList<QStringList> batches;
    for (const auto& batch : s.recorder->offlineBatches) batches << idsOf(batch);
    EXPECT_EQ(batches, QList<QStringList>{(QStringList{"m1", "m2"})});
    EXPECT_EQ(s.recorder->offlineFinished, 1);
    EXPECT_EQ(s.kit->unreadMessagesCount(), 2);
    EXPECT_EQ(s.recorder->connection, (QList<bool>{true, false}));
  }
}

// A connection that ends unexpectedly comes back by itself while the user is logged in:
// after 1 s, then 2 s, 4 s … at most a minute on the platform clock, or at once when the
// network comes back; the listeners hear it as they do a first login. A log-out stops it.
TEST(XmppChatKitStream, ADroppedConnectionComesBackByItself) {
  Scripted s({});
  ASSERT_TRUE(s.kit);
  ASSERT_EQ(loginChat(*s.kit, QStringLiteral("user")), QString());
  ASSERT_TRUE(waitUntil([&] { return s.recorder->offlineFinished == 1; }));

  // Waits out `pauseMs` on the clock: nothing before its end, a login at its end; answers
  // whether that login came.
  const auto nextLoginAfter = [&](qint64 pauseMs) {
    advance(pauseMs - 1);
    processEvents();
    if (!s.kit->lastError().has_value()) return false;  // a login started early
    advance(1);
    return !s.kit->lastError().has_value();
  };
  const auto drop = [&] {
    s.server.dropClient();
    return waitUntil([&] { return !s.kit->isConnected() && s.kit->lastError().has_value(); });
  };

  int logins = 1;
  for (const qint64 pause : {1000, 2000}) {
    SCOPED_TRACE(pause);
    ASSERT_TRUE(drop());
    EXPECT_TRUE(s.kit->isLoggedInAs("user")) << "logged in still, and logging in again";
    ASSERT_TRUE(nextLoginAfter(pause));
    ASSERT_TRUE(waitUntil([&] { return s.kit->isConnected(); }));
    EXPECT_EQ(s.server.connections(), ++logins);
    EXPECT_TRUE(waitUntil([&] { return s.recorder->offlineFinished == logins; }));
  }
  EXPECT_EQ(s.recorder->connection, (QList<bool>{true, false, true, false, true}));

  // The network comes back in the middle of the 4 s pause: the login comes at once.
  auto& reach = platform::net::Reachability::shared();
  reach.startMonitoring();
  reach.simulate(platform::net::Reachability::Status::NotReachable);
  ASSERT_TRUE(drop());
  advance(1000);
  EXPECT_TRUE(s.kit->lastError().has_value());
  reach.simulate(platform::net::Reachability::Status::ViaWiFi);
  EXPECT_FALSE(s.kit->lastError().has_value());
  ASSERT_TRUE(waitUntil([&] { return s.kit->isConnected(); }));
  EXPECT_EQ(s.server.connections(), ++logins);

  // The server hangs up on every login: the pauses grow to a minute and stay there.
  s.server.script.hangUp = true;
  ASSERT_TRUE(drop());
  for (const qint64 pause : {8000, 16000, 32000, 60000, 60000}) {
    SCOPED_TRACE(pause);
    ASSERT_TRUE(nextLoginAfter(pause));
    ASSERT_TRUE(waitUntil([&] { return s.kit->lastError().has_value(); }));
    EXPECT_EQ(s.server.connections(), ++logins);
    EXPECT_TRUE(s.kit->isLoggedInAs("user"));
    EXPECT_FALSE(s.kit->isConnected());
  }

  // Logged out while it waits: it does not come back.
  ASSERT_TRUE(logoffChat(*s.kit));
  advance(120000);
  processEvents();
  EXPECT_EQ(s.server.connections(), logins);
  EXPECT_FALSE(s.kit->isLoggedInAs("user"));
  reach.clearSimulation();
}

// A contact's messages through the real server: one whose child carries 33 attributes,
// online and kept offline between others, and one that the server takes near its own size
// limit and that arrives over the kit's once the server added its sender and delay stamp.
// Each costs itself alone: the messages around it are stored, the connection stays, and
// nothing makes the kit log in again.
TEST(XmppChatKitStream, AContactsMessageOverALimitIsSkippedOnlineAndOffline) {
  QString why;
  ProsodyServer* prosodyServer = prosody(&why);
  ASSERT_NE(prosodyServer, nullptr) << why.toStdString();
  const QString contact = prosodyServer->newAccount(QStringLiteral("contact"));
  auto contactKit = makeChatKit(*prosodyServer);
  ASSERT_EQ(loginChat(*contactKit, contact), QString());
  const auto to = [](const QString& user) { return "to='" + user.toUtf8() + "@hc.test'"; };
  const struct {
    const char* name;
    std::function<QByteArray(const QString& user)> hostile;
  } cases[] = {
      {"a message whose child carries 33 attributes",
       [&](const QString& user) {
         return "<message type='chat' " + to(user) + " id='h1'><body>hi</body><x" + attributes(33) +
                "/></message>";
       }},
      {"a message the server takes near its size limit",
       [&](const QString& user) {
         // Eight bytes below the server's limit and the kit's, both 256 KiB.
         const QByteArray head = "<message type='chat' " + to(user) + " id='h1'><body>";
         const QByteArray tail = "</body></message>";
         return head + QByteArray(256 * 1024 - 8 - head.size() - tail.size(), 'x') + tail;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString user = prosodyServer->newAccount(QStringLiteral("target"));
    // Offline: m1, m2, the message, m3 wait in the server's store.
    ASSERT_EQ(sendText(*contactKit, user, QStringLiteral("m1")), 0);
    ASSERT_EQ(sendText(*contactKit, user, QStringLiteral("m2")), 0);
    ASSERT_TRUE(sendRaw(*prosodyServer, contact, c.hostile(user)));
    ASSERT_EQ(sendText(*contactKit, user, QStringLiteral("m3")), 0);

    auto kit = makeChatKit(*prosodyServer);
    auto recorder = std::make_shared<ChatRecorder>();
    kit->addDelegate(recorder.get());
    EXPECT_EQ(loginChat(*kit, user), QString()) << prosodyServer->log().toStdString();
    QStringList texts;
    for (const ChatMessage& m : kit->loadMessagesBefore(contact, 0, 100))
      texts << m.bodies.value(0).text;
    EXPECT_EQ(texts, (QStringList{"m1", "m2", "m3"}));
    EXPECT_EQ(recorder->offlineFinished, 1);
    if (!kit->isConnected()) {
      ADD_FAILURE() << "the connection ended";
      continue;
    }

    // Online: the message, then m4.
    ASSERT_TRUE(sendRaw(*prosodyServer, contact, c.hostile(user)));
    ASSERT_EQ(sendText(*contactKit, user, QStringLiteral("m4")), 0);
    ASSERT_TRUE(waitUntil([&] { return recorder->received.size() == 1; }));
    EXPECT_EQ(recorder->received.first().bodies.value(0).text, QStringLiteral("m4"));
    EXPECT_EQ(kit->loadMessagesBefore(contact, 0, 100).size(), 4);

    // No login again, however long the clock runs.
    advance(120000);
    processEvents();
    EXPECT_TRUE(kit->isConnected());
    EXPECT_FALSE(kit->lastError().has_value());
    EXPECT_EQ(recorder->connection, QList<bool>{true});
    EXPECT_EQ(recorder->offlineFinished, 1);
  }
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
    EXPECT_FALSE(kit->isLoggedInAs(account));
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
  EXPECT_FALSE(kit->isLoggedInAs("user"));
  EXPECT_TRUE(waitUntil([&] { return silent.clientGone(); }));
}

}  // namespace
