#pragma once
// The activity pages' and the invite page's servers on a WebServicesFake, for the tests
// and the local stand-in:
//
// - "/hotactivity/get": code 0 with hotActivities() (four activities: "750*300" active,
//   "" active, "750*300" ended, and one without "size" and "status").
// - "/hot/picture/<n>.png": a 750 × 300 picture of its own colour (pictureColour(n)), with
//   a white band across its middle.
// - "/hot/page/<n>.html": an activity's page, title "活动 <n>", with a button (kClaimText)
//   that asks the app's script bridge for the prize-address form of the activity's order
//   (action 7, "orderId" claimOrder(n)); the page shows kClaimedText when the form
//   reports its success.
// - "/zoduzavoradmin/activityschedule/hardwareactivity.php": the hardware activity page,
//   title "硬件活动", opening with a header in kHardwareHeader.
// - serveInvitations: "/v1/user/invitation-code/friends-query" by the asked "page":
//   page 0 eleven friends, page 1 three more ("page" 1), later pages none; 14 friends
//   of a target of 10, the prize at "/mall/goods?id=1"; avatars under "/invite/avatar/".
//   Given an inviter, only that user (the query's "uid") has these friends: any other
//   user has invited none ("friends_cnt" 0, no friends).
// Nothing else is checked; the answers are static.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include "WebServicesFake.h"

namespace hc::fakes {

struct ActivityServicesFake {
  static constexpr const char* kHotPath = "/hotactivity/get";
  static constexpr const char* kHardwarePath =
      "/zoduzavoradmin/activityschedule/hardwareactivity.php";
  static constexpr const char* kFriendsPath = "/v1/user/invitation-code/friends-query";
  static constexpr const char* kHardwareHeader = "#1e88e5";
  static constexpr const char* kClaimText = "领取奖品";
  static constexpr const char* kClaimedText = "收货地址已提交，奖品将尽快寄出";
  static QString claimOrder(int n);

  // The list, with pictures and pages under `base`.
  static QJsonArray hotActivities(const QString& base);
  struct Rgb {
    int r, g, b;
    QString name() const;  // "#rrggbb"
  };
  static Rgb pictureColour(int n);
  // A PNG of `width` × `height` in `colour` with a white band across the middle.
  static QByteArray png(int width, int height, Rgb colour);
  // One page of friends as the passport server lays it out (none for a user who invited
  // nobody).
  static QJsonObject friendsAnswer(const QString& base, int page, bool invited = true);

  static void serve(WebServicesFake& fake);
  static void serveInvitations(WebServicesFake& fake, const QString& inviter = QString());
};

}  // namespace hc::fakes
