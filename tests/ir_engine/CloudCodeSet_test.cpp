// The cloud code-set format: its records, the air-conditioner state table, and the
// compact pulse conversions, each reading within its input.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "CLSynDevice.h"
#include "HMIRSharedFunction.h"
#include "IRTools.h"
#include "RemoteObj.h"
#include "RozovUtils.h"
#include "SynCloud.h"
#include "TestSupport.h"

namespace {

// Checks the steps that turn a cloud record into sendable values: reading JSON into records,
// choosing a line of the state table, merging that line into a template, and converting pulse data
// to and from compact bytes. In those bytes a duration takes one byte, or a 255 marker and two
// more bytes when it is long. withTable and compressed build well-formed input, which the tests
// then damage one piece at a time. Damaged tables, codes and records give no result at all,
// whereas rozovCodeToStandardCode returns what it had read so far.
QJsonValue json(const char* text) { return QJsonDocument::fromJson(text).object(); }

DATAObj withTable(qint64 lines, const QString& table, const QString& hex = {}) {
  DATAObj d;
  d.m_key_squency = lines;
  // A null hex means the table is to be compressed here; an empty but non-null string is taken as
  // the sequence itself, which the broken-table cases rely on.
  d.sequence = hex.isNull() ? IRTools::data2string(*HMIRSharedFunction::gzipData(table.toUtf8()))
                            : hex;
  return d;
}

// A compressed code: header bytes 0..14 (flags at 5; 0 bit 560/560 µs with the mark's top
// bit set, 1 bit 560/1690 µs), then the blocks.
QStringList compressed(const char* flags, QStringList blocks) {
  // Durations are two hex bytes, high byte first: 02 30 is 560, 06 9a is 1690, and 82 30 is 560
  // with the top bit set.
  QStringList h = {"00", "00", "00", "00", "00", flags, "00", "82", "30",
                   "02", "30", "02", "30", "06", "9a"};
  return h + blocks;
}

}  // namespace

TEST(CloudCodeSet, StateIndexFollowsTheTableSize) {
  const struct {
    qint64 size, power, mode, temp, wind, dir, key, line;
  } cases[] = {
      {3000, 1, 2, 10, 1, 0, 9, 2305},  // the key is not used
      {15000, 1, 2, 10, 1, 1, 3, 7500 + 3000 + 1000 + 25 + 5 + 3},
      {14, 0, 0, 0, 0, 1, 4, 12},
      {14, 0, 0, 0, 0, 0, 4, 13},
      {14, 0, 3, 0, 0, 0, 1, 4},
      {14, 0, 0, 6, 0, 0, 2, 7},
      {14, 0, 0, 7, 0, 0, 2, 6},
      {14, 0, 0, 0, 2, 0, 3, 10},
      {14, 0, 0, 0, 2, 0, 9, 0},
      {500, 1, 1, 1, 1, 1, 1, 0},
  };
  for (const auto& c : cases) {
    DATAObj d;
    d.m_key_squency = c.size;
    EXPECT_EQ(d.getIndex_cMode_cTemp_cWind_cWinddir_cKey(c.power, c.mode, c.temp, c.wind, c.dir,
                                                         c.key),
              c.line)
        << c.size << " key " << c.key;
  }
}

TEST(CloudCodeSet, StateLinesUnpackOnceAndGoIntoTheTemplate) {
  DATAObj d = withTable(4, "5,6\r\n7,8\r\n9,a\r\n");
  d.format_string = "A,B,C,";
  d.c3rv = "0,2,";
  EXPECT_EQ(d.getSeqStringByIndex(1), "7,8");
  EXPECT_EQ(d.getSeqStringByIndex(3), "");  // the empty line after the last CR LF
  EXPECT_FALSE(d.getSeqStringByIndex(4));   // not below the table size
  EXPECT_FALSE(d.getSeqStringByIndex(-1));
  EXPECT_EQ(d.calculateIrData_cMode_cTemp_cWind_cWinddir_cKey(0, 0, 0, 0, 0, 0),
            (QStringList{"5", "B", "6"}));
  d.sequence = "zz";  // the kept lines serve from now on
  EXPECT_EQ(d.getSeqStringByIndex(2), "9,a");

  // More lines promised than the table holds; broken tables give nothing and keep nothing.
  EXPECT_FALSE(withTable(9, "1\r\n2").getSeqStringByIndex(5));
  // In turn: no data, a digit that is not hex, and valid hex that is not a gzip stream.
  for (const QString& hex : {QString(""), QString("1f8b0g"), QString("00112233")}) {
    DATAObj broken = withTable(3, {}, hex);
    EXPECT_FALSE(broken.getSeqStringByIndex(0)) << hex.toStdString();
    // Asks the same object again, so a failed unpacking must not leave lines behind that a second
    // call would accept.
    EXPECT_FALSE(broken.calculateIrData_cMode_cTemp_cWind_cWinddir_cKey(0, 0, 0, 0, 0, 0));
  }

  // Positions are hex digits, so "a" is 10 and replaces the eleventh item. A trailing comma adds
  // no item, which is why "0,2," matches the two values of "X,Y,".
  const struct {
    const char *format, *positions, *line;
    QStringList result;
  } fits[] = {
      {"A,B,C,", "0,2,", "X,Y,", {"X", "B", "Y"}},
      {"A,B,C", "0,2", "X", {"A", "B", "C"}},          // different counts: unchanged
      {"A,B,C", "1,9", "X,Y", {"A", "X", "C"}},        // a position past the end is left out
      {"a,b,c,d,e,f,g,h,i,j,k", "a", "Z", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "Z"}},
  };
  for (const auto& f : fits) {
    DATAObj t;
    t.format_string = f.format;
    t.c3rv = f.positions;
    EXPECT_EQ(t.replaceSeq(f.line), f.result) << f.format << " " << f.positions;
  }
  EXPECT_EQ(DATAObj::string2data("0aFf1"), QByteArray::fromHex("0aff"));
  EXPECT_FALSE(DATAObj::string2data("0x12"));
}

TEST(CloudCodeSet, DurationsAndCompactBytes) {
  const struct {
    qint64 micros;
    RozovBytes bytes;
  } cases[] = {{3857, {255, 255, 0}}, {3856, {254}}, {0, {0}}, {100000, {255, 0xd3, 0x19}}};
  // A duration of 255 units cannot be a single byte because 255 is the marker, so 3857 µs becomes
  // 255, 255, 0 with the low byte first. 100000 µs is 0x19d3 units, written as 255, d3, 19.
  for (const auto& c : cases) {
    EXPECT_EQ(RozovUtils::standardCodeToRozovCode({c.micros}), c.bytes) << c.micros;
  }
  // The way back is not exact: 255 units read as 3856 µs, which would itself encode as 254.
  EXPECT_EQ(RozovUtils::rozovCodeToStandardCode({10, 255, 255, 0, 254}),
            (std::vector<qint64>{151, 3856, 3841}));
  // A 255 cut short ends the conversion with what came before.
  EXPECT_EQ(RozovUtils::rozovCodeToStandardCode({10, 255, 1}), (std::vector<qint64>{151}));
  EXPECT_EQ(RozovUtils::rozovCodeToStandardCode({255}), (std::vector<qint64>{}));
}

TEST(CloudCodeSet, CompressedCodesDecodeByTagAndFlags) {
  // 560 µs is 37 units, 1690 µs 111, 4500 µs 297 (255, 41, 1), 9000 µs 595 (255, 83, 2);
  // the closing 263 µs is 17.
  const struct {
    const char* name;
    // C1 carries a two-byte duration (11 94 is 4500), C2 a three-byte one (00 23 28 is 9000), C3 a
    // two-byte bit count followed by the bits, and 00 ends the code. Tags may be in either case.
    QStringList code;
    // Flag 01 reads the bits from the top and closes the run with a mark: a0 with three bits is 1,
    // 0, 1, then 37. Flag 10 reads from the bottom, giving 0, 0, 0, with no closing mark. Flag 11
    // joins the top order with no closing mark.
    RozovBytes bytes;
  } cases[] = {
      {"no blocks", compressed("01", {"00"}), {17}},
      {"one and three byte durations", compressed("01", {"c1", "11", "94", "C2", "00", "23", "28", "00"}),
       {255, 41, 1, 255, 83, 2, 17}},
      {"bits from the top, closing mark", compressed("01", {"C3", "00", "03", "a0", "00"}),
       {37, 111, 37, 37, 37, 111, 37, 17}},
      {"bits from the bottom, no closing mark", compressed("10", {"C3", "00", "03", "a0", "00"}),
       {37, 37, 37, 37, 37, 37, 17}},
      {"nine bits take two bytes", compressed("11", {"C3", "00", "09", "ff", "80", "C1", "00", "00", "00"}),
       {37, 111, 37, 111, 37, 111, 37, 111, 37, 111, 37, 111, 37, 111, 37, 111, 37, 111, 0, 17}},
  };
  for (const auto& c : cases) EXPECT_EQ(IRTools::rozovCode(c.code), c.bytes) << c.name;

  // Each row has a single defect. Blocks decoded before the defect are dropped too, so a partial
  // code is never returned.
  const struct {
    const char* name;
    QStringList code;
  } broken[] = {
      {"short header", compressed("01", {}).mid(0, 14)},
      {"no block at all", compressed("01", {})},
      {"C1 cut short", compressed("01", {"C1", "11"})},
      {"C2 cut short", compressed("01", {"C2", "00", "23"})},
      {"C3 count cut short", compressed("01", {"C3", "00"})},
      {"C3 bits cut short", compressed("01", {"C3", "00", "09", "ff"})},
      {"C3 count past the end", compressed("01", {"C3", "ff", "ff", "00"})},
      {"no closing tag", compressed("01", {"C1", "11", "94"})},
      {"unknown tag", compressed("01", {"C4", "11", "94", "00"})},
      {"text that is no hex", compressed("01", {"C1", "1g", "94", "00"})},
      {"a header byte that is no hex", compressed("x1", {"00"})},
      {"a byte of three digits", compressed("01", {"C1", "011", "94", "00"})},
  };
  for (const auto& b : broken) EXPECT_FALSE(IRTools::rozovCode(b.code)) << b.name;
}

TEST(CloudCodeSet, KeyCodesAreTrimmedToTheirFrames) {
  // A frame of 30 values (its first 20 compared), then a 255 marker with two bytes.
  auto frame = [](int shift) {
    SignedBytes f;
    // With shift 70 the value at i = 18 is 128, which is stored as -128 but is still only 70 away
    // from 58 when both are read as 0 to 255.
    for (int i = 0; i < 30; ++i) f.push_back(qint8(40 + i + shift));
    return f;
  };
  // The first frame is never shifted, so frameShift is the distance between it and each later
  // frame. Markers stand only between frames, and padding with 7 just brings the list to a wanted
  // length.
  auto repeated = [&](int frames, int frameShift, size_t padTo) {
    SignedBytes out;
    for (int k = 0; k < frames; ++k) {
      const SignedBytes f = frame(k == 0 ? 0 : frameShift);
      out.insert(out.end(), f.begin(), f.end());
      if (k + 1 < frames) out.insert(out.end(), {qint8(-1), 3, 1});  // 255 as a signed byte
    }
    while (out.size() < padTo) out.push_back(7);
    return out;
  };
  const SignedBytes three = repeated(4, 70, 0);  // markers at 30, 63, 96: three frames
  // 4 · 30 values plus 3 · 3 marker bytes make 129; the last frame has no marker after it.
  ASSERT_EQ(three.size(), 129u);
  EXPECT_EQ(IRTools::usefulData(three), SignedBytes(three.begin(), three.begin() + 30));
  // Values further apart than 77 are no repetition.
  const SignedBytes apart = repeated(4, 78, 0);
  EXPECT_EQ(IRTools::usefulData(apart), apart);
  // One repetition is not enough.
  const SignedBytes once = repeated(2, 0, 80);
  EXPECT_EQ(IRTools::usefulData(once), once);
  // Exactly 400 values stay; longer lists keep six frames, at most 250 values.
  const SignedBytes four00 = repeated(12, 0, 400);
  // 12 frames and 11 markers make 393 values, and padding adds the last 7.
  ASSERT_EQ(four00.size(), 400u);
  EXPECT_EQ(IRTools::usefulData(four00), four00);
  const SignedBytes longer = repeated(13, 0, 420);
  // 13 frames and 12 markers make 426 values, so nothing is padded. The cut is 6 · 30 = 180 values
  // from the start, with the markers inside that stretch counted.
  EXPECT_EQ(IRTools::usefulData(longer), SignedBytes(longer.begin(), longer.begin() + 180));
  SignedBytes wide;
  for (int k = 0; k < 8; ++k) {
    for (int i = 0; i < 60; ++i) wide.push_back(qint8(20 + (i % 50)));
    wide.insert(wide.end(), {qint8(-1), 3, 1});
  }
  // Six frames of 60 would be 360 values, so the limit of 250 decides here.
  EXPECT_EQ(IRTools::usefulData(wide), SignedBytes(wide.begin(), wide.begin() + 250));
  // Short lists and none.
  const SignedBytes small(42, qint8(-1));
  EXPECT_EQ(IRTools::usefulData(small), small);
  EXPECT_FALSE(IRTools::usefulData(std::nullopt));

  SubButtonObj key;
  key.code = "1,200,-3,";
  EXPECT_EQ(key.getUsefulCode(), (SignedBytes{1, qint8(200), -3}));
  // One bad item refuses the whole text: an empty item in the middle, a letter, a number above
  // 255, or no text at all.
  for (const char* bad : {"1,,2", "1,x", "1,256", ""}) {
    key.code = bad;
    EXPECT_FALSE(key.getUsefulCode()) << bad;
  }
}

TEST(CloudCodeSet, TheCloudKeyTakesSixteenCharactersAtTheFirstsPlace) {
  const QByteArray constant = QByteArray::fromHex("0f1e2d3c4b5a69788796a5b4c3d2e1f0");
  // 'A' is 65: 65 mod 16 = 1, so characters 1..16.
  const QString text = "ABCDEFGHIJKLMNOPQR";
  QByteArray want(16, '\0');
  for (int i = 0; i < 16; ++i) want[i] = char(text.toLatin1()[1 + i] ^ constant[i]);
  EXPECT_EQ(IRTools::calculateKey(text, constant), want);
  EXPECT_EQ(IRTools::calculateKey(text), want);  // the constant of the settings
  EXPECT_FALSE(IRTools::calculateKey("", constant));
  // Starting at character 1 and taking 16 needs 17 characters, so a text of 16 is refused although
  // it is as long as the key.
  EXPECT_FALSE(IRTools::calculateKey("ABCDEFGHIJKLMNOP", constant));  // one short
  EXPECT_TRUE(IRTools::calculateKey("ABCDEFGHIJKLMNOPQ", constant));   // just enough
  EXPECT_FALSE(IRTools::calculateKey(text, constant.left(15)));
  EXPECT_EQ(IRTools::data2string(QByteArray::fromHex("00ab10")), "00ab10");
}

TEST(CloudCodeSet, RecordsReadWhatTheyHoldAndRefuseWrongTypes) {
  const auto remote = RemoteObj::initWithDictionary(json(R"({
    "META": {"author": "x", "ver": 3, "checksum": null},
    "DATA": {"brand": "Alpha", "freq": "38000", "type": 3, "m_key_squency": 14.0,
             "buttons": [{"name": "power", "bt_id": 1,
                          "codes": [{"name": "on", "code": "1,2", "sub_bt_id": 7}]},
                         {"name": "mode"}]}})"));
  ASSERT_TRUE(remote && remote->DATA && remote->META);
  EXPECT_EQ(remote->META->author, "x");
  EXPECT_EQ(remote->META->ver, 3);
  EXPECT_TRUE(remote->META->checksum.isNull());
  EXPECT_EQ(remote->DATA->brand, "Alpha");
  // Numbers may arrive as text or as a whole-valued decimal: "38000" and 14.0 both read as
  // integers.
  EXPECT_EQ(remote->DATA->freq, 38000);
  EXPECT_EQ(remote->DATA->m_key_squency, 14);
  EXPECT_FALSE(remote->DATA->protocal);
  ASSERT_EQ(remote->DATA->buttons.size(), 2);
  EXPECT_EQ(remote->DATA->buttons[0].codes[0].sub_bt_id, 7);
  EXPECT_TRUE(remote->DATA->buttons[1].codes.isEmpty());
  remote->log();

  // A missing value gives an empty record, unlike the array at the end of this test, which is
  // refused.
  const auto empty = RemoteObj::initWithDictionary(QJsonValue());
  ASSERT_TRUE(empty);
  EXPECT_FALSE(empty->DATA || empty->META);

  // The wrong type sits one level deeper as the list goes on, down to a code inside a button, and
  // at each level the whole record is refused.
  for (const char* wrong : {
           R"({"DATA": []})",
           R"({"META": "m"})",
           R"({"DATA": {"brand": 5}})",
           R"({"DATA": {"freq": {}}})",
           R"({"DATA": {"buttons": {}}})",
           R"({"DATA": {"buttons": [3]}})",
           R"({"DATA": {"buttons": [{"codes": "c"}]}})",
           R"({"DATA": {"buttons": [{"codes": [{"code": [1]}]}]}})",
       }) {
    EXPECT_FALSE(RemoteObj::initWithDictionary(json(wrong))) << wrong;
  }
  EXPECT_FALSE(RemoteObj::initWithDictionary(QJsonValue(QJsonArray{1})));
}

TEST(CloudCodeSet, SyncHolders) {
  const CLSynDevice d("r-1", "3", "Alpha", 2, "Alpha AC");
  EXPECT_EQ(d.remote_id(), "r-1");
  EXPECT_EQ(d.index(), 2);
  EXPECT_EQ(d.name(), "Alpha AC");
  EXPECT_EQ(&SynCloud::sharedInstance(), &SynCloud::sharedInstance());
}
