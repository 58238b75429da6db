/*
 * Compares three hex-colour readers on the same texts, since they differ in which prefixes they
 * accept and what they return on failure, and then checks numeric colours, component access and
 * random colours. Colours are reduced to four 8-bit components before comparison, so differences
 * in how QColor stores them don't matter there.
 */
#include "UIColor.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/core/Clock.h"

namespace {

struct Rgba {
  int r, g, b, a;
  bool operator==(const Rgba&) const = default;
};

Rgba rgba(const QColor& c) { return {c.red(), c.green(), c.blue(), c.alpha()}; }

// GoogleTest finds this through argument-dependent lookup, so it must stay in the same namespace
// as Rgba to be used in failure messages.
void PrintTo(const Rgba& c, std::ostream* os) {
  *os << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

const Rgba kOrange{255, 136, 0, 255};
const Rgba kBlack{0, 0, 0, 255};
const Rgba kClear{0, 0, 0, 0};

}  // namespace

TEST(UIColorTest, HexTextsOfTheThreeReaders) {
  struct Case {
    QString text;
    Rgba hexString, hexStringToColor, fromHexRGB;
  };
  // A wrong length gives clear from the first reader and black from the second. The third reads
  // the text as one number, so "F80" is 0x000F80: red 0, green 15, blue 128.
  const std::vector<Case> cases = {
      {"#FF8800", kOrange, kOrange, kBlack},
      {"ff8800", kOrange, kOrange, kOrange},
      {" 0xff8800\n", kOrange, kBlack, kOrange},
      {"0X#FF8800", kOrange, kBlack, kBlack},
      {"#F80", kClear, kBlack, kBlack},
      {"F80", kClear, kBlack, {0, 15, 128, 255}},
      {"#FF880080", kClear, kBlack, kBlack},
      {"FF880080", kClear, kBlack, {136, 0, 128, 255}},  // top byte ignored
      {"#GG8800", {0, 136, 0, 255}, {0, 136, 0, 255}, kBlack},
      {"#F88G00", {248, 8, 0, 255}, {248, 8, 0, 255}, kBlack},  // a pair read up to its bad digit
      {"ff8800zz", kClear, kBlack, kOrange},
      {"1FFFFFFFFF", kClear, kBlack, {255, 255, 255, 255}},  // too large: all bits set
      {"", kClear, kBlack, kBlack},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(rgba(UIColor::colorWithHexString(c.text)), c.hexString);
    EXPECT_EQ(rgba(UIColor::hexStringToColor(c.text)), c.hexStringToColor);
    EXPECT_EQ(rgba(UIColor::colorFromHexRGB(c.text)), c.fromHexRGB);
  }
  EXPECT_EQ(rgba(UIColor::colorFromHexRGB(QString())), kBlack);
  // QColor stores components as 16-bit integers, so 0.5 does not survive exactly; the expected
  // value takes the same rounding.
  EXPECT_DOUBLE_EQ(UIColor::alpha(UIColor::colorWithHexString_alpha("#FF8800", 0.5)),
                   UIColor::alpha(QColor::fromRgbF(0, 0, 0, 0.5f)));
}

TEST(UIColorTest, NumbersAndComponents) {
  EXPECT_EQ(rgba(UIColor::colorWithHex(0xAAFF8800)), kOrange);
  const QColor half = UIColor::colorWithHex_alpha(0x336699, 0.25);
  EXPECT_FLOAT_EQ(UIColor::red(half), 0x33 / 255.0f);
  EXPECT_FLOAT_EQ(UIColor::green(half), 0x66 / 255.0f);
  EXPECT_FLOAT_EQ(UIColor::blue(half), 0x99 / 255.0f);
  EXPECT_NEAR(UIColor::alpha(half), 0.25, 1e-4);
  // A colour that is not RGB has no red, green or blue.
  const QColor grey = QColor::fromHsvF(0, 0, 0.5f);
  EXPECT_EQ(UIColor::red(grey), -1);
  EXPECT_EQ(UIColor::green(grey), -1);
  EXPECT_EQ(UIColor::blue(grey), -1);
}

TEST(UIColorTest, RandomColourNeverReachesFullComponent) {
  // A fixed seed makes the 2000 draws repeatable.
  platform::core::Random::shared().seed(7);
  for (int i = 0; i < 2000; ++i) {
    const QColor c = UIColor::randomColor();
    ASSERT_LE(c.red(), 254);
    ASSERT_LE(c.green(), 254);
    ASSERT_LE(c.blue(), 254);
    ASSERT_EQ(c.alpha(), 255);
  }
}
