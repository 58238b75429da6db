#include "TestSupport.h"

#include "platform/core/DeviceInfo.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace platform::core;

TEST(Settings, TheConfigFileOverridesDefaultsKeyByKey) {
  auto& s = Settings::shared();
  EXPECT_EQ(s.integer("tv.controlPort"), 1980);
  EXPECT_EQ(s.string("device.profile"), "375x667");

  hc::test::useConfig(R"({"tv": {"controlPort": 41980}, "device": {"profile": "320x568"}})");
  EXPECT_EQ(s.integer("tv.controlPort"), 41980);
  EXPECT_EQ(s.integer("tv.dongleControlPort"), 1979);  // untouched sibling stays
  EXPECT_EQ(DeviceInfo::shared().profile().size(), QSize(320, 568));
  EXPECT_EQ(s.integer("no.such.key", -1), -1);
}

TEST(DeviceInfo, FactsAreInjectable) {
  auto& d = DeviceInfo::shared();
  EXPECT_EQ(d.profile().size(), QSize(375, 667));
  d.setProfile(*DeviceInfo::profileNamed("414x736"));
  d.setMachineIdentifier("iPhone9,2");
  d.setPreferredLanguages({"zh-Hans-CN"});
  EXPECT_EQ(d.profile().scale, 3);
  EXPECT_EQ(d.machineIdentifier(), "iPhone9,2");
  EXPECT_EQ(d.preferredLanguages(), QStringList{"zh-Hans-CN"});
  EXPECT_FALSE(d.appShortVersion().isEmpty());
}

TEST(Json, ParsesScalarsAndKeepsLargeIntegers) {
  EXPECT_EQ(json::parse("12")->toInt(), 12);
  EXPECT_FALSE(json::parse("{").has_value());
  EXPECT_FALSE(json::parse("1 2").has_value());
  EXPECT_EQ(json::compact(QJsonObject{{"a", QJsonArray{1, "x"}}}), R"({"a":[1,"x"]})");
  EXPECT_EQ(json::toVariant(*json::parse("1500000000123")).toLongLong(), 1500000000123LL);

  const QString path = hc::test::home() + "/Documents/rec/a.json";
  ASSERT_TRUE(json::archive(path, QJsonObject{{"id", 7}}));
  EXPECT_EQ(json::unarchive(path)->toObject().value("id").toInt(), 7);
}

TEST(Log, TokensAndPasswordsAreMasked) {
  struct Case {
    QString in;
    QString hidden;
  };
  const std::vector<Case> cases = {
      {"GET /a?appkey=k1&ak=TOKEN123&time=1", "TOKEN123"},
      {R"({"access_token":"abc.def","uid":"5"})", "abc.def"},
      {R"({"password": "hunter2"})", "hunter2"},
      {"password=p%40ss&user=me", "p%40ss"},
      {"accessToken: zzz999", "zzz999"},
  };
  for (const auto& c : cases) {
    const QString out = Log::redact(c.in);
    EXPECT_FALSE(out.contains(c.hidden)) << out.toStdString();
    EXPECT_TRUE(out.contains("***")) << out.toStdString();
  }
  EXPECT_EQ(Log::redact("speak=1&user=me"), "speak=1&user=me");
  const QVariantMap m = Log::redacted(QVariantMap{{"token", "t"}, {"n", QVariantMap{{"pwd", "p"}}}, {"uid", 1}}).toMap();
  EXPECT_EQ(m.value("token").toString(), "***");
  EXPECT_EQ(m.value("n").toMap().value("pwd").toString(), "***");
  EXPECT_EQ(m.value("uid").toInt(), 1);
}
