// Flat XML dictionaries: what the writer sends byte for byte, and what the reader takes
// and refuses.

#include "platform/core/XmlDictionary.h"

#include <gtest/gtest.h>

namespace xd = platform::core::xmldict;

TEST(XmlDictionary, WritesEntriesInOrderWithEscapes) {
  const xd::Entries entries{{"appid", "wx1"},
                            {"body", ""},
                            {"notify_url", "http://h/p?a=1&b=<2>"},
                            {"attach", "\"it's\" &lt;"}};
  const auto xml = xd::write(entries);
  ASSERT_TRUE(xml);
  // The ampersand has to be escaped before the other characters; done later, it would also change
  // the entities just made. The input &lt; becomes &amp;lt; and so reads back as the same four
  // characters. Line breaks stand between entries only, with none after the last.
  EXPECT_EQ(*xml,
            "<xml><appid>wx1</appid>\n<body></body>\n"
            "<notify_url>http://h/p?a=1&amp;b=&lt;2&gt;</notify_url>\n"
            "<attach>&quot;it&apos;s&quot; &amp;lt;</attach></xml>");
  // What is written reads back equal, the empty entry included.
  const auto back = xd::read(*xml);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->size(), 4);
  // The fallback tells an absent key from an empty one: a lost "body" would give "missing" instead
  // of the empty text.
  for (const auto& [k, v] : entries) EXPECT_EQ(back->value(k, "missing"), v);
  // A key that is no element name, or a value XML cannot carry, is not written.
  EXPECT_FALSE(xd::write({{"a b", "1"}}));
  EXPECT_FALSE(xd::write({{"1a", "1"}}));
  EXPECT_FALSE(xd::write({{"a", QString("x") + QChar(1)}}));
  EXPECT_EQ(*xd::write({}), "<xml></xml>");
}

TEST(XmlDictionary, ReadsAnswersAndRefusesWhatItDoesNotTake) {
  // Text and CDATA runs join into one value: "wx", "01", an ampersand and "2" give "wx01&2".
  // Blanks between entries are skipped, and a self-closed element is an entry with empty text.
  const auto answer = xd::read(
      "<?xml version=\"1.0\"?>\n<xml>\n  <return_code><![CDATA[SUCCESS]]></return_code>\n"
      "  <prepay_id>wx<![CDATA[01]]>&amp;2</prepay_id>\n  <empty/>\n</xml>\n");
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, (QMap<QString, QString>{
                         {"return_code", "SUCCESS"}, {"prepay_id", "wx01&2"}, {"empty", ""}}));

  QByteArray many = "<xml>";
  // The names all differ, so the count is what gets this document refused and not the rule against
  // duplicates.
  for (int i = 0; i < 257; ++i)
    many += "<k" + QByteArray::number(i) + ">v</k" + QByteArray::number(i) + ">";
  many += "</xml>";
  // The "too large" document is 24 bytes against a limit of 20. &nbsp; is an HTML entity that XML
  // does not predefine.
  const struct {
    const char* what;
    QByteArray xml;
    xd::Limits limits;
  } refused[] = {
      {"empty", "", {}},
      {"not XML", "code=0", {}},
      {"unclosed", "<xml><a>1</a>", {}},
      {"entity expansion",
       "<!DOCTYPE x [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]><xml><k>&b;</k></xml>",
       {}},
      {"unknown entity", "<xml><k>&nbsp;</k></xml>", {}},
      {"nested", "<xml><k><i>1</i></k></xml>", {}},
      {"text in the root", "<xml>loose<k>1</k></xml>", {}},
      {"two roots", "<xml></xml><xml></xml>", {}},
      {"too many entries", many, {}},
      {"too large", "<xml><k>123456</k></xml>", {20, 256}},
      // Where a reader and a signer could differ on what an entry holds.
      {"an entry given twice", "<xml><dup>1</dup><dup>2</dup></xml>", {}},
      {"a prefixed entry", "<xml xmlns:w=\"urn:w\"><w:prepay_id>x</w:prepay_id></xml>", {}},
      {"a prefixed root", "<w:xml xmlns:w=\"urn:w\"><prepay_id>x</prepay_id></w:xml>", {}},
      {"an undeclared prefix", "<xml><w:prepay_id>x</w:prepay_id></xml>", {}},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.what);
    QString error;
    EXPECT_FALSE(xd::read(r.xml, r.limits, &error));
    EXPECT_FALSE(error.isEmpty());
  }
}

// What reads, the writer writes back; a name or a text it would not take is refused on
// reading.
TEST(XmlDictionary, WhatReadsWritesBackAndWhatCannotBeWrittenIsRefused) {
  // The byte E9 is é in ISO-8859-1, here in an element name, so names must be decoded like text.
  // The carriage return survives because it is a character reference.
  const auto read = xd::read(
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><xml><caf\xE9>cr&#13;&#x1F600;</caf\xE9>"
      "<a-b.c_1>x</a-b.c_1></xml>");
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, (QMap<QString, QString>{{"café", "cr\r😀"}, {"a-b.c_1", "x"}}));
  xd::Entries entries;
  // The map iterates in key order, so the entries are written sorted and not as the document had
  // them.
  for (auto it = read->begin(); it != read->end(); ++it) entries.append({it.key(), it.value()});
  const auto written = xd::write(entries);
  ASSERT_TRUE(written);
  EXPECT_EQ(xd::read(*written)->value("a-b.c_1"), "x");

  const QByteArray utf7 = "<?xml version=\"1.0\" encoding=\"UTF-7\"?>";
  // XML itself allows a middle dot inside a name and a declared prefix before one, so these two
  // rows are refused by the narrower rule for entry names.
  const struct {
    const char* what;
    QByteArray xml;
  } refused[] = {
      {"a prefixed name", "<xml xmlns:p=\"urn:x\"><p:code>SUCCESS</p:code></xml>"},
      {"a name with a middle dot", "<xml><a·b>1</a·b></xml>"},
      {"a control character", utf7 + "<xml><k>a+AAE-b</k></xml>"},
      {"a lone surrogate", utf7 + "<xml><k>+2D0-</k></xml>"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.what);
    QString error;
    EXPECT_FALSE(xd::read(r.xml, {}, &error));
    EXPECT_FALSE(error.isEmpty());
  }
}
