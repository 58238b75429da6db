/*
 * Checks what the warranty code stores through the shared singletons: preferences, packaged
 * property lists, the user cache file, file helpers and the login token. Values are written
 * through one interface and, where it matters where they land, read back through another, such as
 * the platform preferences, the keychain or the file system itself. Since these stores are shared,
 * the steps within a test build on one another, and their order matters.
 */
#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "HMIRSharedFunction.h"
#include "TestSupport.h"
#include "VEZApi.h"
#include "VSFileHelper.h"
#include "VSUserDefaultManager.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Keychain.h"
#include "platform/core/Preferences.h"

using platform::core::Preferences;

TEST(WarrantyStorage, PreferencesTakeAValueUnderAKeyAndNoValueRemovesIt) {
  auto& store = VSUserDefaultManager::shareInstance();
  store.vs_setObject_forKey(QByteArray("archive"), "VSUserDataInfo");
  EXPECT_EQ(store.vs_objectForKey("VSUserDataInfo").toByteArray(), "archive");
  // An invalid QVariant acts as a removal, so the key reads back as invalid, not as an empty
  // value.
  store.vs_setObject_forKey(QVariant(), "VSUserDataInfo");
  EXPECT_FALSE(store.vs_objectForKey("VSUserDataInfo").isValid());
  store.vs_setObject_forKey("x", QString());  // no key: nothing
  EXPECT_FALSE(store.vs_objectForKey(QString()).isValid());
  // The setter writes through to the platform preferences under the bare key "test", without the
  // prefix of its own name.
  store.setVsm_strTest("t");
  EXPECT_EQ(Preferences::standard().stringForKey("test"), "t");
  EXPECT_EQ(&store.userDefault(), &Preferences::standard());
}

TEST(WarrantyStorage, PackagePropertyListsAreFoundByNameWithOrWithoutTheirType) {
  auto& files = VSFileHelper::shareIntance();
  const auto plain = files.loadDictInfoPlistName("HttpFormatConfig");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain, files.loadDictInfoPlistName("HttpFormatConfig.plist"));
  EXPECT_EQ(plain->value("codeKey"), "code");
  EXPECT_EQ(plain->value("codeValues").toMap().value("successCode"), "1");
  EXPECT_FALSE(files.loadDictInfoPlistName("NoSuchList"));
  // A name that climbs out of the list folder finds nothing, just like an unknown one.
  EXPECT_FALSE(files.loadDictInfoPlistName("../config/defaults"));
}

TEST(WarrantyStorage, TheUserCacheStartsEmptyAndKeepsWhatIsSet) {
  auto& files = VSFileHelper::shareIntance();
  const QString path = files.getUserCacheFilePath();
  EXPECT_EQ(path, QDir(platform::core::paths::documents()).filePath("userPlist.plist"));
  ASSERT_TRUE(QFile::exists(path));
  // The path exists by now but holds zero bytes, which is no property list, so the lookup below
  // has to treat an empty file as an empty cache.
  EXPECT_EQ(QFile(path).size(), 0);
  EXPECT_FALSE(files.getObjectFromUserCacheForKey("k").isValid());

  files.setObjectToUserCache_forKey("v", "k");
  EXPECT_EQ(files.getObjectFromUserCacheForKey("k"), "v");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The whole content is kept, so the later comparison would catch a rewrite that merely drops or
  // alters an entry. The file is closed each time because an open QFile refuses a second open.
  const QByteArray written = f.readAll();
  f.close();
  files.setObjectToUserCache_forKey(QVariant(), "k");  // no value: the file stays
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), written);
  f.close();
  files.removeObjectFromUserCacheForKey("k");
  EXPECT_FALSE(files.getObjectFromUserCacheForKey("k").isValid());
}

TEST(WarrantyStorage, FileQuestionsAnswerAsTheFileSystemDoes) {
  auto& files = VSFileHelper::shareIntance();
  const QString folder = hc::test::home() + "/Documents/folder";
  ASSERT_TRUE(
      files.createDirectory_attribute(folder + "/inner", {{"NSFilePosixPermissions", 0700}}));
  const QFile::Permissions mode = QFile::permissions(folder + "/inner");
  EXPECT_TRUE(mode.testFlag(QFile::ExeOwner));
  EXPECT_FALSE(mode.testFlag(QFile::ReadOther) || mode.testFlag(QFile::ReadGroup));
  // The result is true although the path is a folder; the next check shows that it was not
  // replaced by a file.
  EXPECT_TRUE(files.createFileAtPath_content(folder));  // exists already: nothing made
  EXPECT_TRUE(QFileInfo(folder).isDir());
  const QString file = folder + "/two-k.bin";
  EXPECT_TRUE(files.createFileAtPath_content(file, QByteArray(2048, 'x')));
  EXPECT_TRUE(files.fileExistsAtPath(file));
  // Sizes come in units of 1024 bytes: 2048 / 1024 = 2.0. A missing file counts as 0.
  EXPECT_FLOAT_EQ(VSFileHelper::fileSizeWithPath(file), 2.0f);
  EXPECT_FLOAT_EQ(VSFileHelper::fileSizeWithPath(folder + "/missing"), 0.0f);

  EXPECT_FALSE(VSFileHelper::setSkipBackupAttribute(folder + "/missing"));
  const bool marked = VSFileHelper::setSkipBackupAttribute(file);
  char value[4] = {};
  const ssize_t n = ::getxattr(QFile::encodeName(file).constData(), "user.excludedFromBackup",
                               value, sizeof value);
  // Not every file system takes user attributes, so success is not demanded, only an honest
  // answer: true exactly when the one-byte value "1" can be read back. On failure n is -1 and the
  // buffer is not looked at.
  EXPECT_EQ(marked, n == 1 && value[0] == '1');
}

TEST(WarrantyLogin, TheTokenLivesInTheKeychainAndEmptiesForAnotherUser) {
  VEZApi::registerAppKey_userID("key", "1");
  VEZApi::registerAppToken("tok");
  EXPECT_EQ(VEZApi::token(), "tok");
  EXPECT_EQ(platform::core::Keychain::shared().secretText(HMIRSharedFunction::keychainService(),
                                                          "KEY_token"),
            "tok");
  // The token must not also be left in the preferences, where the user ID and app key are kept.
  EXPECT_FALSE(Preferences::standard().hasStoredValue("KEY_token"));

  VEZApi::registerAppKey_userID("key", "1");  // the same user keeps the token
  EXPECT_EQ(VEZApi::token(), "tok");
  VEZApi::registerAppKey_userID("key", "2");
  EXPECT_EQ(VEZApi::token(), "");
  EXPECT_EQ(Preferences::standard().stringForKey("KEY_userID"), "2");
  EXPECT_EQ(Preferences::standard().stringForKey("KEY_appkey"), "key");

  // The shell's login bookkeeping leaves no token, even for the same user.
  VEZApi::registerAppToken("tok2");
  VEZApi::removeuserIDAndToken();
  EXPECT_EQ(VEZApi::userID(), "");
  // Only the user goes; the app key outlives the removal.
  EXPECT_EQ(VEZApi::appKey(), "key");
  VEZApi::registerAppKey_userID("key", "2");
  EXPECT_EQ(VEZApi::token(), "");

  VEZApi::registerAppToken("tok3");
  // Registering an empty token replaces the stored one, so "tok3" must not come back.
  VEZApi::registerAppToken("");
  EXPECT_EQ(VEZApi::token(), "");
}
