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
#include <memory>

#include "WebServicesFake.h"

namespace hc::fakes {
class AccountServicesFake;
class AddressServicesFake;
class PointsServicesFake;
class WalletServicesFake;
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

// The red dots by user (over the answer table's, which answers every user alike): the
// community's news for everyone, the orders' news only for the user with orders.
void serveRedDots(hc::fakes::WebServicesFake& fake);

// What the user's services ask the accounts: points and address-book requests with a
// token a later login replaced are refused as logged in elsewhere (403001), an address
// book answers only its user's own token, and the sign-in ranking names each user by its
// nickname.
void linkToAccounts(const hc::fakes::AccountServicesFake& accounts,
                    hc::fakes::PointsServicesFake& points,
                    hc::fakes::AddressServicesFake& addresses);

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
// list, the after-sales pages, the sample user's orders (other users have none) and the
// voice answers on `fake`. The booking pages, the order details and the order list show
// the orders in `paid` paid.
void serve(hc::fakes::WebServicesFake& fake, const PaidOrders& paid);

}  // namespace hc::standin
