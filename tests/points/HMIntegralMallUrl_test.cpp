// The points mall's login address: which items it carries in each login state, how they
// are escaped, and its signature against an independent MD5.

#include "HMIntegralMallUrl.h"

#include <gtest/gtest.h>

#include <QUrl>

#include "HMHttpService.h"
#include "HMUserData.h"
#include "TestSupport.h"
#include "WebServicesFake.h"

using hc::fakes::RecordedRequest;
using hc::fakes::WebServicesFake;

namespace {

// The address split into its path and its query, read as the server would.
struct Address {
  explicit Address(const QString& text) : url(text) {
    const qsizetype q = text.indexOf('?');
    query.rawQuery = text.mid(q + 1).toUtf8();
    raw = text.mid(q + 1);
  }
  QUrl url;
  QString raw;
  RecordedRequest query;
};

QString integralMallUrlSuffix() { return HMHttpService::key("pointsSuffix"); }

// MD5 over "ak", "appkey", "time", "uid", "vc" (those present) each followed by its value,
// then the suffix, written out here rather than through the app's signing.
QString expectedSign(const QString& appKey, qint64 time, const std::optional<QString>& ak,
                     const std::optional<QString>& uid) {
  QString text;
  if (ak) text += "ak" + *ak;
  text += "appkey" + appKey + "time" + QString::number(time);
  if (uid) text += "uid" + *uid;
  text += "vc28" + integralMallUrlSuffix();
  return WebServicesFake::md5Hex(text.toUtf8());
}

}  // namespace

TEST(HMIntegralMallUrl, OnlyALoggedInUserSignsInWithTokenAndId) {
  HMUserData& user = HMUserData::sharedInstance();
  user.setSh_UserID("u 7");
  user.setSh_AccessToken("tok/en+1&x=2");
  const QString appKey = HMHttpService::appKey();
  for (int state : {0, 1, 2, 3}) {
    SCOPED_TRACE(state);
    user.setShUserState(state);
    const Address a(HMIntegralMallUrl::loginUrl());
    EXPECT_EQ(a.url.scheme(), "http");
    EXPECT_EQ(a.url.path(), "/v1/integralmall/login");
    EXPECT_EQ(a.url.toString(QUrl::RemovePath | QUrl::RemoveQuery),
              HMHttpService::serverAddress("points"));
    const qint64 now = hc::test::clock().nowSeconds();
    EXPECT_EQ(a.query.query("appkey"), appKey);
    EXPECT_EQ(a.query.query("vc"), "28");
    EXPECT_EQ(a.query.query("time").toLongLong(), now);
    if (state == 2) {
      EXPECT_EQ(a.query.queryKeys(), (QStringList{"appkey", "vc", "ak", "uid", "time", "sign"}));
      // Each value escaped once: the token's "&" and "=" add no item.
      EXPECT_TRUE(a.raw.contains("ak=tok%2Fen%2B1%26x%3D2&uid=u%207&"));
      EXPECT_EQ(a.query.query("ak"), "tok/en+1&x=2");
      EXPECT_EQ(a.query.query("sign"), expectedSign(appKey, now, "tok/en+1&x=2", "u 7"));
    } else {
      EXPECT_EQ(a.query.queryKeys(), (QStringList{"appkey", "vc", "time", "sign"}));
      EXPECT_EQ(a.query.query("sign"), expectedSign(appKey, now, std::nullopt, std::nullopt));
    }
  }

  // Logged in with no stored token: "ak" stands empty, directly before "uid".
  user.setShUserState(2);
  user.setSh_AccessToken(QString());
  const Address empty(HMIntegralMallUrl::loginUrl());
  EXPECT_TRUE(empty.raw.contains("&ak=&uid=u%207&"));
  EXPECT_EQ(empty.query.query("sign"),
            expectedSign(appKey, hc::test::clock().nowSeconds(), QString(""), "u 7"));
}

TEST(HMIntegralMallUrl, EachAddressIsFreshAndARedirectStaysOneUnsignedItem) {
  HMUserData& user = HMUserData::sharedInstance();
  user.setSh_UserID("42");
  user.setSh_AccessToken("token");
  user.setShUserState(2);
  const QString first = HMIntegralMallUrl::loginUrl();
  EXPECT_EQ(HMIntegralMallUrl::loginUrl(), first);  // the same second
  hc::test::advance(1000);
  const Address later(HMIntegralMallUrl::loginUrl());
  const Address earlier(first);
  EXPECT_EQ(later.query.query("time").toLongLong(), earlier.query.query("time").toLongLong() + 1);
  EXPECT_NE(later.query.query("sign"), earlier.query.query("sign"));

  const QString page = "http://mall.example.test/商品 详情?id=5&from=邀请";
  const QString withRedirect = HMIntegralMallUrl::loginUrlWithRedirect(page);
  ASSERT_TRUE(withRedirect.startsWith(HMIntegralMallUrl::loginUrl() + "&redirect="));
  const Address a(withRedirect);
  EXPECT_EQ(a.query.queryKeys(),
            (QStringList{"appkey", "vc", "ak", "uid", "time", "sign", "redirect"}));
  EXPECT_EQ(a.query.query("redirect"), page);
  const QString escaped = withRedirect.mid(withRedirect.indexOf("&redirect=") + 10);
  EXPECT_FALSE(escaped.contains('&'));
  EXPECT_FALSE(escaped.contains(' '));
  EXPECT_TRUE(escaped.contains("%E5%95%86"));  // 商, as UTF-8
  EXPECT_EQ(a.query.query("sign"), later.query.query("sign"));
}
