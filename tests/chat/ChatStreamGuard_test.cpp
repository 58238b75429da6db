// The guard in front of the XMPP library: what it lets through of a server's stream, the
// stanzas over a limit it skips whole, what it refuses, the same however the bytes are cut
// into reads; and the limits it takes from the settings.

#include "platform/kits/chat/ChatStreamGuard.h"

#include <gtest/gtest.h>

#include <QJsonValue>
#include <QVariant>
#include <utility>

#include "platform/core/Settings.h"

using platform::kits::ChatStreamGuard;
using Event = ChatStreamGuard::Event;
using Refusal = ChatStreamGuard::Refusal;

namespace {

// Five attributes and well over 64 bytes, so this header only suits the rows that run with the
// default limits.
const QByteArray kHeader =
    "<?xml version='1.0'?><stream:stream xmlns='jabber:client' "
    "xmlns:stream='http://etherx.jabber.org/streams' from='hc.test' id='s1' version='1.0'>";
// At 15 bytes and with no attributes, it stays within the tightest limits used below, so that only
// the stanza under test can go over one.
const QByteArray kShortHeader = "<stream:stream>";

// The events of a stream fed in reads of `chunk` bytes: O opened, S a stanza ended,
// K a stanza skipped, C closed, ! refused.
QString events(ChatStreamGuard& guard, const QByteArray& bytes, qsizetype chunk) {
  QString out;
  for (qsizetype at = 0; at < bytes.size(); at += chunk) {
    const qsizetype end = std::min(bytes.size(), at + chunk);
    qsizetype pos = at;
    while (pos < end) {
      // One call reports at most one event and may stop before the end of the read, so the rest is
      // fed again from where it stopped. Two stanzas in one read therefore take at least two
      // calls.
      const auto step = guard.feed(bytes.constData() + pos, end - pos);
      pos += step.used;
      switch (step.event) {
        case Event::StreamOpened:
          out += QLatin1Char('O');
          break;
        case Event::StanzaEnded:
          out += QLatin1Char('S');
          break;
        case Event::StanzaSkipped:
          out += QLatin1Char('K');
          break;
        case Event::StreamClosed:
          out += QLatin1Char('C');
          break;
        case Event::Refused:
          return out + QLatin1Char('!');
        case Event::None:
          break;
      }
      // A step that takes no bytes and refuses nothing would repeat for ever. The '?' ends the
      // loop and makes the comparison fail visibly.
      if (step.used == 0) return out + QStringLiteral("?");
    }
  }
  return out;
}

// What a reader that passes the stream on a stanza at a time hands on (as the relay does):
// each stanza whole once its end was read, nothing of a skipped one.
QByteArray passed(ChatStreamGuard& guard, const QByteArray& bytes, qsizetype chunk) {
  QByteArray out, unit;
  for (qsizetype at = 0; at < bytes.size(); at += chunk) {
    const qsizetype end = std::min(bytes.size(), at + chunk);
    for (qsizetype pos = at; pos < end;) {
      const auto step = guard.feed(bytes.constData() + pos, end - pos);
      // Cut out before pos moves on, as these are exactly the bytes the step has judged.
      const QByteArray read = bytes.mid(pos, step.used);
      pos += step.used;
      if (step.event == Event::Refused) return out;
      // Both tests are needed: skipping() covers the steps in the middle of the stanza, and
      // StanzaSkipped marks the step that reads its end, whose bytes must be dropped too. Clearing
      // `unit` also removes the start of the tag that was held before the limit was passed.
      if (guard.skipping() || step.event == Event::StanzaSkipped) {
        unit.clear();
        continue;
      }
      unit += read;
      // A read may end right after a '<', when it is not yet known whether the stanza will be
      // skipped, so that byte has to wait in `unit`.
      if (guard.insideMarkup()) continue;
      // The exchange empties `unit` in the same step, so no byte is handed on twice.
      out += std::exchange(unit, {});
    }
  }
  return out;
}

// nested(2) is "<a><a></a></a>". Inside an <m> the depth is one more: by default nested(15) makes
// 16 levels, which pass, and nested(16) makes 17, which are skipped.
QByteArray nested(int depth) {
  return QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
}

TEST(ChatStreamGuard, LetsAStreamThroughSkipsAStanzaOverALimitAndRefusesAnUnreadableStream) {
  // Depth 4 and 64 bytes a stanza, the tags included: "<m>" and "</m>" take 7 bytes, so 57 of text
  // reach exactly 64 and 58 go one over. Twenty "<b/>" are 80 bytes, over the size although each
  // element is tiny and none is deep.
  const ChatStreamGuard::Limits small{4, 64};
  // Three attributes an element, four elements a stanza, eight bytes an attribute value.
  const ChatStreamGuard::Limits narrow{16, 1 << 20, 3, 4, 8};
  // Each row is one stream with what the guard must make of it. A row that names a skip reason but
  // wants the default limits has to write {} for them, since the fields are filled in order.
  const struct {
    const char* name;
    QByteArray bytes;
    // In the letters of events(): "OKS" means the header was read, one stanza was skipped and the
    // one after it still came through. An XML declaration adds no letter, and a stanza cut off by
    // a refusal gets neither S nor K.
    QString events;
    // Why the whole stream was refused. Skipping a stanza is no refusal, so this stays None in the
    // rows that only skip. The same excess in the stream header does refuse, as there is no stanza
    // to leave out.
    Refusal refusal;
    ChatStreamGuard::Limits limits = {};
    // Set as soon as a limit is passed, not at the stanza's end, so a row may have both reasons: a
    // comment inside a stanza already being skipped gives Comment here as refusal and
    // AttributeTooLong as skip. With two skipped stanzas the later reason replaces the first.
    Refusal skip = Refusal::None;  // why the last stanza skipped was
  } cases[] = {
      {"a stream with stanzas, references and CDATA",
       kHeader +
           "<stream:features><bind xmlns='urn:ietf:params:xml:ns:xmpp-bind'/></stream:features>"
           "\n <message to=\"a@hc.test\" id='1'><body>a &amp; &lt;b&gt; &#60; &#x3C; "
           "<![CDATA[<a><a><a>&e;]]]]></body></message><presence/>  </stream:stream>",
       "OSSSC", Refusal::None},
      {"a stanza as deep as allowed", kHeader + "<m>" + nested(15) + "</m>", "OS", Refusal::None},
      {"one level deeper, then a stanza",
       kHeader + "<m>" + nested(16) + "</m><n/>",
       "OKS",
       Refusal::None,
       {},
       Refusal::TooDeep},
      {"150,000 levels deeper",
       kHeader + "<m>" + nested(150000) + "</m><n/>",
       "OKS",
       Refusal::None,
       {},
       Refusal::TooDeep},
      {"a stanza of the largest size", kShortHeader + "<m>" + QByteArray(57, 'x') + "</m>", "OS",
       Refusal::None, small},
      {"one byte larger", kShortHeader + "<m>" + QByteArray(58, 'x') + "</m><n/>", "OKS",
       Refusal::None, small, Refusal::TooLarge},
      {"a long text of many small elements",
       kShortHeader + "<m>" + QByteArray("<b/>").repeated(20) + "</m><n/>", "OKS", Refusal::None,
       small, Refusal::TooLarge},
      {"a megabyte over the size", kShortHeader + "<m>" + QByteArray(1 << 20, 'x') + "</m><n/>",
       "OKS", Refusal::None, small, Refusal::TooLarge},
      {"a stream header longer than a stanza may be",
       "<stream:stream a='" + QByteArray(100, 'x') + "'>", "!", Refusal::TooLarge, small},
      {"white space between stanzas is not counted",
       kShortHeader + "<m/>" + QByteArray(200, ' ') + "<m/>", "OSS", Refusal::None, small},
      {"a document type declaration before the stream",
       "<?xml version='1.0'?><!DOCTYPE stream:stream [<!ENTITY a 'aa'>]>" + kHeader, "!",
       Refusal::Doctype},
      {"a document type declaration inside a stanza", kHeader + "<m><!DOCTYPE m></m>", "O!",
       Refusal::Doctype},
      {"a comment", kHeader + "<m><!-- x --></m>", "O!", Refusal::Comment},
      {"a processing instruction", kHeader + "<m><?php x?></m>", "O!", Refusal::Instruction},
      {"an XML declaration after the header", kHeader + "<?xml version='1.0'?>", "O!",
       Refusal::Instruction},
      {"an instruction named like the declaration", "<?xml-stylesheet href='a'?>", "!",
       Refusal::Instruction},
      {"a declared encoding other than UTF-8", "<?xml version='1.0' encoding='UTF-16'?>", "!",
       Refusal::Encoding},
      {"UTF-8 named in any case", "<?xml version='1.0' encoding=\"utf-8\"?>" + kHeader, "O",
       Refusal::None},
      {"UTF-16 without a declaration", QByteArray("<\0s\0>\0", 6), "!", Refusal::Encoding},
      {"a control character", kHeader + "<m>\x01</m>", "O!", Refusal::Encoding},
      {"an entity of a declaration", kHeader + "<m>&e1;</m>", "O!", Refusal::Entity},
      {"an entity in an attribute", kHeader + "<m a='&e1;'/>", "O!", Refusal::Entity},
      {"a reference without its end", kHeader + "<m>&ampampamp</m>", "O!", Refusal::Entity},
      {"a character reference of letters", kHeader + "<m>&#xZZ;</m>", "O!", Refusal::Entity},
      {"markup inside a reference", kHeader + "<m>&<!--", "O!", Refusal::Entity},
      {"markup inside the XML declaration", "<?xml version='1.0' <!-- ?>", "!",
       Refusal::Instruction},
      {"markup characters inside attribute values", kHeader + "<m a='/>' b=\"'>\"/>", "OS",
       Refusal::None},
      {"'<' inside an attribute value", kHeader + "<m a='<'/>", "O!", Refusal::Malformed},
      {"text outside a stanza", kHeader + "hello", "O!", Refusal::Text},
      {"CDATA outside a stanza", kHeader + "<![CDATA[x]]>", "O!", Refusal::Text},
      {"a reference outside a stanza", kHeader + "&amp;", "O!", Refusal::Text},
      {"markup after the stream's end", kHeader + "</stream:stream><m/>", "OC!", Refusal::AfterEnd},
      {"an end tag before any element", "</m>", "!", Refusal::Malformed},
      {"as many attributes as allowed", kShortHeader + "<m a='' b=\"\" c=''/>", "OS", Refusal::None,
       narrow},
      {"one attribute more", kShortHeader + "<m a='' b='' c='' d=''/><n/>", "OKS", Refusal::None,
       narrow, Refusal::TooManyAttributes},
      {"one attribute more on a child", kShortHeader + "<m><x a='' b='' c='' d=''/></m><n/>", "OKS",
       Refusal::None, narrow, Refusal::TooManyAttributes},
      {"one attribute more in the stream header", "<stream:stream a='' b='' c='' d=''>", "!",
       Refusal::TooManyAttributes, narrow},
      {"as many elements in a stanza as allowed, and as many in the next",
       kShortHeader + "<m><a/><b><c/></b><d/></m><m><a/><a/><a/><a/></m>", "OSS", Refusal::None,
       narrow},
      {"one element more, deeper down", kShortHeader + "<m><a/><b><c/></b><d><e/></d></m><n/>",
       "OKS", Refusal::None, narrow, Refusal::TooManyChildren},
      {"an attribute value as long as allowed", kShortHeader + "<m a='12345678'/>", "OS",
       Refusal::None, narrow},
      {"one byte longer", kShortHeader + "<m a='123456789'/><n/>", "OKS", Refusal::None, narrow,
       Refusal::AttributeTooLong},
      {"references in a value count as written", kShortHeader + "<m a='&amp;&amp;'/><n/>", "OKS",
       Refusal::None, narrow, Refusal::AttributeTooLong},
      {"a skipped stanza ends at its own end, not at a '>' in a value or its name in CDATA",
       kShortHeader + "<m a='' b='' c='' d='/>'><m><![CDATA[</m>]]></m></m><n/>", "OKS",
       Refusal::None, narrow, Refusal::TooManyAttributes},
      {"stanzas skipped one after another",
       kShortHeader + "<m a='123456789'/><m><a b='' c='' "
                      "d='' e=''/></m><n/>",
       "OKKS", Refusal::None, narrow, Refusal::TooManyAttributes},
      {"bytes that are not UTF-8 in a skipped stanza", kShortHeader + "<m a='123456789'>\xff</m>",
       "O!", Refusal::NotUtf8, narrow, Refusal::AttributeTooLong},
      {"a comment in a skipped stanza", kShortHeader + "<m a='123456789'><!-- x --></m>", "O!",
       Refusal::Comment, narrow, Refusal::AttributeTooLong},
      {"an attribute value too long in the stream header", "<stream:stream a='123456789'>", "!",
       Refusal::AttributeTooLong, narrow},
      {"UTF-8 of two, three and four bytes",
       kHeader + "<m a='\xc3\xa9'>\xe4\xb8\xad \xf0\x9f\x98\x80</m>", "OS", Refusal::None},
      {"bytes that never start UTF-8", kHeader + "<m>\xff\xfe</m>", "O!", Refusal::NotUtf8},
      {"a stray continuation byte", kHeader + "<m>\x80</m>", "O!", Refusal::NotUtf8},
      {"an overlong form of two bytes", kHeader + "<m>\xc0\xaf</m>", "O!", Refusal::NotUtf8},
      {"an overlong form of three bytes", kHeader + "<m>\xe0\x80\xaf</m>", "O!", Refusal::NotUtf8},
      {"a surrogate", kHeader + "<m>\xed\xa0\x80</m>", "O!", Refusal::NotUtf8},
      {"a code point past U+10FFFF", kHeader + "<m>\xf4\x90\x80\x80</m>", "O!", Refusal::NotUtf8},
      {"a sequence cut short", kHeader + "<m>\xe4\xb8</m>", "O!", Refusal::NotUtf8},
      {"not UTF-8 in a name", kHeader + "<m\xff/>", "O!", Refusal::NotUtf8},
      {"U+FFFE written out", kHeader + "<m>\xef\xbf\xbe</m>", "O!", Refusal::Character},
      {"references to characters XML allows",
       kHeader + "<m a='&#9;'>&#xA;&#13;&#x20;&#xD7FF;&#xE000;&#xFFFD;&#x10000;&#1114111;</m>",
       "OS", Refusal::None},
      {"a reference to a control character", kHeader + "<m>&#1;</m>", "O!", Refusal::Character},
      {"a reference to NUL", kHeader + "<m>&#0;</m>", "O!", Refusal::Character},
      {"a reference to U+FFFE", kHeader + "<m>&#xFFFE;</m>", "O!", Refusal::Character},
      {"a reference to a surrogate", kHeader + "<m>&#xD800;</m>", "O!", Refusal::Character},
      {"a reference past U+10FFFF", kHeader + "<m>&#x110000;</m>", "O!", Refusal::Character},
      {"a reference to a control character in a value", kHeader + "<m a='&#x1f;'/>", "O!",
       Refusal::Character},
  };
  for (const auto& c : cases) {
    // The large size gives nearly all rows in one read, 1 cuts at every possible place, and 7 cuts
    // at shifting places inside tags, references and UTF-8 sequences. The expected results do not
    // depend on the size.
    for (const qsizetype chunk : {qsizetype(1 << 20), qsizetype(1), qsizetype(7)}) {
      SCOPED_TRACE(std::string(c.name) + ", reads of " + std::to_string(chunk));
      // A new guard for each size, because refusals and skip reasons stay with the object.
      ChatStreamGuard guard(c.limits);
      // This call does the feeding, so it must come before the checks of the guard's state below.
      EXPECT_EQ(events(guard, c.bytes, chunk), c.events);
      EXPECT_EQ(guard.refusal(), c.refusal);
      // The text and the code must agree: a text exists exactly when there is a reason.
      EXPECT_EQ(guard.refusalText().isEmpty(), c.refusal == Refusal::None);
      EXPECT_EQ(guard.skipReason(), c.skip);
      EXPECT_EQ(guard.skipText().isEmpty(), c.skip == Refusal::None);
    }
  }
}

TEST(ChatStreamGuard, RefusesForGoodAndStartsANewDocumentWhenTold) {
  ChatStreamGuard guard;
  const QByteArray auth = kHeader +
                          "<sasl:success xmlns:sasl='urn:ietf:params:xml:ns:xmpp-sasl'>"
                          "dj1y</sasl:success>";
  EXPECT_EQ(events(guard, auth, 1 << 20), QStringLiteral("OS"));
  // The name stays readable after the stanza has ended, with its prefix as written. The local name
  // drops the prefix, so a success is recognised whichever prefix the server picked.
  EXPECT_EQ(guard.stanzaName(), QByteArray("sasl:success"));
  EXPECT_EQ(guard.stanzaLocalName(), QByteArray("success"));
  // The library starts a new parser after the success: so does the guard, which then
  // takes a new declaration and header (and before that would not).
  ChatStreamGuard unrestarted = guard;
  // The copy takes over the state in the middle of the stream. To it the second XML declaration
  // comes after the header, which is refused before another O can be reported.
  EXPECT_EQ(events(unrestarted, kHeader, 1 << 20), QStringLiteral("!"));
  guard.restart();
  EXPECT_EQ(events(guard, kHeader + "<iq/>", 1 << 20), QStringLiteral("OS"));
  // The stream element is still open here, so depth counts only the levels inside a stanza and is
  // 0 between stanzas.
  EXPECT_EQ(guard.depth(), 0);

  // No header is needed in these bytes: the stream opened by the restart is still the current one.
  EXPECT_EQ(events(guard, "<m><!-- x --></m>", 1 << 20), QStringLiteral("!"));
  // Once refused, nothing reads again, a restart included.
  const auto step = guard.feed("<m/>", 4);
  // No bytes are taken after a refusal, so a caller has to stop on the event. Looping until all
  // bytes are used would never end.
  EXPECT_EQ(step.used, 0);
  EXPECT_EQ(step.event, Event::Refused);
  guard.restart();
  // The first reason is kept, and the restart does not clear it.
  EXPECT_EQ(guard.refusal(), Refusal::Comment);
}

}  // namespace

namespace {

// However the reads fall, a stanza over a limit is held back whole (its '<' included, a
// read ending right after it) and the stanzas around it pass as they came.
TEST(ChatStreamGuard, PassesTheSameStanzasHoweverTheReadsFall) {
  // Only the limit of three attributes matters here: the stanza `over` has four, while those in
  // `head` and `tail` have one or none.
  const ChatStreamGuard::Limits narrow{16, 1 << 20, 3, 4, 8};
  const QByteArray head = "<?xml version='1.0'?>" + kShortHeader + "\n<m a='1'><b>x</b></m>";
  const QByteArray tail = " <n/></stream:stream>";
  const QByteArray over = "<m a='' b='' c='' d=''><b/></m>";
  // Covers every read size from single bytes to the whole stream at once. At head.size() + 1 the
  // first read ends right after the '<' of the stanza to skip, the case where that byte could slip
  // through.
  for (qsizetype chunk = 1; chunk <= head.size() + over.size() + tail.size(); ++chunk) {
    SCOPED_TRACE(chunk);
    ChatStreamGuard guard(narrow);
    // The white space around the stanzas must survive as well: the line break in `head` and the
    // blank that opens `tail`.
    EXPECT_EQ(passed(guard, head + over + tail, chunk), head + tail);
  }
}

// The limits from the settings: a value that is not positive (0 would skip every stanza)
// or not a number takes its default, an attribute value at most a stanza's size.
TEST(ChatStreamGuard, TakesOnlySensibleLimitsFromTheSettings) {
  // Expected values are taken from a default-made Limits, so changing a default does not break
  // these rows.
  const ChatStreamGuard::Limits defaults;
  const struct {
    const char* name;
    // Kept as variants so a row can hold numbers, text, a list or a bool. An empty one becomes
    // JSON null, which is how "none set" is given.
    QVariant attributes, children, attributeBytes;
    int wantAttributes, wantChildren;
    // As wide as the stanza size it is capped by: the last row asks for 2^40 bytes and gets
    // maxStanzaBytes.
    qsizetype wantAttributeBytes;
  } cases[] = {
      {"none set",
       {},
       {},
       {},
       defaults.maxAttributes,
       defaults.maxChildren,
       defaults.maxAttributeBytes},
      {"zero", 0, 0, 0, defaults.maxAttributes, defaults.maxChildren, defaults.maxAttributeBytes},
      {"below zero", -1, -1024, -65536, defaults.maxAttributes, defaults.maxChildren,
       defaults.maxAttributeBytes},
      {"not numbers", "many", QVariantList{1}, true, defaults.maxAttributes, defaults.maxChildren,
       defaults.maxAttributeBytes},
      {"sensible values", 8, 100, 1000, 8, 100, 1000},
      {"numbers as text", "16", "200", "2000", 16, 200, 2000},
      {"an attribute value longer than a stanza", 40, 2000, qint64(1) << 40, 40, 2000,
       defaults.maxStanzaBytes},
  };
  auto& settings = platform::core::Settings::shared();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All rows write to the same shared settings, so each sets all three keys. One left out would
    // keep the value of the row before.
    settings.override("chat.maxAttributesPerElement", QJsonValue::fromVariant(c.attributes));
    settings.override("chat.maxChildrenPerStanza", QJsonValue::fromVariant(c.children));
    settings.override("chat.maxAttributeValueBytes", QJsonValue::fromVariant(c.attributeBytes));
    const auto limits = ChatStreamGuard::Limits::fromSettings();
    EXPECT_EQ(limits.maxAttributes, c.wantAttributes);
    EXPECT_EQ(limits.maxChildren, c.wantChildren);
    EXPECT_EQ(limits.maxAttributeBytes, c.wantAttributeBytes);
    // Depth and stanza size are not overridden here and must keep their defaults whatever the
    // other three hold.
    EXPECT_EQ(limits.maxDepth, defaults.maxDepth);
    EXPECT_EQ(limits.maxStanzaBytes, defaults.maxStanzaBytes);
  }
}

}  // namespace
