// Sealing and unsealing of code data, and the database version.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "HMGainIrData.h"
#include "IrTestSupport.h"
#include "platform/core/Json.h"
#include "platform/core/Preferences.h"

namespace {

// An object whose compact JSON is exactly `units` UTF-16 code units long.
QJsonObject objectOfLength(int units) {
  QJsonObject o{{QStringLiteral("k"), QString()}};
  // The empty form {"k":""} is 8 units long, so 17 units need nine x. An x takes one unit and no
  // escape, so the length grows by exactly one for each; units must be at least 8.
  const int base = int(QString::fromUtf8(platform::core::json::compact(o)).size());
  o.insert(QStringLiteral("k"), QString(units - base, QChar(u'x')));
  return o;
}

}  // namespace

TEST(IrSealing, RoundTripsObjectsAndListsIncludingChineseText) {
  auto& gain = HMGainIrData::sharedInstance();
  auto& dao = HMDBIrDao::sharedIrDao();
  const QJsonObject keyed{
      {QStringLiteral("1"), QJsonObject{{QStringLiteral("codes"),
                                         QJsonArray{QJsonValue(QJsonArray{38000, 1, 0, 342, 171})}},
                                        {QStringLiteral("repeat"), 2}}},
      {QStringLiteral("名字"), QStringLiteral("空调 制冷 “引号” 🙂")}};
  const QJsonArray list{QStringLiteral("电视"), 3, QJsonObject{{QStringLiteral("a"), true}}};
  // Covers an object, a list and an empty object, the last to show that a value without content is
  // still sealed and comes back as an object.
  for (const QJsonValue& v : {QJsonValue(keyed), QJsonValue(list), QJsonValue(QJsonObject())}) {
    const QByteArray sealed = gain.handleGzipandBase64(v);
    ASSERT_FALSE(sealed.isEmpty());
    EXPECT_EQ(sealed.size() % 16, 0);
    EXPECT_EQ(dao.changeDataFromBase64AndGZip(sealed), v);
    // Sealed under the storage key only.
    EXPECT_TRUE(dao.changeDownloadCodeData(sealed).isUndefined());
  }
  // Only objects and lists can be sealed; a bare number gives null bytes.
  EXPECT_TRUE(gain.handleGzipandBase64(QJsonValue(3)).isNull());
}

TEST(IrSealing, PadsTheTextToSixteenUtf16UnitsBeforeCompressing) {
  auto& gain = HMGainIrData::sharedInstance();
  // 17 units get 15 spaces; 32 units none; a Chinese text counts UTF-16 units, not bytes.
  const struct {
    QJsonObject object;
    int paddedUnits;
  } cases[] = {{objectOfLength(17), 32}, {objectOfLength(32), 32}, {objectOfLength(31), 32}};
  for (const auto& c : cases) {
    // Looks at the unsealed text itself, because parsing it would hide the padding: trailing
    // spaces are plain whitespace in JSON.
    const QByteArray raw =
        irtest::rawUnseal(gain.handleGzipandBase64(c.object), HMDBDao::storageKey());
    const QString text = QString::fromUtf8(raw);
    EXPECT_EQ(text.size(), c.paddedUnits);
    EXPECT_EQ(QJsonDocument::fromJson(raw).object(), c.object);
  }
  const QJsonObject chinese{{QStringLiteral("k"), QStringLiteral("海尔海尔")}};
  const QString plain = QString::fromUtf8(platform::core::json::compact(chinese));
  const QString text = QString::fromUtf8(
      irtest::rawUnseal(gain.handleGzipandBase64(chinese), HMDBDao::storageKey()));
  EXPECT_EQ(text.size() % 16, 0);
  // The outer remainder turns 16 into 0 for a text that is already aligned, so no full block of
  // spaces is added.
  EXPECT_EQ(text.size() - plain.size(), (16 - plain.size() % 16) % 16);
  // The text is 12 units and gets 4 spaces. Each of the four Chinese characters takes 3 bytes in
  // UTF-8, so the padded text is 24 bytes, which is not a multiple of 16.
  EXPECT_NE(text.toUtf8().size() % 16, 0);  // the byte length is not padded
}

TEST(IrSealing, SealsCompactTextSoItsSizeStaysThatOfTheValue) {
  // A value nested as deep as a reader takes, with a long list at the bottom: indented,
  // its text would grow with depth times length.
  QJsonArray inner;
  for (int i = 0; i < 2000; ++i) inner.append(i);
  QJsonValue value = inner;
  // The loop adds maxDepth() - 2 lists; with the inner list and the outer object the value is
  // exactly maxDepth() levels deep.
  for (int depth = 1; depth < platform::core::json::maxDepth() - 1; ++depth) {
    value = QJsonArray{value};
  }
  const QJsonObject object{{QStringLiteral("k"), value}};
  const QByteArray compact = platform::core::json::compact(object);
  const QByteArray raw = irtest::rawUnseal(
      HMGainIrData::sharedInstance().handleGzipandBase64(object), HMDBDao::storageKey());
  EXPECT_EQ(raw.trimmed(), compact);
  // The text is plain ASCII, so bytes and units agree and the padding adds at most 15 bytes.
  EXPECT_LT(raw.size(), compact.size() + 16);
  EXPECT_EQ(HMDBIrDao::sharedIrDao().changeDataFromBase64AndGZip(
                HMGainIrData::sharedInstance().handleGzipandBase64(object)),
            object);

  // Unsealing refuses a text nested past the bound.
  const QByteArray deep = "{\"k\":" + QByteArray(900, '[') + QByteArray(900, ']') + "}";
  // The brackets balance and both calls use the same key, so the depth is the only reason left for
  // refusal.
  EXPECT_TRUE(
      HMDBDao::unseal(irtest::serverSealText(deep, HMDBDao::storageKey()), HMDBDao::storageKey())
          .isUndefined());
}

TEST(IrSealing, UnsealingFailuresGiveNothing) {
  auto& dao = HMDBIrDao::sharedIrDao();
  const QByteArray sealed =
      HMGainIrData::sharedInstance().handleGzipandBase64(QJsonObject{{QStringLiteral("a"), 1}});
  // The 16-byte piece and the 32 z's have an aligned length, so they get past a length check and
  // must fail later.
  const QByteArray cases[] = {QByteArray(), sealed.left(sealed.size() - 1),  // not 16-aligned
                              sealed.left(16),                               // stream cut short
                              QByteArray(32, 'z')};                          // not gzip
  for (const QByteArray& c : cases) EXPECT_TRUE(dao.changeDataFromBase64AndGZip(c).isUndefined());
}

TEST(IrSealing, InflationIgnoresBytesAfterTheStreamAndRejectsBrokenStreams) {
  // Empty input is a success with an empty result; an empty optional is kept for streams that
  // cannot be inflated.
  EXPECT_EQ(HMDBDao::uncompressZippedData(QByteArray()), QByteArray());
  EXPECT_FALSE(HMDBDao::uncompressZippedData(QByteArray("not a stream")).has_value());
  // A stream that expands to many times its size grows the buffer as it goes.
  const QByteArray big(200000, 'a');
  const QByteArray zipped = qCompress(big).mid(4);  // zlib stream without Qt's length prefix
  // The seven extra bytes lie beyond the end of the stream and must neither appear in the output
  // nor make it fail.
  const auto out = HMDBDao::uncompressZippedData(zipped + QByteArray(7, '\x07'));
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(*out, big);
  // A zlib stream ends with a 4-byte checksum, so cutting 6 bytes also removes compressed data.
  // The result is a failure, not the part inflated so far.
  EXPECT_FALSE(HMDBDao::uncompressZippedData(zipped.left(zipped.size() - 6)).has_value());
}

TEST(IrDatabaseVersion, OnlyRises) {
  auto& prefs = platform::core::Preferences::standard();
  auto& dao = HMDBIrDao::sharedIrDao();
  // Needs a stored version of 36 or less beforehand, since a higher one would stay and the first
  // expectation would fail.
  dao.setDatabaseVersion(36);
  EXPECT_EQ(prefs.integerForKey(QStringLiteral("USERDEFAULT_DATABASE_VERSION")), 36);
  dao.setDatabaseVersion(36);
  dao.setDatabaseVersion(20);
  EXPECT_EQ(prefs.integerForKey(QStringLiteral("USERDEFAULT_DATABASE_VERSION")), 36);
  dao.setDatabaseVersion(37);
  EXPECT_EQ(prefs.integerForKey(QStringLiteral("USERDEFAULT_DATABASE_VERSION")), 37);
}

TEST(IrOlderKeyFormat, ReadsAlternatingRunsAsNumbers) {
  const struct {
    // A byte with its top bit set adds its low seven bits to one kind of run, any other byte adds
    // its value to the other: 85 gives 5, then 03 00 7f 01 give 3 + 0 + 127 + 1 = 131.
    QByteArray bytes;
    // 300 · 127 is 38100, which does not fit a signed 16-bit number and comes out as -27436. Two
    // zero bytes give no number at all.
    QList<qint64> numbers;
  } cases[] = {
      {QByteArray::fromHex("8503007f01"), {5, 131}},
      {QByteArray("\xff") + QByteArray(300, '\x7f'), {127, 38100 - 65536}},  // wraps at 16 bits
      {QByteArray::fromHex("0000"), {}},
      {QByteArray(), {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HMDBDao::changeDataFromBase64ForKey(QString::fromLatin1(c.bytes.toBase64())),
              c.numbers)
        << c.bytes.toHex().left(20).constData();
  }
}
