// A user's remote: initialisers, show names per language, models per type.

#include "CLDevice.h"

#include <gtest/gtest.h>

#include "ACLanguageUtil.h"
#include "CLAir.h"
#include "HMDBListDao.h"
#include "HMGainIrData.h"
#include "HMGainListData.h"
#include "IrTestSupport.h"

namespace {

// Checks how a remote is assembled from a device type and a brand: its id, its position among the
// brand's code sets, its display name and its model object. The fixture installs the shipped
// database before each test, and the tests then work through singletons that share it. Remotes are
// built in memory by the CLDevice initialisers, or read back from the stored list, where type and
// brand are looked up again. The name calculation reads that same list, so the naming test empties
// it before each language.
HMIDeviceBrand brand(const QString& en, const QString& zh, const QStringList& codes) {
  HMIDeviceBrand b;
  b.setBrand_id("t_1");
  b.setType_id(1);
  b.setBrand_name_en(en);
  b.setBrand_name_zh(zh);
  b.setCode_list(codes);
  return b;
}

class UserRemote : public ::testing::Test {
 protected:
  void SetUp() override { irtest::installShippedDatabase(); }

  // Stores a new TV remote of brand alpha on each call, so only the name and the generated id
  // differ between stored rows.
  void storeNamed(const QString& name) {
    auto d = CLDevice::initWithType_Brand(tv, alpha);
    d->setShowName(name);
    // A failed ASSERT leaves only this helper, not the calling test; the name expectation that
    // follows would then fail as well.
    ASSERT_TRUE(HMGainListData::sharedInstance().insertToTableWith(*d));
  }

  std::optional<HMIDeviceType> tv = HMGainIrData::sharedInstance().getTypeObjWithTypeId(1);
  // The order of the codes matters: 1001 is index 0 and 1004 is index 1, which the tests of a new
  // remote rely on.
  HMIDeviceBrand alpha = brand("Alpha", "阿尔法", {"1001", "1004"});
};

}  // namespace

// Each case asks for the name three times: "Alpha TV" with nothing stored, "Alpha TV1" once the
// base is stored, "Alpha TV2" once both are.
TEST_F(UserRemote, ShowNamesCountUpPastTheStoredOnes) {
  struct Case {
    const char* language;
    HMIDeviceBrand brand;
    const char* first;
  };
  const Case cases[] = {
      {"en", alpha, "Alpha TV"},
      {"zh-Hans", alpha, "阿尔法电视"},
      {"zh-Hans", brand("Alpha", QString(), {"1001"}), "Alpha电视"},  // no Chinese brand name
      {"zh-Hant", alpha, "Alpha TV"},  // traditional Chinese uses the English form
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    ASSERT_TRUE(HMDBListDao::sharedListDao().initDBList(false));
    // The en and zh-Hant cases both expect the plain "Alpha TV", so names left by an earlier case
    // would shift the count.
    const auto stored = HMGainListData::sharedInstance().getDeviceList().value();
    for (const auto& d : stored) {
      HMGainListData::sharedInstance().deleteDeciceWithRemoteId(d->remoteID());
    }
    ACLanguageUtil::sharedInstance().setLanguage(c.language);
    const QString first = QString::fromUtf8(c.first);
    EXPECT_EQ(CLDevice::calculateTheShowNameWithType_Brand(tv, c.brand), first);
    storeNamed(first);
    EXPECT_EQ(CLDevice::calculateTheShowNameWithType_Brand(tv, c.brand), first + "1");
    // "…1" stored before the base: the walk starts again after each match.
    storeNamed(first + "1");
    EXPECT_EQ(CLDevice::calculateTheShowNameWithType_Brand(tv, c.brand), first + "2");
    // The stored Alpha names do not count against another brand, so Beta gets its name without a
    // number.
    EXPECT_EQ(CLDevice::calculateTheShowNameWithType_Brand(tv, brand("Beta", "贝塔", {})),
              QString(c.language) == "zh-Hans" ? "贝塔电视" : "Beta TV");
  }
}

TEST_F(UserRemote, ANewRemoteTakesTheFirstCodeSetAndAFreshId) {
  const auto a = CLDevice::initWithType_Brand(tv, alpha);
  const auto b = CLDevice::initWithType_Brand(tv, alpha);
  EXPECT_TRUE(a->remoteID().startsWith("iOS"));
  EXPECT_NE(a->remoteID(), b->remoteID());
  EXPECT_EQ(a->code_id(), "1001");
  // nowCount is a zero-based index into the code list and totalCount is the length of that list,
  // here 0 of 2.
  EXPECT_EQ(a->nowCount(), 0);
  EXPECT_EQ(a->totalCount(), 2);
  EXPECT_TRUE(a->code_value().isNull());
  ASSERT_TRUE(std::dynamic_pointer_cast<CLTV>(a->model()));
  EXPECT_TRUE(a->model()->devCode().has_value());  // the model reads code set 1001

  // A brand without code sets: no code id, and a model with no keys.
  const auto none = CLDevice::initWithType_Brand(tv, brand("Empty", {}, {}));
  EXPECT_TRUE(none->code_id().isNull());
  EXPECT_EQ(none->totalCount(), 0);
  EXPECT_TRUE(none->model()->arrayControl()->empty());

  // Index 1 selects the second code, and the given remote id is used as it stands instead of a
  // generated one.
  const auto second = CLDevice::initWithType_Brand_Count_remoteId_showName(tv, alpha, 1, "r", "n");
  EXPECT_EQ(second->code_id(), "1004");
  EXPECT_EQ(second->nowCount(), 1);
  EXPECT_EQ(second->remoteID(), "r");
}

TEST_F(UserRemote, StoredValuesAreReadBackAgainstTheDatabaseAsItIsNow) {
  // Index 7 of a brand that now has 3 code sets; a brand the database no longer holds;
  // a type id without a type record.
  ASSERT_TRUE(HMDBListDao::sharedListDao().initDBList(false));
  // Plain SQL is used so that rows can hold values no initialiser call here produces, such as a
  // NULL remote id.
  irtest::sqliteShell(HMDBListDao::getDBListPath(),
                      "insert into device_list (remote_id, type_id, brand_id, code_id, count, "
                      "show_name) values ('a', 1, '1_1', '1012', 7, 'A'), "
                      "('b', 3, 'gone', '3002', 1, 'B'), ('c', 99, '1_1', '1001', 0, NULL), "
                      "(NULL, 1, NULL, NULL, 0, NULL)");
  const auto all = HMGainListData::sharedInstance().getDeviceList().value();
  ASSERT_EQ(all.size(), 4);
  // Stored index 7 lies outside 0 to 2, so it falls back to 0, while the stored code id is left
  // alone.
  EXPECT_EQ(all[0]->nowCount(), 0);
  EXPECT_EQ(all[0]->totalCount(), 3);
  EXPECT_EQ(all[0]->code_id(), "1012");  // kept
  EXPECT_TRUE(all[1]->devBrand().isEmpty());
  EXPECT_EQ(all[1]->totalCount(), 0);
  EXPECT_TRUE(std::dynamic_pointer_cast<CLAir>(all[1]->model()));
  EXPECT_EQ(all[1]->model()->devCode()->code_id(), "3002");  // built from the stored id
  EXPECT_FALSE(all[2]->devType().has_value());
  // typeid compares the exact dynamic class; a dynamic cast to CLModel would also accept every
  // subclass.
  EXPECT_EQ(typeid(*all[2]->model()), typeid(CLModel));
  EXPECT_TRUE(all[3]->remoteID().isNull());  // NULL columns read as nothing
}

TEST_F(UserRemote, EachTypeGetsItsModelClass) {
  const auto d = CLDevice::initWithType_Brand(tv, alpha);
  const std::pair<qint64, const std::type_info*> table[] = {
      {1, &typeid(CLTV)},     {2, &typeid(CLSTB)},    {3, &typeid(CLAir)},   {4, &typeid(CLDVD)},
      {5, &typeid(CLFan)},    {6, &typeid(CLPower)},  {7, &typeid(CLModel)}, {8, &typeid(CLModel)},
      {9, &typeid(CLProj)},   {10, &typeid(CLModel)}, {11, &typeid(CLCar)},  {12, &typeid(CLBath)},
      {13, &typeid(CLModel)}, {14, &typeid(CLDesk)},  {99, &typeid(CLModel)}};
  for (const auto& [typeId, cls] : table) {
    // The model follows the type id passed in, not the type of the device it is called on, which
    // is a TV throughout.
    const auto m = d->createModelWithTypeId(typeId);
    EXPECT_EQ(typeid(*m), *cls) << typeId;
  }
}

TEST_F(UserRemote, ACopyHasAModelOfItsOwn) {
  const auto type = HMGainIrData::sharedInstance().getTypeObjWithTypeId(3);
  const auto gree = HMGainIrData::sharedInstance().getBrandObjWithBrandId("3_1").value();
  const auto ac = CLDevice::initWithType_Brand_Count_remoteId_showName(type, gree, 1, "ac", "AC");
  auto air = std::dynamic_pointer_cast<CLAir>(ac->model());
  ASSERT_TRUE(air);
  // 18 differs from the 25 a new model starts with, so the 25 read from the copy shows that its
  // model was built afresh and took over no state.
  air->airStatus().setTemperatureStatus(18);
  const auto copy = CLDevice::createWithCopyOtherDevice(*ac);
  EXPECT_EQ(copy->remoteID(), "ac");
  EXPECT_EQ(copy->showName(), "AC");
  EXPECT_EQ(copy->code_id(), ac->code_id());
  EXPECT_EQ(copy->nowCount(), 1);
  EXPECT_NE(copy->model(), ac->model());
  EXPECT_EQ(std::dynamic_pointer_cast<CLAir>(copy->model())->getAirTemperationStatus(), 25);
}
