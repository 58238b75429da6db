/*
 * Holds the digest, AES, Base64 and DES helpers to known answers and round trips. HMData works on
 * bytes, while HMText wraps the same kind of work for strings; BaseSixtyFour and DesEncrypt bring
 * Base64 decoders with rules of their own. Input that cannot be processed gives an optional
 * without a value, so callers must test the result before using it.
 */
#include "HMCrypto.h"

#include <gtest/gtest.h>

#include "BaseSixtyFour.h"
#include "DesEncrypt.h"
#include "TestSupport.h"

TEST(HMCrypto, DigestsMatchPublishedVectors) {
  // The two spellings hold the same hash: encryptMD5 writes lower-case digits and md5 upper-case
  // ones, so they are not interchangeable in a text comparison.
  EXPECT_EQ(HMText::encryptMD5("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(HMText::md5("abc"), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(DesEncrypt::md5("abc"), "900150983CD24FB0D6963F7D28E17F72");
  // Empty text has no digest here, although MD5 itself defines one for zero bytes.
  EXPECT_FALSE(HMText::stringFromMD5("").has_value());
  EXPECT_EQ(HMText::SHA1Sum("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(HMText::SHA256Sum("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // Signing hashes the UTF-8 bytes of the whole text.
  EXPECT_EQ(HMText::encryptMD5("中文"), HMData::MD5Sum(QString("中文").toUtf8()));
}

TEST(HMCrypto, AesWithAHexKeyMatchesTheFips197Vector) {
  const QByteArray plain = QByteArray::fromHex("00112233445566778899aabbccddeeff");
  const QString key = "000102030405060708090a0b0c0d0e0f";
  const auto c = HMData::encryptAES_padding(plain, key, false);
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(c->toHex(), "69c4e0d86a7b0430d8cdb78070b4c55a");
  EXPECT_EQ(HMData::decryptAES_padding(*c, key, false), plain);

  // Without padding the input must fill whole blocks.
  EXPECT_FALSE(HMData::encryptAES_padding(QByteArray(20, 'a'), key, false).has_value());
  EXPECT_EQ(HMData::encryptAES_padding(QByteArray(32, 'a'), key, false)->size(), 32);
  // Padding adds a whole block when the input already fills its blocks: 32 bytes become 48.
  EXPECT_EQ(HMData::encryptAES_padding(QByteArray(32, 'a'), key, true)->size(), 48);
  // Upper-case digits spell the same key.
  EXPECT_EQ(HMData::encryptAES_padding(plain, key.toUpper(), false), c);
}

TEST(HMCrypto, AHexKeyThatIsNotExactly32DigitsEnciphersNothing) {
  const QByteArray block(16, 'a');
  const QString good = "000102030405060708090a0b0c0d0e0f";
  const QString zeros(32, '0');
  ASSERT_TRUE(HMData::encryptAES_padding(block, zeros, false));  // a real key of zeros
  // The last two keys have the right length but one bad character each. U+0660 is a digit to
  // Unicode, so a check based on QChar::isDigit would let it through.
  for (const QString& key : {QString(), QString(""), QString("0001"), good.left(31),
                             good + "0", QString(good).replace(5, 1, "g"),
                             QString(good).replace(6, 1, QChar(0x0660))}) {
    SCOPED_TRACE(key.toStdString());
    for (bool padding : {false, true}) {
      EXPECT_FALSE(HMData::encryptAES_padding(block, key, padding));
      EXPECT_FALSE(HMData::decryptAES_padding(block, key, padding));
    }
  }
}

TEST(HMCrypto, AesTextRoundTripsChineseAndWritesOneLine) {
  // Here the key is a text of 16 characters, not the 32 hex digits that encryptAES_padding asks
  // for.
  const QString key = "1234567890abcdef";
  // Each repeat is 17 bytes in UTF-8, 340 in all, which is long enough for line breaks to show if
  // the encoder made them. The emoji also takes a surrogate pair through the round trip.
  const QString text = QString("家电遥控🙂 ").repeated(20);
  const auto sealed = HMText::encryptAES(text, key);
  ASSERT_TRUE(sealed.has_value());
  EXPECT_FALSE(sealed->contains('\n'));
  EXPECT_FALSE(sealed->contains('\r'));
  EXPECT_EQ(HMText::decryptAES(*sealed, key), text);
  EXPECT_FALSE(HMText::decryptAES(*sealed, "fedcba0987654321").has_value());
}

TEST(HMCrypto, Base64LineBreaksAndDecoders) {
  // 48 bytes make exactly 64 characters, one full line with no break after it. The 49th byte opens
  // a second line: CR LF and four more characters.
  const QByteArray b48(48, '\x7f'), b49(49, '\x7f');
  EXPECT_EQ(HMData::base64EncodedString(b48).size(), 64);
  const QString s49 = HMData::base64EncodedString(b49);
  EXPECT_EQ(s49.size(), 64 + 2 + 4);
  EXPECT_EQ(s49.mid(64, 2), "\r\n");
  EXPECT_TRUE(s49.endsWith("fw=="));
  EXPECT_EQ(HMData::dataFromBase64String(s49), b49);
  // Three characters differ from standard Base64: "YT8+" becomes "YT8*", "Pz8/" becomes "Pz8-" and
  // "YWI=" becomes "YWI.".
  EXPECT_EQ(HMText::base64replaceString("a?>"), "YT8*");
  EXPECT_EQ(HMText::base64replaceString("???"), "Pz8-");
  EXPECT_EQ(HMText::base64replaceString("ab"), "YWI.");
  EXPECT_EQ(HMText::stringWithBase64String("5Lit5paH"), "中文");

  EXPECT_EQ(BaseSixtyFour::encode("hello"), "aGVsbG8=");
  EXPECT_EQ(BaseSixtyFour::decode("aGVsbG8="), QByteArray("hello"));
  // This decoder wants the padding: seven characters are not a multiple of four. Empty text is
  // refused too.
  EXPECT_FALSE(BaseSixtyFour::decode("aGVsbG8").has_value());
  EXPECT_FALSE(BaseSixtyFour::decode("").has_value());
  // The DesEncrypt decoder skips a line feed inside the text but refuses "=" ahead of further
  // data.
  EXPECT_EQ(DesEncrypt::decodeBase64WithString("aGVs\nbG8="), QByteArray("hello"));
  EXPECT_FALSE(DesEncrypt::decodeBase64WithString("aG=Vs").has_value());
}

TEST(HMCrypto, SingleDesRoundTripsWhenTheLegacyProviderLoads) {
  // OpenSSL 3 keeps single DES in its legacy provider, which an installation may lack, so this has
  // to come before the first cipher call.
  if (!DesEncrypt::isAvailable()) GTEST_SKIP() << "OpenSSL legacy provider not available";
  const auto sealed = DesEncrypt::encryptStr("保修卡 123");
  ASSERT_TRUE(sealed.has_value());
  EXPECT_EQ(DesEncrypt::decryptStr(*sealed), "保修卡 123");
  const auto withKey = DesEncrypt::encryptUseDES_withKey("hello", "k3y");
  ASSERT_TRUE(withKey.has_value());
  EXPECT_EQ(DesEncrypt::decryptUseDES_andKey(*withKey, "k3y"), "hello");
  // A wrong key may give no value or some other text; the check only demands that the plain text
  // does not come back.
  EXPECT_NE(DesEncrypt::decryptUseDES_andKey(*withKey, "other"), std::optional<QString>("hello"));
  // The key text is brought to exactly eight characters, filled up with the character 0 or cut
  // off.
  EXPECT_EQ(HMText::vs_DesKeyEncode("abc"), "abc00000");
  EXPECT_EQ(HMText::vs_DesKeyEncode("abcdefghij"), "abcdefgh");
}
