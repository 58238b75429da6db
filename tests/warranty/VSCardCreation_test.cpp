// The card creation screens against the warranty service's fake: the first screen in its
// three modes (entry, checks, brand and type sheets, the purchase date, the invoice photo,
// a product scan, saving), the second screen, their cells and the invoice screens.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrlQuery>

#include "../platform/ui/UiTestSupport.h"
#include "ui/PictureFixtures.h"
#include "ACLanguageUtil.h"
#include "HMAppShell.h"
#include "HMIRSharedFunction.h"
#include "HMNotificationNames.h"
#include "HMUserData.h"
#include "MEPopView.h"
#include "MRZoomScrollView.h"
#include "PickerChoiceView.h"
#include "TestSupport.h"
#include "UIImage.h"
#include "VEZApi.h"
#include "VSCCScanCell.h"
#include "VSCCZvMesCell.h"
#include "VSCategories.h"
#include "VSCreateZevCardViewController.h"
#include "VSDravellCreatCardViewController.h"
#include "VSFapiaoPhoto.h"
#include "VSInvoiceScreens.h"
#include "VSNavigationViewController.h"
#include "VSUserLogicManager.h"
#include "VSWarrantyServiceApi.h"
#include "VSZvCardCells.h"
#include "WarrantyServicesFake.h"
#include "WarrantyTestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Window.h"
#include "ui/TestDriver.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;
using hc::fakes::FakeAnswer;
using hc::fakes::WarrantyServicesFake;
using hc::fakes::WebServicesFake;
using platform::core::NotificationCenter;
using platform::net::Reachability;
using warrantytest::photo;
using warrantytest::tips;

using warrantytest::kAppKey;
using warrantytest::kDay;
using warrantytest::kToday;

namespace {

// Text that does not parse to a JSON object gives an empty object, not an error, so a comparison
// of two results is meaningful only when both texts hold an entry.
QJsonObject cardCreationObjectOf(const QString& text) {
  return QJsonDocument::fromJson(text.toUtf8()).object();
}

// Each test gets a web fake, the warranty service on top of it and a signed-in user "1". `show`
// builds the window and the navigation stack, the tests drive the screen through its cells or its
// callbacks, and the results are read from the requests the fake took, from the local card list
// and from the two notification counters. Time moves by `drv::advance`, so delays are checked to
// the millisecond.
class CardCreation : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.useForAllServers();
    service.seedSampleUser();
    // This product's model is empty on purpose: a scan of "1C123" answered by the service itself
    // is the case in which the user is asked to fill the form by hand.
    service.addProduct({{"fullgcode", "1C123"},
                        {"gcode", "123"},
                        {"pinpai", "诺瓦"},
                        {"leixing", "液晶拼接"},
                        {"xinghao", ""},
                        {"wy", "2"},
                        {"after_salephone", "4001"}});
    // Reachability is shared by the whole process and one test ends with it set to NotReachable,
    // so it is set again before each test.
    Reachability::shared().simulate(Reachability::Status::ViaWiFi);
    VEZApi::registerAppKey_userID(kAppKey, QStringLiteral("1"));
    VEZApi::registerAppToken(service.issueToken(QStringLiteral("1")));
    // Purchase dates are stored as milliseconds but shown as days. With the zone pinned, the same
    // number reads as the same day on any machine that runs the tests.
    hc::test::clock().setTimeZone(QTimeZone("Asia/Shanghai"));
    // Takes the place of the camera and album pages and answers before it returns. After
    // `takePhoto` or a tap on the photo button the invoice can therefore be checked at once,
    // without running the clock.
    ImagePicker::shared().setPresenter([this](ViewController*, ImagePicker::SourceType source,
                                              const QString&, ImagePicker::Done done) {
      sources << source;
      // A null `picked` plays the user who cancels: `done` gets no media at all. A test has to set
      // `picked` before it asks for a photo.
      if (picked.isNull()) {
        done(std::nullopt);
      } else {
        done(PickedMedia{QString::fromLatin1(PickedMedia::kImageType), picked, picked});
      }
    });
    // The two observers only count and collect. A test that loops over cases has to reset
    // `reloads` and `remotes` itself when it checks them per case.
    observations.push_back(NotificationCenter::defaultCenter().observe(
        kNotificationReloadBxk, [this](const auto&) { ++reloads; }));
    observations.push_back(NotificationCenter::defaultCenter().observe(
        NOTIFICATION_VEZ_REMOTE_ADD, [this](const auto& n) { remotes << n.userInfo; }));
  }
  // The presenter is held by a shared object and captures this fixture, so it has to be taken out
  // before the fixture is destroyed.
  void TearDown() override { ImagePicker::shared().setPresenter({}); }

  // `screen` pushed above a plain root (and `under` when given).
  template <typename T>
  T* show(T* screen, const QString& profile = "375x667", ViewController* under = nullptr) {
    window = hc::test::shownWindow(profile);
    root = new VSBaseViewController;
    nav = new VSNavigationViewController(root);
    nav->navigationBar()->setBarTintColor(QColor(195, 40, 41));  // the warranty module's bar
    window->setRootViewController(nav);
    if (under) nav->pushViewController(under, false);
    nav->pushViewController(screen, false);
    drv::advance(400);
    return screen;
  }

  static bool loading(ViewController* screen) { return warrantytest::loading(screen); }
  // Runs the clock in small steps until the loading overlay has gone.
  static bool settle(ViewController* screen) {
    return hc::test::waitUntil([&] {
      drv::advance(50);
      return !loading(screen);
    });
  }
  QJsonObject sent(const QString& path) { return warrantytest::sentPara(fake, path); }
  // Row 0 of section 1 is the form; section 0 holds the scan cell. The result is null when no such
  // cell is there, and tests ask again after an action that reloads the table instead of trusting
  // an old pointer.
  static VSCCZvMesCell* form(VSCreateZevCardViewController* s) {
    return qobject_cast<VSCCZvMesCell*>(s->tableView()->cellForRowAtIndexPath({1, 0}));
  }
  // Returns the list by value, so a result kept by a test is a snapshot that later saves do not
  // change.
  static QList<VSPropertySaveModelPtr> cards() {
    return VSUserLogicManager::shareInstance().userDataInfo()->userPropertyInfos();
  }
  // Chooses row `row` of the open sheet.
  static void choose(ViewController* screen, int row) {
    auto* sheet = screen->view()->window()->findChild<PickerChoiceView*>();
    ASSERT_TRUE(sheet);
    drv::advance(500);
    sheet->pickerV()->selectRow(row, 0);
    ASSERT_TRUE(drv::tap(sheet->conpleteBtn()));
    drv::advance(500);
  }

  WebServicesFake fake;
  // Built on `fake`, so it has to be declared after it: members are created in this order and
  // destroyed in reverse.
  WarrantyServicesFake service{fake, kAppKey};
  QImage picked;
  QList<ImagePicker::SourceType> sources;
  int reloads = 0;
  QList<QVariantMap> remotes;
  // Declared after `reloads` and `remotes`, which the observers write to, so the observations are
  // destroyed before them.
  std::vector<platform::core::Observation> observations;
  std::unique_ptr<Window> window;
  VSBaseViewController* root = nullptr;
  VSNavigationViewController* nav = nullptr;
};

const QString kCreate = QStringLiteral("/method/V1/CreateCard.ashx");
const QString kProduct = QStringLiteral("/method/V1/getProductInfo.ashx");

}  // namespace

// On every screen width the form shows its note whole inside its row and each field's
// placeholder whole (a 320-point screen gave the note three lines in two lines' room and
// cut the last characters of the longest placeholder).
TEST_F(CardCreation, TheNoteAndThePlaceholdersShowWholeOnEveryWidth) {
  for (const QString profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile.toStdString());
    auto* screen = show(new VSCreateZevCardViewController, profile);
    VSCCZvMesCell* cell = form(screen);
    ASSERT_TRUE(cell);
    Label* note = cell->promptlabel2();
    // The height limit of 100000 is far beyond any real text, so the rectangle is bound by the
    // label's width alone and its height is what the wrapped note really needs.
    const QRect needed = QFontMetrics(note->font()).boundingRect(
        QRect(0, 0, note->width(), 100000), int(Qt::TextWordWrap), note->text());
    EXPECT_GE(note->height(), needed.height());
    EXPECT_LE(note->geometry().bottom(), cell->contentView()->height());
    // A braced list in a range loop needs one element type, hence the casts of the four fields to
    // their common base.
    for (TextField* field : {static_cast<TextField*>(cell->xinghaoTF()), static_cast<TextField*>(cell->jibianmaTF()),
                             static_cast<TextField*>(cell->baoxiuTF()), static_cast<TextField*>(cell->phoneTF())}) {
      SCOPED_TRACE(field->placeholderText().toStdString());
      // The text has to fit in what is left of the field after 8 and 6 are taken off: a field 200
      // wide leaves 186 for its placeholder.
      EXPECT_LE(QFontMetrics(field->font()).horizontalAdvance(field->placeholderText()),
                field->width() - 8 - 6);
    }
  }
}

TEST_F(CardCreation, AddModeStartsWithDefaultsAndChecksInOrder) {
  for (const QString profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile.toStdString());
    // Read before the screen is made and anew for each width, because the clock has moved on by
    // the second pass and the default date follows the moment of opening.
    const qint64 opened = hc::test::clock().nowMs();
    auto* screen = show(new VSCreateZevCardViewController, profile);
    VSCCZvMesCell* cell = form(screen);
    ASSERT_TRUE(cell);
    EXPECT_EQ(screen->labelTitle()->text(), "添加保修卡");
    EXPECT_EQ(cell->pinpaiTF()->text(), "德澜");
    EXPECT_EQ(cell->leixingTF()->text(), "电视");
    EXPECT_EQ(cell->baoxiuTF()->text(), "1");
    EXPECT_EQ(cell->goumairiqiTF()->text(), "2024-06-01");
    // The integer division cuts the milliseconds: opened at 5678, the entry holds 5000.
    EXPECT_EQ(screen->CCInputModel()->buy_date(), QString::number(opened / 1000 * 1000));
    EXPECT_EQ(screen->CCInputModel()->is_qrcode(), 0);
    drv::screenshot("warranty_create_add_" + profile);
    // Brand, type, warranty and date have defaults, so the first thing an untouched entry lacks is
    // the model.
    ASSERT_TRUE(drv::tap(screen->saveButton()));
    EXPECT_EQ(tips(screen), QStringList{"型号不能为空"});
    // Lets the tip run out, so that a later check of the tips sees only its own.
    drv::advance(2500);
    // The brand sheet over the whole window; cancel leaves the brand.
    ASSERT_TRUE(drv::tap(cell->pinpaibutton()));
    drv::advance(500);
    drv::screenshot("warranty_create_brand_sheet_" + profile);
    ASSERT_TRUE(drv::tap(window->findChild<PickerChoiceView*>()->cancelBtn()));
    drv::advance(500);
    EXPECT_EQ(screen->CCInputModel()->pinpai(), "德澜");
  }
  // Each check in its order, on an entry that lacks that field (and all after it).
  auto* screen = qobject_cast<VSCreateZevCardViewController*>(nav->topViewController());
  auto m = screen->CCInputModel();
  // Fills the three fields that have no default, so that at the start of the table below nothing
  // is missing.
  m->setXinghao("55A1");
  m->setGcode("X1");
  m->setImgstr("/9j/");
  // The table runs against the order of the checks, and emptied fields stay empty. In the third
  // pass the invoice, the date and the code are all missing, yet the tip must name the code, which
  // proves that it is checked before the other two. Read from the bottom, the order is brand,
  // type, model, code, date, invoice.
  const struct {
    const char* field;
    const char* tip;
  } cases[] = {{"imgstr", "发票不能为空"},  {"buy_date", "购买日期不能为空"},
               {"gcode", "机编码不能为空"}, {"xinghao", "型号不能为空"},
               {"leixing", "类型不能为空"}, {"pinpai", "品牌不能为空"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    m->setTextValue(QString::fromLatin1(c.field), QStringLiteral(""));
    screen->saveAddVEZAction();
    // `value(0)` gives an empty string when no tip is up, so a missing tip fails the comparison
    // instead of reading past the end of the list.
    EXPECT_EQ(tips(screen).value(0), QString::fromUtf8(c.tip));
    drv::advance(2500);
  }
  // No network: the toast, nothing sent.
  Reachability::shared().simulate(Reachability::Status::NotReachable);
  screen->saveAddVEZAction();
  EXPECT_EQ(ToastTestApi::visibleTexts(),
            QStringList{ACLanguageUtil::sharedInstance().localizedStringForKey(
                "TOAST_NETWORK_CANNOT_WORK")});
  // The count covers the whole test: none of the refused saves above sent a request either.
  EXPECT_EQ(fake.count(kCreate), 0);
}

TEST_F(CardCreation, TypedTextAndSheetsFillTheEntryAndTheCodeIsMadeOnSave) {
  auto* screen = show(new VSCreateZevCardViewController);
  VSCCZvMesCell* cell = form(screen);
  // Typed text reaches the entry by the field's tag; the date field is not typed.
  const struct {
    QLineEdit* field;
    const char* text;
    const char* member;
  } typed[] = {{cell->xinghaoTF(), "LC-80", "xinghao"},
               {cell->jibianmaTF(), "123", "gcode"},
               {cell->baoxiuTF(), "3", "wy"},
               {cell->phoneTF(), "4008", "after_salephone"}};
  for (const auto& t : typed) {
    // Some fields start with a value, such as "1" for the warranty; without clearing it the typed
    // "3" would be joined to it.
    t.field->clear();
    drv::type(t.field, QString::fromLatin1(t.text));
    EXPECT_EQ(screen->CCInputModel()->textValue(t.member), t.text);
  }
  // Brand and type through their sheets.
  ASSERT_TRUE(drv::tap(cell->pinpaibutton()));
  // Both sheets are the same class; `pictype` tells which of the two is open.
  EXPECT_EQ(screen->pictype(), "品牌");
  auto* sheet = window->findChild<PickerChoiceView*>();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->selectLb()->text(), "品牌");
  EXPECT_EQ(sheet->customArr(), VSCreateZevCardViewController::brandNames());
  choose(screen, 1);
  ASSERT_TRUE(drv::tap(form(screen)->leixingBtton()));
  sheet = window->findChild<PickerChoiceView*>();
  ASSERT_TRUE(sheet);
  // The sheet offers twelve types, so row 11 below is the last one. The freezer is not offered,
  // although the code table knows it and a scanned product may carry it.
  EXPECT_EQ(sheet->customArr().size(), 12);
  EXPECT_FALSE(sheet->customArr().contains("冷柜"));
  choose(screen, 11);
  EXPECT_EQ(form(screen)->pinpaiTF()->text(), "诺瓦");
  EXPECT_EQ(form(screen)->leixingTF()->text(), "液晶拼接");
  // A drop-down choice sets brand or type by the button's tag only.
  QWidget button;
  // 1003 stands for a button that is neither the brand's nor the type's, so the "x" must end up
  // nowhere, least of all in the model typed above.
  setTag(&button, 1003);
  screen->CC_ZvMesCell_withBUtton_withNSString(cell, &button, "x");
  EXPECT_EQ(screen->CCInputModel()->xinghao(), "LC-80");

  picked = photo(800, 600);
  ASSERT_TRUE(drv::tap(form(screen)->fpButton()));
  ASSERT_TRUE(drv::tap(screen->saveButton()));
  ASSERT_TRUE(fake.waitForCount(kCreate, 1));
  // The full code is put together when saving: brand "诺瓦" gives 1, type "液晶拼接" gives C, and the
  // typed code 123 follows, which makes 1C123.
  EXPECT_EQ(sent(kCreate).value("fullgcode").toString(), "1C123");
  // Waits for the answer so that no save is still running when the fixture is destroyed.
  settle(screen);
}

TEST_F(CardCreation, CodesFollowTheTablesAndUnknownNamesKeepTheGivenCode) {
  // The prefix is a brand character followed by a type character: "诺瓦" gives 1 and "冰箱" gives 3,
  // so 13. A name the tables lack adds nothing, which leaves one character: "别家" with "电视" gives
  // just the type's 1, "德澜" with "烤箱" just the brand's 0. Freezer and fridge share the 3.
  const struct {
    const char* pinpai;
    const char* leixing;
    const char* prefix;
  } cases[] = {{"德澜", "空调", "02"}, {"诺瓦", "液晶拼接", "1C"}, {"德澜", "冷柜", "03"},
               {"诺瓦", "冰箱", "13"}, {"别家", "电视", "1"},      {"德澜", "烤箱", "0"}};
  for (const auto& c : cases) {
    // The type comes first and the brand second, the other way round from the table above. Both
    // are plain strings, so the compiler would not notice a swap.
    EXPECT_EQ(VSCreateZevCardViewController::handleleiXing_pinpai(c.leixing, c.pinpai), c.prefix)
        << c.pinpai << c.leixing;
  }
  auto* screen = show(new VSCreateZevCardViewController);
  auto m = screen->CCInputModel();
  // The brand is not in the table while the type keeps its default, so no full prefix can be made.
  // The code the entry already had must then be sent as it is, not rebuilt as 1SERVICE.
  m->setFullgcode("Z9SERVICE");
  m->setPinpai("别家");
  m->setXinghao("A");
  m->setGcode("SERVICE");
  m->setImgstr(VSFapiaoPhoto::uploadText(photo(40, 30)));
  screen->saveAddVEZAction();
  ASSERT_TRUE(fake.waitForCount(kCreate, 1));
  EXPECT_EQ(sent(kCreate).value("fullgcode").toString(), "Z9SERVICE");
  settle(screen);
}

TEST_F(CardCreation, AddSavesSetFieldsAndLeavesAfterASecond) {
  // A saved television offers to add a remote control, a video wall does not; everything else
  // about the two saves is the same.
  const struct {
    const char* pinpai;
    const char* leixing;
    bool remote;
  } cases[] = {{"德澜", "电视", true}, {"诺瓦", "液晶拼接", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.leixing);
    remotes.clear();
    reloads = 0;
    // The page below the create screen, to which a finished save has to return.
    auto* second = new VSBaseViewController;
    auto* screen = show(new VSCreateZevCardViewController, "375x667", second);
    picked = photo(4000, 3000);
    auto m = screen->CCInputModel();
    m->setPinpai(c.pinpai);
    m->setLeixing(c.leixing);
    m->setXinghao("M1");
    m->setGcode("G1");
    // Called directly instead of through the cell's button; the presenter answers at once, so the
    // invoice is in the entry before the save below.
    screen->takePhoto();
    EXPECT_EQ(sources.last(), ImagePicker::SourceType::Camera);
    const qsizetype before = cards().size();
    ASSERT_TRUE(drv::tap(screen->saveButton()));
    // Unlike `settle`, this wait does not move the test clock. The 990 and 10 ms below are
    // therefore counted from the moment the card joined the list.
    ASSERT_TRUE(hc::test::waitUntil([&] { return cards().size() > before; }));
    const QJsonObject para = sent(kCreate);
    // Compared as a JSON value, so the flag has to travel as the number 0; the text "0" would
    // fail.
    EXPECT_EQ(para.value("is_qrcode"), QJsonValue(0));
    EXPECT_EQ(para.value("dev_vuid").toString(), HMIRSharedFunction::getUUIDString());
    EXPECT_EQ(para.value("token").toString(), VEZApi::token());
    // A new card has no id yet; the service gives it one, and the local copy is compared with it
    // below.
    EXPECT_FALSE(para.contains("bxkid"));
    // Base64 is often broken into lines; the upload has to be one unbroken string.
    EXPECT_FALSE(para.value("imgstr").toString().contains('\n'));
    const QImage sentPhoto = VSFapiaoPhoto::Base64StrToUIImage(para.value("imgstr").toString());
    // The photo of 4000 by 3000 goes out at three tenths of its size, 1200 by 900, with its
    // proportions kept.
    EXPECT_EQ(sentPhoto.size(), QSize(1200, 900));
    // A new card goes to the front of the local list, as it does in the service's own.
    EXPECT_EQ(cards().first()->pinpai(), c.pinpai);
    EXPECT_EQ(cards().first()->bxkid(),
              service.cards("1").first().toObject().value("bxkid").toString());
    // Ten milliseconds short of the full second: the tip is up and the remote has been offered,
    // but the card list has not been told yet.
    drv::advance(990);
    EXPECT_EQ(tips(screen), QStringList{"保存成功"});
    EXPECT_EQ(reloads, 0);
    if (c.remote) {
      EXPECT_EQ(remotes, (QList<QVariantMap>{{{"pinpai", "德澜"}, {"leixing", "电视"}}}));
    } else {
      EXPECT_TRUE(remotes.isEmpty());
    }
    // Completes the 1000 ms, at which the reload is posted. The 400 ms after that cover the way
    // back to the page below.
    drv::advance(10);
    EXPECT_EQ(reloads, 1);
    drv::advance(400);
    EXPECT_EQ(nav->topViewController(), second);
  }
}

// The screen is left while its card is being saved: the card still joins the local list
// and the card list hears "Notification_reloadbxk" a second later (no remote is offered
// without the screen), unless the user's session that saved it has ended by then.
TEST_F(CardCreation, ACardSavedAfterTheScreenWentIsKeptWhileItsSessionLasts) {
  for (const bool sessionEnds : {false, true}) {
    SCOPED_TRACE(sessionEnds ? "the session ended" : "the session lasts");
    remotes.clear();
    reloads = 0;
    // QPointer turns null when the screen is deleted, which is how the test knows that it is
    // really gone and not merely off the stack.
    QPointer<VSCreateZevCardViewController> screen =
        show(new VSCreateZevCardViewController, "375x667", new VSBaseViewController);
    picked = photo(400, 300);
    auto m = screen->CCInputModel();
    m->setPinpai("德澜");
    m->setLeixing("电视");
    m->setXinghao("M1");
    m->setGcode("G1");
    screen->takePhoto();
    const qsizetype before = cards().size();
    // Keeps the service's answer back for 500 ms of test time, a gap in which the screen can be
    // left while its save is under way.
    fake.holdAnswers(500);
    ASSERT_TRUE(drv::tap(screen->saveButton()));
    // The request must have reached the service before the pop; otherwise the test would be about
    // a save that never started.
    ASSERT_TRUE(fake.waitForCount(kCreate, 1));
    nav->popToRootViewControllerAnimated(false);
    drv::advance(100);
    ASSERT_TRUE(hc::test::waitUntil([&] { return screen.isNull(); }));
    // Ended after the screen is gone and before the answer is let through, so the save was made in
    // one session and its answer arrives in none.
    if (sessionEnds) HMUserData::sharedInstance().endSession();
    drv::advance(500);
    // No card appears in the ended session, so there is no change in the list to wait for. The end
    // of the request is awaited instead, and the events are then run so that its handler has
    // finished.
    ASSERT_TRUE(
        hc::test::waitUntil([] { return platform::net::HttpClient::shared().inFlight() == 0; }));
    drv::processEvents();
    EXPECT_EQ(cards().size(), before + (sessionEnds ? 0 : 1));
    // The list changes with the answer but the notification waits its second, with or without the
    // screen.
    EXPECT_EQ(reloads, 0);
    drv::advance(1000);
    EXPECT_EQ(reloads, sessionEnds ? 0 : 1);
    EXPECT_TRUE(remotes.isEmpty());
    fake.holdAnswers(0);
    // The next pass waits for one create request; without this it would find the one from the
    // first pass and go on too early.
    fake.clearRequests();
  }
}

TEST_F(CardCreation, EditShowsTheCardReplacesItAndOffersNoRemote) {
  QByteArray jpeg = UIImage::jpegData(photo(300, 200), 0.8);
  fake.on("/pic/BXK0001.jpg", FakeAnswer::text(jpeg, 200, "image/jpeg"));
  auto old = VSPropertySaveModel::create();
  // The service's last card is BXK0001. Its picture address is pointed at the fake, so that the
  // screen has an invoice to load.
  old->mergeFromDictionary(service.cards("1").last().toObject());
  old->setFapiao(fake.baseUrl() + "/pic/BXK0001.jpg");
  VSUserLogicManager::shareInstance().vs_addPropertyInfo(old);
  for (const QString profile : {"375x667", "320x568"}) {
    auto* screen = new VSCreateZevCardViewController;
    // The mode and the card have to be set before the screen is shown, as it fills its entry from
    // them when it opens.
    screen->setSavetype(VSCreateZevCardViewController::kUpdateType);
    screen->setPropModel(old);
    show(screen, profile);
    // The stored invoice is downloaded and turned into upload text first; an entry saved earlier
    // would still lack its invoice.
    ASSERT_TRUE(hc::test::waitUntil([&] { return !screen->imgstr().isEmpty(); }));
    EXPECT_EQ(screen->labelTitle()->text(), "编辑保修卡");
    EXPECT_EQ(screen->CCInputModel()->bxkid(), "BXK0001");
    EXPECT_EQ(screen->CCInputModel()->is_qrcode(), 1);
    EXPECT_EQ(form(screen)->goumairiqiTF()->text(), "2024-06-01");
    drv::screenshot("warranty_create_edit_" + profile);
    // The narrow width is there for the layout alone. The card has been replaced by then, so
    // saving a second time would have nothing to replace.
    if (profile != "375x667") break;
    screen->CCInputModel()->setXinghao("55A2");
    ASSERT_TRUE(drv::tap(screen->saveButton()));
    // The edited card comes back as a new object, and waiting for the old one to leave the list is
    // how the replacement is seen. Its id stays the same.
    ASSERT_TRUE(hc::test::waitUntil([&] { return !cards().contains(old); }));
    EXPECT_EQ(cards().first()->xinghao(), "55A2");
    EXPECT_EQ(cards().first()->bxkid(), "BXK0001");
    drv::advance(500);
    EXPECT_EQ(tips(screen), QStringList{"编辑成功"});
    EXPECT_TRUE(remotes.isEmpty());
    drv::advance(500);
    EXPECT_EQ(reloads, 1);
  }
}

TEST_F(CardCreation, PicturesComeOnlyFromWebAddresses) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString local = dir.filePath("local.png");
  ASSERT_TRUE(photo(40, 30).save(local));
  const QByteArray jpeg = UIImage::jpegData(photo(300, 200), 0.8);
  fake.on("/pic/a.jpg", FakeAnswer::text(jpeg, 200, "image/jpeg"));
  // Has a path of its own, so that a picture already held for the first address cannot answer for
  // the second.
  fake.on("/pic/b.jpg", FakeAnswer::text(jpeg, 200, "image/jpeg"));
  const struct {
    QString address;
    bool shown;
  } cases[] = {{fake.baseUrl() + "/pic/a.jpg", true},
               {"HTTP" + fake.baseUrl().mid(4) + "/pic/b.jpg", true},
               {QUrl::fromLocalFile(local).toString(), false},
               {"FILE://" + local, false},
               {local, false}};
  // Hides the fixture's `window` within this test; `show` further down still sets the member.
  auto window = hc::test::shownWindow();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address.toStdString());
    // A picture view and a button, as the card screens load a card's pictures.
    auto* view = new VSImageView(window.get());
    auto* button = new VSButton(window.get());
    // An unset optional means the completion has not been called, false means it was called
    // without a picture. The wait below thus also proves that a refused address is reported back.
    std::optional<bool> viewGot, buttonGot;
    UIImageView::sd_setImageWithString_completed(
        view, c.address,
        [&](const QImage& image, const QString&, const QUrl&) { viewGot = !image.isNull(); });
    UIButton::sd_setBackgroundImageWithURL_completed(
        button, c.address,
        [&](const QImage& image, const QString&, const QUrl&) { buttonGot = !image.isNull(); });
    // The completions write to locals of this loop by reference, so both must have run before the
    // pass ends.
    ASSERT_TRUE(hc::test::waitUntil([&] { return viewGot && buttonGot; }));
    EXPECT_EQ(*viewGot, c.shown);
    EXPECT_EQ(*buttonGot, c.shown);
    EXPECT_EQ(!view->image().isNull(), c.shown);
    delete view;
    delete button;
  }
  // The card being edited: its invoice picture, from the same addresses.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address.toStdString());
    auto card = VSPropertySaveModel::create();
    card->setFapiao(c.address);
    auto* screen = new VSCreateZevCardViewController;
    screen->setSavetype(VSCreateZevCardViewController::kUpdateType);
    screen->setPropModel(card);
    show(screen);
    if (c.shown) {
      EXPECT_TRUE(hc::test::waitUntil([&] { return !screen->imgFaPiao().isNull(); }));
    } else {
      // The screen reports nothing for a refused picture, so the test gives it time in which a
      // picture could have come.
      drv::advance(400);
      EXPECT_TRUE(screen->imgFaPiao().isNull());
    }
  }
}

TEST_F(CardCreation, ARefusalOrATransportFailureKeepsTheScreenAndTheEntry) {
  // Covers an answer that refuses with and without words, one of the wrong JSON type, and a
  // connection that breaks off. The service's own words are shown when it sends them; in the other
  // three cases nothing is shown. The result code may come as a number or as text.
  const struct {
    const char* name;
    FakeAnswer answer;
    QStringList shown;
  } cases[] = {
      {"refused, no msg", FakeAnswer::json(QJsonObject{{"code", 0}, {"msg", ""}}), {}},
      {"refused",
       FakeAnswer::json(QJsonObject{{"code", "2"}, {"msg", "机编码有误"}}),
       {"机编码有误"}},
      {"not an object", FakeAnswer::json(QJsonArray{1}), {}},
      {"dropped", FakeAnswer::dropped(), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake.queue(kCreate, c.answer);
    auto* screen = show(new VSCreateZevCardViewController);
    picked = photo(100, 80);
    auto m = screen->CCInputModel();
    m->setXinghao("M1");
    m->setGcode("G1");
    screen->takePhoto();
    // Taken after the photo and before the save, so it holds the whole entry as the user left it.
    const QString before = m->toJSONString();
    const qsizetype listed = cards().size();
    ASSERT_TRUE(drv::tap(screen->saveButton()));
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(tips(screen), c.shown);
    // A successful save leaves after one second; three seconds without a change show that no such
    // step was scheduled.
    drv::advance(3000);
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(cards().size(), listed);
    m->setDev_vuid("");  // the save marks the device
    QJsonObject after = cardCreationObjectOf(m->toJSONString()), was = cardCreationObjectOf(before);
    // The full code is worked out while saving and written to the entry, so it may differ even
    // when the save fails. Everything else must be as before.
    after.remove("fullgcode");
    was.remove("fullgcode");
    EXPECT_EQ(after, was);
  }
}

TEST_F(CardCreation, AScannedProductLinkFillsTheEntry) {
  // An image feed takes the camera's place, so the scanner page can open on a machine without one.
  // The factory is shared, hence the reset at the end of the test.
  platform::media::CaptureDevice::setFactory(
      [] { return std::make_unique<platform::media::ImageFeedDevice>(); });
  auto* screen = show(new VSCreateZevCardViewController);
  auto* scanCell = qobject_cast<VSCCScanCell*>(screen->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(scanCell);
  ASSERT_TRUE(drv::tap(scanCell->scanButton()));
  drv::advance(400);
  auto* scanner = qobject_cast<TempViewController*>(nav->topViewController());
  ASSERT_TRUE(scanner);
  // Hands the scanner a finished reading, as the capture session would, so no picture has to be
  // decoded.
  scanner->qrView()->captureOutput_didOutputMetadataObjects_fromConnection(
      {platform::media::MetadataObject{
          "org.iso.QRCode", "http://qr.warranty.test/?g=01TV55A1000001", QRectF(0, 0, 10, 10)}});
  // The overlay is up at once, while the scanner page is still on its way out.
  EXPECT_EQ(screen->progressHUD()->labelText(), "正在获取二维码信息...");
  drv::advance(400);
  EXPECT_EQ(nav->topViewController(), screen);
  ASSERT_TRUE(settle(screen));
  EXPECT_EQ(sent(kProduct).value("fullgcode").toString(), "01TV55A1000001");
  EXPECT_EQ(sent(kProduct).value("token").toString(), VEZApi::token());
  auto m = screen->CCInputModel();
  EXPECT_EQ(m->xinghao(), "55A1");
  // The short code is the scanned one without its two leading characters: 01TV55A1000001 gives
  // TV55A1000001.
  EXPECT_EQ(m->gcode(), "TV55A1000001");
  EXPECT_EQ(m->fullgcode(), "01TV55A1000001");
  EXPECT_EQ(m->after_salephone(), "4008000000");
  EXPECT_EQ(m->is_qrcode(), 1);
  EXPECT_EQ(form(screen)->jibianmaTF()->text(), "TV55A1000001");
  EXPECT_TRUE(tips(screen).isEmpty());
  platform::media::CaptureDevice::setFactory({});
}

TEST_F(CardCreation, ScanAnswersShowWhatCameBack) {
  // The product the service holds, its model given as `xinghao` (undefined: left out).
  auto product = [](const QJsonValue& xinghao) {
    QJsonObject data{{"fullgcode", "1C123"},
                     {"gcode", "123"},
                     {"pinpai", "诺瓦"},
                     {"leixing", "液晶拼接"},
                     {"wy", "2"}};
    if (!xinghao.isUndefined()) data.insert("xinghao", xinghao);
    return data;
  };
  // An empty model leaves the entry's own (the field keeps showing it).
  const struct {
    const char* name;
    const char* text;
    // Unset means that the fake service answers by itself, from the products it holds; otherwise
    // this answer is queued for the one request of the case.
    std::optional<FakeAnswer> answer;
    QStringList shown;
    const char* xinghao;  // the entry's model afterwards
    // Doubles as the sign that the product was accepted: with 1 the entry must also have taken the
    // product's brand and warranty.
    qint64 qrcode;
  } cases[] = {
      {"no model",
       "http://qr.warranty.test/?g=1C123",
       std::nullopt,
       {"没有获取到设备信息，请手动填写！"},
       "M0",
       1},
      // Only a model the service names empty asks for typing; a missing or null one not.
      {"model missing",
       "http://qr.warranty.test/?g=1C123",
       FakeAnswer::json(QJsonObject{{"code", 1}, {"data", product(QJsonValue::Undefined)}}),
       {},
       "M0",
       1},
      {"model null",
       "http://qr.warranty.test/?g=1C123",
       FakeAnswer::json(QJsonObject{{"code", 1}, {"data", product(QJsonValue::Null)}}),
       {},
       "M0",
       1},
      {"refused", "http://qr.warranty.test/?g=ZZ", std::nullopt, {"未找到该产品"}, "M0", 0},
      {"refused, no msg",
       "http://qr.warranty.test/?g=ZZ",
       FakeAnswer::json(QJsonObject{{"code", 0}}),
       {"没有获取到二维码信息！"},
       "M0",
       0},
      {"server error",
       "http://qr.warranty.test/?g=ZZ",
       FakeAnswer::text("", 500),
       {"没有获取到二维码信息！"},
       "M0",
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.answer) fake.queue(kProduct, *c.answer);
    auto* screen = show(new VSCreateZevCardViewController);
    // Stands for a model the user has already typed. In none of the cases does the answer hold a
    // real model, so it must survive them all.
    screen->CCInputModel()->setXinghao("M0");
    // The scan callback is called directly, with no scanner page involved.
    screen->ScanQrView_ScanResult(nullptr, c.text);
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(tips(screen), c.shown);
    EXPECT_EQ(screen->CCInputModel()->xinghao(), c.xinghao);
    EXPECT_EQ(screen->CCInputModel()->is_qrcode(), c.qrcode);
    if (c.qrcode) {
      EXPECT_EQ(screen->CCInputModel()->pinpai(), "诺瓦");
      EXPECT_EQ(screen->CCInputModel()->wy(), "2");
    }
  }
  // Another scheme or host: the tip for 1.2 s, nothing sent.
  const int asked = fake.count(kProduct);
  // The scheme and the whole host have to match. The second text merely begins with the right host
  // name, and the last is no address at all.
  for (const char* text : {"https://qr.warranty.test/?g=01TV", "http://qr.warranty.test.evil/?g=01",
                           "http://other.test/?g=01TV", "hello"}) {
    SCOPED_TRACE(text);
    auto* screen = show(new VSCreateZevCardViewController);
    screen->ScanQrView_ScanResult(nullptr, text);
    EXPECT_EQ(tips(screen), QStringList{"未能识二维码"});
    // The tip is still up at 1100 ms and gone at 1900 ms, which encloses its 1.2 seconds with room
    // on both sides.
    drv::advance(1100);
    EXPECT_EQ(tips(screen), QStringList{"未能识二维码"});
    drv::advance(800);
    EXPECT_TRUE(tips(screen).isEmpty());
  }
  EXPECT_EQ(fake.count(kProduct), asked);
}

// The user types model, warranty and phone, then scans a product whose model, warranty
// and phone the service leaves empty: each field shows what the entry holds, and the save
// sends that.
TEST_F(CardCreation, AScanWithEmptyValuesLeavesWhatTheFieldsShow) {
  // Here the three values are present but empty, while brand, type and codes are filled. The scan
  // therefore has to be taken over field by field, not as a whole.
  fake.queue(kProduct,
             FakeAnswer::json(QJsonObject{{"code", 1},
                                          {"data", QJsonObject{{"fullgcode", "1C123"},
                                                               {"gcode", "123"},
                                                               {"pinpai", "诺瓦"},
                                                               {"leixing", "液晶拼接"},
                                                               {"xinghao", ""},
                                                               {"wy", ""},
                                                               {"after_salephone", ""}}}}));
  auto* screen = show(new VSCreateZevCardViewController);
  VSCCZvMesCell* cell = form(screen);
  const struct {
    QLineEdit* field;
    const char* typed;
    const char* member;
  } fields[] = {{cell->xinghaoTF(), "LC-80", "xinghao"},
                {cell->baoxiuTF(), "3", "wy"},
                {cell->phoneTF(), "4008", "after_salephone"}};
  for (const auto& f : fields) {
    // The warranty field starts with "1", which has to go before "3" is typed.
    f.field->clear();
    drv::type(f.field, QString::fromLatin1(f.typed));
  }
  screen->ScanQrView_ScanResult(nullptr, "http://qr.warranty.test/?g=1C123");
  ASSERT_TRUE(settle(screen));
  EXPECT_EQ(form(screen)->pinpaiTF()->text(), "诺瓦");
  EXPECT_EQ(form(screen)->jibianmaTF()->text(), "123");
  // The empty model brings the request to fill in by hand, even though the entry already holds a
  // typed one.
  EXPECT_EQ(tips(screen), QStringList{"没有获取到设备信息，请手动填写！"});
  drv::advance(2500);  // the tip goes
  picked = photo(100, 80);
  screen->takePhoto();
  ASSERT_TRUE(drv::tap(screen->saveButton()));
  ASSERT_TRUE(fake.waitForCount(kCreate, 1));
  const QJsonObject para = sent(kCreate);
  // The three places must agree: what the field shows, what the entry holds and what was sent. A
  // field showing "3" over an emptied entry would send something the user never saw.
  for (const auto& f : fields) {
    SCOPED_TRACE(f.member);
    EXPECT_EQ(f.field->text(), f.typed);
    EXPECT_EQ(screen->CCInputModel()->textValue(f.member), f.typed);
    EXPECT_EQ(para.value(f.member).toString(), f.typed);
  }
  settle(screen);
}

// Editing a card whose stored invoice is still on its way when the user takes a photo:
// the photo stays the invoice, shown and sent.
TEST_F(CardCreation, APhotoTakenBeforeTheStoredInvoiceArrivesStaysTheInvoice) {
  // The delay keeps the stored picture on its way while the photo is taken, so the older invoice
  // arrives last.
  fake.on("/pic/late.jpg",
          FakeAnswer::text(UIImage::jpegData(photo(300, 200), 0.8), 200, "image/jpeg").after(500));
  auto card = VSPropertySaveModel::create();
  card->mergeFromDictionary(service.cards("1").last().toObject());
  card->setFapiao(fake.baseUrl() + "/pic/late.jpg");
  auto* screen = new VSCreateZevCardViewController;
  screen->setSavetype(VSCreateZevCardViewController::kUpdateType);
  screen->setPropModel(card);
  show(screen);
  // The download has to be under way before the photo; otherwise the two would not overlap.
  ASSERT_TRUE(fake.waitForCount("/pic/late.jpg", 1));
  picked = photo(100, 80);
  ASSERT_TRUE(drv::tap(form(screen)->fpButton()));
  // The upload text of the photo, compared again once the late picture has been dealt with. The
  // sizes tell the two apart as well: 100 by 80 for the photo, 300 by 200 for the stored one.
  const QString taken = screen->CCInputModel()->imgstr();
  ASSERT_EQ(VSFapiaoPhoto::Base64StrToUIImage(taken).size(), QSize(100, 80));
  drv::advance(500);  // the stored invoice comes, and is read
  // Waits for the late picture to be fully received, since checking too early would pass without
  // testing anything. The events run afterwards let its handlers finish.
  ASSERT_TRUE(hc::test::waitUntil([&] {
    drv::processEvents();
    return ImageCache::shared().downloadsInFlight() == 0;
  }));
  drv::processEvents();
  EXPECT_EQ(screen->imgFaPiao().size(), QSize(100, 80));
  EXPECT_EQ(screen->CCInputModel()->imgstr(), taken);
  ASSERT_TRUE(drv::tap(screen->saveButton()));
  ASSERT_TRUE(fake.waitForCount(kCreate, 1));
  EXPECT_EQ(VSFapiaoPhoto::Base64StrToUIImage(sent(kCreate).value("imgstr").toString()).size(),
            QSize(100, 80));
  settle(screen);
}

// An edit the service accepts without handing the card back keeps the card in the local
// list (as it was) until the next refresh; one with the card replaces it.
TEST_F(CardCreation, AnEditAcceptedWithoutTheCardKeepsTheLocalList) {
  auto old = VSPropertySaveModel::create();
  old->mergeFromDictionary(service.cards("1").last().toObject());
  VSUserLogicManager::shareInstance().vs_addPropertyInfo(old);
  // Accepted with code 1, but `data` is an empty list instead of a card, so there is nothing to
  // put in the old card's place.
  fake.queue(kCreate,
             FakeAnswer::json(QJsonObject{{"code", 1}, {"msg", ""}, {"data", QJsonArray{}}}));
  auto* screen = new VSCreateZevCardViewController;
  screen->setSavetype(VSCreateZevCardViewController::kUpdateType);
  screen->setPropModel(old);
  show(screen, "375x667", new VSBaseViewController);
  // Set by hand, so that the save does not hang on a download of the stored invoice.
  screen->CCInputModel()->setImgstr(VSFapiaoPhoto::uploadText(photo(40, 30)));
  const qsizetype listed = cards().size();
  ASSERT_TRUE(drv::tap(screen->saveButton()));
  ASSERT_TRUE(settle(screen));
  EXPECT_EQ(tips(screen), QStringList{"编辑成功"});
  EXPECT_EQ(cards().size(), listed);
  EXPECT_TRUE(cards().contains(old));
  // The reload is posted as for any accepted edit, although the local list has not changed.
  drv::advance(1000);
  EXPECT_EQ(reloads, 1);
}

TEST_F(CardCreation, APurchaseDateAfterTodayIsRefusedAndChangesNothing) {
  for (const QString profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile.toStdString());
    auto* screen = show(new VSCreateZevCardViewController, profile);
    // `kToday` is the local midnight of 2024-06-01, so ten days earlier is 2024-05-22, a day that
    // is neither the default nor the limit.
    screen->CCInputModel()->setBuy_date(QString::number(kToday - 10 * kDay));
    // The entry was changed behind the form's back; the reload makes the form and the date sheet
    // start from the new day.
    screen->vs_reloadData();
    ASSERT_TRUE(drv::tap(form(screen)->dateClickControl()));
    MEPopView* sheet = screen->dateSheet();
    ASSERT_TRUE(sheet);
    drv::advance(700);
    auto* wheel = sheet->contentView()->findChild<VSDatePicker*>();
    ASSERT_TRUE(wheel);
    EXPECT_EQ(wheel->date().date(), QDate(2024, 5, 22));
    EXPECT_EQ(sheet->titleLabel()->text(), "选择时间");
    // Tomorrow: the alert; the sheet stays and the entry keeps its day.
    wheel->setDate(QDateTime::fromMSecsSinceEpoch(kToday + kDay, QTimeZone("Asia/Shanghai")));
    ASSERT_TRUE(drv::tap(sheet->saveBtn()));
    const auto alerts = AlertViewTestApi::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first()->title(), "提示");
    EXPECT_EQ(alerts.first()->message(), "选择日期不能大于当前日期");
    EXPECT_EQ(alerts.first()->buttonTitleAtIndex(0), "取消");
    drv::screenshot("warranty_create_date_alert_" + profile);
    alerts.first()->dismissWithClickedButtonIndex(0, false);
    // The very same sheet is still open, so the user can correct the day without starting over.
    EXPECT_EQ(screen->dateSheet(), sheet);
    EXPECT_EQ(screen->CCInputModel()->buy_date(), QString::number(kToday - 10 * kDay));
    EXPECT_EQ(form(screen)->goumairiqiTF()->text(), "2024-05-22");
    // "取消" keeps the day as it was.
    ASSERT_TRUE(drv::tap(sheet->cancelBtn()));
    drv::advance(700);
    EXPECT_FALSE(screen->dateSheet());
    EXPECT_EQ(screen->CCInputModel()->buy_date(), QString::number(kToday - 10 * kDay));
    // Today: its local midnight.
    ASSERT_TRUE(drv::tap(form(screen)->dateClickControl()));
    drv::advance(700);
    // The first sheet has closed, so its pointer and its wheel are not used again; the second tap
    // made a new one.
    sheet = screen->dateSheet();
    // Three in the afternoon of today. The entry must hold `kToday` itself, so the 54000000 ms
    // past midnight are cut off.
    sheet->contentView()->findChild<VSDatePicker*>()->setDate(
        QDateTime::fromMSecsSinceEpoch(kToday + 15 * 3600000, QTimeZone("Asia/Shanghai")));
    drv::screenshot("warranty_create_date_" + profile);
    ASSERT_TRUE(drv::tap(sheet->saveBtn()));
    drv::advance(700);
    EXPECT_FALSE(screen->dateSheet());
    EXPECT_EQ(screen->CCInputModel()->buy_date(), QString::number(kToday));
    EXPECT_EQ(form(screen)->goumairiqiTF()->text(), "2024-06-01");
  }
}

TEST_F(CardCreation, ThePhotoIsShownSentReducedAndViewed) {
  for (const QString profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile.toStdString());
    auto* screen = show(new VSCreateZevCardViewController, profile);
    // Cancelling the camera changes nothing.
    picked = QImage();
    ASSERT_TRUE(drv::tap(form(screen)->fpButton()));
    EXPECT_TRUE(screen->CCInputModel()->imgstr().isEmpty());
    EXPECT_FALSE(form(screen)->showsLookButton());

    picked = photo(4000, 3000);
    ASSERT_TRUE(drv::tap(form(screen)->fpButton()));
    // Two versions are kept: the form holds the photo in its full size, while the text to be sent
    // is made from the reduced one.
    EXPECT_EQ(screen->imgFaPiao().size(), QSize(4000, 3000));
    EXPECT_EQ(screen->CCInputModel()->imgstr(), screen->imgstr());
    EXPECT_EQ(VSFapiaoPhoto::Base64StrToUIImage(screen->imgstr()).size(), QSize(1200, 900));
    EXPECT_TRUE(form(screen)->showsLookButton());
    drv::screenshot("warranty_create_photo_" + profile);
    // The invoice is read off the main thread; its page opens with it, once, however
    // often the key is pressed meanwhile.
    const qsizetype pages = nav->viewControllers().size();
    {
      // Holds picture reading back for as long as this block lasts, so the moment between the
      // press and the page can be examined. The end of the block lets the read go on, which is why
      // the page is awaited outside it.
      hc::test::HeldPictureReads held;
      ASSERT_TRUE(drv::tap(form(screen)->lookButton()));
      ASSERT_TRUE(held.waitStarted(1));
      EXPECT_FALSE(form(screen)->lookButton()->isEnabled());
      // Calls the cell's callback directly, past the disabled button, so the screen itself has to
      // ignore a second request while the first is being read.
      screen->CCLookFaPiao_ZvMesCell(form(screen));
      EXPECT_EQ(held.started(), 1);
    }
    ASSERT_TRUE(hc::test::waitUntil(
        [&] { return qobject_cast<VSCCLookFaPiaoViewController*>(nav->topViewController()); }));
    drv::advance(400);
    auto* look = qobject_cast<VSCCLookFaPiaoViewController*>(nav->topViewController());
    ASSERT_TRUE(look);
    EXPECT_EQ(nav->viewControllers().size(), pages + 1);
    EXPECT_TRUE(form(screen)->lookButton()->isEnabled());
    EXPECT_EQ(look->labelTitle()->text(), "发票");
    // The page shows the invoice as it will be sent, 1200 by 900, and not the full photo.
    EXPECT_EQ(look->image().size(), QSize(1200, 900));
    drv::screenshot("warranty_invoice_look_" + profile);
  }
  // No camera (and the built-in pages): the album stands in for it, where there is one; a
  // picture picked there is the invoice. Without an album the button does nothing.
  ImagePicker::shared().setPresenter({});
  platform::media::CaptureDevice::setFactory([] { return nullptr; });
  QTemporaryDir album;
  ASSERT_TRUE(photo(640, 480).save(album.filePath("invoice.jpg")));
  for (const bool hasAlbum : {true, false}) {
    SCOPED_TRACE(hasAlbum ? "album" : "no album");
    // A folder that does not exist stands for having no album; nothing may be presented then.
    platform::core::Settings::shared().override(
        "imagePicker.albumFolder", hasAlbum ? album.path() : album.filePath("missing"));
    auto* screen = show(new VSCreateZevCardViewController);
    ASSERT_TRUE(drv::tap(form(screen)->fpButton()));
    drv::advance(ViewController::kPresentDurationMs);
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_EQ(drv::find("imagePickerTable") != nullptr, hasAlbum);
    if (!hasAlbum) {
      EXPECT_FALSE(nav->presentedViewController());
      continue;
    }
    drv::screenshot("warranty_create_invoice_album_375x667");
    ASSERT_TRUE(drv::tap("invoice.jpg"));
    drv::advance(ViewController::kPresentDurationMs + 100);
    EXPECT_FALSE(nav->presentedViewController());
    EXPECT_EQ(screen->imgFaPiao().size(), QSize(640, 480));
    EXPECT_FALSE(screen->CCInputModel()->imgstr().isEmpty());
    EXPECT_TRUE(form(screen)->showsLookButton());
  }
  platform::media::CaptureDevice::setFactory({});
}

TEST_F(CardCreation, ScanModeStartsFromTheProduct) {
  auto product = VSSanZevModel::create();
  // Brand, type and codes are taken as the product gives them. The freezer is a type the sheet
  // does not offer, and the form must show it all the same.
  product->mergeFromDictionary(QJsonObject{{"pinpai", "诺瓦"},
                                           {"leixing", "冷柜"},
                                           {"wy", "5"},
                                           {"fullgcode", "13FR1"},
                                           {"gcode", "FR1"},
                                           {"xinghao", "BCD"},
                                           {"after_salephone", "400"}});
  for (const QString profile : {"375x667", "320x568"}) {
    auto* screen = new VSCreateZevCardViewController;
    screen->setSavetype(VSCreateZevCardViewController::kScanType);
    screen->setSanZevModel(product);
    show(screen, profile);
    EXPECT_EQ(screen->labelTitle()->text(), "添加保修卡");
    EXPECT_EQ(screen->CCInputModel()->is_qrcode(), 1);
    // Unlike the entry mode, which starts with today, a scanned product starts without a purchase
    // date, and the form leaves the field blank.
    EXPECT_EQ(screen->CCInputModel()->buy_date(), "");
    EXPECT_EQ(form(screen)->leixingTF()->text(), "冷柜");
    EXPECT_EQ(form(screen)->goumairiqiTF()->text(), "");
    drv::screenshot("warranty_create_scan_" + profile);
  }
}

TEST_F(CardCreation, BackingOutOfAHandOverRootBringsTheMainScreenBack) {
  int rebuilt = 0;
  // Counts calls in place of rebuilding the main screen. It captures a local variable, so it has
  // to be taken out before the test ends.
  HMAppShell::setInitControllersHandler([&] { ++rebuilt; });
  window = hc::test::shownWindow();
  auto* screen = new VSCreateZevCardViewController;
  // The screen is itself the root of its stack, as after a hand-over from another app, so there is
  // nothing beneath it to pop to.
  window->setRootViewController(new VSNavigationViewController(screen));
  drv::advance(400);
  screen->backAction();
  EXPECT_EQ(rebuilt, 1);
  EXPECT_EQ(reloads, 1);
  HMAppShell::setInitControllersHandler({});
  // As the second screen it stays.
  auto* again = show(new VSCreateZevCardViewController);
  again->backAction();
  drv::advance(400);
  EXPECT_EQ(nav->topViewController(), again);
}

TEST_F(CardCreation, BackAndTheEdgeSwipeAtAHandOverRootBringTheMainScreenBack) {
  int rebuilt = 0;
  HMAppShell::setInitControllersHandler([&] { ++rebuilt; });
  const struct {
    const char* way;
    QString profile;
  } cases[] = {{"back button", "375x667"}, {"edge swipe", "320x568"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    window = hc::test::shownWindow(c.profile);
    // The hand-over installs a root of its own; this puts it into the fixture's window, where the
    // test can find and touch it.
    HMAppShell::setReplaceRootHandler(
        [this](ViewController* r) { window->setRootViewController(r); });
    // Opens the create screen through an address, as another app would, instead of building it by
    // hand.
    VEZApi::registerAppTransfer(QUrl("homecompanion://h/createVez.aspx?gcode=C1"));
    auto* stack = qobject_cast<NavigationController*>(window->rootViewController());
    ASSERT_TRUE(stack);
    auto* screen = qobject_cast<VSCreateZevCardViewController*>(stack->topViewController());
    ASSERT_TRUE(screen);
    drv::advance(400);
    drv::screenshot("warranty_create_handover_" + c.profile);
    // Set back just before leaving, so that only what the way back does is counted.
    rebuilt = 0;
    // `c.way` is a plain character pointer; wrapping it compares the text and not the address.
    if (QByteArray(c.way) == "back button") {
      ASSERT_TRUE(drv::tap(screen->navigationItem()->leftBarButtonItem()->customView()));
    } else {
      // Starts 8 points from the left edge and moves 160 to the right, as the system's own back
      // gesture does.
      drv::swipe(screen->view(), QPoint(8, 300), 1, 0, 160);
    }
    drv::advance(400);
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(reloads, 0);  // nothing was saved
  }
  HMAppShell::setInitControllersHandler({});
  HMAppShell::setReplaceRootHandler({});

  // Above another screen both pop it.
  for (bool swipe : {false, true}) {
    auto* pushed = show(new VSCreateZevCardViewController);
    if (swipe) {
      drv::swipe(pushed->view(), QPoint(8, 300), 1, 0, 160);
    } else {
      ASSERT_TRUE(drv::tap(pushed->navigationItem()->leftBarButtonItem()->customView()));
    }
    drv::advance(800);
    EXPECT_EQ(nav->topViewController(), root) << swipe;
  }
}

TEST_F(CardCreation, TheCardQueryEscapesEachValue) {
  auto card = VSPropertySaveModel::create();
  card->setUsrid("7");
  card->setPinpai("诺瓦");
  card->setLeixing("电视");
  // The model contains the two characters that separate fields in a query, so it would split into
  // a false `wy` field if it were sent unescaped.
  card->setXinghao("A&wy=9");
  const QString text = VSCreateZevCardViewController::getURLStr(card);
  // `getURLStr` gives the plain text with nothing escaped yet, so the model's "&wy=9" stands in it
  // as typed. Escaping comes later, when the address is opened.
  EXPECT_TRUE(text.startsWith("useid=7&gcode=&bxkid=&xinghao=A&wy=9&"));
  EXPECT_TRUE(text.contains(
      "&pinpaiCode=1&leixingCode=1&pinpaiStr=诺瓦&leixingStr=电视&addressid=&pinpai_en="))
      << text.toStdString();
  // Eighteen fields bring one "=" each, and the model's own text brings one more.
  EXPECT_EQ(text.count('='), 18 + 1);
  // No card still gives the full list of fields: 17 separators stand between 18 of them.
  EXPECT_EQ(VSCreateZevCardViewController::getURLStr(nullptr).count('&'), 17);

  QStringList opened;
  // Catches the address instead of opening a browser. It captures a local list, so it is removed
  // right after the call.
  HMIRSharedFunction::setUrlOpener([&](const QString& u) { opened << u; });
  VSCreateZevCardViewController::tijiaoMessageURL_zevCarMes("http://127.0.0.1:9/card?", card);
  HMIRSharedFunction::setUrlOpener({});
  ASSERT_EQ(opened.size(), 1);
  const QUrlQuery query(QUrl(opened.first()).query());
  EXPECT_EQ(query.queryItemValue("xinghao", QUrl::FullyDecoded), "A&wy=9");
  // Still 18 fields after the address is taken apart; an unescaped model would have made a
  // nineteenth.
  EXPECT_EQ(query.queryItems().size(), 18);
  EXPECT_EQ(query.queryItemValue("pinpaiStr", QUrl::FullyDecoded), "诺瓦");
}
