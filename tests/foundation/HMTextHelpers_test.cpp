/*
 * Checks the text helpers and the lookup of pinyin initials by pairs of input and expected answer.
 * The helpers are called without an object or any preparation, so the lines of a test do not
 * depend on each other. URL decoding and JSON reading report bad input as an optional without a
 * value, which callers must check before they use the result. Other helpers hand text they cannot
 * treat back unchanged, as formatePhone does with a number that is too short.
 */
#include "HMTextHelpers.h"

#include <gtest/gtest.h>

#include "ChineseJianSuo.h"
#include "TestSupport.h"

TEST(HMTextHelpers, MobileNumberPattern) {
  // The refused numbers fail on the prefix (154, 146), on the length (10 or 12 digits) or on
  // characters that are not digits. The two with a comma are 11 characters long, so the length
  // cannot turn them down; the third place has to be checked for a digit.
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"13912345678", true},   {"13812345678", true},     {"14712345678", true},
      {"15012345678", true},   {"17712345678", true},     {"18912345678", true},
      {"15412345678", false},  {"14612345678", false},    {"1381234567", false},
      {"138123456789", false}, {"138 1234 5678", false},  {"18,12345678", false},
      {"17,12345678", false},  {"+8613812345678", false}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(HMText::isValidateMobileNumber(c.text), c.valid) << c.text;
  // Tested apart because the "" in the table becomes an empty string, not a null one.
  EXPECT_FALSE(HMText::isValidateMobileNumber(QString()));
}

TEST(HMTextHelpers, OtherPatterns) {
  EXPECT_TRUE(HMText::isValidateEmail("a.b@example.com"));
  EXPECT_FALSE(HMText::isValidateEmail("a.b@example"));
  EXPECT_TRUE(HMText::isEmail("Name.Last@Example.org"));
  EXPECT_FALSE(HMText::isEmail("name@@example.org"));
  EXPECT_TRUE(HMText::isURLString("https://example.com/a?b=1"));
  EXPECT_FALSE(HMText::isURLString("ftp://example.com"));
  EXPECT_TRUE(HMText::isChinese("中文"));
  EXPECT_FALSE(HMText::isChinese("中a"));
  EXPECT_TRUE(HMText::isPhone("12345678901"));
  // Three digits and a hyphen may stand before the 11-digit number; the number itself still needs
  // an accepted prefix, which 128 is not.
  EXPECT_TRUE(HMText::isMobilePhoneNumber("138-13812345678"));
  EXPECT_FALSE(HMText::isMobilePhoneNumber("12812345678"));
}

TEST(HMTextHelpers, Escaping) {
  EXPECT_EQ(HMText::encodeString("a=1;b=2"), "a%3D1%3Bb%3D2");
  // The percent sign is escaped as well, so text that is already encoded gets encoded twice: %3B
  // becomes %253B.
  EXPECT_EQ(HMText::encodeString("%3B[x],"), "%253B%5Bx%5D%2C");
  // Only one level is undone. If &amp; were replaced first and the result read again, this would
  // end as < instead of &lt;.
  EXPECT_EQ(HMText::unescapeHTML("&amp;lt;"), "&lt;");
  // A lone & that begins no entity stays as it is.
  EXPECT_EQ(HMText::unescapeHTML("a &lt;b&gt; &hellip; & c"), "a <b> … & c");
  EXPECT_EQ(HMText::escapeHTML("<a href=\"x\">'&'</a>"),
            "&lt;a href=&quot;x&quot;&gt;'&amp;'&lt;/a&gt;");
  // Every tag turns into one space and the text's own spaces stay: the space after hi and the one
  // for the opening b tag make two, the two closing tags make the last two.
  EXPECT_EQ(HMText::stringByRemovingHTML("<p>hi <b>there</b></p>"), " hi  there  ");
  EXPECT_EQ(HMText::URLEncode("a b/c?d=中"), "a%20b%2Fc%3Fd%3D%E4%B8%AD");
  // Keeps the slash, question mark, equals sign and percent sign that URLEncode above escapes, so
  // it suits a whole address and not a single value within one.
  EXPECT_EQ(HMText::URLEncodedString("a b/c?d=1%"), "a%20b/c?d=1%");
  // In a query a space is written as a plus sign, and the reverse function reads it back as a
  // space.
  EXPECT_EQ(HMText::stringByEscapingForURLQuery("a b&c"), "a+b%26c");
  EXPECT_EQ(HMText::stringByUnescapingFromURLQuery("a+b%26c"), "a b&c");
  EXPECT_EQ(HMText::URLDecodedString("%E4%B8%AD"), "中");
  // These are the first two of the three bytes that make up 中.
  EXPECT_FALSE(HMText::URLDecodedString("%E4%B8").has_value());  // not UTF-8
  EXPECT_FALSE(HMText::URLDecodedString("%zz").has_value());
  // The doubled backslashes put the literal text \xE4 into the input. The three escapes become the
  // bytes E4 B8 AD, read together as UTF-8; escapes that are not hexadecimal stay as text, as the
  // last case shows.
  EXPECT_EQ(HMText::getANSI("\\xE4\\xB8\\xAD 100%"), "中 100%");
  EXPECT_EQ(HMText::getANSI("plain"), "plain");
  EXPECT_EQ(HMText::getANSI("\\xZZ"), "\\xZZ");
}

TEST(HMTextHelpers, SmallTextOperations) {
  // The last seven digits are split into three and four and the rest goes in front: 11 digits
  // leave four there, 10 digits leave three.
  EXPECT_EQ(HMText::formatePhone("13812345678"), "1381-234-5678");
  EXPECT_EQ(HMText::formatePhone("0755123456"), "075-512-3456");
  EXPECT_EQ(HMText::formatePhone("12345"), "12345");
  EXPECT_EQ(HMText::lastIndexOf("abcab", "ab"), 3);
  EXPECT_EQ(HMText::indexOf("abcab", "ab"), 0);
  EXPECT_EQ(HMText::indexOf("abc", "x"), -1);
  // Differs from QString::contains, which finds an empty string in any text.
  EXPECT_FALSE(HMText::containsSubString("abc", ""));
  EXPECT_TRUE(HMText::isRangeString("abc", "bc"));
  EXPECT_TRUE(HMText::isPureInt(" 42 "));
  EXPECT_FALSE(HMText::isPureInt("4.2"));
  EXPECT_TRUE(HMText::isPureFloat("4.2"));
  EXPECT_EQ(HMText::secretName("张三"), "张**");
  EXPECT_TRUE(HMText::isEmptyString(" \n\t"));
  EXPECT_EQ(HMText::strToShowText(QString()), "");
  EXPECT_TRUE(HMText::unicodeDecideFirstCharIsChineseChar("中a"));
  EXPECT_FALSE(HMText::unicodeDecideFirstCharIsChineseChar("a中"));
  EXPECT_TRUE(HMText::decideFirstCharIsEnglishChar("Ab"));
  // Empty text counts as an empty object and not as a failure, unlike the unfinished brace two
  // lines down.
  EXPECT_EQ(HMText::convertJSONToDict("")->toObject(), QJsonObject());
  EXPECT_EQ(HMText::convertJSONToDict("{\"a\":1}")->toObject().value("a").toInt(), 1);
  EXPECT_FALSE(HMText::convertJSONToDict("{").has_value());
  EXPECT_EQ(HMText::getUppercaseString("中国 tv"), "ZHONG GUO TV");
}

// A text cut to a number of characters ends where a character the reader sees ends: a
// surrogate pair, a letter with its marks, a joined emoji and a flag are kept or dropped
// whole; a single character longer than the whole bound is cut between code points.
TEST(HMTextHelpers, LeftCharactersEndsWhereACharacterEnds) {
  const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");  // U+1F600
  const QString accented = QString::fromUtf8("e\xCC\x81");     // e + U+0301
  const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9");  // ZWJ
  const QString flag = QString::fromUtf8("\xF0\x9F\x87\xA8\xF0\x9F\x87\xB3");  // two indicators
  const struct {
    const char* what;
    QString text;
    // Counted in code points, not in UTF-16 units: ab and the face make 3 although the face takes
    // two units. The joined emoji is three code points, so with a in front it needs 4 and is
    // dropped whole at 3. The letter under 300 marks exceeds the bound by itself and is cut to the
    // letter and 3 marks.
    qsizetype max;
    QString kept;
  } cases[] = {
      {"shorter", "abc", 5, "abc"},
      {"exactly as long", "abcde", 5, "abcde"},
      {"longer", "abcdef", 5, "abcde"},
      {"nothing allowed", "abc", 0, ""},
      {"Chinese", QString::fromUtf8("标题很长的页面"), 4, QString::fromUtf8("标题很长")},
      {"a surrogate pair counts as one", "ab" + face + "cd", 3, "ab" + face},
      {"a letter keeps its mark", "abc" + accented + "x", 4, "abc"},
      {"the letter and its mark fit", "abc" + accented + "x", 5, "abc" + accented},
      {"a joined emoji is not split", "a" + family + "b", 3, "a"},
      {"a flag is not split", "a" + flag, 2, "a"},
      {"one letter under many marks", "a" + QString(300, QChar(0x0301)), 4,
       "a" + QString(3, QChar(0x0301))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(HMText::leftCharacters(c.text, c.max), c.kept);
  }
  const QString huge(1 << 20, QLatin1Char('x'));
  EXPECT_EQ(HMText::leftCharacters(huge, 256), QString(256, QLatin1Char('x')));
}

TEST(ChineseJianSuo, PinyinInitials) {
  // 一 is U+4E00 and 龥 is U+9FA5, the two ends of the range swept below. The Latin letters lie
  // outside it and come back unchanged.
  const struct {
    char16_t c;
    char letter;
  } cases[] = {{u'中', 'z'}, {u'国', 'g'}, {u'电', 'd'}, {u'视', 's'}, {u'空', 'k'}, {u'机', 'j'},
               {u'爱', 'a'}, {u'一', 'y'}, {u'龥', 'y'}, {u'兙', 's'}, {u'A', 'A'},  {u'z', 'z'}};
  for (const auto& c : cases)
    EXPECT_EQ(ChineseJianSuo::pinyinFirstLetter(c.c), c.letter) << int(c.c);
  // One past the range: the character comes back cut to its low byte, A6.
  EXPECT_EQ(ChineseJianSuo::pinyinFirstLetter(0x9FA6), char(0xA6));
  // Every character of the range files under a letter a pinyin initial can take.
  for (char16_t c = 0x4E00; c <= 0x9FA5; ++c) {
    const char l = ChineseJianSuo::pinyinFirstLetter(c);
    // No pinyin syllable begins with i, u or v; # is accepted too. The assertion ends the sweep at
    // the first wrong character instead of reporting up to 20902 of them.
    ASSERT_TRUE(l == '#' || (l >= 'a' && l <= 'z' && l != 'i' && l != 'u' && l != 'v')) << int(c);
  }
}
