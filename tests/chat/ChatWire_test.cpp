// What the kit takes from message stanzas: who may send and acknowledge, refusals, the
// offline stamp, and bounds on what a stanza may carry.

#include "platform/kits/chat/ChatWire.h"

#include <gtest/gtest.h>
#include <strophe.h>

namespace wire = platform::kits::chatwire;
using Kind = wire::Incoming::Kind;

namespace {

// Message stanzas as the XMPP library builds them from their text, read as the kit reads
// them (rooms at rooms.hc.test).
class Reader {
 public:
  Reader() : ctx_(xmpp_ctx_new(nullptr, nullptr)) {}
  ~Reader() { xmpp_ctx_free(ctx_); }
  wire::Incoming operator()(const QByteArray& xml) const {
    // Text that does not parse gives a null stanza, which is passed on as it is: the broken XML
    // case checks that readMessageStanza answers Ignored for it. That is why the release below
    // asks for a stanza first.
    xmpp_stanza_t* stanza = xmpp_stanza_new_from_string(ctx_, xml.constData());
    const auto in = wire::readMessageStanza(stanza, QStringLiteral("hc.test"),
                                            QStringLiteral("rooms.hc.test"), 5);
    if (stanza) xmpp_stanza_release(stanza);
    return in;
  }

 private:
  xmpp_ctx_t* ctx_;
};

}  // namespace

TEST(ChatWire, ReadsMessagesMarkersAndRefusalsFromTheirSendersOnly) {
  const struct {
    const char* name;
    const char* xml;
    Kind kind;
  } cases[] = {
      {"a chat message",
       R"(<message type="chat" from="u1@hc.test/app" id="m1"><body>hi</body></message>)",
       Kind::Message},
      {"from another domain",
       R"(<message type="chat" from="u1@evil.test/app" id="m1"><body>hi</body></message>)",
       Kind::Ignored},
      {"from the server itself",
       R"(<message type="chat" from="hc.test" id="m1"><body>hi</body></message>)", Kind::Ignored},
      {"without an id", R"(<message type="chat" from="u1@hc.test/app"><body>hi</body></message>)",
       Kind::Ignored},
      {"a read marker",
       R"(<message from="s1@hc.test/app"><displayed xmlns="urn:xmpp:chat-markers:0" id="m1"/></message>)",
       Kind::Marker},
      {"a marker from another domain",
       R"(<message from="s1@evil.test/app"><displayed xmlns="urn:xmpp:chat-markers:0" id="m1"/></message>)",
       Kind::Ignored},
      {"a refusal",
       R"(<message type="error" id="m1"><error type="modify"><policy-violation xmlns="urn:ietf:params:xml:ns:xmpp-stanzas"/></error></message>)",
       Kind::Error},
      {"a headline",
       R"(<message type="headline" from="u1@hc.test" id="h"><body>ad</body></message>)",
       Kind::Ignored},
      {"a room's message",
       R"(<message type="groupchat" from="r1@rooms.hc.test/s1" id="g1"><body>hi</body></message>)",
       Kind::Message},
      {"a room message from another service",
       R"(<message type="groupchat" from="r1@rooms.evil.test/s1" id="g1"><body>hi</body></message>)",
       Kind::Ignored},
      {"broken XML", R"(<message type="chat" from="u1@hc.test" id="m1"><body>hi</message>)",
       Kind::Ignored},
  };
  const Reader read;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read(c.xml).kind, c.kind);
  }
  // Taken by position: row 6, counted from 0, is the refusal, so a row added above it moves the
  // index. The condition is the name of the element inside error, here policy-violation.
  const auto refusal = read(cases[6].xml);
  EXPECT_EQ(refusal.errorCondition, QStringLiteral("policy-violation"));
}

TEST(ChatWire, AMessageRoundTripsAndKeepsTheSendersTimeOrTheOfflineStamp) {
  platform::kits::ChatMessage m;
  m.messageId = QStringLiteral("id-1");
  // Milliseconds since 1970, ending in 123 so that a time cut to whole seconds on the way fails
  // the check below.
  m.timestamp = 1700000000123;
  platform::kits::ChatMessageBody b;
  b.type = platform::kits::ChatMessageBody::Location;
  // Characters outside ASCII, angle brackets, an ampersand and quotes have to survive the escaping
  // and come back the same.
  b.address = QStringLiteral("深圳 <南山> & \"co\"");
  b.latitude = 22.54;
  b.longitude = 114.06;
  b.localPath = QStringLiteral("/home/sender/secret.jpg");
  m.bodies << b;
  QByteArray xml = wire::messageStanza(m, QStringLiteral("s1@hc.test"));
  EXPECT_FALSE(xml.contains("secret.jpg")) << "the sender's paths do not leave the device";
  xml.replace("<message ", "<message from=\"u1@hc.test/app\" ");
  const Reader read;
  auto in = read(xml);
  ASSERT_EQ(in.kind, Kind::Message);
  EXPECT_EQ(in.message.timestamp, 1700000000123);
  // Fatal on failure, since first() below must not be called on an empty list.
  ASSERT_EQ(in.message.bodies.size(), 1);
  EXPECT_EQ(in.message.bodies.first().address, b.address);
  EXPECT_DOUBLE_EQ(in.message.bodies.first().longitude, 114.06);
  EXPECT_TRUE(in.message.bodies.first().localPath.isEmpty())
      << "the sender's paths mean nothing here";
  EXPECT_FALSE(in.delayed);

  // With a delay element in the stanza, its stamp has to become the timestamp, in milliseconds,
  // and delayed has to be set.
  const QByteArray kept =
      R"(<message type="chat" from="u1@hc.test/app" id="m2"><body>old</body><delay xmlns="urn:xmpp:delay" stamp="2026-01-02T03:04:05Z"/></message>)";
  in = read(kept);
  EXPECT_TRUE(in.delayed);
  EXPECT_EQ(in.message.timestamp,
            QDateTime::fromString("2026-01-02T03:04:05Z", Qt::ISODate).toMSecsSinceEpoch());

  // At most eight bodies, texts cut to their bound, and no payload past its bound.
  QByteArray many = "[";
  // Twenty bodies, the first with 9000 characters and the others with 10: the count must come down
  // to kMaxBodies and the first text to kMaxTextChars, so this check needs that bound to be no
  // higher than 9000.
  for (int i = 0; i < 20; ++i) {
    many +=
        QByteArray(i ? "," : "") + R"({"type":1,"text":")" + QByteArray(i ? 10 : 9000, 'x') + "\"}";
  }
  many += "]";
  const auto bodies = wire::bodiesFromJson(many);
  EXPECT_EQ(bodies.size(), wire::kMaxBodies);
  EXPECT_EQ(bodies.first().text.size(), wire::kMaxTextChars);
  EXPECT_TRUE(wire::bodiesFromJson("[" + QByteArray(wire::kMaxPayloadBytes, ' ') + "]").isEmpty());
}
