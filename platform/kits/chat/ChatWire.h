#pragma once
// How chat messages travel as XMPP stanzas and rest in the store: the body as JSON in an
// element of our own beside the plain <body>, an attachment's address also as an
// out-of-band link, chat markers (XEP-0333) for receipts, delay stamps (XEP-0203) for
// messages the server kept while the account was offline. Every reader bounds what it
// takes from outside bytes.

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

#include "platform/kits/ChatKit.h"

// A stanza as the XMPP library (libstrophe) holds it.
typedef struct _xmpp_stanza_t xmpp_stanza_t;

namespace platform::kits::chatwire {

inline constexpr const char* kNs = "urn:hc:chat:0";
inline constexpr const char* kMarkersNs = "urn:xmpp:chat-markers:0";
inline constexpr const char* kDelayNs = "urn:xmpp:delay";
inline constexpr const char* kPingNs = "urn:xmpp:ping";
// What one message may carry: longer texts, more bodies or a larger payload are cut or
// refused on reading.
inline constexpr int kMaxBodies = 8;
inline constexpr int kMaxPayloadBytes = 64 * 1024;
inline constexpr int kMaxTextChars = 8 * 1024;
// What one stanza may be: longer or deeper ones are not read (and the connection's guard,
// ChatStreamGuard, skips them before the library builds them).
inline constexpr int kMaxStanzaBytes = 256 * 1024;
inline constexpr int kMaxDepth = 16;
// What one element and one stanza may hold (the guard skips a stanza that holds more):
// XMPP's elements carry a handful of attributes and its stanzas a few dozen elements; the
// longest attribute the kit reads (a payload's ext) is bounded like a payload.
inline constexpr int kMaxAttributes = 32;
inline constexpr int kMaxChildren = 1024;
inline constexpr int kMaxAttributeBytes = kMaxPayloadBytes;

QJsonObject bodyToJson(const ChatMessageBody& body);
ChatMessageBody bodyFromJson(const QJsonObject& object);
QByteArray bodiesToJson(const QList<ChatMessageBody>& bodies);
QList<ChatMessageBody> bodiesFromJson(const QByteArray& json);

// The XML of an outgoing message stanza (to a bare JID).
QByteArray messageStanza(const ChatMessage& message, const QString& toJid);
// A chat marker ("received" or "displayed") for a message id.
QByteArray markerStanza(const QString& toJid, const QString& marker, const QString& messageId,
                        const QString& stanzaId);

// An incoming message stanza, as the kit takes it.
struct Incoming {
  enum Kind { Message, Marker, Error, Ignored };
  Kind kind = Ignored;
  ChatMessage message;     // Message: the message (sender, id, bodies, time)
  QString marker;          // Marker: "received" or "displayed"
  QString markedId;        // Marker: the message it is about
  QString errorCondition;  // Error: the condition element's name
  bool delayed = false;    // the server kept it while this account was offline
  QString fromJid;         // the stanza's sender as written
};
// Reads a message stanza as the library built it, in one pass over its children, and its
// sender first: a message (or marker) only from an account of `ownDomain`, a room's only
// from `roomDomain` (none while it is empty), an error reply from anyone (it fails only a
// message of ours waiting by its id). `nowMs` stands for a missing time.
Incoming readMessageStanza(xmpp_stanza_t* stanza, const QString& ownDomain,
                           const QString& roomDomain, qint64 nowMs);

// The local part and the domain of a JID ("node@domain/resource").
QString jidNode(const QString& jid);
QString jidDomain(const QString& jid);
QString jidResource(const QString& jid);

}  // namespace platform::kits::chatwire

namespace platform::kits::chatwire {

// Service discovery replies: the items a server names, and what one item is.
QStringList readDiscoItems(const QByteArray& xml);
struct DiscoInfo {
  QStringList identities;  // "category/type"
  QStringList features;
};
DiscoInfo readDiscoInfo(const QByteArray& xml);

// An upload slot of the HTTP file share: where to put the file (with headers) and where
// it can be fetched.
struct UploadSlot {
  QString putUrl;
  QString getUrl;
  QList<QPair<QByteArray, QByteArray>> headers;
};
std::optional<UploadSlot> readUploadSlot(const QByteArray& xml);

// A presence stanza: who, its type, whether it is our own presence in a room (status
// 110), and the error condition of an error presence.
struct Presence {
  QString from;
  QString type;
  bool self = false;
  QString errorCondition;
};
Presence readPresence(const QByteArray& xml);

}  // namespace platform::kits::chatwire
