// The local stand-in's mall and store answers as tools/webservices-fake serves them (its
// built-in routes, then its answer table, then the stores and the mall's goods): each
// store of the nearby lists has a record of its own, and what the accessory shops and
// the goods lists link to is a page of the stand-in; the offers' prizes are paid out once
// a run, and blank bookings and nicknames are refused as the service refuses them.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>

#include "AccountServicesFake.h"
#include "ContentServicesFake.h"
#include "PayServicesFake.h"
#include "PointsServicesFake.h"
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
  Reply post(const QString& pathAndQuery, const QJsonObject& body) {
    QNetworkRequest request(QUrl(fake.baseUrl() + pathAndQuery));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    std::unique_ptr<QNetworkReply> reply(net.post(request, QJsonDocument(body).toJson()));
    EXPECT_TRUE(waitFor([&] { return reply->isFinished(); })) << pathAndQuery.toStdString();
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
  }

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

TEST(LocalStandIn, TheLotteryAndTheRedPacketPayOutOnceARun) {
  struct Case {
    const char* to;
    qint64 points;  // credited by the draw and the packet together
    qint64 fen;     // into the wallet
  };
  for (const Case& c : {Case{"points", hc::standin::kLotteryCredit + hc::standin::kRedPacketCredit, 0},
                        Case{"wallet", hc::standin::kLotteryCredit, hc::standin::kRedPacketFen}}) {
    SCOPED_TRACE(c.to);
    StandIn s;
    hc::fakes::PointsServicesFake points(s.fake);
    hc::fakes::WalletServicesFake wallet(s.fake, "suffix");
    hc::standin::serveOfferPrizes(s.fake, points, wallet);
    const qint64 total = points.total();
    const qint64 balance = wallet.balance;
    for (int n = 0; n < 2; ++n) {
      EXPECT_EQ(s.post("/ad/lottery/draw", {}).json()["code"].toInt(-1), n == 0 ? 0 : 1);
      EXPECT_EQ(s.post("/ad/redpacket/open", {{"to", c.to}}).json()["code"].toInt(-1),
                n == 0 ? 0 : 1);
    }
    EXPECT_EQ(points.total() - total, c.points);
    EXPECT_EQ(wallet.balance - balance, c.fen);
    // What the points page lists: the prize is the newest entry gained.
    EXPECT_EQ(points.history(0).first()["credit"].toInteger(),
              c.fen ? hc::standin::kLotteryCredit : hc::standin::kRedPacketCredit);
  }
}

TEST(LocalStandIn, RefusesBlankBookingsAndNicknames) {
  StandIn s;
  hc::fakes::AccountServicesFake accounts(s.fake);
  accounts.seedSampleAccount();
  const auto* user = accounts.account("13800000000");
  ASSERT_NE(user, nullptr);
  const QString who = "?ak=" + user->token + "&uid=" + user->userId;
  struct Nickname {
    QString name;
    int code;
  };
  for (const Nickname& n : {Nickname{"", 100006}, Nickname{"   ", 100006}, Nickname{"小王", 0}}) {
    SCOPED_TRACE(n.name.toStdString());
    EXPECT_EQ(s.post("/v1/user/profile/update" + who, {{"nick_name", n.name}}).json()["code"].toInt(-1),
              n.code);
  }
  EXPECT_EQ(s.ask("/v1/user/profile/get" + who).json()["nick_name"].toString(), "小王");

  const QString booking = "/azwx_v5/order/showOrderSuccessPage.do?type=%E5%AE%89%E8%A3%85";
  struct Booking {
    const char* fields;
    int status;
  };
  for (const Booking& b : {Booking{"", 400}, Booking{"&fname=&phone=&addr=", 400},
                           Booking{"&fname=Li&phone=%20&addr=X", 400},
                           Booking{"&fname=Li&phone=138&addr=X", 200}}) {
    SCOPED_TRACE(b.fields);
    const StandIn::Reply page = s.ask(booking + b.fields);
    EXPECT_EQ(page.status, b.status);
    EXPECT_EQ(page.body.contains("预约成功"), b.status == 200);
  }
}
