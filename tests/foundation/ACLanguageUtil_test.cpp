/*
 * Checks how the display language is picked, remembered and turned into strings. The
 * ACLanguageUtil cases first put Preferences, and where needed the device languages, into a known
 * state and then build a fresh object, so the choice is made from that state. Lookups go through
 * the folder of the chosen language and fall back to the main bundle or to the key itself. The
 * table files are also compared with each other, and HMLocalizeHelper is checked with a bundle of
 * its own.
 */
#include "ACLanguageUtil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "TestSupport.h"
#include "platform/core/AppPaths.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Json.h"
#include "platform/core/Preferences.h"

using platform::core::DeviceInfo;
using platform::core::Preferences;

TEST(ACLanguageUtil, FirstRunChoosesFromThePreferredLanguage) {
  // A region suffix is dropped for zh-Hans-CN and en-GB, but zh-Hant counts only as the exact
  // text: zh-Hant-TW ends at en.
  const struct {
    const char* system;
    const char* chosen;
  } cases[] = {
      {"zh-Hans-CN", "zh-Hans"}, {"en-GB", "en"}, {"zh-Hant", "zh-Hant"},
      {"zh-Hant-TW", "en"},      {"fr-FR", "en"}, {"en", "en"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.system);
    // A stored choice beats the device languages, so the one left by the previous round must go;
    // otherwise en-GB would still answer zh-Hans.
    Preferences::standard().removeObjectForKey("ACLanguageUtilLanguageIdentifier");
    DeviceInfo::shared().setPreferredLanguages({c.system, "en"});
    ACLanguageUtil util;
    EXPECT_EQ(util.currentLanguage(), c.chosen);
    EXPECT_EQ(Preferences::standard().stringForKey("ACLanguageUtilLanguageIdentifier"), c.chosen);
  }
}

TEST(ACLanguageUtil, StoredChoiceWinsAndUnsupportedIdentifiersChangeNothing) {
  Preferences::standard().setString("ACLanguageUtilLanguageIdentifier", "zh-Hant");
  DeviceInfo::shared().setPreferredLanguages({"en-US"});
  ACLanguageUtil util;
  EXPECT_EQ(util.currentLanguage(), "zh-Hant");
  EXPECT_EQ(util.localizedStringForKey("TAB_SERVICE"), "服務");

  // An identifier that is refused leaves both the object and the stored value as they were.
  util.setLanguage("ja");
  util.setLanguage("ZH-HANS");  // case-sensitive
  EXPECT_EQ(util.currentLanguage(), "zh-Hant");
  EXPECT_EQ(Preferences::standard().stringForKey("ACLanguageUtilLanguageIdentifier"), "zh-Hant");

  util.setLanguage("en");
  EXPECT_EQ(util.localizedStringForKey("TAB_SERVICE"), "Service");
  util.setLanguage("zh-Hans");
  EXPECT_EQ(util.localizedStringForKey("TAB_SERVICE"), "服务");
}

TEST(ACLanguageUtil, MissingKeysTablesAndFoldersFallBack) {
  Preferences::standard().setString("ACLanguageUtilLanguageIdentifier", "zh-Hans");
  ACLanguageUtil util;
  EXPECT_EQ(util.localizedStringForKey("NO_SUCH_KEY"), "NO_SUCH_KEY");
  EXPECT_EQ(util.localizedStringForKey_fromTable("TAB_MINE", "NoSuchTable"), "TAB_MINE");
  EXPECT_TRUE(util.manualLanguageBundle(ACLanguageUtil::mainBundle()).endsWith("zh-Hans.lproj"));

  // A stored value naming no language folder: lookups answer from the main bundle.
  Preferences::standard().setString("ACLanguageUtilLanguageIdentifier", "de");
  ACLanguageUtil outside;
  // The stored value is reported as it stands; only the bundle and the lookups fall back.
  EXPECT_EQ(outside.currentLanguage(), "de");
  EXPECT_EQ(outside.manualLanguageBundle(ACLanguageUtil::mainBundle()),
            ACLanguageUtil::mainBundle());
  EXPECT_EQ(outside.localizedStringForKey("TAB_MINE"), "Me");
}

TEST(ACLanguageUtil, EveryLanguageTableHoldsTheSameKeys) {
  // Keys come back sorted, so the lists can be compared whatever the order in the files. EXPECT is
  // used because ASSERT needs a function that returns void.
  auto keysOf = [](const QString& lang) {
    QFile f(platform::core::paths::resource("lang/" + lang + ".lproj/Localizable.json"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << lang.toStdString();
    bool ok = false;
    const QJsonObject o = platform::core::json::parseObject(f.readAll(), &ok);
    EXPECT_TRUE(ok) << lang.toStdString();
    for (auto it = o.begin(); it != o.end(); ++it) {
      EXPECT_FALSE(it.value().toString().isEmpty())
          << lang.toStdString() << " " << it.key().toStdString();
    }
    return o.keys();
  };
  const QStringList en = keysOf("en");
  // Three empty tables would also compare equal; this floor rules that out.
  EXPECT_GE(en.size(), 20);
  EXPECT_EQ(keysOf("zh-Hans"), en);
  EXPECT_EQ(keysOf("zh-Hant"), en);
}

TEST(HMLocalizeHelper, KeepsOneBundleAndFallsBackToTheMainOne) {
  HMLocalizeHelper helper;
  EXPECT_EQ(helper.localizedStringForKey("TAB_REMOTE"), "Remote");
  helper.setLanguage("zh-Hans");
  EXPECT_EQ(helper.localizedStringForKey("TAB_REMOTE"), "遥控");
  // A name with a path step does not keep the earlier zh-Hans bundle but resets to the main one.
  helper.setLanguage("../zh-Hant");
  EXPECT_EQ(helper.bundle(), ACLanguageUtil::mainBundle());
}
