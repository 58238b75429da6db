/*
 * Drives the address book, the region lists and the reverse geocoding through a fake web service
 * and checks both the requests sent and the results handed to the blocks. A test sets an answer
 * for a path, starts a request, waits until its block has run and then reads the recorded request.
 * The handler is a shared instance, so its address model and region list outlive a single answer,
 * and several tests depend on that. The last part checks the record class and its two wire writers
 * directly, with no request at all.
 */
#include "HMAddressHandler.h"

#include <gtest/gtest.h>

#include <QJsonArray>

#include "HMHttpServiceAddress.h"
#include "HMHttpServiceLottery.h"
#include "HMRegionHandler.h"
#include "HMUserData.h"
#include "NetTestSupport.h"
#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/Settings.h"

using hc::fakes::FakeAnswer;
using hc::fakes::RecordedRequest;
using hc::fakes::WebServicesFake;

namespace {

const QString kProvince = "/region/china/province";
const QString kCity = "/region/china/city";
const QString kCounty = "/region/china/county";
const QString kTown = "/region/china/town";
const QString kAddressHandlerSync = "/v1/sync";
const QString kLocation = "/v1/location";

// Builds a successful region answer with code 0. The id is a JSON value rather than text, so a
// test can send 4403 as a number or "44" as text; the expected lists hold text in both cases. An
// empty list of items gives an empty data array, not a missing one.
QJsonObject regions(std::initializer_list<std::pair<QJsonValue, const char*>> items) {
  QJsonArray data;
  for (const auto& [id, name] : items)
    data.append(QJsonObject{{"region_id", id}, {"region_name", name}});
  return QJsonObject{{"code", 0}, {"data", data}};
}

// Builds one address book item whose name and street derive from the id: entry("b", 0) gives "Nb"
// and "Road b", which lets a test see which item it got back. The region id is a number on
// purpose, since reading it must yield the text "4403".
QJsonObject entry(const QString& id, const QJsonValue& index) {
  QJsonObject e{{"remote_id", id},      {"name", "N" + id},  {"province", "GD"},
                {"city", "SZ"},         {"county", "NS"},    {"town", "YH"},
                {"addr", "Road " + id}, {"region_id", 4403}, {"phonenum", "138"}};
  // An undefined index leaves the key out altogether, which is a different case from an index of 0
  // even though both count as the default when sorting.
  if (!index.isUndefined()) e.insert("index", index);
  return e;
}

// Fills the six text fields and leaves the id, marker, region id and mobile unset. Tests use those
// gaps to check what the writers put in place of an unset value, so setting one of them here would
// change what they prove.
HMAddressInfo address() {
  HMAddressInfo a;
  a.setUserName("Li Lei");
  a.setProvience("GD");
  a.setCity("SZ");
  a.setCounty("NS");
  a.setTown("YH");
  a.setDetail("No. 1");
  return a;
}

// Gives each test a new fake but the same shared handler. The user id and token are set before any
// request because the body of the sync request is compared with exactly these two values.
class Addresses : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.useForAllServers();
    HMUserData::sharedInstance().setSh_UserID("u-3");
    HMUserData::sharedInstance().setSh_AccessToken("ak-3");
  }
  struct RegionResult {
    bool ok = false;
    QList<HMRegionInfo> list;
    bool onMain = false;
  };
  // Makes a block that stores its result in the given optional, so has_value() also tells that the
  // answer has arrived. The block holds a reference: the optional must stay alive until the
  // request has been answered.
  HMAddressHandler::RegionBlock into(std::optional<RegionResult>& out) {
    return [&out](bool ok, const QList<HMRegionInfo>& list) {
      // The thread is asked for inside the block, since a check made after the wait would only
      // describe the thread of the test.
      out = RegionResult{ok, list, platform::core::isMainThread()};
    };
  }

  WebServicesFake fake;
  HMAddressHandler& handler = HMAddressHandler::sharedInstance();
};

}  // namespace

TEST_F(Addresses, AddressBookPutsTheDefaultFirstInTheSameHolder) {
  // The markers arrive as 1, 0 and the text "2". Only b carries the default marker 0, so it moves
  // to the front while a and c keep their order of arrival, giving b, a, c.
  fake.on(kAddressHandlerSync,
          FakeAnswer::json(QJsonObject{
              {"code", 0}, {"data", QJsonArray{entry("a", 1), entry("b", 0), entry("c", "2")}}}));
  std::shared_ptr<HMAddressModel> model;
  bool ok = false;
  handler.requestAllAddressInfoWithBlock([&](bool o, const std::shared_ptr<HMAddressModel>& m) {
    EXPECT_TRUE(platform::core::isMainThread());
    ok = o;
    model = m;
  });
  // Waits for the model and not for ok, because ok starts as false and could not tell a failure
  // from an answer still to come. A failed request passes a null model and would end here as a
  // timeout.
  ASSERT_TRUE(hc::test::waitUntil([&] { return model != nullptr; }));
  EXPECT_TRUE(ok);
  // Compares the pointers, not the contents: the block receives the very holder that the handler
  // keeps.
  EXPECT_EQ(model, handler.addressModel());
  QStringList order;
  for (const auto& a : model->address()) order << a->addressID();
  EXPECT_EQ(order, (QStringList{"b", "a", "c"}));
  const HMAddressInfo& first = *model->address()[0];
  EXPECT_EQ(first.userName(), "Nb");
  EXPECT_EQ(first.detail(), "Road b");
  EXPECT_EQ(first.regionID(), "4403");
  EXPECT_EQ(first.index(), 0);
  EXPECT_TRUE(first.userMobile().isNull());  // never read back from the address book

  // The signed cloud-sync request: appkey, service, time, sign; the user in the body.
  const RecordedRequest r = *fake.last(kAddressHandlerSync);
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.queryKeys(), (QStringList{"appkey", "service", "time", "sign"}));
  EXPECT_EQ(r.query("service"), platform::core::Settings::shared().string("keys.addressService"));
  EXPECT_TRUE(WebServicesFake::signatureValid(
      r, platform::core::Settings::shared().string("keys.cloudSyncSuffix")));
  EXPECT_EQ(r.json(), (QJsonObject{{"access_token", "ak-3"}, {"user_id", "u-3"}}));

  // Two entries without a marker or with 0: the last of them leads. The holder is the
  // same object, refilled.
  fake.on(kAddressHandlerSync,
          FakeAnswer::json(QJsonObject{{"code", 0},
                                       {"data", QJsonArray{entry("x", QJsonValue::Undefined),
                                                           entry("y", 1), entry("z", 0)}}}));
  // Drops the pointer from the first answer; otherwise the next wait would be satisfied at once
  // and the old order would be checked. The handler still has its own reference to the holder.
  model.reset();
  handler.requestAllAddressInfoWithBlock(
      [&](bool, const std::shared_ptr<HMAddressModel>& m) { model = m; });
  ASSERT_TRUE(hc::test::waitUntil([&] { return model != nullptr; }));
  order.clear();
  for (const auto& a : model->address()) order << a->addressID();
  // The order fits putting each default entry in front as it is met: x alone, then x, y, then z,
  // x, y. So the later default z ends up before the earlier default x.
  EXPECT_EQ(order, (QStringList{"z", "x", "y"}));
  // Sorting x as a default does not give it a marker: the index stays unset and can still be told
  // from a real 0.
  EXPECT_FALSE(model->address()[1]->index().has_value());
  EXPECT_EQ(model, handler.addressModel());
}

TEST_F(Addresses, TwoOverlappingRegionRequestsEachReachTheirOwnCallerWithTheirOwnList) {
  // The provinces answer after the cities.
  fake.on(kProvince,
          FakeAnswer::json(regions({{"44", "Guangdong"}, {"11", "Beijing"}})).after(200));
  fake.on(kCity, FakeAnswer::json(regions({{4403, "Shenzhen"}})));
  std::optional<RegionResult> provinces, cities;
  // The request made first is answered last. If the handler kept a single block or list for all
  // requests, the cities would reach the wrong caller or the provinces would be lost.
  handler.requestProvinceDataWithBlock(into(provinces));
  handler.requestCityDataByCityID_withBlock("44", into(cities));
  ASSERT_TRUE(hc::test::waitUntil([&] { return cities.has_value(); }));
  // Shows that the two requests really overlapped: the cities are done while the provinces are
  // still held back.
  EXPECT_FALSE(provinces.has_value());
  ASSERT_TRUE(fake.waitForCount(kProvince, 1));  // the hold starts on arrival
  hc::test::advance(200);
  ASSERT_TRUE(hc::test::waitUntil([&] { return provinces.has_value(); }));

  EXPECT_TRUE(cities->ok);
  EXPECT_TRUE(cities->onMain);
  EXPECT_EQ(cities->list, (QList<HMRegionInfo>{{"4403", "Shenzhen"}}));
  EXPECT_TRUE(provinces->ok);
  EXPECT_EQ(provinces->list, (QList<HMRegionInfo>{{"44", "Guangdong"}, {"11", "Beijing"}}));
  // The handler keeps the last list received.
  EXPECT_EQ(handler.regionArray(), provinces->list);

  // Queries: the province list takes only the key; the others the region id above.
  EXPECT_EQ(fake.last(kProvince)->queryKeys(), QStringList{"appkey"});
  const RecordedRequest c = *fake.last(kCity);
  EXPECT_EQ(c.queryKeys(), (QStringList{"appkey", "regionid"}));
  EXPECT_EQ(c.query("regionid"), "44");

  fake.on(kCounty, FakeAnswer::json(regions({{"440305", "Nanshan"}})));
  fake.on(kTown, FakeAnswer::json(regions({})));
  std::optional<RegionResult> counties, towns;
  handler.requestCountyDataByCountyID_withBlock("4403", into(counties));
  handler.requestTownDataByTownID_withBlock("440305", into(towns));
  ASSERT_TRUE(hc::test::waitUntil([&] { return counties && towns; }));
  EXPECT_EQ(counties->list, (QList<HMRegionInfo>{{"440305", "Nanshan"}}));
  // A region without towns is a success with an empty list. A failure passes an empty list too, so
  // a caller has to look at ok to tell them apart.
  EXPECT_TRUE(towns->ok);
  EXPECT_TRUE(towns->list.isEmpty());
  EXPECT_EQ(fake.last(kTown)->query("regionid"), "440305");
}

TEST_F(Addresses, FailedAnswersAndTransportFailuresReportFailureAndKeepTheOldData) {
  fake.on(kProvince, FakeAnswer::json(regions({{"44", "Guangdong"}})));
  fake.on(kAddressHandlerSync,
          FakeAnswer::json(QJsonObject{{"code", 0}, {"data", QJsonArray{entry("a", 0)}}}));
  // Both requests must succeed first, so that there is old data which the failures below could
  // destroy. The region list is then copied by value, because comparing the handler with itself
  // would prove nothing.
  std::optional<RegionResult> first;
  bool bookOk = false;
  handler.requestProvinceDataWithBlock(into(first));
  handler.requestAllAddressInfoWithBlock([&](bool ok, const auto&) { bookOk = ok; });
  ASSERT_TRUE(hc::test::waitUntil([&] { return first && bookOk; }));
  const QList<HMRegionInfo> regionsBefore = handler.regionArray();

  // Each answer fails for one reason only. The one with status 500 has a good body with code 0, so
  // the status alone must reject it; the HTML page comes with status 200, so only reading it as
  // JSON can fail; and a missing code must not count as 0.
  const std::vector<std::pair<const char*, FakeAnswer>> failures = {
      {"no code", FakeAnswer::json(QJsonObject{{"data", QJsonArray{}}})},
      {"not JSON", FakeAnswer::text("<html>maintenance</html>", 200, "text/html")},
      {"refused", FakeAnswer::json(QJsonObject{{"code", 9}, {"data", QJsonArray{}}})},
      {"status 500", FakeAnswer::json(QJsonObject{{"code", 0}, {"data", QJsonArray{}}}, 500)},
      {"transport failure", FakeAnswer::dropped()},
  };
  for (const auto& [what, answer] : failures) {
    SCOPED_TRACE(what);
    fake.on(kProvince, answer);
    fake.on(kAddressHandlerSync, answer);
    // Declared inside the loop so that each case starts empty and waits for its own two answers
    // instead of passing on those of the case before.
    std::optional<RegionResult> region;
    std::optional<bool> book;
    std::shared_ptr<HMAddressModel> bookModel;
    handler.requestProvinceDataWithBlock(into(region));
    handler.requestAllAddressInfoWithBlock([&](bool ok, const std::shared_ptr<HMAddressModel>& m) {
      book = ok;
      bookModel = m;
    });
    ASSERT_TRUE(hc::test::waitUntil([&] { return region && book; }));
    EXPECT_FALSE(region->ok);
    EXPECT_TRUE(region->list.isEmpty());
    EXPECT_FALSE(*book);
    EXPECT_EQ(bookModel, nullptr);
    EXPECT_EQ(handler.regionArray(), regionsBefore);
    // The size is asserted, not just expected, because the next line reads element 0 and must not
    // run on an empty list.
    ASSERT_EQ(handler.addressModel()->address().size(), 1);
    EXPECT_EQ(handler.addressModel()->address()[0]->addressID(), "a");
  }

}

TEST_F(Addresses, OperationsPairEachAddressWithItsActionAndRefuseIncompleteOnes) {
  fake.on(kAddressHandlerSync, FakeAnswer::json(QJsonObject{{"code", 0}}));
  // This record has an id, marker, region id and mobile, unlike the plain address() sent beside
  // it. Actions and records pair by position: "update" goes with this one and "insert" with the
  // plain one.
  HMAddressInfo kept = address();
  kept.setAddressID("1500000000");
  kept.setIndex(0);
  kept.setRegionID("440305001");
  kept.setUserMobile("13800000000");
  std::optional<bool> ok;
  handler.addressOperationByActionTypeArray_modelArray_withBlock(
      {"update", "insert"}, {kept, address()}, [&](bool o, const std::optional<QJsonObject>& a) {
        ok = o;
        EXPECT_EQ(a, (QJsonObject{{"code", 0}}));
      });
  ASSERT_TRUE(hc::test::waitUntil([&] { return ok.has_value(); }));
  EXPECT_TRUE(*ok);
  const QJsonObject body = fake.last(kAddressHandlerSync)->json();
  EXPECT_EQ(body.value("access_token").toString(), "ak-3");
  const QJsonArray data = body.value("data").toArray();
  ASSERT_EQ(data.size(), 2);
  // Compares the whole object, so an additional or a missing key fails as well as a wrong value.
  // The ids go out as text, the marker as a number.
  EXPECT_EQ(data[0].toObject(), (QJsonObject{{"remote_id", "1500000000"},
                                             {"province", "GD"},
                                             {"city", "SZ"},
                                             {"county", "NS"},
                                             {"town", "YH"},
                                             {"addr", "No. 1"},
                                             {"index", 0},
                                             {"action", "update"},
                                             {"name", "Li Lei"},
                                             {"region_id", "440305001"},
                                             {"phonenum", "13800000000"}}));
  // No id, marker, region id or mobile: empty texts and marker 1.
  const QJsonObject fresh = data[1].toObject();
  EXPECT_EQ(fresh.value("action").toString(), "insert");
  EXPECT_EQ(fresh.value("remote_id").toString(), "");
  EXPECT_EQ(fresh.value("index").toInt(), 1);
  EXPECT_EQ(fresh.value("region_id").toString(), "");
  EXPECT_EQ(fresh.value("phonenum").toString(), "");

  // A refusal hands the answer on; an incomplete address or unpaired lists send nothing.
  fake.on(kAddressHandlerSync, FakeAnswer::json(QJsonObject{{"code", 4}, {"msg", "no"}}));
  ok.reset();
  handler.addressOperationByActionType_addressModel_withBlock(
      "delete", kept, [&](bool o, const std::optional<QJsonObject>& a) {
        ok = o;
        // The object is present although the operation failed, so a caller can show the server's
        // message. With unpaired lists there is no answer at all and the optional is empty.
        EXPECT_EQ(a->value("msg").toString(), "no");
      });
  ASSERT_TRUE(hc::test::waitUntil([&] { return ok.has_value(); }));
  EXPECT_FALSE(*ok);
  EXPECT_EQ(fake.last(kAddressHandlerSync)
                ->json()
                .value("data")
                .toArray()[0]
                .toObject()
                .value("action")
                .toString(),
            "delete");

  // A delete needs only the entry's id: a record holding nothing else is sent.
  fake.on(kAddressHandlerSync, FakeAnswer::json(QJsonObject{{"code", 0}}));
  HMAddressInfo idOnly;
  idOnly.setAddressID("5");
  ok.reset();
  handler.addressOperationByActionType_addressModel_withBlock(
      "delete", idOnly, [&](bool o, const std::optional<QJsonObject>&) { ok = o; });
  ASSERT_TRUE(hc::test::waitUntil([&] { return ok.has_value(); }));
  EXPECT_TRUE(*ok);
  const QJsonObject deleted =
      fake.last(kAddressHandlerSync)->json().value("data").toArray()[0].toObject();
  EXPECT_EQ(deleted.value("action").toString(), "delete");
  EXPECT_EQ(deleted.value("remote_id").toString(), "5");

  // Unpaired lists send nothing.
  const int sent = fake.count(kAddressHandlerSync);
  ok.reset();
  handler.addressOperationByActionTypeArray_modelArray_withBlock(
      {"insert"}, {address(), address()}, [&](bool o, const std::optional<QJsonObject>& a) {
        ok = o;
        EXPECT_FALSE(a.has_value());
      });
  ASSERT_TRUE(hc::test::waitUntil([&] { return ok.has_value(); }));
  EXPECT_FALSE(*ok);
  EXPECT_EQ(fake.count(kAddressHandlerSync), sent);
}

TEST_F(Addresses, RecordsCopyAndWriteTheirWireItems) {
  HMAddressInfo full = address();
  full.setAddressID("77");
  full.setUserMobile("139");
  full.setIndex(1);
  full.setRegionID("9");
  const std::shared_ptr<HMAddressInfo> copy = HMAddressInfo::initWithModel(full);
  EXPECT_EQ(*copy, full);
  // Changing the copy must leave the source alone; a copy sharing its fields with the source would
  // make "No. 1" read "changed" here.
  copy->setDetail("changed");
  EXPECT_EQ(full.detail(), "No. 1");

  // The prize binding writes an unset marker as 0 and an empty action.
  const QJsonObject prize =
      HMHttpServiceLottery::dictionaryWithAddressModel_actionType(address(), "");
  EXPECT_EQ(prize.value("index").toInt(), 0);
  EXPECT_EQ(prize.value("action").toString(), "");
  EXPECT_EQ(prize.value("remote_id").toString(), "");
  const QJsonObject book =
      HMHttpServiceAddress::dictionaryWithAddressModel_actionType(address(), "insert");
  // The same unset marker becomes 1 in the address book but 0 in the prize binding, so the two
  // writers can't replace each other.
  EXPECT_EQ(book.value("index").toInt(), 1);

  // Fields go as they are: unset as empty text, spaces as they stand, in both writers
  // (which fields an address needs is the forms' rule).
  for (const QString& value : {QString(), QString(""), QString("  ")}) {
    // Pairs each wire key with its setter. Three values times six fields make 18 rounds, and in
    // each one only a single field of an otherwise complete address changes, so a failure points
    // at that field through the key printed with it.
    for (const auto& [key, set] :
         std::vector<std::pair<QString, std::function<void(HMAddressInfo&, const QString&)>>>{
             {"province", &HMAddressInfo::setProvience},
             {"city", &HMAddressInfo::setCity},
             {"county", &HMAddressInfo::setCounty},
             {"town", &HMAddressInfo::setTown},
             {"addr", &HMAddressInfo::setDetail},
             {"name", &HMAddressInfo::setUserName}}) {
      HMAddressInfo a = address();
      set(a, value);
      // A null text must arrive as an empty JSON text and not as a JSON null, while two spaces
      // must arrive as two spaces, untrimmed.
      const QString expected = value.isNull() ? QString("") : value;
      EXPECT_EQ(HMHttpServiceAddress::dictionaryWithAddressModel_actionType(a, "update").value(key),
                QJsonValue(expected))
          << key.toStdString();
      EXPECT_EQ(HMHttpServiceLottery::dictionaryWithAddressModel_actionType(a, "").value(key),
                QJsonValue(expected))
          << key.toStdString();
    }
  }

  // Read back: ids keep the text of what came; "phonenum" and "action" are not read.
  const HMAddressInfo read = HMAddressInfo::fromWireItem(entry("12", 1));
  EXPECT_EQ(read.addressID(), "12");
  EXPECT_EQ(read.regionID(), "4403");
  EXPECT_EQ(read.provience(), "GD");
  EXPECT_EQ(read.town(), "YH");
  EXPECT_TRUE(read.userMobile().isNull());
  // A missing key reads as a null text, not an empty one, so a record remembers that the field
  // never came.
  EXPECT_TRUE(HMAddressInfo::fromWireItem(QJsonObject{}).userName().isNull());
}

TEST_F(Addresses, ReverseGeocodingAnswersTheRegionDataOrTheClientsError) {
  struct Case {
    const char* what;
    FakeAnswer answer;
    bool ok;
    QJsonValue result;
  };
  const QJsonObject data{{"region_code", "440305"}};
  // The flag tells whether the exchange worked, not whether a region was found: code 3 and a
  // missing code both give true with a JSON null. A caller therefore has to check the value too.
  // The result of the status 500 case isn't compared, only its error text is.
  const std::vector<Case> cases = {
      {"found", FakeAnswer::json(QJsonObject{{"code", 0}, {"data", data}}), true, data},
      {"refused", FakeAnswer::json(QJsonObject{{"code", 3}, {"data", data}}), true, QJsonValue()},
      {"no code", FakeAnswer::json(QJsonObject{{"data", data}}), true, QJsonValue()},
      {"status 500", FakeAnswer::json(QJsonObject{{"code", 0}, {"data", data}}, 500), false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake.on(kLocation, c.answer);
    std::optional<std::pair<bool, QJsonValue>> got;
    HMRegionHandler::hm_reverseRegionCodeWithLocation_block(
        22.54, 113.93, [&](bool ok, const QJsonValue& v) {
          EXPECT_TRUE(platform::core::isMainThread());
          got = {ok, v};
        });
    ASSERT_TRUE(hc::test::waitUntil([&] { return got.has_value(); }));
    EXPECT_EQ(got->first, c.ok);
    if (c.ok) {
      EXPECT_EQ(got->second, c.result);
    } else {
      // Only the presence of an error text is required, since its wording depends on what went
      // wrong.
      EXPECT_FALSE(got->second.toObject().value("error").toString().isEmpty());
    }
  }
  const RecordedRequest r = *fake.last(kLocation);
  EXPECT_EQ(r.method, "GET");
  // The first argument goes out as lat and the second as lng, in plain decimal form; swapping them
  // in the call would show here.
  EXPECT_EQ(r.query("lat"), "22.54");
  EXPECT_EQ(r.query("lng"), "113.93");
  EXPECT_EQ(r.query("appkey"), HMHttpService::appKey());
  // Unlike the address book sync, this request carries the app key but no signature.
  EXPECT_FALSE(r.hasQuery("sign"));
}
