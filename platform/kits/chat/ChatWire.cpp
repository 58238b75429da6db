/*
 * Turns chat messages into XMPP stanza XML and reads incoming stanzas back into plain structs. The
 * body JSON that messageStanza puts into its payload element is the same that readMessageStanza
 * takes out again, so the two halves must change together. Message stanzas are read from the tree
 * libstrophe built, while discovery replies, upload slots and presences are read from bytes
 * through walk with Qt's stream reader. Input beyond a limit is cut, skipped or left unread, and
 * no error is raised. The functions keep nothing between calls, so they need no set order.
 */
#include "platform/kits/chat/ChatWire.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <strophe.h>

#include "platform/core/Json.h"

namespace platform::kits::chatwire {

// Empty strings and zero numbers are left out because bodyFromJson reads a missing key as the same
// empty or zero value; the type is written in any case.
QJsonObject bodyToJson(const ChatMessageBody& b) {
  QJsonObject o{{"type", b.type}};
  auto put = [&o](const char* key, const QString& v) {
    if (!v.isEmpty()) o.insert(QLatin1String(key), v);
  };
  put("text", b.text);
  put("name", b.displayName);
  put("local", b.localPath);
  put("remote", b.remotePath);
  put("thumbLocal", b.thumbnailLocalPath);
  put("thumbRemote", b.thumbnailRemotePath);
  put("address", b.address);
  if (b.fileLength) o.insert("length", b.fileLength);
  if (b.duration) o.insert("duration", b.duration);
  if (b.width) o.insert("width", b.width);
  if (b.height) o.insert("height", b.height);
  // The two coordinates go in together when either is set, so a place on the equator (0, 10) keeps
  // its latitude of 0. Exactly (0, 0) is left out and reads back as (0, 0).
  if (b.latitude != 0 || b.longitude != 0) {
    o.insert("lat", b.latitude);
    o.insert("lng", b.longitude);
  }
  if (!b.ext.isEmpty()) o.insert("ext", QJsonObject::fromVariantMap(b.ext));
  return o;
}

ChatMessageBody bodyFromJson(const QJsonObject& o) {
  ChatMessageBody b;
  // A missing or non-numeric type counts as Text, and so does a number outside the range. The
  // check below needs Text to stay the lowest and Command the highest value of the enumeration.
  b.type = o.value("type").toInt(ChatMessageBody::Text);
  if (b.type < ChatMessageBody::Text || b.type > ChatMessageBody::Command)
    b.type = ChatMessageBody::Text;
  b.text = o.value("text").toString().left(kMaxTextChars);
  b.displayName = o.value("name").toString().left(256);
  // Local paths are not cut, since a shortened path would name another file; readMessageStanza
  // empties them in messages that arrive.
  b.localPath = o.value("local").toString();
  b.remotePath = o.value("remote").toString().left(2048);
  b.thumbnailLocalPath = o.value("thumbLocal").toString();
  b.thumbnailRemotePath = o.value("thumbRemote").toString().left(2048);
  b.address = o.value("address").toString().left(1024);
  // Negative or non-numeric sizes become 0, so -5 reads as 0. The length is read as 64 bits
  // because a file may be larger than an int can count.
  b.fileLength = std::max<qint64>(0, o.value("length").toInteger());
  b.duration = std::max(0, o.value("duration").toInt());
  b.width = std::max(0, o.value("width").toInt());
  b.height = std::max(0, o.value("height").toInt());
  b.latitude = o.value("lat").toDouble();
  b.longitude = o.value("lng").toDouble();
  b.ext = o.value("ext").toObject().toVariantMap();
  return b;
}

QByteArray bodiesToJson(const QList<ChatMessageBody>& bodies) {
  QJsonArray a;
  for (const auto& b : bodies) a.append(bodyToJson(b));
  return QJsonDocument(a).toJson(QJsonDocument::Compact);
}

// Oversized or unreadable JSON gives an empty list, which makes readMessageStanza fall back to the
// plain text. Entries that are not objects are skipped without counting towards the limit: [1, {}]
// gives one body.
QList<ChatMessageBody> bodiesFromJson(const QByteArray& json) {
  QList<ChatMessageBody> out;
  if (json.size() > kMaxPayloadBytes) return out;
  for (const auto& v : platform::core::json::document(json).array()) {
    if (out.size() >= kMaxBodies) break;
    if (v.isObject()) out << bodyFromJson(v.toObject());
  }
  return out;
}

QByteArray messageStanza(const ChatMessage& m, const QString& toJid) {
  QByteArray xml;
  QXmlStreamWriter w(&xml);
  w.writeStartElement("message");
  // Only type 0 is a one-to-one chat here; every other value goes out as a room message.
  w.writeAttribute("type", m.messageType == 0 ? "chat" : "groupchat");
  w.writeAttribute("to", toJid);
  w.writeAttribute("id", m.messageId);
  // A plain text for clients that do not read our element.
  QString plain;
  // Several text bodies are joined with nothing between them: "a" and "b" become "ab".
  for (const auto& b : m.bodies) {
    if (b.type == ChatMessageBody::Text) plain += b.text;
  }
  // A receiver using readMessageStanza sees this placeholder only if the payload yields no bodies.
  if (plain.isEmpty() && !m.bodies.isEmpty()) plain = QStringLiteral("[attachment]");
  if (!plain.isEmpty()) w.writeTextElement("body", plain);
  w.writeStartElement("payload");
  // Declared right after the start tag, while that is still open, so the namespace lands on the
  // payload element and leaves body outside it.
  w.writeDefaultNamespace(kNs);
  w.writeAttribute("ts", QString::number(m.timestamp));
  QJsonObject ext = QJsonObject::fromVariantMap(m.ext);
  if (!ext.isEmpty())
    w.writeAttribute("ext", QString::fromUtf8(QJsonDocument(ext).toJson(QJsonDocument::Compact)));
  // Where the files lie on this device is nobody else's business.
  QList<ChatMessageBody> bodies = m.bodies;
  for (auto& b : bodies) {
    b.localPath.clear();
    b.thumbnailLocalPath.clear();
  }
  w.writeCharacters(QString::fromUtf8(bodiesToJson(bodies)));
  w.writeEndElement();
  for (const auto& b : m.bodies) {
    if (b.remotePath.isEmpty()) continue;
    w.writeStartElement("x");
    w.writeDefaultNamespace("jabber:x:oob");
    w.writeTextElement("url", b.remotePath);
    w.writeEndElement();
  }
  // Markers are requested for one-to-one chats only; readMessageStanza ignores those sent in a
  // room.
  if (m.messageType == 0) {
    w.writeEmptyElement("markable");
    w.writeDefaultNamespace(kMarkersNs);
  }
  w.writeEndElement();
  return xml;
}

QByteArray markerStanza(const QString& toJid, const QString& marker, const QString& messageId,
                        const QString& stanzaId) {
  QByteArray xml;
  QXmlStreamWriter w(&xml);
  w.writeStartElement("message");
  w.writeAttribute("type", "chat");
  w.writeAttribute("to", toJid);
  w.writeAttribute("id", stanzaId);
  // Until the next element is written, namespace and attributes still go to this one. The id below
  // is therefore the marker's and names the acknowledged message, while stanzaId above names this
  // stanza.
  w.writeEmptyElement(marker);
  w.writeDefaultNamespace(kMarkersNs);
  w.writeAttribute("id", messageId);
  // A marker has no body, so this hint asks the server to keep it for a recipient who is offline.
  w.writeEmptyElement("store");
  w.writeDefaultNamespace("urn:xmpp:hints");
  w.writeEndElement();
  return xml;
}

QString jidNode(const QString& jid) {
  const int at = jid.indexOf(QLatin1Char('@'));
  const int slash = jid.indexOf(QLatin1Char('/'));
  if (at < 0 || (slash >= 0 && slash < at)) return {};
  return jid.left(at);
}

QString jidDomain(const QString& jid) {
  const int slash = jid.indexOf(QLatin1Char('/'));
  const QString bare = slash >= 0 ? jid.left(slash) : jid;
  const int at = bare.indexOf(QLatin1Char('@'));
  return at >= 0 ? bare.mid(at + 1) : bare;
}

// Only the first slash separates, so "room@host/a/b" gives "a/b".
QString jidResource(const QString& jid) {
  const int slash = jid.indexOf(QLatin1Char('/'));
  return slash >= 0 ? jid.mid(slash + 1) : QString();
}

namespace {

// Null equals nothing, not even another null, so an element without a namespace matches none of
// ours.
bool same(const char* a, const char* b) { return a && b && qstrcmp(a, b) == 0; }

QString attribute(xmpp_stanza_t* element, const char* name) {
  return QString::fromUtf8(xmpp_stanza_get_attribute(element, name));
}

// The text directly inside an element (what its child elements hold left out).
QByteArray textOf(xmpp_stanza_t* element) {
  // Text may lie in several nodes. The bytes are joined before anyone decodes them, so a character
  // split between two nodes stays whole.
  QByteArray text;
  for (xmpp_stanza_t* c = xmpp_stanza_get_children(element); c; c = xmpp_stanza_get_next(c)) {
    if (xmpp_stanza_is_text(c)) text += xmpp_stanza_get_text_ptr(c);
  }
  return text;
}

// The namespace of a stanza error's condition.
constexpr const char* kStanzasNs = "urn:ietf:params:xml:ns:xmpp-stanzas";

}  // namespace

// The kind stays Ignored until a branch sets it, so each early return means the stanza is dropped.
// Some fields may be filled by then, so callers must look at the kind first.
Incoming readMessageStanza(xmpp_stanza_t* stanza, const QString& ownDomain,
                           const QString& roomDomain, qint64 nowMs) {
  Incoming in;
  if (!stanza || !same(xmpp_stanza_get_name(stanza), "message")) return in;
  const QString type = attribute(stanza, "type");
  const QString from = attribute(stanza, "from").left(512);
  in.fromJid = from;
  ChatMessage& m = in.message;
  m.messageId = attribute(stanza, "id").left(128);
  const bool error = type == QLatin1String("error");
  const bool room = type == QLatin1String("groupchat");
  // The sender before anything else: what nobody we talk to sent is not read further.
  if (!error) {
    // Without the test for an empty roomDomain, a groupchat stanza with no sender would match it,
    // both domains being empty. A direct message also needs a node, which keeps out stanzas from
    // the bare server address.
    const bool known = room ? !roomDomain.isEmpty() && jidDomain(from) == roomDomain
                            : jidDomain(from) == ownDomain && !jidNode(from).isEmpty();
    if (!known) return in;
  }

  QString plain;
  QByteArray payload;
  QString payloadTs;
  QString payloadExt;
  QString delayStamp;
  bool sawPayload = false;
  for (xmpp_stanza_t* c = xmpp_stanza_get_children(stanza); c; c = xmpp_stanza_get_next(c)) {
    if (!xmpp_stanza_is_tag(c)) continue;
    const char* name = xmpp_stanza_get_name(c);
    const char* ns = xmpp_stanza_get_ns(c);
    // An error reply may carry the original message back, so its body and payload are passed over.
    if (error) {
      // The condition: the error's first child of the stanza errors' namespace but its text.
      if (!same(name, "error") || !in.errorCondition.isEmpty()) continue;
      for (xmpp_stanza_t* e = xmpp_stanza_get_children(c); e; e = xmpp_stanza_get_next(e)) {
        if (xmpp_stanza_is_tag(e) && same(xmpp_stanza_get_ns(e), kStanzasNs) &&
            !same(xmpp_stanza_get_name(e), "text")) {
          in.errorCondition = QString::fromUtf8(xmpp_stanza_get_name(e)).left(64);
          break;
        }
      }
    } else if (same(name, "body")) {
      plain = QString::fromUtf8(textOf(c)).left(kMaxTextChars);
    } else if (same(name, "payload") && same(ns, kNs)) {
      payloadTs = attribute(c, "ts");
      payloadExt = attribute(c, "ext");
      const QByteArray text = textOf(c);
      // If the only payload is too large, this stays empty, no bodies come of it, and the plain
      // text is used instead.
      if (text.size() <= kMaxPayloadBytes) payload = text;
      sawPayload = true;
    } else if (same(ns, kMarkersNs) && (same(name, "received") || same(name, "displayed"))) {
      in.marker = QString::fromUtf8(name);
      in.markedId = attribute(c, "id").left(128);
    } else if (same(name, "delay") && same(ns, kDelayNs)) {
      delayStamp = attribute(c, "stamp");
    }
  }

  if (error) {
    in.kind = Incoming::Error;
    if (in.errorCondition.isEmpty()) in.errorCondition = QStringLiteral("undefined-condition");
    return in;
  }
  // A marker takes precedence over any text in the same stanza.
  if (!in.marker.isEmpty()) {
    const bool ours = !room;  // only an account of our own domain acknowledges
    in.kind = in.markedId.isEmpty() || !ours ? Incoming::Ignored : Incoming::Marker;
    m.from = jidNode(from);
    return in;
  }
  // A missing type means "normal" in XMPP, and both are taken as one-to-one messages. Other types,
  // such as "headline", stay Ignored.
  if (type != QLatin1String("chat") && !room && type != QLatin1String("normal") &&
      !type.isEmpty()) {
    return in;
  }
  m.from = jidNode(from);
  if (room) {
    m.messageType = 2;
    m.groupSenderName = jidResource(from).left(128);
  }
  m.conversationChatter = m.from;
  if (sawPayload) m.bodies = bodiesFromJson(payload);
  if (m.bodies.isEmpty() && !plain.isEmpty()) {
    ChatMessageBody b;
    b.text = plain;
    m.bodies << b;
  }
  if (m.bodies.isEmpty()) return in;
  // An ext that is too long is dropped while the message itself is kept.
  if (!payloadExt.isEmpty() && payloadExt.size() <= kMaxPayloadBytes) {
    m.ext = platform::core::json::document(payloadExt.toUtf8()).object().toVariantMap();
  }
  for (auto& b : m.bodies) {
    // What the sender's device knew is nothing to us.
    b.localPath.clear();
    b.thumbnailLocalPath.clear();
  }
  in.delayed = !delayStamp.isEmpty();
  bool ok = false;
  // The sender's own time comes first, then the server's delay stamp, then nowMs. A ts of "abc" or
  // "0" counts as missing, and so does a stamp that cannot be parsed.
  const qint64 ts = payloadTs.toLongLong(&ok);
  if (ok && ts > 0) {
    m.timestamp = ts;
  } else if (in.delayed) {
    const QDateTime t = QDateTime::fromString(delayStamp, Qt::ISODateWithMs);
    m.timestamp = t.isValid() ? t.toMSecsSinceEpoch() : nowMs;
  } else {
    m.timestamp = nowMs;
  }
  m.isOfflineMessage = in.delayed;
  // The kit finds repeats and addresses receipts by message id, so a message without one is not
  // taken.
  if (m.messageId.isEmpty()) return in;
  in.kind = Incoming::Message;
  return in;
}

}  // namespace platform::kits::chatwire

namespace platform::kits::chatwire {

namespace {

// Walks the elements of a bounded stanza, calling `fn` with each start element.
template <typename F>
void walk(const QByteArray& xml, F&& fn) {
  if (xml.size() > kMaxStanzaBytes) return;
  QXmlStreamReader r(xml);
  int depth = 0;
  int count = 0;
  // Malformed XML ends the loop as well, and what fn gathered before that point stays with the
  // caller.
  while (!r.atEnd()) {
    const auto t = r.readNext();
    if (t == QXmlStreamReader::StartElement) {
      // The root element has depth 1. Going past either limit stops the walk but does not undo
      // earlier calls.
      if (++depth > kMaxDepth || ++count > 4096) return;
      fn(r, depth);
    } else if (t == QXmlStreamReader::EndElement) {
      --depth;
    }
  }
}

}  // namespace

QStringList readDiscoItems(const QByteArray& xml) {
  QStringList out;
  walk(xml, [&](QXmlStreamReader& r, int) {
    if (r.name() == QLatin1String("item") && out.size() < 64) {
      const QString jid = r.attributes().value("jid").toString();
      // An overlong address is skipped, not cut, because a cut one would be a different address.
      if (!jid.isEmpty() && jid.size() <= 256) out << jid;
    }
  });
  return out;
}

DiscoInfo readDiscoInfo(const QByteArray& xml) {
  DiscoInfo info;
  walk(xml, [&](QXmlStreamReader& r, int) {
    const auto a = r.attributes();
    if (r.name() == QLatin1String("identity") && info.identities.size() < 64) {
      // The joined form lets a caller look for one string, such as "conference/text".
      info.identities << a.value("category").toString().left(64) + QLatin1Char('/') +
                             a.value("type").toString().left(64);
    } else if (r.name() == QLatin1String("feature") && info.features.size() < 256) {
      info.features << a.value("var").toString().left(256);
    }
  });
  return info;
}

std::optional<UploadSlot> readUploadSlot(const QByteArray& xml) {
  UploadSlot slot;
  walk(xml, [&](QXmlStreamReader& r, int) {
    const auto a = r.attributes();
    if (r.name() == QLatin1String("put")) {
      slot.putUrl = a.value("url").toString().left(2048);
    } else if (r.name() == QLatin1String("get")) {
      slot.getUrl = a.value("url").toString().left(2048);
    } else if (r.name() == QLatin1String("header") && slot.headers.size() < 8) {
      // The name is copied first because reading the element's text moves the reader on to the
      // header's end tag.
      const QString name = a.value("name").toString();
      const QString value = r.readElementText(QXmlStreamReader::SkipChildElements).left(4096);
      // Only the headers the share may set.
      static const QStringList allowed{QStringLiteral("Authorization"), QStringLiteral("Cookie"),
                                       QStringLiteral("Expires")};
      // These values become HTTP request headers, where a line break could begin another header.
      // Refused headers do not count towards the limit of 8.
      if (allowed.contains(name, Qt::CaseInsensitive) && !value.contains(QLatin1Char('\n')) &&
          !value.contains(QLatin1Char('\r'))) {
        slot.headers.append({name.toLatin1(), value.toUtf8()});
      }
    }
  });
  // A slot is of use only with both addresses, so one alone gives no result.
  if (slot.putUrl.isEmpty() || slot.getUrl.isEmpty()) return std::nullopt;
  return slot;
}

Presence readPresence(const QByteArray& xml) {
  Presence p;
  walk(xml, [&](QXmlStreamReader& r, int depth) {
    const auto a = r.attributes();
    if (depth == 1 && r.name() == QLatin1String("presence")) {
      p.from = a.value("from").toString().left(512);
      p.type = a.value("type").toString().left(32);
    } else if (r.name() == QLatin1String("status") && a.value("code") == QLatin1String("110")) {
      p.self = true;
    } else if (depth == 3 && p.errorCondition.isEmpty() &&
               r.namespaceUri() == QLatin1String(kStanzasNs) && r.name() != QLatin1String("text")) {
      // The condition sits at depth 3, inside error (2) inside presence (1). The first one found
      // is kept.
      p.errorCondition = r.name().toString().left(64);
    }
  });
  return p;
}

}  // namespace platform::kits::chatwire
