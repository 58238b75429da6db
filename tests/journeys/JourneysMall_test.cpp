// The mall's screens as a user reaches them: the goods lists from the service tab, the
// accessory shops from the emitter prompt, a store's detail with its map and the
// full-screen route, the region picker of the address editor, and the prize-address
// form an activity page asks for (Journey.h).

#include <gtest/gtest.h>

#include <QJsonArray>
#include <cstdlib>
#include <stdexcept>

#include "Journey.h"

using journeys::Journey;
using enum journeys::Tab;

namespace {

// The start and end marks of a route: pins of 25 × 34 points.
const QSize kPinSize(25, 34);

QJsonArray alerts(Journey& j) { return j.state().value("alerts").toArray(); }

// A tap beside the service tab's first-use alert about the city closes it.
void closeCityAlert(Journey& j) {
  if (!j.waitUntil([&] { return !alerts(j).isEmpty(); }, 3000)) return;
  const QRect w = j.window();
  j.tapAt(QPoint(w.left() + 20, w.top() + w.height() / 5));
  ASSERT_TRUE(j.waitUntil([&] { return alerts(j).isEmpty(); })) << "the city alert stays";
}

// The service tab as the stand-in lays it out: its layout reaches the app on the first
// start and shows from the next. A first-use alert about the city goes with a tap beside
// it.
void serviceTabOfTheStandIn(Journey& j) {
  j.launch();
  openTab(j, kServiceTab);
  j.expectPage("HMServiceVC", "service tab");
  ASSERT_TRUE(j.waitUntil([&] { return !j.webRequests().filter("/servicepage/get").isEmpty(); }));
  j.relaunch();
  openTab(j, kServiceTab);
  j.expectPage("HMServiceVC", "service tab after a restart");
  closeCityAlert(j);
}

// Scrolls the service tab with the wheel until `entry` can be clicked.
void reachEntry(Journey& j, const QString& entry) {
  const QRect table = j.waitFor("serviceTable");
  for (int turn = 0; turn < 6 && !j.find(entry).value("hit").toBool(); ++turn) {
    j.wheel(table.center(), 4);
  }
  j.waitFor(entry);
}

// Types into the field after a click on it.
void fill(Journey& j, const QString& field, const QString& text) {
  j.tap(field);
  ASSERT_TRUE(j.waitUntil([&] { return j.state().value("focus").toString() == field; }, 5000))
      << "a click does not give " << field.toStdString() << " the keys";
  j.type(text);
}

// The app started, and the mine tab's delivery addresses open on the stand-in's book.
void openAddressBook(Journey& j) {
  j.launch();
  openTab(j, kMineTab);
  j.expectPage("HMMoreVC", "mine tab");
  j.tap("mineRow0_2");
  j.expectPage("HMAddressManagerVC", "addresses");
}

// The region row shows `region`; then the street detail typed, the address saved, and
// the book shows the new entry of `name` with its `line`.
void saveNewAddress(Journey& j, const QString& region, const QString& detail, const QString& name,
                    const QString& line) {
  ASSERT_TRUE(j.waitUntil([&] {
    return j.find("addressRegionLabel").value("text").toString() == region;
  })) << j.find("addressRegionLabel").value("text").toString().toStdString();
  ASSERT_NO_FATAL_FAILURE(fill(j, "addressDetailField", detail));
  j.shot("address filled in");
  j.tap("addressSave");
  j.expectPage("HMAddressManagerVC", "saved");
  j.waitFor(name);
  j.waitFor(line);
  j.shot("the new address in the book");
}

// Chooses a region in the four-wheel picker the row opens: the city wheel turned one
// row on (the first province's second city), then Done; the row shows the choice and
// the street row the county (it has no towns).
void pickRegion(Journey& j, const QString& row, const QString& label, const QString& street) {
  j.tap(row);
  const QRect sheet = j.waitFor("regionPicker");
  j.waitFor("广东省");
  j.shot("region picker");
  // The wheels stand under the sheet's 44-point bar; the chosen row in their middle.
  const int x = sheet.left() + sheet.width() / 3;
  const int middle = sheet.top() + 44 + (sheet.height() - 44) / 2;
  j.drag(QPoint(x, middle + 40), QPoint(x, middle + 5), 8);
  j.waitFor("天河区");
  j.shot("another city");
  j.tap("Done");
  j.waitGone("regionPicker");
  ASSERT_TRUE(j.waitUntil([&] {
    return j.find(label).value("text").toString() == QStringLiteral("广东省 广州市 天河区");
  })) << j.find(label).value("text").toString().toStdString();
  EXPECT_EQ(j.find(street).value("text").toString(), QStringLiteral("天河区"));
}

}  // namespace

// The mall from the stand-in's service tab entry: the hot goods, the TV category, its
// second page pulled up at the list's end, a goods page and back.
TEST(Journeys, MallGoodsListsAndAGoodsPage) {
  Journey j("mall");
  ASSERT_NO_FATAL_FAILURE(serviceTabOfTheStandIn(j));
  reachEntry(j, "家电商城");
  j.shot("the mall's entry");
  j.tap("家电商城");
  j.expectPage("HMMallVC", "mall");
  j.waitFor("热销爆款 1");
  j.shot("hot goods");
  tapShown(j, {"电视", "TV"});
  const QRect first = j.waitFor("智能电视 1");
  j.shot("TV sets");
  // The wheel runs to the list's end; a pull past it asks for the next page.
  const int x = first.center().x();
  j.wheel(QPoint(x, first.center().y()), 12);
  j.waitFor("智能电视 6");
  const QRect w = j.window();
  j.drag(QPoint(x, w.bottom() - 120), QPoint(x, w.top() + 250));
  j.waitFor("智能电视 7");
  j.shot("TV sets, second page");
  j.tap("智能电视 7");
  j.expectPage("HMWebAdVC", "goods page");
  ASSERT_TRUE(
      j.waitUntil([&] { return !j.webRequests().filter("GET /mall/goods/107").isEmpty(); }));
  j.waitFor("智能电视 7");  // the page's title in the bar
  j.waitGone("webProgressLine");
  j.shot("goods page loaded");
  j.tap("nav_left_return");
  j.expectPage("HMMallVC", "back at the mall");
  j.waitFor("智能电视 7");
  j.tap("nav_left_return");
  j.expectPage("HMServiceVC", "back at the service tab");
}

// Without the emitter in the jack the remote tab offers it: the bar opens the prompt,
// whose buy key opens the accessory shops of the stand-in; back returns to the remote.
TEST(Journeys, AccessoryShopsFromTheEmitterPrompt) {
  Journey::Options o;
  o.settings = QJsonObject{{"audio", QJsonObject{{"headsetPresent", false}}}};
  Journey j("accessory_shops", o);
  j.launch();
  openTab(j, kRemoteTab);
  j.expectPage("HMRemoteVC", "remote tab");
  j.tap("promptBar");
  j.waitFor("promptBuy");
  j.shot("emitter prompt");
  j.tap("promptBuy");
  j.expectPage("HMBuyAccessoryVC", "accessory shops");
  ASSERT_TRUE(j.waitUntil(
      [&] { return !j.webRequests().filter("/appconf/purchase/irmall.js").isEmpty(); }));
  for (const char* shop : {"官方商城", "天猫旗舰店", "京东自营"}) j.waitFor(shop);
  j.waitGone("toastActivity");
  j.shot("the shops");
  j.tap("nav_left_return");
  j.expectPage("HMRemoteVC", "back at the remote tab");
  EXPECT_FALSE(j.find("promptView").value("found").toBool()) << "the prompt came back";
}

// A store's detail from the nearby stores: its own name, number and pictures, its map
// with the walking route from the phone; a tap on the map opens the full-screen route,
// whose start and end marks show below the bar (back at the detail three times: its
// banner shows its pictures once); back twice, and another store shows its own record.
TEST(Journeys, StoreDetailWithItsMapAndTheFullRoute) {
  // The phone stands at the start of the route table's walk to the sample store.
  Journey::Options o;
  o.settings =
      QJsonObject{{"location", QJsonObject{{"latitude", 22.5405}, {"longitude", 113.9255}}}};
  Journey j("store_detail", o);
  j.launch();
  openTab(j, kServiceTab);
  j.expectPage("HMServiceVC", "service tab");
  ASSERT_NO_FATAL_FAILURE(closeCityAlert(j));
  for (int turn = 0; turn < 4 && !j.find("门店消息").value("hit").toBool(); ++turn) {
    j.wheel(j.window().center(), 4);
  }
  j.tap("门店消息");
  j.expectPage("HMStoreVC", "stores");
  // Row 0 of the stores table: 34 points down its 549-point height.
  j.tapIn("storeTable", 0.5, 34.0 / 549.0);
  j.expectPage("HMStoreNearVC", "nearby stores");

  const struct {
    const char* store;
    const char* number;
  } stores[] = {{"家伴体验店（科技园店）", "0755-8600 1001"},
                {"家伴专卖店（海岸城店）", "0755-8600 1002"}};
  for (const auto& [store, number] : stores) {
    SCOPED_TRACE(store);
    j.tap(store);
    j.expectPage("HMStoreDetailVC", QStringLiteral("%1 detail").arg(store));
    ASSERT_TRUE(j.waitUntil([&] { return j.find("storeName").value("text") == store; }))
        << j.find("storeName").value("text").toString().toStdString();
    EXPECT_EQ(j.find("storeTelephone").value("text").toString(), number);
    j.waitFor("storeBannerPicture");
    // The route's end marks whole on the detail's map (what a mark shows is cut to it).
    const QRect detailMap = j.waitFor("storeDetailMap");
    for (const char* mark : {"start_node", "end_node"}) {
      EXPECT_EQ(j.waitFor(mark).size(), kPinSize) << mark << " cut by the map's edge";
    }
    j.shot(QStringLiteral("%1 with its route").arg(store));
    if (QString(store) == stores[0].store) {
      // The banner's pictures as the detail first shows them.
      const auto bannerPictures = [&j] {
        int n = 0;
        for (const QJsonValue& v : j.names()) n += v["name"] == "storeBannerPicture";
        return n;
      };
      const int pictures = bannerPictures();
      // A blank point of the map opens the full-screen route once the double-tap
      // window has passed; back at the detail (three times), which asks for its record
      // again: its pictures take the place of the banner's, none is laid over them.
      for (int back = 1; back <= 3; ++back) {
        SCOPED_TRACE(back);
        j.tapAt(QPoint(detailMap.right() - 15, detailMap.bottom() - 15));
        j.expectPage("HMStoreMapVC", "full-screen route");
        // Whole, where a click reaches them: on the map and below its translucent bar
        // (64 points from the window's top).
        const QRect routeMap = j.waitFor("storeRouteMap");
        for (const char* mark : {"start_node", "end_node"}) {
          const QRect r = j.waitFor(mark);
          EXPECT_GE(r.top(), j.window().top() + 64) << mark << " under the bar";
          EXPECT_TRUE(routeMap.contains(r)) << mark << " off the map";
          EXPECT_EQ(r.size(), kPinSize) << mark << " cut by the map's edge";
        }
        if (back == 1) j.shot("the route below the bar");
        j.tap("navBack");
        j.expectPage("HMStoreDetailVC", "back at the detail");
        j.waitFor("end_node");
        j.waitFor("storeBannerPicture");
      }
      EXPECT_EQ(bannerPictures(), pictures);
    }
    j.tap("navBack");
    j.expectPage("HMStoreNearVC", "back at the nearby stores");
  }
}

// Mine tab → delivery addresses → add: the name, the region from the picker's wheels
// (the street follows), the detail; saved, the address is in the book. The picker opened
// again: a tap on another province turns the province wheel to it (the wheels after it
// follow), and Done takes what the wheels show. On both screen sizes.
TEST(Journeys, AddressEditorRegionPicker) {
  for (const QString profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile.toStdString());
    Journey::Options o;
    o.profile = profile;
    Journey j(profile == "375x667" ? "address_editor" : "address_editor_" + profile, o);
    openAddressBook(j);
    j.waitFor("张三");
    j.tap("btnAddNew");
    j.expectPage("HMAddressEditVC", "new address");
    ASSERT_NO_FATAL_FAILURE(fill(j, "addressNameField", "Wang Wu"));
    ASSERT_NO_FATAL_FAILURE(
        pickRegion(j, "addressRowRegion", "addressRegionLabel", "addressTownLabel"));
    // Again, and a tap on the row below the province in the band.
    j.tap("addressRowRegion");
    const QRect sheet = j.waitFor("regionPicker");
    const int middle = sheet.top() + 44 + (sheet.height() - 44) / 2;
    EXPECT_LE(std::abs(j.waitFor("广东省").center().y() - middle), 2) << "the remembered province";
    j.tap("北京市");
    j.waitFor("朝阳区");
    // The province wheel stands on the tapped province: the one it left is a row above.
    EXPECT_LE(std::abs(j.waitFor("北京市").center().y() - middle), 2);
    EXPECT_LT(j.waitFor("广东省").center().y(), middle - 20)
        << "the province wheel still shows the province it left";
    j.shot("another province tapped");
    j.tap("Done");
    j.waitGone("regionPicker");
    ASSERT_NO_FATAL_FAILURE(saveNewAddress(j, QStringLiteral("北京市 北京市 朝阳区"), "Keji Road 1",
                                           "Wang Wu", "北京市北京市朝阳区朝阳区Keji Road 1"));
  }
}

// 海南省's one city, 三沙市, has no counties: chosen in the picker, it stands in for its
// county and street (the region row names it once), the address saves, and the book
// shows it.
TEST(Journeys, AddressInACityWithoutCounties) {
  Journey j("address_city_without_counties");
  openAddressBook(j);
  j.waitFor("张三");
  j.tap("btnAddNew");
  j.expectPage("HMAddressEditVC", "new address");
  ASSERT_NO_FATAL_FAILURE(fill(j, "addressNameField", "Zhao Liu"));
  j.tap("addressRowRegion");
  j.waitFor("regionPicker");
  j.waitFor("广东省");
  j.tap("海南省");
  j.waitFor("三沙市");
  j.shot("the city in the later columns");
  j.tap("Done");
  j.waitGone("regionPicker");
  // The city stands in for the street too.
  EXPECT_TRUE(j.waitUntil([&] {
    return j.find("addressTownLabel").value("text").toString() == QStringLiteral("三沙市");
  })) << j.find("addressTownLabel").value("text").toString().toStdString();
  ASSERT_NO_FATAL_FAILURE(saveNewAddress(j, QStringLiteral("海南省 三沙市"), "Yongxing Road 1",
                                         "Zhao Liu",
                                         QStringLiteral("海南省三沙市Yongxing Road 1")));
}

// The stand-in's sample book holds 李四 without a street: opened from the list, the
// address is deleted (the delete row, then the alert's 删除), the list comes back
// without it. On both screen sizes.
TEST(Journeys, AddressWithoutAStreetIsDeleted) {
  for (const QString profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile.toStdString());
    Journey::Options o;
    o.profile = profile;
    Journey j("address_delete_" + profile, o);
    openAddressBook(j);
    j.waitFor("李四");
    j.tap("李四");
    j.expectPage("HMAddressEditVC", "the address without a street");
    j.tap("addressRowDelete");
    j.waitFor("确定要删除这个地址?");
    j.shot("asked to delete");
    j.tap("删除");
    j.expectPage("HMAddressManagerVC", "deleted");
    j.waitGone("李四");
    j.waitFor("张三");
    EXPECT_FALSE(j.webRequests().filter("POST /v1/sync").isEmpty());
    j.shot("the book without it");
  }
}

// An activity page of the stand-in's hot activities asks for the prize-address form
// through the script bridge; filled in with a region from the picker and sent, the form
// closes and the page says the address arrived.
TEST(Journeys, PrizeAddressFromAnActivityPage) {
  Journey j("prize_address");
  ASSERT_NO_FATAL_FAILURE(serviceTabOfTheStandIn(j));
  reachEntry(j, "热门活动");
  j.tap("热门活动");
  j.expectPage("HMHotVC", "hot activities");
  j.tap("春季焕新节");
  j.expectPage("HMWebAdVC", "activity page");
  ASSERT_TRUE(
      j.waitUntil([&] { return !j.webRequests().filter("GET /hot/page/1.html").isEmpty(); }));
  j.waitFor("活动 1");  // the page's title in the bar
  j.waitGone("webProgressLine");
  j.shot("activity page loaded");
  // The web view fills the window; the page starts under the 64-point bar. Its claim key
  // spans the page 187 to 243 points below its top, and its answer shows below that.
  const QRect view = j.waitFor("webView");
  const int pageTop = view.top() + 64;
  const QRect answer(view.left(), pageTop + 250, view.width(), 40);
  const QImage before = j.grab(answer);
  j.tapAt(QPoint(view.center().x(), pageTop + 215));
  j.expectPage("HMActivityAddressVC", "prize address form");
  EXPECT_FALSE(j.find("tabBar").value("hit").toBool()) << "the tab bar shows under the form";
  ASSERT_NO_FATAL_FAILURE(fill(j, "activityNameField", "Wang Wu"));
  ASSERT_NO_FATAL_FAILURE(fill(j, "activityMobileField", "13800000000"));
  ASSERT_NO_FATAL_FAILURE(
      pickRegion(j, "activityRowRegion", "activityRegionLabel", "activityTownLabel"));
  ASSERT_NO_FATAL_FAILURE(fill(j, "activityDetailField", "Keji Road 1"));
  j.shot("prize address filled in");
  j.tap("activitySubmit");
  j.expectPage("HMWebAdVC", "back at the activity page");
  ASSERT_TRUE(j.waitUntil([&] {
    return !j.webRequests().filter("/v1/springfestival/fillinto").isEmpty();
  })) << "the address did not reach the stand-in";
  EXPECT_TRUE(j.waitUntil([&] { return j.grab(answer) != before; })) << "the page heard nothing";
  j.shot("the page told");
}
