/*
 * Checks how warranty card records move between JSON objects, archive bytes, the stored defaults
 * and the shared user manager. The conversion tests compare records as dictionaries, where an
 * unset text shows as a missing member instead of an empty one. The list tests change the
 * manager's list and then read the stored copy separately, which tells a change in memory from one
 * that was saved. They register a user id first, because the list belongs to the registered user.
 * The remaining tests cover warranty days against a test clock, product codes, result records and
 * the JSON helpers.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include "TestSupport.h"
#include "VEZApi.h"
#include "VSJsonHelper.h"
#include "VSJsonParm.h"
#include "VSKeyedArchiver.h"
#include "VSPropertySaveModel.h"
#include "VSResultData.h"
#include "VSUserDefaultManager.h"
#include "VSUserLogicManager.h"
#include "VSWarrantyServiceApi.h"
#include "VSZBKDataModel.h"
#include "platform/core/StoreFormat.h"

namespace {

// A card with every one of its 20 fields set.
VSPropertySaveModelPtr fullCard(const QString& id) {
  auto card = VSPropertySaveModel::create();
  int i = 0;
  // The text joins the field's name, the card's id and a running number, so no two fields hold the
  // same value and a mix-up between fields shows in a comparison. The "+/=" tail checks that these
  // characters survive each conversion.
  for (const VSField& f : VSPropertySaveModel::staticClass().ownFields()) {
    if (f.kind == VSFieldKind::Text)
      card->setTextValue(f.name, f.name + "-" + id + "+/=" + QString::number(++i));
  }
  // Has to follow the loop, which has just given bxkid a generated text; set earlier, the plain id
  // would be overwritten and lookups by id would miss the card.
  card->setBxkid(id);
  card->setIs_qrcode(1);
  return card;
}

// Leaves the other texts null, so they stay out of toDictionary, while is_qrcode still appears
// there as 0.
VSPropertySaveModelPtr storedCard(const QString& id) {
  auto card = VSPropertySaveModel::create();
  card->setBxkid(id);
  return card;
}

// Keeps order and duplicates, so the list tests check the position of a card as well as its
// presence.
QStringList idsOf(const QList<VSPropertySaveModelPtr>& cards) {
  QStringList out;
  for (const auto& c : cards) out << c->bxkid();
  return out;
}

// The local card list as it is stored (not the manager's copy in memory).
QStringList storedIds() {
  auto stored = VSBaseNeedSaveDataModel::vp_loadLocal<VSUserDataInfo>();
  return stored ? idsOf(stored->userPropertyInfos()) : QStringList{"<none>"};
}

}  // namespace

TEST(WarrantyRecords, JsonObjectsMapByFieldNameAndOnlySetFieldsGoBack) {
  // Covers the conversions in one object: the numbers 12 and 1.5 become the texts "12" and "1.5",
  // the text "1" becomes the integer 1, null leaves its field unset, and a member without a field
  // is ignored.
  const QJsonObject card{{"bxkid", 12},      {"pinpai", "德澜"},
                         {"wy", 1.5},        {"manual", QJsonValue()},
                         {"is_qrcode", "1"}, {"unknown", "x"}};
  auto model = std::static_pointer_cast<VSPropertySaveModel>(
      VSBaseModel::modelWithJSON(VSPropertySaveModel::staticClass(), card));
  ASSERT_TRUE(model);
  EXPECT_EQ(model->bxkid(), "12");
  EXPECT_EQ(model->wy(), "1.5");
  EXPECT_EQ(model->is_qrcode(), 1);
  EXPECT_TRUE(model->manual().isNull());
  // Four members remain of the six read: "manual" was null and "unknown" has no field. Values go
  // back in the type of the field, so bxkid returns as a text although it came as a number.
  EXPECT_EQ(model->toDictionary(),
            (QJsonObject{{"bxkid", "12"}, {"pinpai", "德澜"}, {"wy", "1.5"}, {"is_qrcode", 1}}));

  // A member of a type its field cannot take, or anything but an object, gives no record.
  EXPECT_FALSE(VSBaseModel::modelWithJSON(VSPropertySaveModel::staticClass(),
                                          QJsonObject{{"pinpai", QJsonArray{"a"}}}));
  EXPECT_FALSE(VSBaseModel::modelWithJSON(VSSanZevModel::staticClass(), QJsonArray{}));
  // A mapped member name.
  auto single =
      VSBaseModel::modelWithJSON(VSSingleModel::staticClass(), QJsonObject{{"_xid", "9"}});
  ASSERT_TRUE(single);
  EXPECT_EQ(std::static_pointer_cast<VSSingleModel>(single)->xid(), "9");

  // A new card entry holds its two starting values; request texts keep "+".
  VSCCInputModel entry;
  EXPECT_EQ(entry.toDictionary(), (QJsonObject{{"dev_vuid", ""}, {"is_qrcode", 0}}));
  entry.setImgstr("a+b/c=");
  // Parsing the text again compares the value itself, whatever escapes the JSON text uses.
  EXPECT_EQ(QJsonDocument::fromJson(entry.toJSONString().toUtf8()).object().value("imgstr"),
            "a+b/c=");
  VSGetVEZModel query;
  query.setBxkid("");
  // An empty text counts as set and is written, unlike a null one, which is left out.
  EXPECT_EQ(query.toJSONString(), R"({"bxkid":""})");
}

TEST(WarrantyRecords, CardsArchiveWithAllTwentyFieldsAndReadBackEqual) {
  auto card = fullCard("A1");
  // Replaces one generated text by an empty one, to show that the archive keeps empty apart from
  // null.
  card->setManual("");
  auto info = VSUserDataInfo::create();
  info->setUserPropertyInfos({card, storedCard("B2")});
  const auto bytes = VSKeyedArchiver::archivedDataWithRootObject(*info);
  ASSERT_TRUE(bytes);
  auto back = std::static_pointer_cast<VSUserDataInfo>(
      VSKeyedArchiver::unarchiveObjectWithData(*bytes, VSUserDataInfo::staticClass()));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->userPropertyInfos().size(), 2);
  const auto first = back->userPropertyInfos().at(0);
  EXPECT_EQ(first->toDictionary(), card->toDictionary());
  // All 20 members are present, so the emptied manual still counts as a set field.
  EXPECT_EQ(first->toDictionary().size(), 20);
  // Both checks are needed, because isEmpty() is also true for a null QString.
  EXPECT_TRUE(first->manual().isEmpty() && !first->manual().isNull());
  // The texts B2 never had come back as unset, not as empty.
  EXPECT_EQ(back->userPropertyInfos().at(1)->toDictionary(),
            (QJsonObject{{"bxkid", "B2"}, {"is_qrcode", 0}}));

  // The detail list of a key lookup record archives with it.
  VSZBKDataModel zbk;
  auto line = std::make_shared<VSZBKContentModel>();
  line->setEK("型号");
  line->setEV("55A1");
  zbk.setKEY("K");
  zbk.setDETAIL({line});
  auto zbkBack = VSKeyedArchiver::unarchiveObjectWithData(
      *VSKeyedArchiver::archivedDataWithRootObject(zbk), VSZBKDataModel::staticClass());
  ASSERT_TRUE(zbkBack);
  EXPECT_EQ(zbkBack->toDictionary(), zbk.toDictionary());
}

// The archive reader is stricter than modelWithJSON. There the number 12 became a text, while here
// a number in gcode or the text "1" in is_qrcode refuses the archive. One bad card fails the whole
// record; it isn't dropped from the list.
TEST(WarrantyRecords, ArchivesReadOnlyAsTheRecordsTheyClaimToBe) {
  auto info = VSUserDataInfo::create();
  info->setUserPropertyInfos({fullCard("A1")});
  const QVariantMap good = VSKeyedArchiver::encodeWithCoder(*info);
  // toList() and toMap() return copies, so the changed card has to be put back into the list and
  // the list back into the map, or the change would be lost.
  const auto withCard = [&](const char* key, const QVariant& v) {
    QVariantMap m = good;
    QVariantList cards = m.value("userPropertyInfos").toList();
    QVariantMap c = cards.at(0).toMap();
    c.insert(key, v);
    cards[0] = c;
    m.insert("userPropertyInfos", cards);
    return m;
  };
  QVariantMap otherClass = good;
  // "$class" holds the class name the reader compares with the class it is asked for, both at the
  // top and inside a list entry.
  otherClass.insert("$class", "VSZBKDataModel");
  QVariantMap listNotList = good;
  listNotList.insert("userPropertyInfos", "x");
  const struct {
    const char* what;
    QVariantMap map;
  } cases[] = {
      {"another class", otherClass},
      {"a card of another class", withCard("$class", "VSSanZevModel")},
      {"a number in a text field", withCard("gcode", QVariant::fromValue<qint64>(5))},
      {"a text in the integer field", withCard("is_qrcode", "1")},
      {"a list that is text", listNotList},
  };
  for (const auto& c : cases) {
    // The altered map must still encode; that way the refusal below comes from reading the record
    // and not from broken bytes.
    const auto bytes = platform::core::storeformat::encode(c.map);
    ASSERT_TRUE(bytes) << c.what;
    EXPECT_FALSE(VSKeyedArchiver::unarchiveObjectWithData(*bytes, VSUserDataInfo::staticClass()))
        << c.what;
  }
  EXPECT_FALSE(
      VSKeyedArchiver::unarchiveObjectWithData("not an archive", VSUserDataInfo::staticClass()));
}

TEST(WarrantyRecords, TheLocalListAddsAtTheFrontDeletesByIdAndPersists) {
  VEZApi::registerAppKey_userID("key", "1");
  auto& manager = VSUserLogicManager::shareInstance();
  const auto a = storedCard("A");
  const auto b = storedCard("B");
  manager.vs_addPropertyInfo(a);
  manager.vs_addPropertyInfo(b);
  // A null card is ignored: the list compared next still has two entries.
  manager.vs_addPropertyInfo(nullptr);
  // The exact comparison needs a list that is empty when the test starts. A was added first and
  // ends up last.
  EXPECT_EQ(idsOf(manager.userDataInfo()->userPropertyInfos()), (QStringList{"B", "A"}));
  EXPECT_EQ(storedIds(), (QStringList{"B", "A"}));

  // A card goes by its id: the record a refresh put in place of the one held goes too; a
  // card not yet on the service (no id) goes only as that very record.
  const quint64 changes = manager.changeCount();
  manager.vs_delPropertyInfo(storedCard("C"));
  EXPECT_EQ(storedIds(), (QStringList{"B", "A"}));
  // A delete that finds no card leaves the change count alone, while the successful one below
  // raises it by exactly one.
  EXPECT_EQ(manager.changeCount(), changes);
  // A different object with the same id, so the match can't rest on the pointer.
  manager.vs_delPropertyInfo(storedCard("A"));
  EXPECT_EQ(storedIds(), (QStringList{"B"}));
  EXPECT_EQ(manager.changeCount(), changes + 1);
  const auto unsent = storedCard("");
  manager.vs_addPropertyInfo(unsent);
  // Two cards with empty ids are not the same card. If the ids were compared here, deleting one
  // unsent card would take the other unsent ones with it.
  manager.vs_delPropertyInfo(storedCard(""));
  EXPECT_EQ(storedIds(), (QStringList{"", "B"}));
  manager.vs_delPropertyInfo(unsent);
  EXPECT_EQ(storedIds(), (QStringList{"B"}));

  // A card query's answer replaces the list in the server's order.
  manager.vs_replacePropertyInfos({storedCard("S1"), storedCard("S2"), storedCard("S3")});
  EXPECT_EQ(storedIds(), (QStringList{"S1", "S2", "S3"}));

  manager.vs_clearUserData();
  EXPECT_EQ(storedIds(), QStringList{"<none>"});
  EXPECT_EQ(manager.userDataInfo()->userPropertyInfos().size(), 3);  // memory stays
  manager.vs_deleteAllPropertyInfo();
  EXPECT_EQ(storedIds(), QStringList{});
}

TEST(WarrantyRecords, AnotherUserStartsWithAnEmptyListAndTheFirstFindsTheirsAgain) {
  auto& manager = VSUserLogicManager::shareInstance();
  VEZApi::registerAppKey_userID("key", "1");
  manager.vs_addPropertyInfo(storedCard("mine"));
  VEZApi::removeuserIDAndToken();
  VEZApi::registerAppKey_userID("key", "2");
  // Registering another user id is enough to switch the list; the manager itself isn't told
  // separately.
  EXPECT_TRUE(manager.userDataInfo()->userPropertyInfos().isEmpty());
  VEZApi::registerAppKey_userID("key", "1");
  EXPECT_EQ(idsOf(manager.userDataInfo()->userPropertyInfos()), QStringList{"mine"});
}

TEST(WarrantyRecords, ACorruptStoredListStartsEmpty) {
  VEZApi::registerAppKey_userID("key", "1");
  // Two kinds of bad value: bytes that are no archive, and a value that isn't bytes at all.
  for (const QVariant& stored :
       {QVariant(QByteArray("HCS2 garbage")), QVariant(QStringLiteral("text"))}) {
    VSUserDefaultManager::shareInstance().vs_setObject_forKey(stored, "VSUserDataInfo");
    EXPECT_FALSE(VSBaseNeedSaveDataModel::vp_loadLocal<VSUserDataInfo>());
  }
  // The manager still hands out a record with an empty list, although loading gave null, so its
  // callers can read the list directly.
  EXPECT_TRUE(VSUserLogicManager::shareInstance().userDataInfo()->userPropertyInfos().isEmpty());
}

TEST(WarrantyRecords, CopyingTakesTheOwnFieldsOfTheSameClassOnly) {
  VSPropertySaveModel target;
  auto source = fullCard("C");
  EXPECT_TRUE(target.vs_copyWithOther(*source));
  EXPECT_EQ(target.toDictionary(), source->toDictionary());
  VSPropertySaveModel untouched;
  VSSanZevModel product;
  // Both classes have a pinpai field. The copy is refused because the classes differ, even though
  // this field's name matches.
  product.setPinpai("x");
  EXPECT_FALSE(untouched.vs_copyWithOther(product));
  EXPECT_TRUE(untouched.pinpai().isNull());
}

TEST(WarrantyRecords, WarrantyDaysLeftFollowThePurchaseDayInTheDevicesZone) {
  auto& clock = hc::test::clock();
  const QTimeZone shanghai("Asia/Shanghai");
  clock.setTimeZone(shanghai);
  const QDateTime now(QDate(2024, 6, 15), QTime(9, 30), shanghai);
  clock.setNowMs(now.toMSecsSinceEpoch());
  // Puts the purchase at 20:00, later in the day than the clock's 09:30. Ten days back is then
  // less than ten full days of elapsed time, yet must count as ten.
  const auto ms = [&](int daysAgo) {
    return QString::number(
        QDateTime(now.date().addDays(-daysAgo), QTime(20, 0), shanghai).toMSecsSinceEpoch());
  };
  // A year counts as 365 days, and yanBao adds years to wy: 2 * 365 - 10 = 720, and 365 - 10 =
  // 355. The third case gives the time in seconds instead of milliseconds. After 400 days 365 -
  // 400 is negative and shows as 0. An empty date leaves the full 365, and half a year, 182.5,
  // loses its fraction. The eleven-digit value gives 0, as a millisecond time in 1970 would.
  const struct {
    QString buyDateLong, wy, yanBao;
    QString remainder;
  } cases[] = {
      {ms(10), "1", "1", "720"},
      {ms(10), "1", "", "355"},
      {QString::number(
           QDateTime(now.date().addDays(-10), QTime(8, 0), shanghai).toSecsSinceEpoch()),
       "1", "", "355"},
      {ms(400), "1", "", "0"},
      {"", "1", "", "365"},
      {"12345678901", "3", "", "0"},
      {ms(0), "0.5", "", "182"},
  };
  for (const auto& c : cases) {
    VSPropertySaveModel card;
    card.setBuy_date_long(c.buyDateLong);
    card.setWy(c.wy);
    card.setYanBaoTime(c.yanBao);
    EXPECT_EQ(card.JDKzhiBaoOverRemainder(), c.remainder) << c.buyDateLong.toStdString();
  }
  VSPropertySaveModel today;
  today.setBuy_date_long(ms(0));
  today.setWy("2");
  EXPECT_EQ(today.lastDays(), "730天");
  VSPropertySaveModel none;
  none.setWy("1");
  // Without a purchase date lastDays goes below zero, where JDKzhiBaoOverRemainder stops at 0.
  EXPECT_TRUE(none.lastDays().startsWith("-"));
  EXPECT_TRUE(none.lastDays().endsWith("天"));
  // Returns the clock's current time in milliseconds as text; the card's own purchase time, 20:00,
  // plays no part.
  EXPECT_EQ(today.jdklocalTimeIntervalFromNow(), QString::number(now.toMSecsSinceEpoch()));
}

TEST(WarrantyRecords, FullProductCodesJoinBrandTypeAndMachineCodes) {
  // The prefix has one character for the brand and one for the type, and the type's can be a
  // letter, as in "1C". A pair where neither is known adds no prefix.
  EXPECT_EQ(VSPropertySaveModel::vs_fullgcode("德澜", "电视", "X1"), "01X1");
  EXPECT_EQ(VSPropertySaveModel::vs_fullgcode("诺瓦", "冷柜", "X1"), "13X1");
  EXPECT_EQ(VSPropertySaveModel::vs_fullgcode("诺瓦", "液晶拼接", "X1"), "1CX1");
  EXPECT_EQ(VSPropertySaveModel::vs_fullgcode("其他", "玩具", "X1"), "X1");
}

TEST(WarrantyResults, ResultsAndMetaRecordsReadTheirFields) {
  // A null message becomes an empty, non-null one here, while the meta record below keeps a
  // missing message null.
  auto empty = VSResultData::createResultDataMessage_resultCode(QString(), "1");
  EXPECT_EQ(empty->message(), "");
  EXPECT_FALSE(empty->message().isNull());
  // The code is compared as text: "01" fails although integerValue reads it as 1.
  for (const char* code : {"0", "01", "-1"}) {
    EXPECT_FALSE(VSResultData::createResultDataMessage_resultCode("m", code)->bsuccess()) << code;
  }
  EXPECT_TRUE(empty->bsuccess());

  auto meta = WYMsgResultMeta::resultWithAttributes(QJsonObject{{"status", "1"}, {"msg", "好"}});
  EXPECT_TRUE(meta->success());
  EXPECT_EQ(meta->message(), "好");
  auto none = WYMsgResultMeta::resultWithAttributes(QJsonObject{});
  EXPECT_EQ(none->status(), 0);
  EXPECT_TRUE(none->message().isNull());
}

TEST(WarrantyJson, RepliesReadMemberByMemberAndRequestTextsKeepEveryCharacter) {
  // Empty text, null and a container that isn't an object all read as undefined, so callers have a
  // single test for "no value".
  const QJsonObject reply{{"a", ""}, {"b", QJsonValue()}, {"c", " x "}, {"d", 5}};
  EXPECT_TRUE(VSJsonHelper::getElementForKey_fromDict("a", reply).isUndefined());
  EXPECT_TRUE(VSJsonHelper::getElementForKey_fromDict("b", reply).isUndefined());
  EXPECT_TRUE(VSJsonHelper::getElementForKey_fromDict("c", QJsonArray{reply}).isUndefined());
  EXPECT_EQ(VSJsonHelper::getElementForKey_fromDict_character("c", reply, " "), "x");
  // Trimming applies to texts; a number passes through unchanged.
  EXPECT_EQ(VSJsonHelper::getElementForKey_fromDict_character("d", reply, " "), 5);
  EXPECT_TRUE(VSJsonHelper::getElementForKey_fromDict_forClass("d", reply, QJsonValue::String)
                  .isUndefined());
  EXPECT_EQ(VSJsonHelper::getElementForKey_fromDict_forClass("c", reply, QJsonValue::String),
            " x ");

  // Reads like a leading-integer scan: spaces and a sign are accepted, reading stops at the first
  // other character, no digits give 0, and a value too large stops at INT64_MAX instead of
  // wrapping.
  for (const auto& [text, value] :
       std::vector<std::pair<QString, qint64>>{{"1", 1},
                                               {"01", 1},
                                               {" 12ab", 12},
                                               {"-3", -3},
                                               {"a1", 0},
                                               {"99999999999999999999", INT64_MAX}}) {
    EXPECT_EQ(VSJsonHelper::integerValue(text), value) << text.toStdString();
  }
  // A bare value counts as JSON here, although convertObjectToJSON at the end of the test refuses
  // to write one.
  EXPECT_EQ(VSJsonHelper::convertJSONToDict("5"), 5);
  EXPECT_TRUE(VSJsonHelper::convertJSONToDict("{").isUndefined());
  EXPECT_TRUE(VSJsonHelper::connvertJSONFileToObj("../config/defaults").isUndefined());
  EXPECT_TRUE(VSJsonHelper::connvertJSONFileToObj("Team").isObject() ||
              VSJsonHelper::connvertJSONFileToObj("Team").isArray());

  // The card screens' reading: an empty or null "msg" is no message.
  for (const QJsonValue& msg : {QJsonValue(""), QJsonValue()}) {
    const auto reply =
        VSWarrantyServiceApi::vs_readReply(VSValue::of(QJsonObject{{"code", 2}, {"msg", msg}}));
    EXPECT_EQ(reply.code, 2);
    EXPECT_TRUE(reply.msg.isNull());
  }
  // A transport error has no reply to read, so the code falls back to 0.
  EXPECT_EQ(VSWarrantyServiceApi::vs_readReply(VSValue::ofError(platform::net::HttpError::make(
                                                   platform::net::HttpError::Kind::TimedOut)))
                .code,
            0);

  const QString photo = "ab+/cd==";
  const QString text =
      VSJsonHelper::convertObjectToJSON(QJsonObject{{"imgstr", photo}, {"n", "a\nb"}});
  // The text is written on one line; the line break inside "n" is escaped and returns when the
  // text is parsed.
  EXPECT_FALSE(text.contains('\n'));
  EXPECT_EQ(QJsonDocument::fromJson(text.toUtf8()).object().value("imgstr"), photo);
  EXPECT_EQ(QJsonDocument::fromJson(text.toUtf8()).object().value("n"), "a\nb");
  EXPECT_TRUE(
      VSJsonHelper::convertObjectToJSON_except(QJsonObject{{"a", 1}}, false).contains('\n'));
  EXPECT_TRUE(VSJsonHelper::convertObjectToJSON(QJsonValue(3)).isNull());
}
