#pragma once
// The outside vendor's points mall, as far as the app's mall pages speak with it, on a
// WebServicesFake: pages that use the vendor's page protocol (command links, the login
// link, an auto-login address, the share element), and the points rules page, for the
// tests and the local stand-in.
//
// - "/v1/integralmall/login" (the points service's login address) and "/mall/home": the
//   home page, title "积分商城", a share element of four pieces, links "goods" (a
//   "dbnewopen" command for "/mall/goods?id=1"), "login" ("objc://duiba/login") and
//   "autologin" ("/mall/autoLogin/autologin?uid=1"). The login address with "redirect"
//   answers a redirect to that page's path and query on this server instead.
// - "/mall/goods": a goods page without a share element, title "商品详情", the goods of
//   its "id" ("goodsName"), links "back", "backRefresh", "backRoot", "backRootRefresh"
//   (those commands for "/mall/home") and "more" (a "dbnewopen" command for
//   "/mall/goods?id=2").
// - "/mall/share3": a page whose share element has three pieces.
// - "/mall/autoLogin/autologin": the page an auto-login lands on, with a link "home" to
//   the mall's home.
// - "/": the placeholder page the mall's login alert loads.
// - "/appconf/credit/rule.html": the points rules of the product's web site.
// Every page opens with a coloured header (kHomeHeader, kGoodsHeader, kOtherHeader) for
// tests that wait for it to be painted. Nothing is checked; the pages are static.

#include <QString>

#include "WebServicesFake.h"

namespace hc::fakes {

struct PointsMallFake {
  static constexpr const char* kLoginPath = "/v1/integralmall/login";
  static constexpr const char* kShareContent = "/mall/home|/mall/thumb.png|积分商城|好礼等你来换";
  // The headers' colours, "#rrggbb".
  static constexpr const char* kHomeHeader = "#f5b81c";
  static constexpr const char* kGoodsHeader = "#1e88e5";
  static constexpr const char* kOtherHeader = "#27ae60";

  // Routes the mall's pages of `fake` here.
  static void serve(WebServicesFake& fake);
};

}  // namespace hc::fakes
