// The local stand-in's mall and store answers as tools/webservices-fake serves them (its
// built-in routes, then its answer table, then the stores and the mall's goods): each
// store of the nearby lists has a record of its own, and what the accessory shops and
// the goods lists link to is a page of the stand-in.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>

#include "ContentServicesFake.h"
#include "MallTestSupport.h"
#include "StandIn.h"
#include "TestSupport.h"

using namespace malltest;

namespace {

struct StandIn {
  StandIn() {
    hc::standin::serve(fake, std::make_shared<QSet<QString>>());
    QFile answers(hc::test::sourceDir() + "/tools/webservices-fake/answers.json");
    EXPECT_TRUE(answers.open(QIODevice::ReadOnly));
    fake.loadAnswers(QJsonDocument::fromJson(answers.readAll()).object());
    hc::standin::serveStores(fake);
    hc::fakes::serveMall(fake);
  }

  struct Reply {
    int status = 0;
    QByteArray body;
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
  };
  Reply get(const QString& url) {
    std::unique_ptr<QNetworkReply> reply(net.get(QNetworkRequest(QUrl(url))));
    EXPECT_TRUE(waitFor([&] { return reply->isFinished(); })) << url.toStdString();
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
  }
  Reply ask(const QString& pathAndQuery) { return get(fake.baseUrl() + pathAndQuery); }

  hc::fakes::WebServicesFake fake;
  QNetworkAccessManager net;
};

}  // namespace

TEST(LocalStandIn, EachStoreOfTheListsHasARecordOfItsOwn) {
  StandIn s;
  // Every store code the nearby lists and the followed list name, with the name shown.
  QList<std::pair<QString, QString>> stores;
  const auto take = [&](const QJsonArray& list) {
    for (const QJsonValue& v : list) {
      stores.append({v["shop_code"].toString(), v["shop_name"].toString()});
    }
  };
  for (int page = 0; page < 3; ++page) {
    take(s.ask(QString("/v1/nearby/shop-list?page_index=%1").arg(page)).json()["shops"].toArray());
  }
  take(s.ask("/v1/nearby/shopmessage-list?page_index=0&page_size=50").json()["data"].toArray());
  const QJsonArray followed = s.ask("/v1/shop-follow/list").json()["shops"].toArray();
  take(followed);
  ASSERT_GT(stores.size(), 2);

  QSet<QString> codes, positions, numbers;
  for (const auto& [code, name] : stores) {
    SCOPED_TRACE(code.toStdString());
    const QJsonObject answer = s.ask("/v1/shopinfo/detail?shop_code=" + code).json();
    ASSERT_EQ(answer["code"].toInt(-1), 0);
    const QJsonObject info = answer["shop_info"].toObject();
    EXPECT_EQ(info["shop_code"].toString().toStdString(), code.toStdString());
    EXPECT_EQ(info["shop_name"].toString().toStdString(), name.toStdString());
    EXPECT_FALSE(info["address"].toString().isEmpty());
    if (codes.contains(code)) continue;
    codes.insert(code);
    positions.insert(QString("%1,%2").arg(info["lat"].toDouble()).arg(info["lng"].toDouble()));
    numbers.insert(info["contact_tel"].toString());
    for (const QJsonValue& picture : info["pics"].toArray()) {
      EXPECT_EQ(s.get(picture.toString()).status, 200) << picture.toString().toStdString();
    }
  }
  // One place and one number per store; the followed store keeps its chat account.
  EXPECT_EQ(positions.size(), codes.size());
  EXPECT_EQ(numbers.size(), codes.size());
  const QString local = followed.first()["shop_code"].toString();
  const QJsonObject localInfo =
      s.ask("/v1/shopinfo/detail?shop_code=" + local).json()["shop_info"].toObject();
  EXPECT_EQ(localInfo["im_account"], followed.first()["im_account"]);
  EXPECT_NE(s.ask("/v1/shopinfo/detail?shop_code=nowhere").json()["code"].toInt(), 0);
}

TEST(LocalStandIn, TheShopsAndGoodsTheMallListsOpenArePagesOfTheStandIn) {
  StandIn s;
  QStringList links;
  for (const QJsonValue& offer : s.ask(kAccessory).json()["ios"].toArray()) {
    links << offer["url"].toString();
  }
  links << s.ask("/appconf/purchase/apple.js").json()["default"].toObject()["url"].toString();
  for (int type = 1; type <= 6; ++type) {
    for (int page = 0; page < 2; ++page) {
      const QJsonObject answer =
          s.ask(QString("%1?goods_type=%2&page_index=%3").arg(kGoods).arg(type).arg(page)).json();
      for (const QJsonValue& goods : answer["data"].toArray()) {
        links << goods["detail_url"].toString();
      }
    }
  }
  ASSERT_GT(links.size(), 4);
  for (const QString& link : links) {
    SCOPED_TRACE(link.toStdString());
    if (!link.startsWith(s.fake.baseUrl() + "/")) {
      ADD_FAILURE() << "not at the stand-in";
      continue;
    }
    const StandIn::Reply page = s.get(link);
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.body.contains("<html")) << page.body.left(200).toStdString();
  }
}
