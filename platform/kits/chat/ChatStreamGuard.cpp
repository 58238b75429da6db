/*
 * Scans an XML stream one byte at a time with a small state machine, without building a tree or
 * allocating per byte. feed counts bytes and passes them to step, which checks the characters,
 * moves between states and leaves the element count to openElement and closeElement. A crossed
 * limit goes to overLimit, which marks the current stanza as skipped or, outside a stanza, refuses
 * the stream; other faults go straight to refuse. A refusal is final, even across restart. feed
 * stops at an event, so its caller must feed the rest of the buffer again.
 */
#include "platform/kits/chat/ChatStreamGuard.h"

#include <algorithm>
#include <climits>

#include "platform/core/Settings.h"

namespace platform::kits {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool isNameChar(char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Matched byte by byte after "<!"; sizeof counts the closing NUL, hence the minus one where its 7
// characters are compared.
constexpr char kCData[] = "[CDATA[";

// The characters XML 1.0 allows.
bool isXmlChar(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

}  // namespace

ChatStreamGuard::Limits ChatStreamGuard::Limits::of(qint64 attributes, qint64 children,
                                                    qint64 attributeBytes) {
  Limits limits;
  // The value is clamped before it is narrowed: 4294967296 cast straight to int would come out as
  // 0, and then a single attribute would cross the limit.
  if (attributes > 0) limits.maxAttributes = int(std::min<qint64>(attributes, INT_MAX));
  if (children > 0) limits.maxChildren = int(std::min<qint64>(children, INT_MAX));
  if (attributeBytes > 0) {
    limits.maxAttributeBytes = std::min<qint64>(attributeBytes, limits.maxStanzaBytes);
  }
  return limits;
}

ChatStreamGuard::Limits ChatStreamGuard::Limits::fromSettings() {
  // The built-in defaults serve as fallbacks for absent settings. Depth and stanza size are not
  // read from settings.
  const auto& settings = core::Settings::shared();
  const Limits defaults;
  return of(
      settings.integer(QStringLiteral("chat.maxAttributesPerElement"), defaults.maxAttributes),
      settings.integer(QStringLiteral("chat.maxChildrenPerStanza"), defaults.maxChildren),
      settings.integer(QStringLiteral("chat.maxAttributeValueBytes"), defaults.maxAttributeBytes));
}

ChatStreamGuard::ChatStreamGuard() : ChatStreamGuard(Limits{}) {}

ChatStreamGuard::ChatStreamGuard(Limits limits) : limits_(limits) {}

// Assigning a fresh guard clears the parse state, the last stanza's name and the last skip reason
// together, so a field added later is reset too. The limits and the refusal are carried over: a
// refused stream cannot be revived this way.
void ChatStreamGuard::restart() {
  const Limits limits = limits_;
  const Refusal refusal = refusal_;
  *this = ChatStreamGuard(limits);
  refusal_ = refusal;
}

ChatStreamGuard::Step ChatStreamGuard::feed(const char* data, qsizetype size) {
  // Nothing is consumed once the stream is refused, whatever is passed in.
  if (refused()) return {0, Event::Refused};
  for (qsizetype i = 0; i < size; ++i) {
    // The byte is counted before it is read, so the one that crosses the limit is itself over it.
    // Inside a stanza overLimit answers None and the byte still goes to step; it may be the '>'
    // that ends the stanza, and must not be lost.
    if (counting_ && ++unitBytes_ > limits_.maxStanzaBytes) {
      if (const Event e = overLimit(Refusal::TooLarge); e != Event::None) return {i + 1, e};
    }
    const Event e = step(data[i]);
    if (e != Event::None) return {i + 1, e};
  }
  return {size, Event::None};
}

ChatStreamGuard::Event ChatStreamGuard::refuse(Refusal why) {
  refusal_ = why;
  return Event::Refused;
}

// Inside a stanza the stanza goes (the limits are off until its end, and nothing more is
// counted); outside one, it is the stream header, and the stream goes.
ChatStreamGuard::Event ChatStreamGuard::overLimit(Refusal why) {
  if (!inStanza_) return refuse(why);
  // The first limit crossed is the reason kept. lastSkip_ outlives the stanza for the log, while
  // skip_ is cleared at its end.
  if (skip_ == Refusal::None) {
    skip_ = lastSkip_ = why;
    counting_ = false;
  }
  return Event::None;
}

// Bytes past the 32nd are dropped without notice, so a longer name is kept as its beginning. Level
// 1 is the stanza's own tag; names of elements inside it leave stanzaName_ alone.
void ChatStreamGuard::nameByte(char c) {
  if (nameLength_ < kNameBytes) name_[nameLength_++] = c;
  if (level_ == 1 && stanzaNameLength_ < kNameBytes) stanzaName_[stanzaNameLength_++] = c;
}

// Reads one byte of UTF-8 (Unicode's well-formed sequences only); answers why it is
// refused, or None.
ChatStreamGuard::Refusal ChatStreamGuard::utf8(unsigned char b) {
  // Each continuation byte adds six bits. For E2 82 AC the lead byte leaves 0x2, 82 makes it 0x82
  // and AC makes it 0x20AC.
  if (utf8Due_ > 0) {
    if (b < utf8Low_ || b > utf8High_) return Refusal::NotUtf8;
    utf8Point_ = (utf8Point_ << 6) | (b & 0x3F);
    // The narrowed range of E0, ED, F0 and F4 holds for the first continuation byte alone. Going
    // back to 80–BF here also leaves the range ready for a two-byte sequence, which does not set
    // it.
    utf8Low_ = 0x80;
    utf8High_ = 0xBF;
    // Checked once the code point is complete. ASCII does not get this far: step refuses its
    // control characters itself.
    if (--utf8Due_ == 0 && !isXmlChar(utf8Point_)) return Refusal::Character;
    return Refusal::None;
  }
  if (b < 0x80) return Refusal::None;
  if (b >= 0xC2 && b <= 0xDF) {
    utf8Due_ = 1;
    utf8Point_ = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    utf8Due_ = 2;
    utf8Point_ = b & 0x0F;
    utf8Low_ = b == 0xE0 ? 0xA0 : 0x80;   // no overlong form
    utf8High_ = b == 0xED ? 0x9F : 0xBF;  // no surrogate
  } else if (b >= 0xF0 && b <= 0xF4) {
    utf8Due_ = 3;
    utf8Point_ = b & 0x07;
    utf8Low_ = b == 0xF0 ? 0x90 : 0x80;   // no overlong form
    utf8High_ = b == 0xF4 ? 0x8F : 0xBF;  // nothing past U+10FFFF
  } else {
    return Refusal::NotUtf8;  // a continuation byte first, C0, C1 or F5–FF
  }
  return Refusal::None;
}

ChatStreamGuard::Event ChatStreamGuard::step(char c) {
  const auto byte = static_cast<unsigned char>(c);
  // No control character is XML; a NUL starts UTF-16, which the library would take for
  // what it is while this reader sees bytes.
  if (byte < 0x20 && !isSpace(c)) return refuse(Refusal::Encoding);
  // The library's parser stops for good at bytes that are not UTF-8 or at a character XML
  // does not allow: such a stream ends here instead.
  if (byte >= 0x80 || utf8Due_ > 0) {
    // While continuation bytes are due an ASCII byte comes here as well, so C3 followed by 'A' is
    // refused as cut short instead of being read as a letter.
    if (const Refusal why = utf8(byte); why != Refusal::None) return refuse(why);
  }
  // Bytes of a multi-byte character are 0x80 or above and so cannot be mistaken for the ASCII
  // markup compared below; the states need no decoding.
  switch (state_) {
    case State::Text:
      if (c == '<') {
        state_ = State::Lt;
        // A stanza, the stream header or the stream's end tag starts: count its bytes.
        if (open_ <= 1) {
          // feed did not count this '<', because counting was still off, so it is entered as byte
          // 1. "<a/>" then comes to 4 bytes.
          counting_ = true;
          unitBytes_ = 1;
        }
      } else if (open_ < 2) {
        // With fewer than two elements open there is no stanza around the text. White space
        // between stanzas passes, while '&' is refused here like any other text.
        if (!isSpace(c)) return refuse(Refusal::Text);
      } else if (c == '&') {
        // Remembers the state to return to after ';', as references occur both in text and in
        // attribute values.
        afterReference_ = State::Text;
        scratchLength_ = 0;
        state_ = State::Reference;
      }
      return Event::None;

    case State::Lt:
      if (c == '/') {
        // This check keeps open_ from falling below zero in closeElement.
        if (open_ == 0) return refuse(rootClosed_ ? Refusal::AfterEnd : Refusal::Malformed);
        state_ = State::EndName;
      } else if (c == '!') {
        scratchLength_ = 0;
        state_ = State::Bang;
      } else if (c == '?') {
        // A declaration is accepted only ahead of the stream header; the same markup later is an
        // instruction, or markup after the end.
        if (rootClosed_) return refuse(Refusal::AfterEnd);
        if (rootSeen_ || open_ > 0) return refuse(Refusal::Instruction);
        scratchLength_ = 0;
        state_ = State::Declaration;
      } else if (isSpace(c) || c == '>' || c == '=' || c == '<' || c == '&') {
        return refuse(Refusal::Malformed);
      } else {
        if (rootClosed_) return refuse(Refusal::AfterEnd);
        // The number of elements open now is the level of the one starting: with the stream and a
        // message open, open_ is 2 and so is the level of a body.
        level_ = open_;
        if (level_ == 1) {
          // Set before the limits are checked below, because overLimit looks at it to choose
          // between skipping and refusing.
          inStanza_ = true;
          children_ = 0;
          stanzaNameLength_ = 0;
        }
        // Children are counted from level 2 down, at any depth, and the stanza itself is not one
        // of them. A skipped stanza is not counted further, but its tags are still followed so
        // that its end can be found.
        if (!skipping()) {
          Event e = Event::None;
          if (level_ > limits_.maxDepth) {
            e = overLimit(Refusal::TooDeep);
          } else if (level_ >= 2 && ++children_ > limits_.maxChildren) {
            e = overLimit(Refusal::TooManyChildren);
          }
          if (e != Event::None) return e;
        }
        attributes_ = 0;
        nameLength_ = 0;
        nameByte(c);
        state_ = State::StartName;
      }
      return Event::None;

    case State::StartName:
      if (isSpace(c)) {
        state_ = State::Attributes;
      } else if (c == '/') {
        state_ = State::SelfClose;
      } else if (c == '>') {
        return openElement();
      } else if (c == '<' || c == '&' || c == '"' || c == '\'' || c == '=') {
        return refuse(Refusal::Malformed);
      } else {
        nameByte(c);
      }
      return Event::None;

    case State::Attributes:
      if (c == '"' || c == '\'') {
        // An attribute is counted by its opening quote: a="1" b='2' gives 2. The closing quote is
        // consumed in AttributeValue and so is not counted again.
        if (!skipping() && ++attributes_ > limits_.maxAttributes) {
          if (const Event e = overLimit(Refusal::TooManyAttributes); e != Event::None) return e;
        }
        quote_ = c;
        attributeBytes_ = 0;
        state_ = State::AttributeValue;
      } else if (c == '/') {
        state_ = State::SelfClose;
      } else if (c == '>') {
        return openElement();
      } else if (c == '<' || c == '&') {
        return refuse(Refusal::Malformed);
      }
      return Event::None;

    case State::AttributeValue:
      // Only the quote that opened the value closes it. The other quote, '>' and '/' are plain
      // data here, so "a>b" does not end the tag.
      if (c == quote_) {
        state_ = State::Attributes;
        return Event::None;
      }
      if (!skipping() && ++attributeBytes_ > limits_.maxAttributeBytes) {
        if (const Event e = overLimit(Refusal::AttributeTooLong); e != Event::None) return e;
      }
      if (c == '&') {
        afterReference_ = State::AttributeValue;
        scratchLength_ = 0;
        state_ = State::Reference;
      } else if (c == '<') {
        return refuse(Refusal::Malformed);
      }
      return Event::None;

    case State::SelfClose: {
      if (c != '>') return refuse(Refusal::Malformed);
      // A self-closing tag is an opening and a closing in one. For a stanza open_ goes from 1 to 2
      // and back, giving StanzaEnded; for a self-closed stream element the closing event wins and
      // StreamOpened is not reported.
      const Event opened = openElement();
      const Event closed = closeElement();
      return closed != Event::None ? closed : opened;
    }

    case State::EndName:
      // The name is not compared with the start tag's; only the depth matters for finding the
      // stanza's end.
      if (c == '>') return closeElement();
      if (c == '<' || c == '&') return refuse(Refusal::Malformed);
      return Event::None;

    case State::Bang:
      // Only CDATA may follow "<!", and only inside a stanza.
      if (scratchLength_ == 0 && c == '-') return refuse(Refusal::Comment);
      if (scratchLength_ == 0 && (c == 'D' || c == 'd')) return refuse(Refusal::Doctype);
      // scratchLength_ serves here as the number of characters matched so far, and nothing is
      // stored in scratch_.
      if (c != kCData[scratchLength_]) return refuse(Refusal::Malformed);
      if (++scratchLength_ == int(sizeof(kCData) - 1)) {
        if (open_ < 2) return refuse(Refusal::Text);
        brackets_ = 0;
        state_ = State::CData;
      }
      return Event::None;

    case State::CData:
      // Two or more brackets, since in "]]]>" the first one is data and the last two belong to the
      // end mark. Any other byte sets the run back to 0, so "]]a>" goes on.
      if (c == '>' && brackets_ >= 2) {
        state_ = State::Text;
      } else {
        brackets_ = c == ']' ? brackets_ + 1 : 0;
      }
      return Event::None;

    case State::Declaration:
      // "<?xml" and white space, up to "?>"; no other instruction.
      if (scratchLength_ >= kMaxDeclarationBytes || c == '<' || c == '&') {
        return refuse(Refusal::Instruction);
      }
      // The length check above comes first, so this write stays inside the 256 bytes of scratch_.
      scratch_[scratchLength_++] = c;
      if (scratchLength_ <= 3 && c != "xml"[scratchLength_ - 1]) {
        return refuse(Refusal::Instruction);
      }
      // The fourth byte must be white space, which tells the XML declaration from an instruction
      // whose name merely begins with "xml".
      if (scratchLength_ == 4 && !isSpace(c)) return refuse(Refusal::Instruction);
      // The byte just stored is at length minus 1, so the '?' is looked for at length minus 2.
      if (scratchLength_ > 4 && c == '>' && scratch_[scratchLength_ - 2] == '?') {
        if (!declaresUtf8()) return refuse(Refusal::Encoding);
        state_ = State::Text;
        // The stream header starts its own count at its '<', so the declaration does not use up
        // its allowance.
        counting_ = false;
      }
      return Event::None;

    case State::Reference:
      if (afterReference_ == State::AttributeValue && !skipping() &&
          ++attributeBytes_ > limits_.maxAttributeBytes) {
        // References are measured as written: "&amp;" adds 5 bytes to the value, the '&' counted
        // in AttributeValue and the other four here.
        if (const Event e = overLimit(Refusal::AttributeTooLong); e != Event::None) return e;
      }
      if (c == ';') {
        if (const Refusal why = referenceRefusal(); why != Refusal::None) return refuse(why);
        state_ = afterReference_;
      } else if (scratchLength_ >= kMaxReferenceBytes || !(isNameChar(c) || c == '#')) {
        // Eight characters are enough for the highest code point, as "#x10FFFF" or "#1114111"; a
        // longer reference is refused even if its extra digits are leading zeros.
        return refuse(Refusal::Entity);
      } else {
        scratch_[scratchLength_++] = c;
      }
      return Event::None;
  }
  return Event::None;
}

ChatStreamGuard::Event ChatStreamGuard::openElement() {
  state_ = State::Text;
  ++open_;
  // Counting stops at the end of the stream header's tag, since the stream element stays open for
  // the whole session. A stanza's count runs on to its end tag.
  if (level_ == 0) {
    rootSeen_ = true;
    counting_ = false;
    return Event::StreamOpened;
  }
  return Event::None;
}

ChatStreamGuard::Event ChatStreamGuard::closeElement() {
  state_ = State::Text;
  // At least one element is open here: step refuses an end tag when none is, and a self-closing
  // tag is opened first.
  --open_;
  if (open_ == 0) {
    rootClosed_ = true;
    counting_ = false;
    return Event::StreamClosed;
  }
  if (open_ == 1) {
    counting_ = false;
    inStanza_ = false;
    // The skip mark decides the event, and it is cleared so that the next stanza starts with the
    // limits on.
    if (skip_ == Refusal::None) return Event::StanzaEnded;
    skip_ = Refusal::None;
    return Event::StanzaSkipped;
  }
  return Event::None;
}

ChatStreamGuard::Refusal ChatStreamGuard::referenceRefusal() const {
  const QByteArray ref(scratch_, scratchLength_);
  if (ref == "lt" || ref == "gt" || ref == "amp" || ref == "quot" || ref == "apos") {
    return Refusal::None;
  }
  // A character reference: "#" and decimal digits or "#x" and hexadecimal ones (at most
  // seven digits: the value cannot overflow), naming a character XML allows.
  const bool hex = ref.startsWith("#x");
  // "#" and "#x" without digits are refused by the size check below. A capital X is not taken as
  // hexadecimal: "#X41" fails on 'X' as a decimal digit.
  const qsizetype first = hex ? 2 : 1;
  if (!ref.startsWith('#') || ref.size() <= first) return Refusal::Entity;
  char32_t value = 0;
  for (qsizetype i = first; i < ref.size(); ++i) {
    const char d = ref[i];
    if (hex ? !isHexDigit(d) : !isDigit(d)) return Refusal::Entity;
    // Setting bit 0x20 turns a capital into its small letter, so 'F' and 'f' both give 15. "#x41"
    // works out as 4 * 16 + 1 = 65, while "#0" gives 0 and is refused as a character.
    const int digit = isDigit(d) ? d - '0' : (d | 0x20) - 'a' + 10;
    value = value * (hex ? 16 : 10) + char32_t(digit);
  }
  return isXmlChar(value) ? Refusal::None : Refusal::Character;
}

bool ChatStreamGuard::declaresUtf8() const {
  // Any encoding named must be UTF-8: what the library would read in another one is not
  // what this reader sees.
  const QByteArray declaration(scratch_, scratchLength_);
  const qsizetype at = declaration.indexOf("encoding");
  // XML without a declared encoding or byte order mark is UTF-8.
  if (at < 0) return true;
  // Steps over the 8 letters of "encoding", then over white space and '='.
  qsizetype i = at + 8;
  while (i < declaration.size() && (isSpace(declaration[i]) || declaration[i] == '=')) ++i;
  if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\'')) return false;
  const char quote = declaration[i];
  const qsizetype end = declaration.indexOf(quote, i + 1);
  // A missing closing quote gives -1 and fails the first test. The name is compared without regard
  // to case, so "UTF-8" passes but "utf8" does not.
  return end > i && declaration.mid(i + 1, end - i - 1).toLower() == "utf-8";
}

QString ChatStreamGuard::refusalText() const { return textOf(refusal_); }

// Serves both refusals and skips. The numbers come from limits_, so the text shows the limits in
// force and not the defaults.
QString ChatStreamGuard::textOf(Refusal why) const {
  switch (why) {
    case Refusal::None:
      return {};
    case Refusal::TooDeep:
      return QStringLiteral("an element nested deeper than %1").arg(limits_.maxDepth);
    case Refusal::TooLarge:
      return QStringLiteral("a stanza longer than %1 bytes").arg(limits_.maxStanzaBytes);
    case Refusal::Doctype:
      return QStringLiteral("a document type declaration");
    case Refusal::Comment:
      return QStringLiteral("a comment");
    case Refusal::Instruction:
      return QStringLiteral("a processing instruction");
    case Refusal::Entity:
      return QStringLiteral("a reference to a declared entity");
    case Refusal::Text:
      return QStringLiteral("text outside a stanza");
    case Refusal::AfterEnd:
      return QStringLiteral("markup after the end of the stream");
    case Refusal::Encoding:
      return QStringLiteral("bytes or an encoding other than UTF-8");
    case Refusal::Malformed:
      return QStringLiteral("malformed markup");
    case Refusal::TooManyAttributes:
      return QStringLiteral("an element with more than %1 attributes").arg(limits_.maxAttributes);
    case Refusal::TooManyChildren:
      return QStringLiteral("a stanza holding more than %1 elements").arg(limits_.maxChildren);
    case Refusal::AttributeTooLong:
      return QStringLiteral("an attribute value longer than %1 bytes")
          .arg(limits_.maxAttributeBytes);
    case Refusal::NotUtf8:
      return QStringLiteral("bytes that are not UTF-8");
    case Refusal::Character:
      return QStringLiteral("a character XML does not allow");
  }
  return {};
}

// A limit crossed inside a stanza is recorded in skip_ and leaves refusal_ alone, so a skipped
// stanza does not make this true.
bool ChatStreamGuard::refusedOverLimit() const {
  return refusal_ == Refusal::TooDeep || refusal_ == Refusal::TooLarge ||
         refusal_ == Refusal::TooManyAttributes || refusal_ == Refusal::TooManyChildren ||
         refusal_ == Refusal::AttributeTooLong;
}

bool ChatStreamGuard::refusedCharacters() const {
  return refusal_ == Refusal::Encoding || refusal_ == Refusal::NotUtf8 ||
         refusal_ == Refusal::Character;
}

// The next stanza's start tag overwrites the name, so it is to be read before more bytes are fed.
// It is empty until a first stanza has started.
QByteArray ChatStreamGuard::stanzaName() const {
  return QByteArray(stanzaName_, stanzaNameLength_);
}

QByteArray ChatStreamGuard::stanzaLocalName() const {
  const QByteArray name = stanzaName();
  // A name without a colon is returned whole.
  const qsizetype colon = name.lastIndexOf(':');
  return colon >= 0 ? name.mid(colon + 1) : name;
}

}  // namespace platform::kits
