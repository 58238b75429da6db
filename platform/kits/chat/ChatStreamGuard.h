#pragma once
// Reads the chat server's side of an XMPP stream ahead of the XML library, byte by byte in
// fixed memory. A stanza over a limit is skipped whole: an element nested deeper than
// `maxDepth` below the stream element, a stanza longer than `maxStanzaBytes`, an element
// with more than `maxAttributes` attributes, a stanza holding more than `maxChildren`
// elements, an attribute value longer than `maxAttributeBytes` (the XML readers after it
// spend time on these that grows faster than the bytes: the library's children are a list
// it walks to its end for each new one, Qt's reader compares each attribute with every one
// before it). The guard then reads on to the stanza's end with the limits off, in constant
// work a byte, keeping nothing of it, and says so (Event::StanzaSkipped); its reader drops
// the stanza's bytes, so the library sees a stream without it. What makes the stream itself
// unreadable is refused, and then everything after it: a stream header over a limit, any
// document type declaration (and with it every entity but the five predefined ones and
// character references), comments, processing instructions other than the XML declaration
// before the stream header, CDATA or text other than white space outside a stanza, markup
// after the stream's end, bytes that are not UTF-8 and characters XML does not allow, raw
// or referenced (the library's parser stops at them for good), and any declared encoding
// but UTF-8 (the library would read another encoding otherwise than these bytes show); a
// skipped stanza is read for these too. It does not check the XML for well-formedness
// beyond that: the library does.

#include <QByteArray>
#include <QString>

#include "platform/kits/chat/ChatWire.h"

namespace platform::kits {

class ChatStreamGuard {
 public:
  struct Limits {
    int maxDepth = chatwire::kMaxDepth;                    // the stanza itself is depth 1
    qsizetype maxStanzaBytes = chatwire::kMaxStanzaBytes;  // from its '<' to its last '>'
    int maxAttributes = chatwire::kMaxAttributes;          // on one element
    int maxChildren = chatwire::kMaxChildren;  // elements inside one stanza, at any depth
    // One attribute value between its quotes, as written (references unexpanded).
    qsizetype maxAttributeBytes = chatwire::kMaxAttributeBytes;

    // The limits of these values: one that is not positive takes its default (0 would
    // skip every stanza), an attribute value is at most a stanza long.
    static Limits of(qint64 attributes, qint64 children, qint64 attributeBytes);
    // Of the settings chat.maxAttributesPerElement, chat.maxChildrenPerStanza and
    // chat.maxAttributeValueBytes.
    static Limits fromSettings();
  };
  enum class Event {
    None,           // every byte given was read
    StreamOpened,   // the stream header's '>' was read
    StanzaEnded,    // a stanza's last '>' was read
    StanzaSkipped,  // the last '>' of a stanza over a limit was read: none of it passes
    StreamClosed,   // the stream element ended
    Refused,
  };
  // Why the stream was refused, or a stanza skipped (a limit: TooDeep, TooLarge,
  // TooManyAttributes, TooManyChildren, AttributeTooLong).
  enum class Refusal {
    None,
    TooDeep,
    TooLarge,
    Doctype,  // "<!D…": a document type declaration
    Comment,
    Instruction,  // a processing instruction, or an XML declaration out of place
    Entity,       // a reference to an entity of a document type declaration
    Text,         // text or CDATA outside a stanza
    AfterEnd,     // markup after the stream's end
    Encoding,     // a control character, or an encoding other than UTF-8 declared
    Malformed,    // '<' where no markup may start, and the like
    TooManyAttributes,
    TooManyChildren,
    AttributeTooLong,
    NotUtf8,    // a byte sequence that is not UTF-8 (overlong, a surrogate, cut short, …)
    Character,  // a character XML does not allow, raw (U+FFFE, U+FFFF) or referenced
  };
  struct Step {
    qsizetype used = 0;  // bytes read, up to and with the event's last byte
    Event event = Event::None;
  };

  ChatStreamGuard();
  explicit ChatStreamGuard(Limits limits);

  // Reads on from `data` until an event (or to the end of `data`).
  Step feed(const char* data, qsizetype size);
  // A new document begins: the library starts a fresh parser (after authentication).
  void restart();

  bool refused() const { return refusal_ != Refusal::None; }
  Refusal refusal() const { return refusal_; }
  // The refusal is of a limit (the stream header's size, attributes or an attribute's
  // length).
  bool refusedOverLimit() const;
  // The refusal is of bytes or characters (not UTF-8, a character XML does not allow).
  bool refusedCharacters() const;
  // Why it refused, for the log.
  QString refusalText() const;
  // A stanza over a limit is being read (its bytes so far, and those to its end, are not
  // to pass).
  bool skipping() const { return skip_ != Refusal::None; }
  // Why the stanza being skipped, or the last one skipped, is; for the log.
  Refusal skipReason() const { return lastSkip_; }
  QString skipText() const { return textOf(lastSkip_); }
  // The bytes read so far end inside markup: a stanza (from its '<' on), the stream header
  // or its end tag. A reader that passes the stream on a stanza at a time holds them.
  bool insideMarkup() const { return inStanza_ || (open_ <= 1 && state_ != State::Text); }
  // The qualified name of the stanza that ended last (its first 32 bytes).
  QByteArray stanzaName() const;
  // The local part of that name ("failure" for "sasl:failure").
  QByteArray stanzaLocalName() const;
  // Elements open below the stream element (in a skipped stanza, past the limit).
  qint64 depth() const { return open_ > 0 ? open_ - 1 : 0; }

 private:
  enum class State : quint8 {
    Text,
    Lt,
    StartName,
    Attributes,
    AttributeValue,
    SelfClose,
    EndName,
    Bang,
    CData,
    Declaration,
    Reference,
  };
  static constexpr int kNameBytes = 32;
  static constexpr int kMaxReferenceBytes = 8;
  static constexpr int kMaxDeclarationBytes = 256;

  Event step(char c);
  Refusal utf8(unsigned char b);
  Event refuse(Refusal why);
  // A limit is crossed: the stanza is skipped, or the stream (its header) refused.
  Event overLimit(Refusal why);
  QString textOf(Refusal why) const;
  void nameByte(char c);
  Event openElement();
  Event closeElement();
  Refusal referenceRefusal() const;
  bool declaresUtf8() const;

  Limits limits_;
  Refusal refusal_ = Refusal::None;
  Refusal skip_ = Refusal::None;      // of the stanza being skipped
  Refusal lastSkip_ = Refusal::None;  // of the last stanza skipped
  bool inStanza_ = false;
  State state_ = State::Text;
  State afterReference_ = State::Text;
  char quote_ = 0;
  qint64 open_ = 0;  // open elements, the stream element included
  bool rootSeen_ = false;
  bool rootClosed_ = false;
  // The element being started sits at this level (0 the stream element, 1 a stanza).
  qint64 level_ = 0;
  // Bytes of the stanza or stream header being read; counted while `counting_`.
  bool counting_ = false;
  qsizetype unitBytes_ = 0;
  char name_[kNameBytes] = {};
  int nameLength_ = 0;
  char stanzaName_[kNameBytes] = {};
  int stanzaNameLength_ = 0;
  char scratch_[kMaxDeclarationBytes] = {};  // "<!" markup, a reference, a declaration
  int scratchLength_ = 0;
  int brackets_ = 0;  // ']' seen in a row inside CDATA
  int attributes_ = 0;             // on the element being started
  int children_ = 0;               // elements inside the stanza being read
  qsizetype attributeBytes_ = 0;   // of the attribute value being read
  // A UTF-8 sequence under way: continuation bytes still due, the range the next one must
  // be in (which rules out overlong forms, surrogates and code points past U+10FFFF), and
  // the code point so far.
  int utf8Due_ = 0;
  unsigned char utf8Low_ = 0x80;
  unsigned char utf8High_ = 0xBF;
  char32_t utf8Point_ = 0;
};

}  // namespace platform::kits
