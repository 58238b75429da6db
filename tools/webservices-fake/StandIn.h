#pragma once
// What the local stand-in serves beyond the test fakes' endpoints, so that a local run
// shows what a user expects: the voice service's answers to a small table of phrases,
// the video catalogue with our own generated posters and episode pages, and the
// TV-assistant home's list, and sample after-sales pages (the booking pages, the
// installation order pages, a cleaning order's detail).

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

#include "WebServicesFake.h"

namespace hc::fakes {
class AccountServicesFake;
class AddressServicesFake;
class PointsServicesFake;
class WalletServicesFake;
class WeChatPayFake;
}  // namespace hc::fakes

namespace hc::standin {

// The voice service's answer to a request's "phonekeyword" object: for a phrase of the
// table (Chinese or English, case, spaces and punctuation ignored) the reply the
// service lays out ("header", "model" the appliance type, "brand" (any), "feature" the
// key, "value" and "times"); for anything else a "#show" answer that says so.
QJsonObject voiceAnswer(const QJsonObject& phoneKeyword);

// A poster picture (PNG, 300 × 420) drawn for `name`: a colour of its own, a frame and
// the name. The same name gives the same picture.
QByteArray posterPng(const QString& name);

// A square picture (PNG, 240 × 240) of a shop front in a colour of `name`'s own, with
// the name under it.
QByteArray storePicturePng(const QString& name);

// The stores around the sample place (22.53 N, 113.93 E) and their messages: the
// nearby-store list (six a page: ten stores, distances from 0 m to 12 km, every fourth
// without an avatar), the nearby-message list (by "page_index" and "page_size": twelve
// messages with up to nine pictures, some with links to "/store/offer/<n>.html", some
// without a "thumbnail" list), each store's record ("/v1/shopinfo/detail" by
// "shop_code": the lists' name and street, a number, a position at its distance and
// pictures of its own under "/store/front/"; "local", the followed store, with the
// local chat server's "store1"), the avatars under "/store/avatar/", the pictures
// under "/store/picture/" and the offer pages.
void serveStores(hc::fakes::WebServicesFake& fake);

// A small PDF manual (A4, two pages) titled `title`.
QByteArray manualPdf(const QString& title);
// A manual as a hostile server might send it, a small file: an ordinary first page,
// then "shapes" a page of 1,000,000 filled rectangles, "more-shapes" 5,000,000,
// "blanks" a page whose stream inflates to 2 GiB of blanks, "slow" a page that takes
// minutes to draw, then an ordinary last page. Empty for any other kind.
QByteArray stressManualPdf(const QString& kind);
// Product manuals: "/manual/<name>.pdf" a PDF of that name, "/manual/<name>.html" a
// page of it (a warranty card's electronic manual), "/manual/stress/<kind>.pdf" a
// hostile one (for trying the preview's limits).
void serveManuals(hc::fakes::WebServicesFake& fake);

// The community: the article list ("/NewZoduzAvor/Public/Open/" with service
// "Open.getArticleInfoApi", 26 articles, 20 a page, by "aid" and "action"), the
// articles' pictures ("/community/picture/<n>.png") and pages ("/community/article/
// <n>.html", whose scripts keep the like, read and share counts and report them through
// "iOS4AA…" addresses), and the appliance circle's pages under "/activity/vizovurevev/"
// (home, article, topic and collection pages, asking for the user's data and sharing
// through "tessaly4AA…" addresses; the home page opens the article list).
void serveCommunity(hc::fakes::WebServicesFake& fake);
// A picture of the ad list's samples (a launch ad or a banner) of `size` pixels: a title
// and the file's name (a banner's under its title, above the lowest quarter, where the
// banner shows its page dots).
QByteArray adPicturePng(const QString& name, QSize size);
// The ad list (AdServicesFake::sampleReply) with its pictures and pages under "/ad/".
void serveAds(hc::fakes::WebServicesFake& fake);

// The accessory shops' pages: "/shop/<official|tmall|jd>/emitter" (the offers of
// "/appconf/purchase/irmall.js") and "/buy" (the emitter's buy address of
// "/appconf/purchase/apple.js").
void serveAccessoryShops(hc::fakes::WebServicesFake& fake);

// The order numbers ("out_trade_no") of the orders paid in this run.
using PaidOrders = std::shared_ptr<QSet<QString>>;

// What a local run opens beyond the tests' fakes: the service terms
// ("/service_agreement.html"), the video search site's results ("/m/y/video?q=…", links to
// the episode pages) and the code database's update log ("/historylog", three entries).
void serveLocalRunPages(hc::fakes::WebServicesFake& fake);
// The ad list's offers for a local run: the sample reply with its web dialog on now
// (the lottery page "/ad/lottery.html", so the main screen shows the lottery overlay) and
// a red packet (its page "/ad/redpacket.html", a choice list first under its title), both
// pages served.
void serveOffers(hc::fakes::WebServicesFake& fake);

// What the user's services ask the accounts: the points, the address book and the wallet
// answer only the user whose current token the request carries (its "uid" and "ak"; the
// address book's "user_id" and "access_token"), and refuse any other request as the
// accounts do (403001 for a token a later login replaced, 403002 for any other), reading
// and writing nothing; the sign-in ranking names each user by its nickname.
void linkToAccounts(const hc::fakes::AccountServicesFake& accounts,
                    hc::fakes::PointsServicesFake& points,
                    hc::fakes::AddressServicesFake& addresses,
                    hc::fakes::WalletServicesFake& wallet);

// What the stand-in keeps of each user beyond the test fakes (the --state file carries
// it): the stores each follows, the orders each rated, the bookings each paid, the
// installation service's bookings, and the user the last payment page was shown to (so a
// page shown before a restart of the stand-in still pays after it).
struct UserRecords {
  // By user id: {"shop_code", "follow_time"}, oldest first.
  QHash<QString, QList<QJsonObject>> follows;
  // By user id: the serial numbers of the orders rated.
  QHash<QString, QSet<QString>> rated;
  // By user id: the paid bookings as the order centre lists them, newest first.
  QHash<QString, QList<QJsonObject>> bookings;
  // The installation and repair bookings of the installation service's form, newest first,
  // as its order list lays them out, with the "uid" the form named: the newest
  // kKeptInstallOrders only (the form names any user, unsigned).
  static constexpr qsizetype kKeptInstallOrders = 200;
  QList<QJsonObject> installOrders;
  // How many bookings the installation service took: the serial of its newest number.
  qint64 installBooked = 0;
  // The user a booking or order page with a pay key was last shown to, or who last sent a
  // booking from one: the one the pay service takes a payment from (the unified order
  // names no user).
  QString payer;
  // The sample user follows the local store ("local").
  void seedSampleUser();
  QJsonObject state() const;
  // Takes back what `state` holds; what it does not name is left as it is.
  void restore(const QJsonObject& state);
};
using KeptRecords = std::shared_ptr<UserRecords>;

// Each user's own pages and lists, answered only to the user whose current token the
// request carries (its "uid" and "ak"; the cleaning order's detail "uid" and
// "accesstoken"), a request without one refused as the accounts refuse it (a list
// {"code": 403001 or 403002}, a page 403 "请先登录"):
// - the repair, installation and cleaning booking pages ("/v1/repair/visit",
//   "/v1/install/visit", "/v1/ixi/visit") and the detail pages that pay an order
//   ("/app/order/detail/<id>" only of the user's own cleaning order,
//   "/v1/orderinfo/detail-view"), each paying the user's own order (the sample user's the
//   sample numbers N3001, N4001, C2001, NM1; another user's carry its user id, N3001-1000);
//   a booking is sent to the service before it is paid ("/v1/repair/book",
//   "/v1/install/book", the cleaning page's form to "/v1/ixi/pay"), and the pages and the
//   service alike take one only with a contact, a mobile number (eleven digits from 1) and
//   an address (the service answers what is wrong, which the page shows);
// - the order centre's orders ("/v1/orderinfo/list": the sample orders for the sample
//   user, and every user's paid bookings, newest first), the orders to rate
//   ("/cgi-bin/ahorderinfo/list.cgi", the sample user's; one rated through
//   "/cgi-bin/ahorderinfo/evaluation.cgi" lists as rated from then on, a rating of another
//   order is refused with 404), the invited friends (the sample user's), the followed
//   stores ("/v1/shop-follow/list", "isfollow", "follow" with "action" follow or cancel, of
//   the stores "/v1/shopinfo/detail" knows; the sample user starts with "local" when
//   seeded, any other user with none) and the red dots (the orders' news for the sample
//   user; a request of no signed-in user gets the community's news only).
// And the installation service, whose requests name the user by its id alone: its booking
// form, which books with the same checks, the progress query by mobile number and the
// order list by user id, both listing the bookings made (UserRecords::installOrders) with
// the sample user's sample orders.
void serveUsers(hc::fakes::WebServicesFake& fake, const hc::fakes::AccountServicesFake& accounts,
                const PaidOrders& paid, const KeptRecords& records);

// The pay service's side of the users' orders: a unified order is taken only for an order
// of the user the last payment page was shown to (UserRecords::payer), and not for one
// paid already; an order taken counts as paid (`said` hears "paid <number>") and a paid
// booking joins that user's order-centre orders.
void linkPayments(hc::fakes::WeChatPayFake& pay, const PaidOrders& paid,
                  const KeptRecords& records, std::function<void(const QString& line)> said);

// What the offers' pages hand out to each user: the lottery's draw once a day (POST
// "/ad/lottery/draw" {"uid", "ak"}: kLotteryCredit points into the user's points,
// {"code": 0, "credit"}) and the red packet once (POST "/ad/redpacket/open" {"to":
// "wallet" | "points", "uid", "ak"}: kRedPacketFen into the user's wallet, or
// kRedPacketCredit points, {"code": 0, "to", "credit"}); a second draw the same day or a
// second opening answers {"code": 1}. The pages take the user from the app's script bridge
// ("getUserInfo"); a user `accounts` does not know signed in with that token gets
// {"code": 2} and nothing. Who drew on which day and who opened the packet is kept in
// `prizes` (the --state file carries it).
inline constexpr qint64 kLotteryCredit = 50;
inline constexpr qint64 kRedPacketFen = 188;
inline constexpr qint64 kRedPacketCredit = 188;
struct OfferPrizes {
  QHash<QString, QDate> drawnOn;  // by user id: the day of the last draw
  QSet<QString> opened;           // the users who opened the red packet
  QJsonObject state() const;
  void restore(const QJsonObject& state);
};
using KeptPrizes = std::shared_ptr<OfferPrizes>;
void serveOfferPrizes(hc::fakes::WebServicesFake& fake,
                      const hc::fakes::AccountServicesFake& accounts,
                      hc::fakes::PointsServicesFake& points, hc::fakes::WalletServicesFake& wallet,
                      const KeptPrizes& prizes);

// The film the catalogue's episode pages play ("/film.webm"): a short WebM the browser
// engine plays itself. Without one (serveFilm not called) the pages show the player with
// its poster only.
void serveFilm(hc::fakes::WebServicesFake& fake, const QByteArray& webm);

// Serves the catalogue (posters under "/poster/", episode pages under "/play/"; only
// the episode pages parse as videos, each with its own id), the TV-assistant home's
// list, a paid cleaning order's detail (which names no user), the cleaning order list,
// whose requests carry a user id and no token of the user's (the sample user's order,
// other users have none), and the voice answers on `fake`; the pages and the list show
// the orders in `paid` paid.
void serve(hc::fakes::WebServicesFake& fake, const PaidOrders& paid);

}  // namespace hc::standin
