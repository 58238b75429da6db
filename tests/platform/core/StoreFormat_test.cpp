/*
 * Checks the binary store format from both sides: maps go through encode and decode, and
 * hand-built bytes go straight to decode. The small helpers put together tags, big-endian counts
 * and length-prefixed text, so that a case can be wrong in one chosen place. Refusal is total,
 * with no partial map for a damaged or oversized file. Limits are tried on writing and reading
 * separately, by encoding under the defaults and decoding under tighter bounds.
 */
#include "platform/core/StoreFormat.h"

#include <gtest/gtest.h>

#include <QSize>
#include <cmath>

#include <limits>

using namespace platform::core;

namespace {

QVariantMap everyType() {
  // Integers go in as qint64 because a plain int is refused by the encoder. The byte run is given
  // its length since it starts with a zero.
  return QVariantMap{
      {"false", false},
      {"true", true},
      {"min", QVariant::fromValue(std::numeric_limits<qint64>::min())},
      {"max", QVariant::fromValue(std::numeric_limits<qint64>::max())},
      {"odd", QVariant::fromValue<qint64>(9007199254740993LL)},  // not a double
      {"double", 0.1},
      {"negativeZero", -0.0},
      {"text", QStringLiteral("中文 \u00e9")},
      {"emptyText", QString("")},
      {"bytes", QByteArray("\x00\x01\xff\x00", 4)},
      {"emptyBytes", QByteArray("")},
      {"list", QVariantList{QVariant::fromValue<qint64>(1), QStringLiteral("two"),
                            QVariantList{}, QVariantMap{}}},
      {"dict", QVariantMap{{"a", QVariantMap{{"b", QByteArray("c")}}}}},
  };
}

// Lists inside one another, `levels` deep, built by appending: brace-initialising a
// QVariantList from one QVariantList nests it under gcc and copies it under clang.
QVariant nestedLists(int levels) {
  // This innermost list is level 1, so the loop adds levels - 1 wrappers: 3 gives [[[]]].
  QVariant v = QVariantList();
  for (int i = 1; i < levels; ++i) {
    QVariantList outer;
    outer.append(v);
    v = outer;
  }
  return v;
}

QByteArray be32(quint32 n) {
  QByteArray b;
  for (int s = 24; s >= 0; s -= 8) b.append(char((n >> s) & 0xff));
  return b;
}

// The prefix counts UTF-8 bytes, not characters: "k" becomes 00 00 00 01 6B.
QByteArray text(const QByteArray& utf8) { return be32(quint32(utf8.size())) + utf8; }

// A file whose top dictionary holds one entry.
QByteArray oneEntry(const QByteArray& key, const QByteArray& value) {
  return QByteArray("HCS2M") + be32(1) + text(key) + value;
}

}  // namespace

TEST(StoreFormat, EveryStoredTypeReadsBackExactly) {
  const QVariantMap map = everyType();
  const auto bytes = storeformat::encode(map);
  ASSERT_TRUE(bytes);
  const auto back = storeformat::decode(*bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, map);
  // Checked apart from the map comparison, because QVariant can treat numbers of different types
  // as equal.
  EXPECT_EQ(back->value("max").typeId(), QMetaType::LongLong);
  EXPECT_EQ(back->value("odd").toLongLong(), 9007199254740993LL);
  EXPECT_EQ(back->value("double").toDouble(), 0.1);
  // -0.0 equals 0.0, so only the sign bit shows that it was kept.
  EXPECT_TRUE(std::signbit(back->value("negativeZero").toDouble()));
  // Empty texts and byte runs stay values, not "none".
  EXPECT_FALSE(back->value("emptyBytes").toByteArray().isNull());
  EXPECT_FALSE(back->value("emptyText").toString().isNull());
  EXPECT_EQ(storeformat::decode(*storeformat::encode({})), QVariantMap());
}

TEST(StoreFormat, AnythingButAWholeWellFormedFileIsRefused) {
  const QByteArray good = *storeformat::encode(everyType());
  // Every shorter piece of a good file is cut short somewhere.
  for (qsizetype n = 0; n < good.size(); ++n) {
    EXPECT_FALSE(storeformat::decode(good.left(n))) << "prefix of " << n << " bytes";
  }
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  // The huge counts must be held against the bytes that remain before memory is set aside or a
  // position is added to them. The trailing F is a valid tag, so the decoder has to notice that
  // the top dictionary has already ended. Keys must rise strictly, which rules out both duplicates
  // and "b" before "a".
  const Case cases[] = {
      {"bytes after the end", good + 'F'},
      {"the earlier data-stream format", QByteArray::fromHex("48435331000000010000000200")},
      {"a top value that is not a dictionary", QByteArray("HCS2L") + be32(0)},
      {"an unknown tag", oneEntry("k", "X")},
      {"a tag of a type the store does not keep", oneEntry("k", "N")},
      {"text that is not UTF-8", oneEntry("k", "S" + text("\xff\xfe"))},
      {"a key that is not UTF-8", oneEntry("\xc3", "T")},
      {"a list longer than the file", oneEntry("k", "L" + be32(0xffffffffu) + "T")},
      {"a dictionary longer than the file", oneEntry("k", "M" + be32(0x7fffffffu))},
      {"a byte run longer than the file", oneEntry("k", "B" + be32(0xfffffff0u) + "ab")},
      {"the same key twice",
       QByteArray("HCS2M") + be32(2) + text("k") + "T" + text("k") + "F"},
      {"keys out of order", QByteArray("HCS2M") + be32(2) + text("b") + "T" + text("a") + "F"},
  };
  for (const Case& c : cases) {
    QString why;
    EXPECT_FALSE(storeformat::decode(c.bytes, {}, &why)) << c.what;
    EXPECT_FALSE(why.isEmpty()) << c.what;
  }
}

TEST(StoreFormat, LimitsBoundWhatIsReadAndWritten) {
  StoreLimits limits;
  limits.maxDepth = 4;
  limits.maxValues = 10;
  limits.maxBytes = 64;

  // Depth: the top dictionary is level 1.
  const QVariant level4 = nestedLists(3);
  const QVariant level5 = nestedLists(4);
  ASSERT_TRUE(storeformat::encode({{"k", level4}}, limits));
  EXPECT_FALSE(storeformat::encode({{"k", level5}}, limits));
  // Encoded under the default limits, since the tight ones refuse to write it; this gives the
  // reader a file to refuse by itself.
  const QByteArray deep = *storeformat::encode({{"k", level5}});
  EXPECT_TRUE(storeformat::decode(deep));
  EXPECT_FALSE(storeformat::decode(deep, limits));
  // Nesting far past the default limit neither writes nor reads (nor exhausts the stack).
  QByteArray nested = "HCS2M" + be32(1) + text("k");
  // Each list announces one item and the final T supplies the innermost, so the bytes are well
  // formed however deep they go.
  for (int i = 0; i < 100000; ++i) nested += "L" + be32(1);
  nested += "T";
  EXPECT_FALSE(storeformat::decode(nested));

  // Values.
  QVariantList ten, eleven;
  // The list counts as a value and the top dictionary does not: nine entries plus their list make
  // exactly 10, and one more entry makes 11.
  for (int i = 0; i < 9; ++i) ten << false;
  eleven = ten;
  eleven << false;
  EXPECT_TRUE(storeformat::encode({{"k", ten}}, limits));
  EXPECT_FALSE(storeformat::encode({{"k", eleven}}, limits));
  EXPECT_FALSE(storeformat::decode(*storeformat::encode({{"k", eleven}}), limits));

  // Size.
  EXPECT_FALSE(storeformat::encode({{"k", QByteArray(64, 'x')}}, limits));
  // The 64 bytes alone fill the limit, so the header, key and length push the file past it.
  EXPECT_FALSE(storeformat::decode(*storeformat::encode({{"k", QByteArray(64, 'x')}}), limits));

  // Types the store does not keep are not written.
  EXPECT_FALSE(storeformat::encode({{"k", QVariant::fromValue(QSize(1, 2))}}));
  EXPECT_FALSE(storeformat::encode({{"k", QVariant(3)}}));  // int: the store keeps qint64
  EXPECT_FALSE(storeformat::encode({{"k", QVariant()}}));
}
