#include "platform/kits/chat/ChatWire.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace platform::kits::chatwire {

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
  if (b.latitude != 0 || b.longitude != 0) {
    o.insert("lat", b.latitude);
    o.insert("lng", b.longitude);
  }
  if (!b.ext.isEmpty()) o.insert("ext", QJsonObject::fromVariantMap(b.ext));
  return o;
}

ChatMessageBody bodyFromJson(const QJsonObject& o) {
  ChatMessageBody b;
  b.type = o.value("type").toInt(ChatMessageBody::Text);
  if (b.type < ChatMessageBody::Text || b.type > ChatMessageBody::Command)
    b.type = ChatMessageBody::Text;
  b.text = o.value("text").toString().left(kMaxTextChars);
  b.displayName = o.value("name").toString().left(256);
  b.localPath = o.value("local").toString();
  b.remotePath = o.value("remote").toString().left(2048);
  b.thumbnailLocalPath = o.value("thumbLocal").toString();
  b.thumbnailRemotePath = o.value("thumbRemote").toString().left(2048);
  b.address = o.value("address").toString().left(1024);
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

QList<ChatMessageBody> bodiesFromJson(const QByteArray& json) {
  QList<ChatMessageBody> out;
  if (json.size() > kMaxPayloadBytes) return out;
  for (const auto& v : QJsonDocument::fromJson(json).array()) {
    if (out.size() >= kMaxBodies) break;
    if (v.isObject()) out << bodyFromJson(v.toObject());
  }
  return out;
}

QByteArray messageStanza(const ChatMessage& m, const QString& toJid) {
  QByteArray xml;
  QXmlStreamWriter w(&xml);
  w.writeStartElement("message");
  w.writeAttribute("type", m.messageType == 0 ? "chat" : "groupchat");
  w.writeAttribute("to", toJid);
  w.writeAttribute("id", m.messageId);
  // A plain text for clients that do not read our element.
  QString plain;
  for (const auto& b : m.bodies) {
    if (b.type == ChatMessageBody::Text) plain += b.text;
  }
  if (plain.isEmpty() && !m.bodies.isEmpty()) plain = QStringLiteral("[attachment]");
  if (!plain.isEmpty()) w.writeTextElement("body", plain);
  w.writeStartElement("payload");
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
  w.writeEmptyElement(marker);
  w.writeDefaultNamespace(kMarkersNs);
  w.writeAttribute("id", messageId);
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

QString jidResource(const QString& jid) {
  const int slash = jid.indexOf(QLatin1Char('/'));
  return slash >= 0 ? jid.mid(slash + 1) : QString();
}

Incoming readMessageStanza(const QByteArray& xml, const QString& ownDomain, qint64 nowMs) {
  Incoming in;
  if (xml.size() > kMaxStanzaBytes) return in;
  QXmlStreamReader r(xml);
  if (!r.readNextStartElement() || r.name() != QLatin1String("message")) return in;
  const auto attrs = r.attributes();
  const QString type = attrs.value("type").toString();
  const QString from = attrs.value("from").toString().left(512);
  in.fromJid = from;
  ChatMessage& m = in.message;
  m.messageId = attrs.value("id").toString().left(128);
  QString plain;
  QByteArray payload;
  QString payloadTs;
  QString payloadExt;
  QString delayStamp;
  bool sawPayload = false;
  int depth = 1;
  QString parent;
  while (!r.atEnd() && depth > 0) {
    const auto token = r.readNext();
    if (token == QXmlStreamReader::StartElement) {
      ++depth;
      if (depth > kMaxDepth) return Incoming{};
      const auto name = r.name();
      const auto ns = r.namespaceUri();
      if (depth == 2) parent = name.toString();
      if (depth == 2 && name == QLatin1String("body")) {
        plain = r.readElementText(QXmlStreamReader::SkipChildElements).left(kMaxTextChars);
        --depth;
      } else if (depth == 2 && name == QLatin1String("payload") && ns == QLatin1String(kNs)) {
        payloadTs = r.attributes().value("ts").toString();
        payloadExt = r.attributes().value("ext").toString();
        const QString text = r.readElementText(QXmlStreamReader::SkipChildElements);
        if (text.size() <= kMaxPayloadBytes) payload = text.toUtf8();
        sawPayload = true;
        --depth;
      } else if (depth == 2 && ns == QLatin1String(kMarkersNs) &&
                 (name == QLatin1String("received") || name == QLatin1String("displayed"))) {
        in.marker = name.toString();
        in.markedId = r.attributes().value("id").toString().left(128);
      } else if (depth == 2 && name == QLatin1String("delay") && ns == QLatin1String(kDelayNs)) {
        delayStamp = r.attributes().value("stamp").toString();
      } else if (depth == 3 && parent == QLatin1String("error") && in.errorCondition.isEmpty() &&
                 ns == QLatin1String("urn:ietf:params:xml:ns:xmpp-stanzas") &&
                 name != QLatin1String("text")) {
        in.errorCondition = name.toString().left(64);
      }
    } else if (token == QXmlStreamReader::EndElement) {
      --depth;
    }
  }
  if (r.hasError() && r.error() != QXmlStreamReader::PrematureEndOfDocumentError) return Incoming{};

  if (type == QLatin1String("error")) {
    in.kind = Incoming::Error;
    if (in.errorCondition.isEmpty()) in.errorCondition = QStringLiteral("undefined-condition");
    return in;
  }
  if (!in.marker.isEmpty()) {
    const bool ours = jidDomain(from) == ownDomain && !jidNode(from).isEmpty();
    in.kind = in.markedId.isEmpty() || !ours ? Incoming::Ignored : Incoming::Marker;
    m.from = jidNode(from);
    return in;
  }
  if (type != QLatin1String("chat") && type != QLatin1String("groupchat") &&
      type != QLatin1String("normal") && !type.isEmpty()) {
    return in;
  }
  if (type == QLatin1String("groupchat")) {
    m.messageType = 2;
    m.from = jidNode(from);
    m.groupSenderName = jidResource(from).left(128);
  } else {
    // Only accounts of our own domain talk to us.
    if (jidDomain(from) != ownDomain || jidNode(from).isEmpty()) return in;
    m.from = jidNode(from);
  }
  m.conversationChatter = m.from;
  if (sawPayload) m.bodies = bodiesFromJson(payload);
  if (m.bodies.isEmpty() && !plain.isEmpty()) {
    ChatMessageBody b;
    b.text = plain;
    m.bodies << b;
  }
  if (m.bodies.isEmpty()) return in;
  if (!payloadExt.isEmpty() && payloadExt.size() <= kMaxPayloadBytes) {
    m.ext = QJsonDocument::fromJson(payloadExt.toUtf8()).object().toVariantMap();
  }
  for (auto& b : m.bodies) {
    // What the sender's device knew is nothing to us.
    b.localPath.clear();
    b.thumbnailLocalPath.clear();
  }
  in.delayed = !delayStamp.isEmpty();
  bool ok = false;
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
  while (!r.atEnd()) {
    const auto t = r.readNext();
    if (t == QXmlStreamReader::StartElement) {
      if (++depth > kMaxDepth || ++count > 4096) return;
      fn(r, depth);
    } else if (t == QXmlStreamReader::EndElement) {
      --depth;
    }
  }
}

constexpr const char* kStanzasNs = "urn:ietf:params:xml:ns:xmpp-stanzas";

}  // namespace

QStringList readDiscoItems(const QByteArray& xml) {
  QStringList out;
  walk(xml, [&](QXmlStreamReader& r, int) {
    if (r.name() == QLatin1String("item") && out.size() < 64) {
      const QString jid = r.attributes().value("jid").toString();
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
      const QString name = a.value("name").toString();
      const QString value = r.readElementText(QXmlStreamReader::SkipChildElements).left(4096);
      // Only the headers the share may set.
      static const QStringList allowed{QStringLiteral("Authorization"), QStringLiteral("Cookie"),
                                       QStringLiteral("Expires")};
      if (allowed.contains(name, Qt::CaseInsensitive) && !value.contains(QLatin1Char('\n')) &&
          !value.contains(QLatin1Char('\r'))) {
        slot.headers.append({name.toLatin1(), value.toUtf8()});
      }
    }
  });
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
      p.errorCondition = r.name().toString().left(64);
    }
  });
  return p;
}

}  // namespace platform::kits::chatwire
