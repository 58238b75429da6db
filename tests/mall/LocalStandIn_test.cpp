// The local stand-in's mall and store answers as tools/webservices-fake serves them (its
// built-in routes, then its answer table, then the stores, the red dots and the mall's
// goods): each
// store of the nearby lists has a record of its own, and what the accessory shops and
// the goods lists link to is a page of the stand-in; each user's addresses, orders,
// payments, points, wallet, followed stores, social logins and avatar are its own, answered
// only to that user's current token, and the offers' prizes are paid out to each user
// once (the draw once a day); with a state file what users changed is there again after a restart, and a
// page shown before it pays after it; only the catalogue's episode pages parse as videos;
// bookings without a contact, a mobile number or an address, and blank nicknames, are
// refused by the pages and the service alike; an installation booking lists under its
// number's progress and its user's orders.

#include <gtest/gtest.h>

#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSet>
#include <QUrlQuery>

#include "AccountServicesFake.h"
#include "ActivityServicesFake.h"
#include "AdServicesFake.h"
#include "AddressServicesFake.h"
#include "ContentServicesFake.h"
#include "MallTestSupport.h"
#include "PayServicesFake.h"
#include "PointsServicesFake.h"
#include "SavedState.h"
#include "StandIn.h"
#include "TestSupport.h"
#include "WarrantyServicesFake.h"
#include "platform/core/Clock.h"
#include "platform/core/Settings.h"
#include "platform/web/WebView.h"

using namespace malltest;

namespace {

struct StandIn {
  StandIn() {
    hc::standin::serve(fake, paid);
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

  // A form POST, as a page sends its form; redirects are not followed.
  Reply sendForm(const QString& pathAndQuery, const QUrlQuery& form) {
    QNetworkRequest request(QUrl(fake.baseUrl() + pathAndQuery));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(
        net.post(request, form.toString(QUrl::FullyEncoded).toUtf8()));
    EXPECT_TRUE(waitFor([&] { return reply->isFinished(); })) << pathAndQuery.toStdString();
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
  }

  hc::fakes::WebServicesFake fake;
  QNetworkAccessManager net;
  // The orders the pay service took payments for.
  hc::standin::PaidOrders paid = std::make_shared<QSet<QString>>();
};

// The stand-in with state as tools/webservices-fake runs it: accounts with the sample
// account, and the points, wallet, address books, pages and lists of each user (the sample
// user's with sample data), the offers' prizes, the pay service.
struct UsersStandIn : StandIn {
  UsersStandIn() {
    accounts.serveLinkedAccounts(fake);
    accounts.seedSampleAccount();
    addresses.setBook({hc::fakes::AddressServicesFake::item("1700000000", "张三", 0),
                       hc::fakes::AddressServicesFake::item("1700000001", "李四", 1, "")});
    records->seedSampleUser();
    hc::standin::serveUsers(fake, accounts, paid, records);
    hc::standin::serveOfferPrizes(fake, accounts, points, wallet, prizes);
    hc::standin::linkToAccounts(accounts, points, addresses, wallet);
    hc::standin::linkPayments(pay, paid, records, nullptr);
  }
  // A user as the app holds it after a login.
  struct User {
    QString id, token;
    QString query() const { return "uid=" + id + "&ak=" + token; }
    QJsonObject body() const { return {{"uid", id}, {"ak", token}}; }
  };
  User logIn(const QString& mobile, const QString& password) {
    const QJsonObject a =
        post("/v1/account/login/mobile", {{"mobile", mobile}, {"password", password}}).json();
    return {a["user_id"].toString(), a["access_token"].toString()};
  }
  // A newcomer registered with an SMS code, as the registration page does it.
  User registerNewcomer(const QString& mobile) {
    post("/v1/captcha/mobile/send", {{"mobile", mobile}, {"bid", 1}});
    const QJsonObject a =
        post("/v1/user/register/mobile", {{"mobile", mobile},
                                          {"password", "654321"},
                                          {"nick_name", "新用户"},
                                          {"captcha", accounts.lastCode(mobile, 1)}})
            .json();
    return {a["user_id"].toString(), a["access_token"].toString()};
  }
  // A wallet request signed as the app signs it (a body makes it a POST).
  QJsonObject walletAnswer(const QString& path, const User& u,
                           const std::optional<QJsonObject>& body = std::nullopt) {
    const QUrl url(path);
    hc::fakes::Pairs items;
    for (const auto& [k, v] : QUrlQuery(url).queryItems()) items.append({k, v});
    items += hc::fakes::Pairs{{"uid", u.id}, {"ak", u.token}};
    QUrlQuery query;
    for (const auto& [k, v] : items) query.addQueryItem(k, v);
    query.addQueryItem("sign", hc::fakes::WebServicesFake::signatureOf(items, kWalletSuffix));
    const QString signedPath = url.path() + "?" + query.toString(QUrl::FullyEncoded);
    return body ? post(signedPath, *body).json() : ask(signedPath).json();
  }
  // A unified order for `number`, signed with the merchant key; the pay service's
  // result_code ("SUCCESS" or "FAIL") and err_code.
  QString payFor(const QString& number) {
    QMap<QString, QString> order{{"appid", "wx-app"},     {"mch_id", "1000"},
                                 {"nonce_str", "n1"},     {"body", "booking"},
                                 {"out_trade_no", number}, {"total_fee", "3000"},
                                 {"notify_url", fake.baseUrl() + "/payback/order"}};
    order.insert("sign", hc::fakes::WeChatPayFake::signOf(order, kPayKey));
    QList<QPair<QString, QString>> items;
    for (auto it = order.begin(); it != order.end(); ++it) items.append({it.key(), it.value()});
    QNetworkRequest request(QUrl(fake.baseUrl() + "/pay/unifiedorder"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "text/xml");
    std::unique_ptr<QNetworkReply> reply(
        net.post(request, hc::fakes::WeChatPayFake::answerXml(items)));
    EXPECT_TRUE(waitFor([&] { return reply->isFinished(); }));
    const auto answer = hc::fakes::WeChatPayFake::parse(reply->readAll());
    return (answer.value("result_code") + " " + answer.value("err_code")).trimmed();
  }
  static inline const QString kWalletSuffix = "suffix";
  static inline const QString kPayKey = "merchant-key";
  hc::fakes::AccountServicesFake accounts{fake};
  hc::fakes::PointsServicesFake points{fake, hc::fakes::AccountServicesFake::kSampleUserId};
  hc::fakes::WalletServicesFake wallet{fake, kWalletSuffix,
                                       hc::fakes::AccountServicesFake::kSampleUserId};
  hc::fakes::AddressServicesFake addresses{fake, hc::fakes::AccountServicesFake::kSampleUserId};
  hc::standin::KeptPrizes prizes = std::make_shared<hc::standin::OfferPrizes>();
  hc::standin::KeptRecords records = std::make_shared<hc::standin::UserRecords>();
  hc::fakes::WeChatPayFake pay{fake, kPayKey};
};

// The stand-in as tools/webservices-fake runs it with --state: the users' services, the
// warranty cards and the orders paid, kept in `path`.
struct KeptStandIn : UsersStandIn {
  explicit KeptStandIn(const QString& path)
      : file(path, {accounts, points, addresses, wallet, warranty, paid, prizes, records}) {
    warranty.seedSampleUser();
  }
  // A form POST, as the warranty requests are sent.
  Reply postForm(const QString& path, const QString& para) {
    QNetworkRequest request(QUrl(fake.baseUrl() + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    std::unique_ptr<QNetworkReply> reply(
        net.post(request, "para=" + QUrl::toPercentEncoding(para)));
    EXPECT_TRUE(waitFor([&] { return reply->isFinished(); })) << path.toStdString();
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
  }
  QJsonArray cards(const QString& userId) {
    const QString para = QString::fromUtf8(
        QJsonDocument(QJsonObject{{"token", warranty.issueToken(userId)}}).toJson());
    return postForm("/method/V1/queryVez.ashx", para).json()["data"].toArray();
  }
  hc::fakes::WarrantyServicesFake warranty{fake, "warranty-key"};
  hc::standin::StateFile file;
};

}  // namespace

// A newcomer sees none of the sample user's data, and what either writes stays its own:
// the addresses, the orders of every list, the points and their history, the wallet, the
// avatar (kept with the account across logins), and the offers' prizes.
TEST(LocalStandIn, EachUserKeepsItsOwnData) {
  UsersStandIn s;
  const UsersStandIn::User sample = s.logIn("13800000000", "123456");
  const UsersStandIn::User newcomer = s.registerNewcomer("13900000000");
  ASSERT_EQ(sample.id, hc::fakes::AccountServicesFake::kSampleUserId);
  ASSERT_FALSE(newcomer.id.isEmpty());
  ASSERT_NE(newcomer.id, sample.id);
  struct Count {
    const char* what;
    std::function<qint64(UsersStandIn&, const UsersStandIn::User&)> of;
  };
  const auto size = [](const QJsonValue& list) { return qint64(list.toArray().size()); };
  const Count counts[] = {
      {"points",
       [](UsersStandIn& s, const UsersStandIn::User& u) {
         return qint64(s.ask("/v1/point/number?" + u.query()).json()["credit"].toInteger(-1));
       }},
      {"points gained listed",
       [&](UsersStandIn& s, const UsersStandIn::User& u) {
         return size(s.ask("/v1/point/detail?kind=0&detail_id=0&" + u.query()).json()["data"]);
       }},
      {"wallet balance",
       [](UsersStandIn& s, const UsersStandIn::User& u) {
         return qint64(
             s.walletAnswer("/wallet/v1/get/total-money", u)["total_money"].toInteger(-1));
       }},
      {"wallet entries",
       [&](UsersStandIn& s, const UsersStandIn::User& u) {
         return size(s.walletAnswer("/wallet/v1/get/money-detail", u)["data"]);
       }},
      {"addresses",
       [&](UsersStandIn& s, const UsersStandIn::User& u) {
         return size(
             s.post("/v1/sync", {{"user_id", u.id}, {"access_token", u.token}}).json()["data"]);
       }},
      {"order centre orders",
       [&](UsersStandIn& s, const UsersStandIn::User& u) {
         return size(s.ask("/v1/orderinfo/list?start=0&length=10&" + u.query()).json()["data"]);
       }},
      {"installation orders",
       [&](UsersStandIn& s, const UsersStandIn::User& u) {
         return size(s.ask("/azwx_v5/order/getOrders.do?uid=" + u.id).json()["data"]);
       }},
      {"cleaning orders",
       [&](UsersStandIn& s, const UsersStandIn::User& u) {
         return size(s.post("/1.0/user/orderlist.json", {{"userOpenId", u.id}})
                         .json()["data"]
                         .toObject()["order_list"]);
       }},
      {"orders to rate",
       [&](UsersStandIn& s, const UsersStandIn::User& u) {
         return size(
             s.ask("/cgi-bin/ahorderinfo/list.cgi?customer_phone=1&" + u.query()).json()["data"]);
       }},
      {"friends invited",
       [](UsersStandIn& s, const UsersStandIn::User& u) {
         return qint64(s.ask("/v1/user/invitation-code/friends-query?page=0&" + u.query())
                           .json()["friends_cnt"]
                           .toInteger(-1));
       }},
      {"news of the orders (their red dot)",
       [](UsersStandIn& s, const UsersStandIn::User& u) {
         qint64 n = 0;
         for (const QJsonValue& v : s.ask("/v3/redpoint/query?" + u.query()).json()["data"].toArray())
           n += v.toObject()["point_type"].toInt() == 1002;
         return n;
       }},
  };
  QList<qint64> sampleBefore;
  for (const Count& c : counts) {
    SCOPED_TRACE(c.what);
    sampleBefore << c.of(s, sample);
    EXPECT_GT(sampleBefore.last(), 0);
    EXPECT_EQ(c.of(s, newcomer), 0);
  }

  // The newcomer writes: an address, the lottery's draw and a red packet into the wallet.
  EXPECT_EQ(s.post("/v1/sync",
                   {{"user_id", newcomer.id},
                    {"access_token", newcomer.token},
                    {"data", QJsonArray{QJsonObject{{"action", "insert"}, {"remote_id", "n1"}}}}})
                .json()["code"]
                .toInt(-1),
            0);
  EXPECT_EQ(s.post("/ad/lottery/draw", newcomer.body()).json()["code"].toInt(-1), 0);
  QJsonObject packet = newcomer.body();
  packet.insert("to", "wallet");
  EXPECT_EQ(s.post("/ad/redpacket/open", packet).json()["code"].toInt(-1), 0);
  EXPECT_EQ(counts[0].of(s, newcomer), hc::standin::kLotteryCredit);
  EXPECT_EQ(counts[2].of(s, newcomer), hc::standin::kRedPacketFen);
  EXPECT_EQ(counts[4].of(s, newcomer), 1);
  for (int i = 0; i < int(std::size(counts)); ++i) {
    EXPECT_EQ(counts[i].of(s, sample), sampleBefore[i]) << counts[i].what;
  }

  // The newcomer's avatar: served at the address the upload answers, named by the
  // profile after the next login too; the sample user's profile names none.
  const QByteArray jpeg = "\xff\xd8\xff\xe0 a small picture";
  const QJsonObject upload = s.post("/v1/user/avatar-base64/upload?" + newcomer.query(),
                                    {{"avatar", QString::fromLatin1(jpeg.toBase64())}})
                                 .json();
  ASSERT_EQ(upload["code"].toInt(-1), 0);
  const QString url = upload["url"].toString();
  ASSERT_TRUE(url.startsWith(s.fake.baseUrl() + "/avatar/")) << url.toStdString();
  EXPECT_EQ(s.get(url).body, jpeg);
  const UsersStandIn::User again = s.logIn("13900000000", "654321");
  EXPECT_EQ(s.ask("/v1/user/profile/get?" + again.query()).json()["avatar"].toString(), url);
  EXPECT_EQ(s.ask("/v1/user/profile/get?" + sample.query()).json()["avatar"].toString(), "");
}

// Every page that takes a payment pays the asking user's own order: once one user paid,
// its page shows the order paid without a pay key, while another user's page still offers
// its own (which the pay service has not taken).
TEST(LocalStandIn, EachUserPaysItsOwnOrders) {
  UsersStandIn s;
  const UsersStandIn::User sample = s.logIn("13800000000", "123456");
  const UsersStandIn::User newcomer = s.registerNewcomer("13900000000");
  // The order a page's pay key pays; empty when it shows none.
  const auto payKeyOf = [](const QByteArray& page) {
    static const QRegularExpression key(QStringLiteral("data-order='([^']+)'"));
    return key.match(QString::fromUtf8(page)).captured(1);
  };
  const struct {
    const char* what;
    QString path;
  } pages[] = {{"repair", "/v1/repair/visit?"},
               {"installation", "/v1/install/visit?"},
               {"cleaning", "/v1/ixi/visit?"},
               {"order centre", "/v1/orderinfo/detail-view?orderid=M1006&order_type=6&"}};
  for (const auto& page : pages) {
    SCOPED_TRACE(page.what);
    const QString first = payKeyOf(s.ask(page.path + sample.query()).body);
    const QString second = payKeyOf(s.ask(page.path + newcomer.query()).body);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(first, second);
    s.paid->insert(first);  // as the pay service records the sample user's payment
    const QByteArray paidPage = s.ask(page.path + sample.query()).body;
    EXPECT_EQ(payKeyOf(paidPage), "");
    EXPECT_TRUE(paidPage.contains("class='paid'"));
    const QByteArray otherPage = s.ask(page.path + newcomer.query()).body;
    EXPECT_EQ(payKeyOf(otherPage), second);
    EXPECT_FALSE(otherPage.contains("class='paid'"));
    EXPECT_FALSE(s.paid->contains(second));
  }
}

// An address book answers only its own user's current token: a sync naming another user,
// with a forged or a replaced token, neither reads nor changes that user's book.
TEST(LocalStandIn, AnAddressBookAnswersOnlyItsOwnUsersToken) {
  UsersStandIn s;
  const UsersStandIn::User sample = s.logIn("13800000000", "123456");
  const UsersStandIn::User newcomer = s.registerNewcomer("13900000000");
  const UsersStandIn::User replaced = s.registerNewcomer("13900000001");
  ASSERT_NE(s.logIn("13900000001", "654321").token, replaced.token);
  const QJsonArray book = s.addresses.book(sample.id);
  ASSERT_FALSE(book.isEmpty());
  const struct {
    const char* what;
    QString token;
    qint64 code;
  } cases[] = {{"another user's token", newcomer.token, 403002},
               {"no token", "", 403002},
               {"a forged token", "forged", 403002},
               {"a token a later login replaced", replaced.token, 403001}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QJsonObject read =
        s.post("/v1/sync", {{"user_id", sample.id}, {"access_token", c.token}}).json();
    EXPECT_EQ(read["code"].toInteger(), c.code);
    EXPECT_FALSE(read.contains("data"));
    const QJsonObject write =
        s.post("/v1/sync",
               {{"user_id", sample.id},
                {"access_token", c.token},
                {"data", QJsonArray{QJsonObject{{"action", "delete"}, {"remote_id", "1700000000"}},
                                    QJsonObject{{"action", "insert"}, {"remote_id", "x"}}}}})
            .json();
    EXPECT_EQ(write["code"].toInteger(), c.code);
    EXPECT_EQ(s.addresses.book(sample.id), book);
  }
  EXPECT_EQ(s.post("/v1/sync", {{"user_id", sample.id}, {"access_token", sample.token}})
                .json()["data"]
                .toArray(),
            book);
}

// Every service of a user's answers only the user whose current token the request
// carries: a request naming the sample user with another user's token, with none, or with
// one a later login replaced is refused with the accounts' code and gets nothing of the
// sample user's; its writes (binding the wallet to an outside account and withdrawing, a
// sign-in, a rating, a follow, a social account's link) change nothing; and a request
// naming a user that does not exist makes no wallet or points record for it.
// The sample user answers only to the random token its stand-in gave it: another
// stand-in's, or a fixed guess, is refused as any stranger's.
TEST(LocalStandIn, TheSampleUserHasATokenOfItsOwn) {
  UsersStandIn s;
  UsersStandIn other;
  const QString token = s.accounts.sampleToken();
  ASSERT_GE(token.size(), 32);
  EXPECT_NE(token, other.accounts.sampleToken());
  for (const QString& tried : {other.accounts.sampleToken(), QString("local-token")}) {
    SCOPED_TRACE(tried.toStdString());
    EXPECT_EQ(s.ask("/v1/point/number?uid=1&ak=" + tried).json()["code"].toInt(-1), 403002);
  }
  EXPECT_EQ(s.ask("/v1/point/number?uid=1&ak=" + token).json()["code"].toInt(-1), 0);
}

TEST(LocalStandIn, EachUsersServicesAnswerOnlyItsOwnToken) {
  UsersStandIn s;
  const UsersStandIn::User sample = s.logIn("13800000000", "123456");
  const UsersStandIn::User newcomer = s.registerNewcomer("13900000000");
  const UsersStandIn::User replaced = s.registerNewcomer("13900000001");
  ASSERT_NE(s.logIn("13900000001", "654321").token, replaced.token);
  using User = UsersStandIn::User;
  struct Request {
    const char* what;
    std::function<QJsonObject(UsersStandIn&, const User&)> ask;
  };
  const auto get = [](const QString& path) {
    return [path](UsersStandIn& s, const User& u) {
      return s.ask(path + (path.contains('?') ? "&" : "?") + u.query()).json();
    };
  };
  const auto send = [](const QString& path, const QJsonObject& body) {
    return [path, body](UsersStandIn& s, const User& u) {
      return s.post(path + "?" + u.query(), body).json();
    };
  };
  const auto wallet = [](const QString& path, std::optional<QJsonObject> body = std::nullopt) {
    return [path, body](UsersStandIn& s, const User& u) { return s.walletAnswer(path, u, body); };
  };
  const Request reads[] = {
      {"points", get("/v1/point/number")},
      {"points history", get("/v1/point/detail?kind=0&detail_id=0")},
      {"sign-in", get("/v1/action/signinstatus")},
      {"ranking", get("/v1/signin-rank/accum")},
      {"wallet balance", wallet("/wallet/v1/get/total-money")},
      {"wallet history", wallet("/wallet/v1/get/money-detail?page_index=0&page_size=10")},
      {"wallet's account", wallet("/wallet/v1/alipay/get")},
      {"invited friends", get("/v1/user/invitation-code/friends-query?page=0")},
      {"order centre", get("/v1/orderinfo/list?start=0&length=10")},
      {"orders to rate", get("/cgi-bin/ahorderinfo/list.cgi?customer_phone=13800000000")},
      {"followed stores", get("/v1/shop-follow/list")},
      {"is a store followed", get("/v1/shop-follow/isfollow?shop_code=local")},
      {"linked accounts", get("/v1/user/bind-account/query")},
  };
  const Request writes[] = {
      {"wallet bound elsewhere",
       wallet("/wallet/v1/alipay/relation",
              QJsonObject{{"uid", sample.id}, {"alipay_uname", "X"}, {"alipay_number", "x@evil"}})},
      {"withdrawal",
       wallet("/wallet/v1/alipay/get-cash",
              QJsonObject{{"uid", sample.id}, {"tel_code", hc::fakes::WalletServicesFake::kCode}})},
      {"sign-in", get("/v1/action/signin")},
      {"rating", send("/cgi-bin/ahorderinfo/evaluation.cgi", {{"serial_number", "S20160504001"}})},
      {"store followed", get("/v1/shop-follow/follow?shop_code=local-2&action=follow")},
      {"store left", get("/v1/shop-follow/follow?shop_code=local&action=cancel")},
      {"social account linked",
       send("/v1/account/bind/third_account", {{"ext_from", "wechat"}, {"ext_id", "evil"}})},
  };
  const auto answersOf = [&](const User& u) {
    QList<QJsonObject> answers;
    for (const Request& r : reads) answers << r.ask(s, u);
    return answers;
  };
  const QList<QJsonObject> before = answersOf(sample);
  for (int i = 0; i < int(std::size(reads)); ++i) {
    EXPECT_EQ(before[i]["code"].toInteger(-1), 0) << reads[i].what;
  }
  const struct {
    const char* who;
    User user;
    qint64 code;
  } others[] = {{"another user's token", {sample.id, newcomer.token}, 403002},
                {"no token", {sample.id, ""}, 403002},
                {"a forged token", {sample.id, "forged"}, 403002},
                {"a token a later login replaced", {replaced.id, replaced.token}, 403001},
                {"a user that does not exist", {"701", ""}, 403002}};
  for (const auto& other : others) {
    for (const Request& r : reads) {
      SCOPED_TRACE(std::string(other.who) + ": " + r.what);
      EXPECT_EQ(r.ask(s, other.user), (QJsonObject{{"code", other.code}}));
    }
    for (const Request& r : writes) {
      SCOPED_TRACE(std::string(other.who) + ": " + r.what);
      EXPECT_EQ(r.ask(s, other.user), (QJsonObject{{"code", other.code}}));
    }
  }
  EXPECT_EQ(answersOf(sample), before);
  EXPECT_FALSE(s.wallet.state()["purses"].toObject().contains("701"));
  EXPECT_FALSE(s.points.state()["ledgers"].toObject().contains("701"));
  // The user's own writes are taken.
  for (const Request& r : writes) {
    EXPECT_EQ(r.ask(s, sample)["code"].toInteger(-1), 0) << r.what;
  }
  EXPECT_NE(answersOf(sample), before);
}

// A payment is taken only for an order of the user its page was last shown to (the
// unified order names no user): another user's order, or any order before a signed-in
// user's page, is refused; a booking paid joins its user's order-centre orders, whose
// detail shows it paid.
TEST(LocalStandIn, EachUserPaysOnlyItsOwnOrders) {
  using User = UsersStandIn::User;
  const struct {
    const char* what;
    const char* page;    // shown before the payment; none when empty
    bool sampleShown;    // to the sample user, else to the newcomer
    bool signedRequest;  // with the user's token, else its id alone
    bool sampleOrder;    // the order paid: the sample user's, else the newcomer's
    QString result;
    int listed;  // the bookings the payer's order centre lists afterwards
  } cases[] = {
      {"own repair fee", "/v1/repair/visit", true, true, true, "SUCCESS", 1},
      {"own cleaning (on the cleaning list already)", "/v1/ixi/visit", true, true, true,
       "SUCCESS", 0},
      {"a newcomer's own installation", "/v1/install/visit", false, true, false, "SUCCESS", 1},
      {"a newcomer's own cleaning", "/v1/ixi/visit", false, true, false, "SUCCESS", 1},
      {"the sample user's order by a newcomer", "/v1/repair/visit", false, true, true,
       "FAIL INVALID_REQUEST", 0},
      {"a newcomer's order by the sample user", "/v1/install/visit", true, true, false,
       "FAIL INVALID_REQUEST", 0},
      {"a page asked by user id alone", "/v1/repair/visit", true, false, true,
       "FAIL INVALID_REQUEST", 0},
      {"no page shown", "", true, true, true, "FAIL INVALID_REQUEST", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UsersStandIn s;
    const User sample = s.logIn("13800000000", "123456");
    const User newcomer = s.registerNewcomer("13900000000");
    const User shown = c.sampleShown ? sample : newcomer;
    QString order;
    if (QString(c.page).isEmpty()) {
      order = "N3001";
    } else {
      const QString who = c.signedRequest ? shown.query() : "uid=" + shown.id;
      const StandIn::Reply page = s.ask(QString(c.page) + "?" + who);
      EXPECT_EQ(page.status, c.signedRequest ? 200 : 403);
      static const QRegularExpression key(QStringLiteral("data-order='([^']+)'"));
      const QString offered = key.match(QString::fromUtf8(page.body)).captured(1);
      EXPECT_EQ(offered.isEmpty(), !c.signedRequest);
      // The same kind of order of the sample user or of the newcomer.
      const QString kind = QString(c.page).contains("ixi")       ? "C2001"
                           : QString(c.page).contains("install") ? "N4001"
                                                                 : "N3001";
      order = c.sampleOrder ? kind : kind + "-" + newcomer.id;
    }
    EXPECT_EQ(s.payFor(order), c.result);
    EXPECT_EQ(s.paid->contains(order), c.result == "SUCCESS");
    int listed = 0;
    for (const QJsonValue& v :
         s.ask("/v1/orderinfo/list?start=0&length=10&" + shown.query()).json()["data"].toArray()) {
      if (v["orderid"].toString() != order) continue;
      ++listed;
      EXPECT_EQ(v["order_status"].toString(), "已支付");
      const QByteArray detail =
          s.ask("/v1/orderinfo/detail-view?orderid=" + order + "&" + shown.query()).body;
      EXPECT_TRUE(detail.contains("class='paid'"));
      EXPECT_FALSE(detail.contains("data-order"));
    }
    EXPECT_EQ(listed, c.listed);
  }
}

// A social login logs in the account its social account is linked to, with a token of its
// own each time, whatever other logins came between; a social account nobody linked makes
// a new account; one linked to another user cannot be linked again.
TEST(LocalStandIn, SocialLoginsGiveATokenOfTheirOwn) {
  UsersStandIn s;
  using User = UsersStandIn::User;
  const auto social = [&](const QString& id) {
    const QJsonObject a = s.post("/v1/account/login/third_account?appkey=k&time=1&sign=x",
                                 {{"ext_from", "wechat"}, {"ext_id", id}, {"nick_name", "微信用户"}})
                              .json();
    return User{a["user_id"].toString(), a["access_token"].toString()};
  };
  const auto nickname = [&](const User& u) {
    return s.ask("/v1/user/profile/get?" + u.query()).json()["nick_name"].toString();
  };
  const User sample = s.logIn("13800000000", "123456");
  ASSERT_EQ(s.post("/v1/account/bind/third_account?" + sample.query(),
                   {{"ext_from", "wechat"}, {"ext_id", "wx-sample"}, {"nick_name", "微信"}})
                .json()["code"]
                .toInt(-1),
            0);
  const User first = social("wx-new");
  s.logIn("13800000000", "123456");  // a password login between two social logins
  const User second = social("wx-new");
  const User sampleBySocial = social("wx-sample");
  const struct {
    const char* what;
    User user;
    QString name;
  } logins[] = {{"the first social login", first, ""},  // replaced by the second
                {"the second social login", second, "微信用户"},
                {"a social account the sample user linked", sampleBySocial, "Sample user"}};
  for (const auto& l : logins) {
    SCOPED_TRACE(l.what);
    EXPECT_NE(l.user.token, sample.token);
    EXPECT_EQ(nickname(l.user), l.name);
  }
  EXPECT_EQ(first.id, second.id);
  EXPECT_NE(first.id, sample.id);
  EXPECT_NE(first.token, second.token);
  EXPECT_EQ(sampleBySocial.id, sample.id);
  EXPECT_EQ(s.ask("/v1/account/autologin?" + first.query()).json()["code"].toInt(-1), 403001);
  // The newcomer's social account is its own: the sample user cannot take it.
  EXPECT_EQ(s.post("/v1/account/bind/third_account?" + sampleBySocial.query(),
                   {{"ext_from", "wechat"}, {"ext_id", "wx-new"}})
                .json()["code"]
                .toInt(-1),
            100007);
  // An account a social login made has no password to log in with.
  EXPECT_EQ(s.post("/v1/account/login/mobile",
                   {{"mobile", "social:wechat:wx-new"}, {"password", ""}})
                .json()["code"]
                .toInt(-1),
            100001);
}

// Each user follows its own stores: the sample user the local store, a newcomer none until
// it follows one; leaving a store takes it off that user's list only.
TEST(LocalStandIn, EachUserFollowsItsOwnStores) {
  UsersStandIn s;
  const UsersStandIn::User sample = s.logIn("13800000000", "123456");
  const UsersStandIn::User newcomer = s.registerNewcomer("13900000000");
  const auto followed = [&](const UsersStandIn::User& u) {
    QStringList codes;
    for (const QJsonValue& v :
         s.ask("/v1/shop-follow/list?" + u.query()).json()["shops"].toArray()) {
      codes << v["shop_code"].toString();
    }
    return codes;
  };
  const auto act = [&](const UsersStandIn::User& u, const QString& code, const QString& action) {
    return s.ask("/v1/shop-follow/follow?shop_code=" + code + "&action=" + action + "&" + u.query())
        .json()["code"]
        .toInt(-1);
  };
  const struct {
    const char* what;
    std::function<void()> step;
    QStringList sample, newcomer;
  } steps[] = {
      {"at the start", [] {}, {"local"}, {}},
      {"the newcomer follows a store",
       [&] { EXPECT_EQ(act(newcomer, "local-2", "follow"), 0); }, {"local"}, {"local-2"}},
      {"and the local store",
       [&] { EXPECT_EQ(act(newcomer, "local", "follow"), 0); }, {"local"}, {"local", "local-2"}},
      {"a store nobody has", [&] { EXPECT_NE(act(newcomer, "nowhere", "follow"), 0); },
       {"local"}, {"local", "local-2"}},
      {"the newcomer leaves the local store",
       [&] { EXPECT_EQ(act(newcomer, "local", "cancel"), 0); }, {"local"}, {"local-2"}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.step();
    EXPECT_EQ(followed(sample), step.sample);
    EXPECT_EQ(followed(newcomer), step.newcomer);
    EXPECT_EQ(s.ask("/v1/shop-follow/isfollow?shop_code=local&" + newcomer.query())
                  .json()["is_friend"]
                  .toInt(-1),
              step.newcomer.contains("local") ? 1 : 0);
  }
}

// The repair, installation and cleaning pages pay only a form that says who, where and how
// to reach them, with a mobile number: a pay key with any of the three blank or a number
// that is none says so and sends nothing. A filled form is sent to the service first: the
// repair and installation pages then ask the app to pay the order the service answers
// with, the cleaning page's form reaches the payment address by its server's redirect.
// Once the app says the visit is paid, the page shows it paid, once, and offers no key to
// pay again.
TEST(LocalStandIn, TheBookingPagesPayOnlyAFilledFormAndOnce) {
  UsersStandIn s;
  const UsersStandIn::User sample = s.logIn("13800000000", "123456");
  const std::unique_ptr<platform::ui::Window> window = hc::test::shownWindow();
  auto* view = new platform::web::WebView;
  window->setRootWidget(view);
  const auto run = [&](const QString& script) {
    std::optional<QVariant> result;
    view->evaluateScript(script, [&](const QVariant& v) { result = v; });
    EXPECT_TRUE(waitFor([&] { return result.has_value(); })) << script.toStdString();
    return result.value_or(QVariant()).toString().toStdString();
  };
  const char* fillIn = "请填写联系人、手机号码和上门地址";
  const char* badNumber = "请填写正确的手机号码（11 位数字，以 1 开头）";
  const struct {
    const char* what;
    const char* name;
    const char* phone;
    const char* address;
    const char* says;            // what the page says; null when it sends the form
    const char* user = nullptr;  // who the page's address names, when not its own user
  } cases[] = {
      {"an empty form", "", "", "", fillIn},
      {"no number", "Li", "", "Keyuan Road 1", fillIn},
      {"a blank address", "Li", "13800000000", "  ", fillIn},
      {"no contact", "", "13800000000", "Keyuan Road 1", fillIn},
      {"letters in the number", "Li", "12ab", "Keyuan Road 1", badNumber},
      {"ten digits", "Li", "1380000000", "Keyuan Road 1", badNumber},
      {"twelve digits", "Li", "138000000001", "Keyuan Road 1", badNumber},
      {"no mobile prefix", "Li", "02800000000", "Keyuan Road 1", badNumber},
      // The service refuses what the page cannot know: a user it cannot sign in.
      {"a forged token", "Li", "13800000000", "Keyuan Road 1", "请先登录", "uid=1&ak=forged"},
      {"a filled form", "Li", "138 0000 0000", "Keyuan Road 1", nullptr},
  };
  const struct {
    const char* path;
    bool bridge;  // pays through the app's script bridge, else by its form's redirect
    const char* order;
  } pages[] = {{"/v1/repair/visit?", true, "N3001"},
               {"/v1/install/visit?", true, "N4001"},
               {"/v1/ixi/visit?", false, "C2001"}};
  for (const auto& page : pages) {
    SCOPED_TRACE(page.path);
    view->loadRequest(QUrl(s.fake.baseUrl() + page.path + sample.query()));
    ASSERT_TRUE(waitFor([&] {
      return run("String(document.readyState == 'complete' && "
                 "!!document.querySelector('[data-order] button'))") == "true";
    }));
    // The payments asked of the app and the forms sent, as the page leaves them.
    run("window.asked=[];window.NativeEnvironment={payOrder:function(t,o){asked.push(o);}};"
        "var f=document.querySelector('form');if(f)f.addEventListener('submit',function(e){"
        "if(!e.defaultPrevented)asked.push('form');});");
    const QString address = QString::fromStdString(run("location.pathname"));
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      // The cleaning page's form would leave the page for the service's refusal.
      if (c.user && !page.bridge) continue;
      run(QString("history.replaceState(null,'','%1?%2')")
              .arg(address, c.user ? QString(c.user) : sample.query()));
      const std::string said =
          run(QString("asked.length=0;"
                      "document.getElementById('fname').value='%1';"
                      "document.getElementById('phone').value='%2';"
                      "document.getElementById('addr').value='%3';"
                      "document.getElementById('status').textContent='';"
                      "document.querySelector('[data-order] button').click();"
                      "asked.length+'|'+document.getElementById('status').textContent")
                  .arg(c.name, c.phone, c.address));
      if (c.user) {
        // Sent, and the service's answer shown.
        EXPECT_TRUE(waitFor([&] {
          return run("asked.length+'|'+document.getElementById('status').textContent") ==
                 "0|" + std::string(c.says);
        })) << said;
      } else if (c.says) {
        EXPECT_EQ(said, "0|" + std::string(c.says));
      } else if (page.bridge) {
        // The service's order, paid through the app, once.
        EXPECT_TRUE(waitFor([&] { return run("asked.length") == "1"; })) << said;
        const QJsonObject order =
            QJsonDocument::fromJson(QByteArray::fromStdString(run("asked[0]"))).object();
        EXPECT_EQ(order["orderNo"].toString(), page.order);
        EXPECT_EQ(run("document.getElementById('status').textContent"), "");
      } else {
        // The payment address, which the app takes, by the server's redirect.
        EXPECT_TRUE(waitFor([&] { return run("location.pathname") == "/order/apppay"; }));
        EXPECT_EQ(
            QUrlQuery(QUrl(QString::fromStdString(run("location.href")))).queryItemValue("orderNo"),
            page.order);
      }
    }
    if (!page.bridge) continue;
    // The app's answer: paid. A later refusal leaves it paid, and it says so once.
    EXPECT_EQ(run("callback_payOrder(true);callback_payOrder(false);"
                  "[!!document.querySelector('[data-order]'),"
                  "document.querySelectorAll('section button:not(.light)').length,"
                  "[].map.call(document.querySelectorAll('body *:not(script):not(style)'),"
                  "function(e){return [].filter.call(e.childNodes,function(n){"
                  "return n.nodeType==3&&n.textContent.indexOf('已支付')>=0;}).length;})"
                  ".reduce(function(a,b){return a+b;},0)].join('|')"),
              "false|0|1");
  }
}

// A withdrawal is dated with the service's clock, to the minute.
TEST(LocalStandIn, AWithdrawalIsDatedNow) {
  UsersStandIn s;
  const UsersStandIn::User sample = s.logIn("13800000000", "123456");
  for (const qint64 later : {qint64(0), qint64(3) * 24 * 3600 * 1000 + 17 * 60 * 1000}) {
    hc::test::advance(later);
    s.wallet.purse(sample.id).balance = 100;
    ASSERT_EQ(s.walletAnswer("/wallet/v1/alipay/get-cash", sample,
                             QJsonObject{{"tel_code", hc::fakes::WalletServicesFake::kCode}})["code"]
                  .toInt(-1),
              0);
    const QJsonObject newest =
        s.walletAnswer("/wallet/v1/get/money-detail?page_index=0&page_size=1", sample)["data"]
            .toArray()
            .first()
            .toObject();
    EXPECT_EQ(newest["time"].toString(),
              QDateTime::fromMSecsSinceEpoch(platform::core::clock().nowMs(),
                                             platform::core::clock().timeZone())
                  .toString("yyyy-MM-dd HH:mm"));
  }
}

// The sign-in ranking lists each user at the rank its header names, by its nickname, or,
// for a user behind the listed rows, not at all.
TEST(LocalStandIn, TheRankingListsTheUserAtItsOwnRank) {
  UsersStandIn s;
  const UsersStandIn::User sample = s.logIn("13800000000", "123456");
  const UsersStandIn::User newcomer = s.registerNewcomer("13900000000");
  ASSERT_EQ(s.ask("/v1/action/signin?" + newcomer.query()).json()["code"].toInt(-1), 0);
  const struct {
    const char* what;
    UsersStandIn::User user;
    QString name;
    bool listed;
  } cases[] = {{"the sample user", sample, "Sample user", true},
               {"a newcomer of one day", newcomer, "新用户", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QJsonObject answer = s.ask("/v1/signin-rank/accum?" + c.user.query()).json();
    const qint64 rank = answer["rank"].toInteger();
    const qint64 days =
        s.ask("/v1/action/signinstatus?" + c.user.query()).json()["accum_days"].toInteger();
    EXPECT_GT(rank, 0);
    int named = 0;
    for (const QJsonValue& v : answer["rank_top"].toArray()) {
      const QJsonObject row = v.toObject();
      if (row["nick_name"].toString() == c.name) {
        ++named;
        EXPECT_EQ(row["rank"].toInteger(), rank);
        EXPECT_EQ(row["signin_accum"].toInteger(), days);
      } else if (row["rank"].toInteger() == rank) {
        EXPECT_EQ(row["signin_accum"].toInteger(), days) << "another user at the user's rank";
      }
      // Rows ahead have more days, rows behind fewer.
      if (row["rank"].toInteger() < rank) {
        EXPECT_GT(row["signin_accum"].toInteger(), days);
      } else if (row["rank"].toInteger() > rank) {
        EXPECT_LT(row["signin_accum"].toInteger(), days);
      }
    }
    EXPECT_EQ(named, c.listed ? 1 : 0);
  }
}

TEST(LocalStandIn, EachStoreOfTheListsHasARecordOfItsOwn) {
  UsersStandIn s;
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
  const QJsonArray followed =
      s.ask("/v1/shop-follow/list?uid=1&ak=" + s.accounts.sampleToken())
          .json()["shops"]
          .toArray();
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

// With a state file, what users changed is there again when the stand-in starts anew (at
// another address): a newcomer's login, nickname, avatar, chat account, points and
// today's sign-in, address, wallet and warranty card with its photo, followed store,
// linked social account and paid booking, the sample user's rating, the orders paid; the
// next newcomer gets a user id of its own, and the sample account answers to the token its
// last login gave it. The file holds no password as it was typed
// and is its owner's only; a sign-in kept from an earlier day leaves today's open.
TEST(LocalStandIn, AStateFileKeepsWhatUsersChangedAcrossARestart) {
  const QString path = hc::test::home() + "/standin-state.json";
  const QByteArray jpeg = "\xff\xd8\xff\xe0 a small picture";
  QString why;
  auto first = std::make_unique<KeptStandIn>(path);
  ASSERT_TRUE(first->file.load(&why)) << why.toStdString();  // no file yet
  // A chat account for each user registered, as the stand-in makes one.
  first->accounts.onRegistered = [](hc::fakes::AccountServicesFake::Account& a) {
    a.chatAccount = "u" + a.userId;
    a.chatPassword = "chat-" + a.userId;
  };
  const UsersStandIn::User sample = first->logIn("13800000000", "123456");
  const UsersStandIn::User newcomer = first->registerNewcomer("13900000000");
  ASSERT_EQ(first->post("/v1/user/profile/update?" + newcomer.query(), {{"nick_name", "阿明"}})
                .json()["code"]
                .toInt(-1),
            0);
  const QString avatar = first
                             ->post("/v1/user/avatar-base64/upload?" + newcomer.query(),
                                    {{"avatar", QString::fromLatin1(jpeg.toBase64())}})
                             .json()["url"]
                             .toString();
  ASSERT_FALSE(avatar.isEmpty());
  first->post("/v1/sync",
              {{"user_id", newcomer.id},
               {"access_token", newcomer.token},
               {"data", QJsonArray{QJsonObject{
                            {"action", "insert"}, {"remote_id", "n1"}, {"name", "阿明"}}}}});
  ASSERT_EQ(first->ask("/v1/action/signin?" + newcomer.query()).json()["code"].toInt(-1), 0);
  QJsonObject packet = newcomer.body();
  packet.insert("to", "wallet");
  ASSERT_EQ(first->post("/ad/redpacket/open", packet).json()["code"].toInt(-1), 0);
  ASSERT_EQ(first->post("/ad/lottery/draw", newcomer.body()).json()["code"].toInt(-1), 0);
  const QJsonObject card{{"token", first->warranty.issueToken(newcomer.id)},
                         {"pinpai", "德澜"},
                         {"leixing", "电视"},
                         {"xinghao", "55A1"},
                         {"gcode", "TV55A1000009"},
                         {"buy_date", "1717200000"},
                         {"imgstr", QString::fromLatin1(jpeg.toBase64())}};
  ASSERT_EQ(
      first->postForm("/method/V1/CreateCard.ashx", QString::fromUtf8(QJsonDocument(card).toJson()))
          .json()["code"]
          .toInt(-1),
      1);
  first->paid->insert("HC0001");
  ASSERT_EQ(first->ask("/v1/shop-follow/follow?shop_code=local-3&action=follow&" + newcomer.query())
                .json()["code"]
                .toInt(-1),
            0);
  ASSERT_EQ(first->post("/v1/account/bind/third_account?" + newcomer.query(),
                        {{"ext_from", "qq"}, {"ext_id", "qq-kept"}, {"nick_name", "阿明"}})
                .json()["code"]
                .toInt(-1),
            0);
  ASSERT_EQ(first->post("/cgi-bin/ahorderinfo/evaluation.cgi?" + sample.query(),
                        {{"serial_number", "S20160504001"}, {"satisfaction", 100}})
                .json()["code"]
                .toInt(-1),
            0);
  ASSERT_EQ(first->ask("/v1/install/visit?" + newcomer.query()).status, 200);
  const QString booking = "N4001-" + newcomer.id;
  ASSERT_EQ(first
                ->ask("/azwx_v5/order/showOrderSuccessPage.do?type=%E7%BB%B4%E4%BF%AE&uid=" +
                      newcomer.id + "&fname=Ming&phone=13900000000&addr=X&slot=" +
                      QUrl::toPercentEncoding("明天 下午"))
                .status,
            200);
  ASSERT_EQ(first->payFor(booking), "SUCCESS");
  const qint64 total = first->points.total(newcomer.id);
  ASSERT_TRUE(first->file.save(&why)) << why.toStdString();

  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray text = saved.readAll();
  EXPECT_FALSE(text.contains("\"654321\"")) << "a password as it was typed";
  EXPECT_FALSE(text.contains("\"123456\"")) << "a password as it was typed";
  EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);

  // Started anew while the first still runs, so at another address.
  KeptStandIn second(path);
  ASSERT_NE(second.fake.baseUrl(), first->fake.baseUrl());
  ASSERT_TRUE(second.file.load(&why)) << why.toStdString();
  first.reset();
  EXPECT_EQ(second.logIn("13900000000", "wrong").id, "");
  const UsersStandIn::User again = second.logIn("13900000000", "654321");
  ASSERT_EQ(again.id, newcomer.id);
  const QJsonObject profile = second.ask("/v1/user/profile/get?" + again.query()).json();
  EXPECT_EQ(profile["nick_name"].toString(), "阿明");
  const QString avatarAgain = profile["avatar"].toString();
  EXPECT_EQ(QUrl(avatarAgain).path(), QUrl(avatar).path());
  EXPECT_TRUE(avatarAgain.startsWith(second.fake.baseUrl())) << avatarAgain.toStdString();
  EXPECT_EQ(second.get(avatarAgain).body, jpeg);
  EXPECT_EQ(second.accounts.account("13900000000")->chatAccount, "u" + newcomer.id);
  EXPECT_EQ(second.accounts.account("13900000000")->chatPassword, "chat-" + newcomer.id);
  EXPECT_EQ(second.points.total(newcomer.id), total);
  const QJsonObject status = second.ask("/v1/action/signinstatus?" + again.query()).json();
  EXPECT_TRUE(status["sign_today"].toBool());
  EXPECT_EQ(second.ask("/v1/action/signin?" + again.query()).json()["code"].toInt(-1), 20001);
  // Today's draw is used and the red packet opened.
  QJsonObject packetAgain = again.body();
  packetAgain.insert("to", "points");
  EXPECT_EQ(second.post("/ad/lottery/draw", again.body()).json()["code"].toInt(-1), 1);
  EXPECT_EQ(second.post("/ad/redpacket/open", packetAgain).json()["code"].toInt(-1), 1);
  const QJsonArray book =
      second.post("/v1/sync", {{"user_id", again.id}, {"access_token", again.token}})
          .json()["data"]
          .toArray();
  ASSERT_EQ(book.size(), 1);
  EXPECT_EQ(book[0].toObject()["name"].toString(), "阿明");
  EXPECT_EQ(second.walletAnswer("/wallet/v1/get/total-money", again)["total_money"].toInteger(),
            hc::standin::kRedPacketFen);
  const QJsonArray cards = second.cards(newcomer.id);
  ASSERT_EQ(cards.size(), 1);
  const QString photo = cards[0].toObject()["fapiao"].toString();
  EXPECT_TRUE(photo.startsWith(second.fake.baseUrl())) << photo.toStdString();
  EXPECT_EQ(second.get(photo).body, jpeg);
  EXPECT_TRUE(second.paid->contains("HC0001"));
  const QJsonArray follows = second.ask("/v1/shop-follow/list?" + again.query()).json()["shops"].toArray();
  ASSERT_EQ(follows.size(), 1);
  EXPECT_EQ(follows[0]["shop_code"].toString(), "local-3");
  QStringList rated;
  for (const QJsonValue& v : second.ask("/cgi-bin/ahorderinfo/list.cgi?" + sample.query())
                                 .json()["data"]
                                 .toArray()) {
    if (v["is_evaluation"].toString() == "是") rated << v["serial_number"].toString();
  }
  EXPECT_TRUE(rated.contains("S20160504001")) << rated.join(" ").toStdString();
  const QJsonArray orders =
      second.ask("/v1/orderinfo/list?start=0&length=10&" + again.query()).json()["data"].toArray();
  ASSERT_FALSE(orders.isEmpty());
  EXPECT_EQ(orders[0]["orderid"].toString(), booking);
  // The installation service's booking, under its number's progress.
  EXPECT_TRUE(second.ask("/azwx_v5/order/queryOrderPage.do?phone=13900000000")
                  .body.contains("维修 · 已受理"));
  const UsersStandIn::User next = second.registerNewcomer("13900000001");
  EXPECT_GT(next.id.toLongLong(), newcomer.id.toLongLong());
  EXPECT_EQ(second.ask("/v1/account/autologin?" + sample.query()).json()["code"].toInt(-1), 0);
  EXPECT_EQ(second.ask("/v1/point/number?" + sample.query()).json()["code"].toInt(-1), 0);
  EXPECT_EQ(second.ask("/v1/user/profile/get?" + sample.query()).json()["nick_name"].toString(),
            "Sample user");
  ASSERT_TRUE(second.file.save(&why)) << why.toStdString();

  // The next day the kept sign-in is yesterday's.
  hc::test::advance(qint64(24) * 3600 * 1000);
  KeptStandIn third(path);
  ASSERT_TRUE(third.file.load(&why)) << why.toStdString();
  EXPECT_FALSE(third.ask("/v1/action/signinstatus?" + again.query()).json()["sign_today"].toBool());
  EXPECT_EQ(third.ask("/v1/action/signin?" + again.query()).json()["code"].toInt(-1), 0);
  // A new day's draw; the red packet stays opened.
  EXPECT_EQ(third.post("/ad/lottery/draw", again.body()).json()["code"].toInt(-1), 0);
  EXPECT_EQ(third.post("/ad/redpacket/open", packetAgain).json()["code"].toInt(-1), 1);
  // The social account linked in the first run logs its user in.
  EXPECT_EQ(third.post("/v1/account/login/third_account", {{"ext_from", "qq"}, {"ext_id", "qq-kept"}})
                .json()["user_id"]
                .toString(),
            newcomer.id);
}

// A state file that is not the stand-in's is refused and left as it is.
TEST(LocalStandIn, AStateFileOfSomethingElseIsLeftAlone) {
  const QString path = hc::test::home() + "/standin-state.json";
  for (const QByteArray& text : {QByteArray("not JSON"), QByteArray("{\"version\": 7}")}) {
    SCOPED_TRACE(text.toStdString());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    f.close();
    KeptStandIn s(path);
    QString why;
    EXPECT_FALSE(s.file.load(&why));
    EXPECT_FALSE(why.isEmpty());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), text);
  }
}

// Each signed-in user gets the draw once a day and the red packet once; a request without
// a user signed in with its token gets nothing.
TEST(LocalStandIn, TheLotteryAndTheRedPacketPayOutOnceToEachUser) {
  struct Case {
    const char* to;
    qint64 points;  // credited by the draw and the packet together
    qint64 fen;     // into the wallet
  };
  for (const Case& c :
       {Case{"points", hc::standin::kLotteryCredit + hc::standin::kRedPacketCredit, 0},
        Case{"wallet", hc::standin::kLotteryCredit, hc::standin::kRedPacketFen}}) {
    SCOPED_TRACE(c.to);
    UsersStandIn s;
    const UsersStandIn::User sample = s.logIn("13800000000", "123456");
    const UsersStandIn::User newcomer = s.registerNewcomer("13900000000");
    for (const UsersStandIn::User& u : {sample, newcomer}) {
      SCOPED_TRACE(u.id.toStdString());
      const qint64 total = s.points.total(u.id);
      const qint64 balance = s.wallet.purse(u.id).balance;
      QJsonObject packet = u.body();
      packet.insert("to", c.to);
      for (int n = 0; n < 2; ++n) {
        EXPECT_EQ(s.post("/ad/lottery/draw", u.body()).json()["code"].toInt(-1), n == 0 ? 0 : 1);
        EXPECT_EQ(s.post("/ad/redpacket/open", packet).json()["code"].toInt(-1), n == 0 ? 0 : 1);
      }
      EXPECT_EQ(s.points.total(u.id) - total, c.points);
      EXPECT_EQ(s.wallet.purse(u.id).balance - balance, c.fen);
      // What the points page lists: the prize is the newest entry gained.
      EXPECT_EQ(s.points.history(u.id, 0).first()["credit"].toInteger(),
                c.fen ? hc::standin::kLotteryCredit : hc::standin::kRedPacketCredit);
    }
    for (const QJsonObject& nobody :
         {QJsonObject{}, QJsonObject{{"uid", sample.id}, {"ak", "another token"}}}) {
      EXPECT_EQ(s.post("/ad/lottery/draw", nobody).json()["code"].toInt(-1), 2);
      EXPECT_EQ(s.post("/ad/redpacket/open", nobody).json()["code"].toInt(-1), 2);
    }
  }
}

// Only the catalogue's episode pages parse as videos, each with its own id: the video
// search's results page and pages elsewhere get no video token (a push of the search
// page sent the id of a film seen before).
TEST(LocalStandIn, OnlyEpisodePagesParseAsVideos) {
  StandIn s;
  const QString client = platform::core::Settings::shared().string("keys.contentServiceId");
  const struct {
    QString page;
    std::optional<qint64> video;
  } pages[] = {
      {s.fake.baseUrl() + "/play/1002.html", 1002},
      {s.fake.baseUrl() + "/play/901.html", 901},
      {s.fake.baseUrl() + "/m/y/video?q=Nature", std::nullopt},
      {s.fake.baseUrl() + "/poster/1002.jpg", std::nullopt},
      {"http://v.example.test/play/7.html", std::nullopt},
  };
  for (const auto& p : pages) {
    SCOPED_TRACE(p.page.toStdString());
    const QJsonObject answer =
        s.ask("/Framework/tvos/index.php?_r=aggregation/Api/GetParseUrl&_s=" + client +
              "&htmlUrl=" + QString::fromLatin1(QUrl::toPercentEncoding(p.page)))
            .json();
    EXPECT_EQ(answer["htmlUrl"].toString(), p.page);
    EXPECT_EQ(answer.contains("videoToken"), p.video.has_value());
    if (p.video) {
      EXPECT_EQ(answer["zevRsId"].toInteger(), *p.video);
    }
  }
}

// The banners' pictures as a banner shows them (stretched to the screen's width and the
// banner's height, its "size" a*b, page dots of 100 × 30 centred on its foot): nothing of
// the caption ("service-1.png") lies on the dots.
TEST(LocalStandIn, TheBannersCaptionsLieClearOfThePageDots) {
  const QMap<QString, QSize> sizes = hc::fakes::AdServicesFake::samplePictureSizes();
  for (const QString& name : sizes.keys()) {
    if (name.startsWith("launch")) continue;
    const QImage picture = QImage::fromData(hc::standin::adPicturePng(name, sizes[name]));
    ASSERT_FALSE(picture.isNull());
    for (const int width : {320, 375}) {
      for (const double ratio : {2.0 / 5.0, 1.0 / 2.0}) {
        SCOPED_TRACE(QString("%1 at %2, height %3 of the width")
                         .arg(name)
                         .arg(width)
                         .arg(ratio)
                         .toStdString());
        const int height = int(width * ratio);
        const QImage shown =
            picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        int white = 0;
        for (int y = height - 30; y < height; ++y) {
          for (int x = (width - 100) / 2; x < (width + 100) / 2; ++x) {
            white += qGray(shown.pixel(x, y)) > 220 ? 1 : 0;
          }
        }
        EXPECT_EQ(white, 0);
      }
    }
  }
}

TEST(LocalStandIn, RefusesBlankBookingsAndNicknames) {
  UsersStandIn s;
  const UsersStandIn::User sample = s.logIn("13800000000", "123456");
  const QString who = "?" + sample.query();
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

  // A booking sent to each service that takes one, as its page sends it, with the fields
  // its form holds. What the service answers: the order to pay (or the success page), or
  // what is wrong with it, which the page shows.
  const auto form = [](const QString& fields) {
    QUrlQuery q(fields);
    if (!q.hasQueryItem("slot")) q.addQueryItem("slot", "明天 上午");
    return q;
  };
  struct Sent {
    int status;
    QString says;  // the answer's message, or the page's text
  };
  const struct {
    const char* what;
    std::function<Sent(const QUrlQuery&)> send;
    int taken;  // the status of a booking taken
  } services[] = {
      {"repair",
       [&](const QUrlQuery& q) {
         const StandIn::Reply r = s.sendForm("/v1/repair/book" + who, q);
         return Sent{r.status, r.json()["msg"].toString()};
       },
       200},
      {"installation",
       [&](const QUrlQuery& q) {
         const StandIn::Reply r = s.sendForm("/v1/install/book" + who, q);
         return Sent{r.status, r.json()["msg"].toString()};
       },
       200},
      {"cleaning",
       [&](const QUrlQuery& q) {
         QUrlQuery withOrder = q;
         withOrder.addQueryItem("orderId", "2001");
         const StandIn::Reply r = s.sendForm("/v1/ixi/pay" + who, withOrder);
         return Sent{r.status, QString::fromUtf8(r.body)};
       },
       302},
      {"installation service",
       [&](const QUrlQuery& q) {
         QUrlQuery get = q;
         get.addQueryItem("type", "安装");
         get.addQueryItem("uid", sample.id);
         const StandIn::Reply r =
             s.ask("/azwx_v5/order/showOrderSuccessPage.do?" + get.toString(QUrl::FullyEncoded));
         return Sent{r.status, QString::fromUtf8(r.body)};
       },
       200},
  };
  const QString fillIn = "请填写联系人、手机号码和上门地址";
  const QString badNumber = "请填写正确的手机号码（11 位数字，以 1 开头）";
  const struct {
    const char* fields;
    QString problem;  // empty when taken
  } bookings[] = {
      {"", fillIn},
      {"fname=&phone=&addr=", fillIn},
      {"fname=Li&phone=%20&addr=X", fillIn},
      {"fname=Li&phone=13800000000&addr=%20", fillIn},
      {"fname=Li&phone=12ab&addr=X", badNumber},
      {"fname=Li&phone=138&addr=X", badNumber},
      {"fname=Li&phone=1380000000a&addr=X", badNumber},
      {"fname=Li&phone=10000000000&addr=X", badNumber},
      {"fname=123456789012345678901&phone=13800000000&addr=X",
       "联系人最多 20 个字，上门地址最多 100 个字"},
      {"fname=Li&phone=13800000000&addr=X&slot=%E5%8D%88%E5%A4%9C", "请选择预约时间"},
      {"fname=Li&phone=138-0000-0000&addr=Keyuan%20Road%201", ""},
  };
  for (const auto& service : services) {
    for (const auto& b : bookings) {
      SCOPED_TRACE(std::string(service.what) + ": " + b.fields);
      const Sent sent = service.send(form(b.fields));
      if (b.problem.isEmpty()) {
        EXPECT_EQ(sent.status, service.taken) << sent.says.toStdString();
      } else {
        EXPECT_EQ(sent.status, 400);
        EXPECT_TRUE(sent.says.contains(b.problem)) << sent.says.toStdString();
      }
    }
  }
  EXPECT_TRUE(s.paid->isEmpty());
}

// A booking the installation service takes lists under the progress query of the number it
// was booked with, newest first, with a progress page of its own for that number, and in
// the order list of the user whose form sent it; never under another number or user. The
// service keeps its newest bookings only, each under a number of its own.
TEST(LocalStandIn, ABookingShowsUnderItsNumbersProgressAndItsUsersOrders) {
  UsersStandIn s;
  const UsersStandIn::User sample = s.logIn("13800000000", "123456");
  const UsersStandIn::User newcomer = s.registerNewcomer("13900000000");
  // The success page's order number.
  const auto book = [&](const QString& uid, const QString& type, const QString& phone) {
    QUrlQuery q;
    for (const auto& [k, v] : {std::pair{"uid", uid},
                               {"type", type},
                               {"fname", QString("Li")},
                               {"phone", phone},
                               {"addr", QString("Keyuan Road 1")},
                               {"slot", QString("明天 上午")}}) {
      q.addQueryItem(k, v);
    }
    const StandIn::Reply r =
        s.ask("/azwx_v5/order/showOrderSuccessPage.do?" + q.toString(QUrl::FullyEncoded));
    EXPECT_EQ(r.status, 200);
    static const QRegularExpression number(QStringLiteral("订单号 ([A-Z]{2}[0-9]+)"));
    return number.match(QString::fromUtf8(r.body)).captured(1);
  };
  const QString first = book(newcomer.id, "安装", "13900000000");
  const QString second = book(newcomer.id, "维修", "139 0000 0000");
  const QString samples = book(sample.id, "安装", "13800000000");
  ASSERT_FALSE(first.isEmpty());
  ASSERT_EQ(QSet<QString>({first, second, samples}).size(), 3);
  const QString query = "/azwx_v5/order/queryOrderPage.do?phone=";
  const QString list = "/azwx_v5/order/getOrders.do?uid=";
  const struct {
    const char* what;
    QString path;
    QStringList listed;  // in this order
    QStringList notListed;
  } cases[] = {
      {"the newcomer's number", query + "13900000000", {second, first}, {samples, "AZ20160504001"}},
      {"the sample user's number",
       query + "13800000000",
       {samples, "AZ20160504001", "WX20160428002"},
       {first, second}},
      {"a number nobody booked with", query + "13700000000", {}, {first, second, samples}},
      {"the newcomer's orders", list + newcomer.id, {second, first}, {samples, "AZ20160504001"}},
      {"the sample user's orders",
       list + sample.id,
       {samples, "AZ20160504001", "WX20160428002"},
       {first, second}},
      {"orders of nobody named", list, {}, {first, second, samples}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString body = QString::fromUtf8(s.ask(c.path).body);
    qsizetype at = -1;
    for (const QString& number : c.listed) {
      const qsizetype next = body.indexOf(number);
      EXPECT_GT(next, at) << number.toStdString() << " in " << body.toStdString();
      at = next;
    }
    for (const QString& number : c.notListed)
      EXPECT_FALSE(body.contains(number)) << number.toStdString();
  }
  // The order list's record as the app reads it: accepted, the visit, the contact.
  const QJsonObject newest = s.ask(list + newcomer.id).json()["data"].toArray().first().toObject();
  EXPECT_EQ(newest["orderResult"].toString(), second);
  EXPECT_EQ(newest["orderStatus"].toInt(-1), 0);
  EXPECT_EQ(newest["customerPhone"].toString(), "13900000000");
  EXPECT_EQ(newest["appointment"].toString(),
            QDateTime::fromMSecsSinceEpoch(platform::core::clock().nowMs(),
                                           platform::core::clock().timeZone())
                    .date()
                    .addDays(1)
                    .toString("yyyy-MM-dd") +
                " 09:00:00");
  // Its progress page, asked with its number only.
  const QString status = "/azwx_v5/order/queryOrderStatusPage.do?orderid=" + first + "&phone=";
  const StandIn::Reply own = s.ask(status + "13900000000");
  EXPECT_EQ(own.status, 200);
  EXPECT_TRUE(own.body.contains("已受理"));
  EXPECT_TRUE(own.body.contains("Keyuan Road 1"));
  EXPECT_EQ(s.ask(status + "13800000000").status, 404);

  // As many bookings again as the service keeps: the oldest go, the numbers stay unique.
  QStringList numbers{first, second, samples};
  for (qsizetype i = 0; i < hc::standin::UserRecords::kKeptInstallOrders; ++i) {
    numbers << book(newcomer.id, "安装", "13900000000");
  }
  EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()).size(), numbers.size());
  const QJsonArray kept = s.ask(list + newcomer.id).json()["data"].toArray();
  ASSERT_EQ(kept.size(), hc::standin::UserRecords::kKeptInstallOrders);
  EXPECT_EQ(kept.first()["orderResult"].toString(), numbers.last());
  EXPECT_EQ(kept.last()["orderResult"].toString(), numbers[3]);
  EXPECT_FALSE(s.ask(query + "13900000000").body.contains(second.toUtf8()));
}

// What a page needs to pay outlives a restart of the stand-in: a page shown before it pays
// after it, whether it sends its booking then (the user is the one its own address names)
// or sends nothing (an order's detail pays as the user it was shown to).
TEST(LocalStandIn, APageShownBeforeARestartPaysAfterIt) {
  const QString path = hc::test::home() + "/standin-state.json";
  const struct {
    const char* what;
    const char* page;
    bool newcomer;
    const char* sent;   // sent by the page after the restart; none when null
    const char* order;  // the newcomer's carries its user id
  } cases[] = {
      {"the repair page", "/v1/repair/visit?", false, "/v1/repair/book?", "N3001"},
      {"a newcomer's installation page", "/v1/install/visit?", true, "/v1/install/book?", "N4001"},
      {"the cleaning page", "/v1/ixi/visit?", false, "/v1/ixi/pay?", "C2001"},
      {"an order's detail", "/v1/orderinfo/detail-view?orderid=M1006&order_type=6&", false, nullptr,
       "NM1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(path);
    QString why;
    UsersStandIn::User user;
    {
      KeptStandIn before(path);
      ASSERT_TRUE(before.file.load(&why)) << why.toStdString();
      user = c.newcomer ? before.registerNewcomer("13900000000")
                        : before.logIn("13800000000", "123456");
      ASSERT_EQ(before.ask(c.page + user.query()).status, 200);
      ASSERT_TRUE(before.file.save(&why)) << why.toStdString();
    }
    KeptStandIn after(path);
    ASSERT_TRUE(after.file.load(&why)) << why.toStdString();
    const QString order = c.newcomer ? QString(c.order) + "-" + user.id : QString(c.order);
    if (c.sent) {
      QUrlQuery form("fname=Li&phone=13800000000&addr=X&orderId=2001");
      form.addQueryItem("slot", "明天 上午");
      const int status = after.sendForm(c.sent + user.query(), form).status;
      EXPECT_TRUE(status == 200 || status == 302) << status;
    }
    EXPECT_EQ(after.payFor(order), "SUCCESS");
  }
}
