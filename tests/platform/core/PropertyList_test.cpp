/*
 * Checks the property list reader and writer against each other, in memory and through files.
 * Values go out through write and come back through read, so a loss on either side shows as a
 * difference. Tables of small documents then cover input that has to be refused, each row carrying
 * the label printed when it fails. The last test ties the two sides together: text or dates that
 * could not be saved unchanged must already be refused on reading.
 */
#include "platform/core/PropertyList.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSize>
#include <QTemporaryDir>
#include <limits>

using namespace platform::core;

namespace {

// The body goes in as it is, without escaping, so a case can pass broken markup or no value at
// all. Cases that need another encoding, a DOCTYPE or a different root spell out the whole
// document instead.
QByteArray doc(const QByteArray& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>";
}

}  // namespace

TEST(PropertyList, EveryTypeRoundTripsThroughTheWriterAndReader) {
  // The integer is -(2^53 + 1), which a double cannot hold and would round to -9007199254740992.
  // The byte array is given its length, 5, because its first byte is zero and would otherwise end
  // it.
  const QVariantMap root{
      {"text", QStringLiteral("a < b & \"c\" > d\r\n\tend 德澜 😀")},
      {"empty", QString()},
      {"integer", QVariant::fromValue<qint64>(-9007199254740993)},
      {"real", 0.1},
      {"yes", true},
      {"no", false},
      {"data", QByteArray("\x00\xFF+/=", 5)},
      {"date", QDateTime(QDate(2024, 6, 1), QTime(8, 0, 30), Qt::UTC)},
      {"list", QVariantList{1, QVariantList{}, QVariantMap{}}},
      {"nested", QVariantMap{{"", QStringLiteral("empty key")}}},
  };
  const auto xml = plist::write(root);
  ASSERT_TRUE(xml);
  const auto back = plist::read(*xml);
  ASSERT_TRUE(back);
  QVariantMap expected = root;
  expected.insert("empty", QStringLiteral(""));
  expected.insert("list",
                  QVariantList{QVariant::fromValue<qint64>(1), QVariantList{}, QVariantMap{}});
  EXPECT_EQ(*back, QVariant(expected));
  // XML line-end handling turns a literal CR LF into a plain LF, so this text comes back equal
  // only if the carriage return travels in another form, such as a character reference.
  EXPECT_EQ(back->toMap().value("text").toString(), root.value("text").toString());

  // A document as another writer lays it out reads the same.
  const auto other =
      plist::read(doc("<!-- note --><dict>\n <key>k</key>\n <data>\n  AP8r\n  Lz0=\n </data>"
                      "<key>n</key><integer> 42 </integer><key>t</key><true/></dict>"));
  ASSERT_TRUE(other);
  // AP8r decodes to 00 FF 2B and Lz0= to 2F 3D, so the line break and indentation around them must
  // not count as data.
  EXPECT_EQ(other->toMap().value("k").toByteArray(), QByteArray("\x00\xFF+/=", 5));
  EXPECT_EQ(other->toMap().value("n").toLongLong(), 42);
}

TEST(PropertyList, AnythingNotFullyUnderstoodOrPastTheLimitsIsRefused) {
  // Each b stands for eight times the ten letters of a, so the whole string would be only 3 x 80 =
  // 240 characters. The case therefore does not lean on the size of the result.
  const QByteArray laughs =
      "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
      "\"&a;&a;&a;&a;&a;&a;&a;&a;\">]><plist><string>&b;&b;&b;</string></plist>";
  QByteArray deep;
  for (int i = 0; i < 40; ++i) deep += "<array>";
  for (int i = 0; i < 40; ++i) deep += "</array>";
  QByteArray many = "<array>";
  for (int i = 0; i < 100; ++i) many += "<true/>";
  many += "</array>";
  plist::Limits small;
  small.maxValues = 50;
  // Empty braces mean the default limits, so 40 nested arrays must already be past the default
  // depth. The row called "an empty list" is a plist element with no value in it; an empty array
  // is a valid value and round-trips in the test above.
  const struct {
    const char* what;
    QByteArray xml;
    plist::Limits limits;
  } cases[] = {
      {"entity declarations", laughs, {}},
      {"an undeclared entity", doc("<string>&x;</string>"), {}},
      {"nested too deeply", doc(deep), {}},
      {"too many values", doc(many), small},
      {"larger than allowed",
       doc("<string>" + QByteArray(2048, 'x') + "</string>"),
       {1024, 32, 10}},
      {"text between elements", doc("<dict>x<key>a</key><true/></dict>"), {}},
      {"a key without a value", doc("<dict><key>a</key></dict>"), {}},
      {"an unknown element", doc("<set/>"), {}},
      {"an element in a string", doc("<string>a<b/></string>"), {}},
      {"an integer out of range", doc("<integer>99999999999999999999</integer>"), {}},
      {"a real that is not finite", doc("<real>nan</real>"), {}},
      {"data that is not Base64", doc("<data>!!</data>"), {}},
      {"a date without its zone", doc("<date>2024-06-01T08:00:00</date>"), {}},
      {"two roots", doc("<true/><false/>"), {}},
      {"another root element", "<dict></dict>", {}},
      {"an empty list", doc(""), {}},
      {"content after the end", doc("<true/>") + "<x/>", {}},
      {"not XML", "\xFF\xFE garbage", {}},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(plist::read(c.xml, c.limits)) << c.what;
  }

  // The writer refuses what a property list cannot carry.
  EXPECT_FALSE(plist::write(QVariantMap{{"x", QStringLiteral("bell \a")}}));
  EXPECT_FALSE(plist::write(QVariantMap{{"x", QVariant::fromValue(QSize(1, 1))}}));
  EXPECT_FALSE(plist::write(QVariantMap{{"x", std::numeric_limits<double>::infinity()}}));
}

TEST(PropertyList, FilesAreWrittenAtomicallyAndReadWithinTheLimit) {
  QTemporaryDir dir;
  const QString path = dir.filePath("list.plist");
  EXPECT_FALSE(plist::readFile(path));
  ASSERT_TRUE(plist::writeFile(path, QVariantMap{{"k", "v"}}));
  EXPECT_EQ(plist::readFile(path)->toMap().value("k"), "v");
  // The refused value meets a file that already exists, so a writer that emptied the target before
  // checking the value would lose the old entry.
  EXPECT_FALSE(plist::writeFile(path, QVariantMap{{"k", QVariant::fromValue(QSize())}}));
  EXPECT_EQ(plist::readFile(path)->toMap().value("k"), "v");  // the old file stays
  plist::Limits tiny;
  tiny.maxBytes = 16;
  EXPECT_FALSE(plist::readFile(path, tiny));
}

// A stored record always saves back: whatever the reader takes, the writer writes and the
// reader reads again equal; what the writer cannot write is refused on reading.
TEST(PropertyList, WhatReadsSavesBackAndWhatCannotBeSavedIsRefused) {
  QByteArray utf16 = QByteArray("\xFF\xFE", 2);
  const QString wide = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-16\"?><plist><dict><key>品牌</key>"
      "<string>德澜 😀</string></dict></plist>");
  // The size counts UTF-16 units of two bytes each, and the emoji takes two units. The units are
  // copied in the host's byte order, which agrees with the FF FE mark on a little-endian machine.
  utf16.append(reinterpret_cast<const char*>(wide.utf16()), wide.size() * 2);
  const struct {
    const char* what;
    QByteArray xml;
    QVariant value;
  } reading[] = {
      {"UTF-16", utf16, QVariantMap{{"品牌", QStringLiteral("德澜 😀")}}},
      {"Latin-1",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><plist><string>caf\xE9</string></plist>",
       QStringLiteral("café")},
      {"character references", doc("<string>a&#13;&#x1F600;&#9;</string>"),
       QStringLiteral("a\r😀\t")},
      {"a date", doc("<date> 2024-06-01T08:00:00Z </date>"),
       QDateTime(QDate(2024, 6, 1), QTime(8, 0), Qt::UTC)},
  };
  for (const auto& c : reading) {
    SCOPED_TRACE(c.what);
    const auto value = plist::read(c.xml);
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, c.value);
    const auto saved = plist::write(*value);
    ASSERT_TRUE(saved);
    // An empty optional never equals a value, so a failed second read is reported here without
    // being dereferenced.
    EXPECT_EQ(plist::read(*saved), *value);
  }

  // UTF-7 decodes "+2D0-" to a lone surrogate and "+AAE-" to U+0001: text XML cannot
  // carry, so the writer would refuse it. A date with a fraction of a second or another
  // spelling would save as a different date.
  const QByteArray utf7 = "<?xml version=\"1.0\" encoding=\"UTF-7\"?><plist>";
  // The Base64 letters 2D0 give the bytes D8 3D, the first half of a surrogate pair with no second
  // half after it.
  const struct {
    const char* what;
    QByteArray xml;
  } refused[] = {
      {"a control character in a string", utf7 + "<string>a+AAE-b</string></plist>"},
      {"a control character in a key", utf7 + "<dict><key>+AAE-</key><true/></dict></plist>"},
      {"a lone surrogate", utf7 + "<string>+2D0-</string></plist>"},
      {"a fraction of a second", doc("<date>2024-06-01T08:00:00.500Z</date>")},
      {"a date spelt otherwise", doc("<date>2024-06-01T08:00Z</date>")},
  };
  for (const auto& c : refused) {
    // Declared inside the loop so that a message left by one case cannot satisfy the check of the
    // next.
    QString error;
    EXPECT_FALSE(plist::read(c.xml, {}, &error)) << c.what;
    EXPECT_FALSE(error.isEmpty()) << c.what;
  }
}
