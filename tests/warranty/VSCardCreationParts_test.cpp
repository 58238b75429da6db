// The second card creation screen, the creation screens' cells and the invoice picture
// screens.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QPainter>

#include "../platform/ui/UiTestSupport.h"
#include "HMUserData.h"
#include "MEPopView.h"
#include "MRZoomScrollView.h"
#include "TestSupport.h"
#include "UIImage.h"
#include "VEZApi.h"
#include "VSCCScanCell.h"
#include "VSCCZvMesCell.h"
#include "VSCreateZevCardViewController.h"
#include "VSDravellCreatCardViewController.h"
#include "VSFapiaoPhoto.h"
#include "VSInvoiceScreens.h"
#include "VSNavigationViewController.h"
#include "VSTextUtilities.h"
#include "VSUserLogicManager.h"
#include "VSWarrantyServiceApi.h"
#include "VSZvCardCells.h"
#include "WarrantyServicesFake.h"
#include "WarrantyTestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/NotificationCenter.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "ui/PictureFixtures.h"
#include "ui/TestDriver.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;
using hc::fakes::FakeAnswer;
using hc::fakes::WarrantyServicesFake;
using hc::fakes::WebServicesFake;
using platform::core::NotificationCenter;
using warrantytest::photo;
using warrantytest::tips;

using warrantytest::kAppKey;
using warrantytest::kDay;
using warrantytest::kToday;

namespace {

// A delegate that records which operation it heard.
struct Listener : QObject,
                  VSCCZvMesCellDelegate::PinPai,
                  VSCCZvMesCellDelegate::XingHao,
                  VSCCZvMesCellDelegate::Date,
                  VSCCZvMesCellDelegate::FaPiao,
                  VSCCZvMesCellDelegate::LookFaPiao,
                  VSCCZvMesCellDelegate::ListChoice,
                  VSZvCardInputCellDelegate::FaPiao,
                  VSZvCardInputCellDelegate::Date,
                  VSZvCardInputCellDelegate::Save,
                  VSCCScanCellDelegate,
                  VSCCScanViewDelegate {
  // Entries are kept in the order the taps arrive, so a test compares the whole list. The two cell
  // families share the words "fp" and "date:", so a listener attached to both at once could not
  // tell which one called.
  QStringList heard;
  void CC_PinPaiZvMesCell_TimeTextFieldDidBeginEditing(VSCCZvMesCell*, QLineEdit* f) override {
    heard << "pinpai:" + f->objectName();
  }
  void CC_XingHaoZvMesCell_TimeTextFieldDidBeginEditing(VSCCZvMesCell*, QLineEdit* f) override {
    heard << "leixing:" + f->objectName();
  }
  void CC_ZvMesCell_TimeTextFieldDidBeginEditing(VSCCZvMesCell*, QLineEdit* f) override {
    heard << "date:" + f->objectName();
  }
  void CCFaPiao_ZvMesCell(VSCCZvMesCell*) override { heard << "fp"; }
  void CCLookFaPiao_ZvMesCell(VSCCZvMesCell*) override { heard << "look"; }
  // Records the chosen text and drops the widget argument, so the list entry does not show which
  // field the choice was for.
  void CC_ZvMesCell_withBUtton_withNSString(VSCCZvMesCell*, QWidget*, const QString& t) override {
    heard << "list:" + t;
  }
  void fp_ZvCardInputCell(VSZvCardInputCell*) override { heard << "fp"; }
  void date_ZvCardInputCell_TimeTextFieldDidBeginEditing(VSZvCardInputCell*,
                                                         QLineEdit* f) override {
    heard << "date:" + f->objectName();
  }
  void save_ZvCardInputCell(VSZvCardInputCell*) override { heard << "save"; }
  void CC_ScanCell(VSCCScanCell*) override { heard << "scanCell"; }
  void CC_ScanView(VSCCScanView*) override { heard << "scanView"; }
};

// A cell of type T, set up, in a shown window at the row's size.
template <typename T>
struct CellOnScreen {
  // Sets the cell up without a parent and then puts it into the window. Qt hides a widget when its
  // parent changes, so show() has to come after setParent(); without it the cell could not be
  // tapped or drawn.
  explicit CellOnScreen(int height) {
    window = hc::test::shownWindow("375x667");
    cell = vs::make<T>(TableViewCellStyle::Default, QString());
    cell->setParent(window.get());
    // The width matches the 375 of the window profile and the super width the tests pass to the
    // cell's update method, so layout is checked at one consistent width.
    cell->setGeometry(0, 80, 375, height);
    cell->show();
    drv::processEvents();
  }
  std::unique_ptr<Window> window;
  // Not owned here: the window is the cell's Qt parent and deletes it, so the pointer is good for
  // as long as this struct lives.
  T* cell;
};

// Builds an entry holding just the listed fields, set by key through setTextValue(). Fields that
// are left out stay as create() made them, which lets a test change one value at a time.
std::shared_ptr<VSCCInputModel> entry(
    std::initializer_list<std::pair<const char*, QString>> fields) {
  auto m = VSCCInputModel::create();
  for (const auto& [k, v] : fields) m->setTextValue(QString::fromLatin1(k), v);
  return m;
}

// Signs in user "1" against fake servers, puts a scripted picker in place of the camera and counts
// reload notifications. A test sets picked, calls show() with a new screen and then drives it by
// taps or by direct calls.
class SecondScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.useForAllServers();
    service.seedSampleUser();
    // The registered user ID and the user the token is issued to must be the same "1", which is
    // also the user whose cards the tests read from the service.
    VEZApi::registerAppKey_userID(kAppKey, QStringLiteral("1"));
    VEZApi::registerAppToken(service.issueToken(QStringLiteral("1")));
    // The tests compare dates as text, such as "2024-05-20". The zone is fixed so that these do
    // not depend on the machine running them.
    hc::test::clock().setTimeZone(QTimeZone("Asia/Shanghai"));
    // Answers inside the call, without waiting: when takePhoto() or a tap on the photo area
    // returns, the picker has already reported back. A null picked image stands for a cancelled
    // camera.
    ImagePicker::shared().setPresenter(
        [this](ViewController*, ImagePicker::SourceType, const QString&, ImagePicker::Done done) {
          if (picked.isNull()) {
            done(std::nullopt);
          } else {
            done(PickedMedia{QString::fromLatin1(PickedMedia::kImageType), picked, picked});
          }
        });
    reload = NotificationCenter::defaultCenter().observe(kNotificationReloadBxk,
                                                         [this](const auto&) { ++reloads; });
  }
  // The picker is shared by the whole process and its presenter captures this fixture, so it must
  // be cleared before the fixture is destroyed.
  void TearDown() override { ImagePicker::shared().setPresenter({}); }
  template <typename T>
  T* show(T* screen, const QString& profile = "375x667") {
    window = hc::test::shownWindow(profile);
    // The root lies under the tested screen so that popping has somewhere to land; tests compare
    // the top screen with it to see that the screen has closed.
    root = new VSBaseViewController;
    nav = new VSNavigationViewController(root);
    nav->navigationBar()->setBarTintColor(QColor(195, 40, 41));  // the warranty module's bar
    window->setRootViewController(nav);
    nav->pushViewController(screen, false);
    drv::advance(400);
    return screen;
  }
  WebServicesFake fake;
  // Built on fake, so it must stay declared after it: members are constructed in the order of
  // declaration and destroyed in reverse.
  WarrantyServicesFake service{fake, kAppKey};
  // What the next picker call hands over. It starts null, which means cancelled, so a test that
  // needs a photo has to set it first.
  QImage picked;
  int reloads = 0;
  platform::core::Observation reload;
  std::unique_ptr<Window> window;
  VSBaseViewController* root = nullptr;
  VSNavigationViewController* nav = nullptr;
};

}  // namespace

// Walks through one entry in the order the screen insists on: saving without a date is refused,
// then saving without a photo, and with both present the card is sent. The full run uses the first
// window size; the second stops after the photo.
TEST_F(SecondScreen, AsksForDateAndPhotoThenSendsTheScannedCode) {
  // The seeded user's last card plays the part of the scanned product.
  auto product = VSWarrantyServiceApi::vs_productFromData(service.cards("1").last());
  for (const QString profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile.toStdString());
    auto* screen = new VSDravellCreatCardViewController;
    screen->setSanZevModel(product);
    screen->setSavetype(QStringLiteral("保存"));
    show(screen, profile);
    auto* head =
        qobject_cast<VSZvCardBaseMessCell*>(screen->tableView()->cellForRowAtIndexPath({0, 0}));
    auto* row =
        qobject_cast<VSZvCardInputCell*>(screen->tableView()->cellForRowAtIndexPath({1, 0}));
    ASSERT_TRUE(head && row);
    EXPECT_EQ(screen->labelTitle()->text(), "");
    EXPECT_EQ(head->pinpaiLabel()->text(), "品牌: 德澜");
    EXPECT_EQ(head->codeLabel()->text(), "机编码: TV55A1000001");
    EXPECT_EQ(row->dateTF()->text(), "");
    drv::screenshot("warranty_create_second_" + profile);
    ASSERT_TRUE(drv::tap(row->saveButton()));
    // Date and photo are both missing here, yet one message appears: the date is checked first.
    EXPECT_EQ(tips(screen), QStringList{"购买日期不能为空"});
    // Waits for the tip to go, so that the next check finds a list with a single new message.
    drv::advance(2500);

    ASSERT_TRUE(drv::tap(row->dateClickControl()));
    drv::advance(700);
    ASSERT_TRUE(screen->dateSheet());
    auto* wheel = screen->dateSheet()->contentView()->findChild<VSDatePicker*>();
    // Picks a moment five seconds past midnight, twelve days before 2024-06-01. The field must
    // show 2024-05-20, and buy_date_long must come out as kToday - 12 * kDay, so the odd seconds
    // are cut off to the start of the day.
    wheel->setDate(
        QDateTime::fromMSecsSinceEpoch(kToday - 12 * kDay + 5000, QTimeZone("Asia/Shanghai")));
    drv::screenshot("warranty_create_second_date_" + profile);
    ASSERT_TRUE(drv::tap(screen->dateSheet()->saveBtn()));
    drv::advance(700);
    EXPECT_EQ(row->dateTF()->text(), "2024-05-20");
    EXPECT_EQ(screen->PropertySaveModel()->buy_date_long(), QString::number(kToday - 12 * kDay));
    ASSERT_TRUE(drv::tap(row->saveButton()));
    EXPECT_EQ(tips(screen), QStringList{"发票不能为空"});
    drv::advance(2500);

    picked = photo(2000, 3000);
    ASSERT_TRUE(drv::tap(row->ClickfpControl(), QPoint(row->ClickfpControl()->width() / 2, 115)));
    // The cell is looked up again, so that the checks below look at the one the table shows after
    // the photo and not at a pointer taken before it.
    row = qobject_cast<VSZvCardInputCell*>(screen->tableView()->cellForRowAtIndexPath({1, 0}));
    EXPECT_TRUE(screen->PropertySaveModel()->fapiao().contains("\r\n"));
    // An empty image name means the named placeholder has already gone, although the photo itself
    // may still be on its way from the decoder.
    EXPECT_TRUE(row->pfpImageView()->image().name().isEmpty());
    // Read off the main thread: it shows once read.
    EXPECT_TRUE(hc::test::waitUntil([&] { return !row->pfpImageView()->image().isNull(); }));
    // The text to be uploaded holds a reduced picture: 2000 by 3000 becomes 800 by 1200, a factor
    // of 0.4 on both sides, so the proportions are kept.
    EXPECT_EQ(VSFapiaoPhoto::Base64StrToUIImage(screen->imgstr()).size(), QSize(800, 1200));
    drv::screenshot("warranty_create_second_photo_" + profile);
    // The second window size is there for layout and screenshots. Leaving here keeps the sending
    // part, which adds a card to the shared list, to a single run.
    if (profile != "375x667") break;

    // Counted before saving, because the list already holds the user's cards; success shows as
    // growth and not as a fixed size.
    const qsizetype listed =
        VSUserLogicManager::shareInstance().userDataInfo()->userPropertyInfos().size();
    ASSERT_TRUE(drv::tap(row->saveButton()));
    ASSERT_TRUE(hc::test::waitUntil([&] {
      return VSUserLogicManager::shareInstance().userDataInfo()->userPropertyInfos().size() >
             listed;
    }));
    const auto r = fake.last(VSWarrantyServiceApi::kCreateCardPath);
    // The request carries its arguments as JSON text in the form field "para". QJsonObject::keys()
    // returns sorted names, so the expected list has to be in alphabetical order.
    const QJsonObject para = QJsonDocument::fromJson(r->form("para").toUtf8()).object();
    EXPECT_EQ(para.keys(), (QStringList{"buy_date", "fullgcode", "imgstr", "token"}));
    // The full code is sent, with the leading "01" that the summary row above leaves out when it
    // shows TV55A1000001.
    EXPECT_EQ(para.value("fullgcode").toString(), "01TV55A1000001");
    EXPECT_EQ(para.value("buy_date").toString(), QString::number(kToday - 12 * kDay));
    EXPECT_EQ(para.value("imgstr").toString(), screen->imgstr());
    // The success tip stands for one second before the list is told to reload: at 990 ms nothing
    // has been posted, and 10 ms later the count is 1. Another 400 ms cover the return to the root
    // screen.
    drv::advance(990);
    EXPECT_EQ(tips(screen), QStringList{"保存成功"});
    EXPECT_EQ(reloads, 0);
    drv::advance(10);
    EXPECT_EQ(reloads, 1);
    drv::advance(400);
    EXPECT_EQ(nav->topViewController(), root);
  }
}

// Covers two kinds of failure: an answer with code 0, whose msg is shown as it is, and a dropped
// connection. In both cases the screen stays open with the date and photo still filled in.
TEST_F(SecondScreen, ARefusalShowsItsMessageAndKeepsTheEntry) {
  for (const auto& [answer, shown] :
       {std::pair{FakeAnswer::json(QJsonObject{{"code", 0}, {"msg", "发票不清晰"}}),
                  QString("发票不清晰")},
        std::pair{FakeAnswer::dropped(), QString("")}}) {
    // Must be queued before saving, so that the create request below meets this answer.
    fake.queue(VSWarrantyServiceApi::kCreateCardPath, answer);
    auto* screen = new VSDravellCreatCardViewController;
    screen->setSanZevModel(VSWarrantyServiceApi::vs_productFromData(service.cards("1").last()));
    show(screen);
    picked = photo(100, 100);
    screen->takePhoto();
    screen->getBuyTimeString(QDateTime::fromMSecsSinceEpoch(kToday));
    // Called directly with no cell, so the handler has to work from the screen's own model and
    // must not rely on its argument.
    screen->save_ZvCardInputCell(nullptr);
    ASSERT_TRUE(hc::test::waitUntil([&] {
      // Time is moved on while waiting, so that anything due on the driver's clock can happen as
      // well as the network answer.
      drv::advance(50);
      return !tips(screen).isEmpty();
    }));
    EXPECT_EQ(tips(screen), QStringList{shown});
    // Longer than the one second and 400 ms a successful save needs to notify and close, so a
    // wrong reload or pop would have shown by now.
    drv::advance(3000);
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_EQ(screen->PropertySaveModel()->buy_date(), "2024-06-01");
    EXPECT_FALSE(screen->imgstr().isEmpty());
    EXPECT_EQ(reloads, 0);
  }
  // 13 hours and 5 minutes after kToday gives "13:05": a 24-hour clock with two-digit minutes.
  EXPECT_EQ(VSDravellCreatCardViewController::getHourTimeString(
                QDateTime::fromMSecsSinceEpoch(kToday + 13 * 3600000 + 5 * 60000)),
            "13:05");
}

// The screen is left while its card is being saved: the card still joins the local list
// and the card list hears "Notification_reloadbxk" a second later, unless the user's
// session that saved it has ended by the time the answer comes.
TEST_F(SecondScreen, ACardSavedAfterTheScreenWentIsKeptWhileItsSessionLasts) {
  struct Case {
    const char* what;
    bool sessionEnds;
  };
  for (const Case& c : {Case{"the session lasts", false}, Case{"the session ended", true}}) {
    SCOPED_TRACE(c.what);
    // The fixture lives through both cases, so the counter is reset, and the list is counted anew
    // because the first case leaves its card in it.
    reloads = 0;
    auto& cards = VSUserLogicManager::shareInstance();
    const qsizetype listed = cards.userDataInfo()->userPropertyInfos().size();
    // QPointer turns null when the screen is deleted. That is how the test knows the screen is
    // really gone and not merely off the stack.
    QPointer<VSDravellCreatCardViewController> screen = new VSDravellCreatCardViewController;
    screen->setSanZevModel(VSWarrantyServiceApi::vs_productFromData(service.cards("1").last()));
    show(screen.data());
    picked = photo(100, 100);
    screen->takePhoto();
    screen->getBuyTimeString(QDateTime::fromMSecsSinceEpoch(kToday));
    ASSERT_TRUE(hc::test::waitUntil([&] { return !screen->imgstr().isEmpty(); }));
    // Holding the answers back opens the gap this test needs. The order matters: hold, save, wait
    // until the request has reached the fake, and then leave the screen while the answer is still
    // outstanding.
    fake.holdAnswers(500);
    screen->save_ZvCardInputCell(nullptr);
    ASSERT_TRUE(fake.waitForCount(VSWarrantyServiceApi::kCreateCardPath, 1));
    nav->popViewControllerAnimated(false);
    drv::advance(100);
    ASSERT_TRUE(hc::test::waitUntil([&] { return screen.isNull(); }));
    // Ended after the request went out and the screen was destroyed, but before the held answer is
    // waited for, so the answer belongs to a session that is over.
    if (c.sessionEnds) HMUserData::sharedInstance().endSession();
    drv::advance(500);
    // Once no request is in flight and queued events have run, the answer has been dealt with.
    // Without this wait, the case expecting no new card could pass just because the answer was
    // still to come.
    ASSERT_TRUE(
        hc::test::waitUntil([] { return platform::net::HttpClient::shared().inFlight() == 0; }));
    drv::processEvents();
    EXPECT_EQ(cards.userDataInfo()->userPropertyInfos().size(), listed + (c.sessionEnds ? 0 : 1));
    EXPECT_EQ(reloads, 0);
    // The reload notification follows a second after the card is stored even though the screen no
    // longer exists, so the delay cannot depend on the screen staying alive.
    drv::advance(1000);
    EXPECT_EQ(reloads, c.sessionEnds ? 0 : 1);
    // Puts the fake back for the next case: waitForCount() looks for one create request, and a
    // request left over from this pass would satisfy it too early.
    fake.holdAnswers(0);
    fake.clearRequests();
  }
}

TEST(CardEntryCell, ShowsTheEntryAndKeepsWhatAnEmptyValueWouldClear) {
  CellOnScreen<VSCCZvMesCell> on(VSCCZvMesCell::kPromptBottom);
  VSCCZvMesCell* cell = on.cell;
  EXPECT_EQ(VSCCZvMesCell::wy_height(), 360);
  // A new cell.
  EXPECT_EQ(cell->pinpaiTF()->text(), "");
  EXPECT_EQ(cell->xinghaoTF()->placeholderText(), "请输入产品型号");
  EXPECT_EQ(cell->jibianmaTF()->placeholderText(), "请填写产品条形码下方的编码");
  EXPECT_EQ(cell->goumairiqiTF()->placeholderText(), "请填写产品购买日期");
  EXPECT_EQ(cell->baoxiuTF()->placeholderText(), "请填写保修期");
  EXPECT_EQ(cell->phoneTF()->placeholderText(), "请填写保修电话");
  EXPECT_EQ(cell->fpButton()->image().name(), "fapiao_input");
  EXPECT_FALSE(cell->showsLookButton());
  EXPECT_EQ(cell->promptlabel2()->text(),
            "请提供具有清晰的\"购机日期、机器型号、购机商场公章\"等信息的发票。");
  // The tags run from 1001 to 1007 in this order of fields.
  const struct {
    QWidget* field;
    int tag;
  } tags[] = {{cell->pinpaiTF(), 1001},   {cell->leixingTF(), 1002},    {cell->xinghaoTF(), 1003},
              {cell->jibianmaTF(), 1004}, {cell->goumairiqiTF(), 1005}, {cell->baoxiuTF(), 1006},
              {cell->phoneTF(), 1007}};
  for (const auto& t : tags) {
    EXPECT_EQ(tag(t.field), t.tag);
    // The field is drawn in its grey, not in a line edit's own white.
    const QImage drawn = t.field->grab().toImage();
    EXPECT_EQ(drawn.pixelColor(drawn.width() - 3, drawn.height() / 2), QColor(228, 230, 229))
        << t.tag;
  }
  // Stars on the required rows only.
  const struct {
    VSCCZvLabel* label;
    bool star;
  } stars[] = {{cell->pinpailabel(), true},     {cell->leixinglabel(), true},
               {cell->xinghaolabel(), true},    {cell->jibianmalabel(), true},
               {cell->goumairiqilabel(), true}, {cell->baoxiulabel(), false},
               {cell->phonelabel(), false},     {cell->fplabel(), true}};
  for (const auto& s : stars) {
    // A label without a star still has its one picture view, so the star is judged by whether that
    // view has an image and not by the number of views.
    auto pictures = s.label->findChildren<VSImageView*>();
    ASSERT_EQ(pictures.size(), 1) << s.label->text().toStdString();
    EXPECT_EQ(!pictures.first()->image().isNull(), s.star) << s.label->text().toStdString();
  }
  drv::screenshot("warranty_entry_cell_new_375x667");

  // Purchase times: 10 digits (seconds) and 13 (milliseconds) give one day; other lengths
  // show the placeholder.
  const struct {
    // 1717200000 seconds and 1717200000000 milliseconds are the same moment, 08:00 on 2024-06-01
    // in Shanghai. The 8-digit and 12-digit stamps fit neither unit and must show no date.
    const char* stamp;
    const char* shown;
  } days[] = {{"1717200000", "2024-06-01"},
              {"1717200000000", "2024-06-01"},
              {"17172000", ""},
              {"171720000000", ""}};
  // This is a plain test without the fixture's setup, so the zone has to be set here before any
  // stamp is turned into a day.
  hc::test::clock().setTimeZone(QTimeZone("Asia/Shanghai"));
  for (const auto& d : days) {
    // A text is put in first, so that an empty result proves the field was cleared. A stamp of the
    // wrong length clears it, unlike the empty values tested below, which leave the text alone.
    cell->goumairiqiTF()->setText("x");
    cell->wy_updateCellInfoWithModel_withSuperWidth(
        QVariant::fromValue(entry({{"buy_date", d.stamp}})), 375);
    EXPECT_EQ(cell->goumairiqiTF()->text(), d.shown) << d.stamp;
  }
  // An empty value keeps the text shown.
  cell->wy_updateCellInfoWithModel_withSuperWidth(
      QVariant::fromValue(entry({{"xinghao", "55A1"}, {"pinpai", "诺瓦"}})), 375);
  // Both fields are sent again: the empty one keeps "55A1", while the filled one replaces the
  // earlier text. A shown value can thus be changed by an update but not blanked by an empty
  // string.
  cell->wy_updateCellInfoWithModel_withSuperWidth(
      QVariant::fromValue(entry({{"xinghao", ""}, {"pinpai", "德澜"}})), 375);
  EXPECT_EQ(cell->xinghaoTF()->text(), "55A1");
  EXPECT_EQ(cell->pinpaiTF()->text(), "德澜");
  // Invoice texts: an http address keeps the picture in front; an https address is read
  // as Base64 and does not decode; Base64 of a picture shows it. Each shows "点击查看".
  const QString jpeg = VSFapiaoPhoto::uploadText(photo(120, 100));
  // inputPicture says whether the "fapiao_input" image is still on the button, picture whether
  // there is any image at all. The https row has neither: the default goes and nothing takes its
  // place.
  const struct {
    QString imgstr;
    bool inputPicture;
    bool picture;
  } invoices[] = {{"http://127.0.0.1:9/f.jpg", true, true},
                  {"https://127.0.0.1:9/f.jpg", false, false},
                  {jpeg, false, true}};
  for (const auto& i : invoices) {
    SCOPED_TRACE(i.imgstr.left(30).toStdString());
    // A fresh cell for each text, because a button picture left by the previous row would blur
    // what this one did.
    CellOnScreen<VSCCZvMesCell> fresh(VSCCZvMesCell::kPromptBottom);
    fresh.cell->wy_updateCellInfoWithModel_withSuperWidth(
        QVariant::fromValue(entry({{"imgstr", i.imgstr}})), 375);
    EXPECT_TRUE(fresh.cell->showsLookButton());
    // Base64 is read off the main thread: its picture shows once read.
    EXPECT_TRUE(hc::test::waitUntil([] { return PictureDecoder::shared().inFlight() == 0; }));
    drv::processEvents();
    EXPECT_EQ(fresh.cell->fpButton()->image().name() == "fapiao_input", i.inputPicture);
    EXPECT_EQ(!fresh.cell->fpButton()->image().isNull(), i.picture);
    // The outer cell's window is still open, so the one to draw is named explicitly.
    if (i.imgstr == jpeg) drv::screenshot("warranty_entry_cell_photo_375x667", fresh.window.get());
  }
}

TEST(CardEntryCell, TapsReachOnlyADelegateThatAnswers) {
  CellOnScreen<VSCCZvMesCell> on(VSCCZvMesCell::kPromptBottom);
  VSCCZvMesCell* cell = on.cell;
  // An invoice text has to be present first: it brings up the look button, which the loop below
  // taps.
  cell->wy_updateCellInfoWithModel_withSuperWidth(
      QVariant::fromValue(entry({{"imgstr", "http://a/b"}})), 375);
  Listener all;
  // A plain QObject has none of the delegate interfaces. The cell must find that out for each
  // operation and do nothing.
  QObject none;
  for (QObject* delegate : {static_cast<QObject*>(&all), &none}) {
    cell->setDelegate(delegate);
    for (QWidget* w : QList<QWidget*>{cell->pinpaiTF(), cell->leixingTF(), cell->goumairiqiTF(),
                                      cell->fpButton(), cell->lookButton()}) {
      ASSERT_TRUE(drv::tap(w));
    }
    cell->gainTheValueOfList_withNSString(cell->pinpaiTF(), "诺瓦");
  }
  // Both delegates got the same taps and the same list choice, yet there is one round of six
  // entries, all from the first.
  EXPECT_EQ(all.heard, (QStringList{"pinpai:pinpaiTF", "leixing:leixingTF", "date:goumairiqiTF",
                                    "fp", "look", "list:诺瓦"}));
  // The chosen fields take no focus: the tap lands on the area over them.
  EXPECT_FALSE(cell->pinpaiTF()->hasFocus());
  EXPECT_FALSE(cell->goumairiqiTF()->hasFocus());
}

TEST(CardEntryCell, TheStarSitsBeforeTheText) {
  auto window = hc::test::shownWindow("375x667");
  auto* label = new VSCCZvLabel(window.get());
  label->setGeometry(0, 0, 80, 40);
  label->labelShowSettingtext_withFont_imageStr("机编码", 15, "ic_red_star");
  // A second call adds another picture view and does not reuse the first. With an empty image name
  // that view stays blank, hence two views of which the last has no image.
  label->labelShowSettingtext_withFont_imageStr("机编码", 15, "");
  const auto stars = label->findChildren<VSImageView*>();
  ASSERT_EQ(stars.size(), 2);
  const qreal text = NSString::caculateTextHeight_fontSize("机编码", 15).width();
  // The text is right-aligned in the 80-wide label, and the 6-wide star ends 5 before it, giving x
  // = 80 - text - 5 - 6. Its top is (40 - 6) / 2 = 17. The text width can be fractional, so the
  // rectangle is widened to whole pixels.
  EXPECT_EQ(stars.first()->geometry(), QRectF(80 - text - 5 - 6, 17, 6, 6).toAlignedRect());
  EXPECT_TRUE(stars.last()->image().isNull());
  EXPECT_EQ(label->text(), "");
}

// An invoice's picture given as Base64 text is read as pictures from outside are: by the
// picture decoder, off the main thread, raster only (an SVG is no picture, however
// small). A cell shows the picture once it is read, and only for the text it shows then.
TEST(CardInputCells, AnInvoicesPictureIsReadOffTheMainThreadAndNeverAsSvg) {
  const QString svg = QString::fromLatin1(hc::test::hostileSvg({2000, 2000}, 40).toBase64());
  const QString jpeg = VSFapiaoPhoto::uploadText(photo(120, 100));
  EXPECT_TRUE(VSFapiaoPhoto::Base64StrToUIImage(svg).isNull());
  // A small picture comes back at its own size, unlike the 2000 by 3000 photo that the creation
  // screen reduces.
  EXPECT_EQ(VSFapiaoPhoto::Base64StrToUIImage(jpeg).size(), QSize(120, 100));

  {
    CellOnScreen<VSCCZvMesCell> on(VSCCZvMesCell::kPromptBottom);
    // Stops picture reads from completing until release(), which makes the state in between
    // visible: the read has started and the button has no image yet. It must exist before the
    // update that starts the read.
    hc::test::HeldPictureReads held;
    on.cell->wy_updateCellInfoWithModel_withSuperWidth(
        QVariant::fromValue(entry({{"imgstr", jpeg}})), 375);
    ASSERT_TRUE(held.waitStarted(1));
    EXPECT_EQ(held.sources(), QStringList{"warranty"});
    EXPECT_TRUE(on.cell->fpButton()->image().isNull());
    held.release();
    ASSERT_TRUE(hc::test::waitUntil([&] { return !on.cell->fpButton()->image().isNull(); }));
    EXPECT_FALSE(held.anyOnMain());
    // The same cell already shows a picture here. Text that cannot be read as a picture must take
    // the old one away, or the cell would show another invoice's photo.
    on.cell->wy_updateCellInfoWithModel_withSuperWidth(
        QVariant::fromValue(entry({{"imgstr", svg}})), 375);
    EXPECT_TRUE(hc::test::waitUntil([] { return PictureDecoder::shared().inFlight() == 0; }));
    drv::processEvents();
    EXPECT_TRUE(on.cell->fpButton()->image().isNull());
  }
  {
    CellOnScreen<VSZvCardInputCell> on(340);
    hc::test::HeldPictureReads held;
    auto card = VSPropertySaveModel::create();
    card->setFapiao(jpeg);
    on.cell->wy_updateCellInfoWithModel_withSuperWidth(QVariant::fromValue(card), 375);
    ASSERT_TRUE(held.waitStarted(1));
    // Shown for another card before the first picture is read: that picture is dropped.
    auto other = VSPropertySaveModel::create();
    other->setFapiao(svg);
    on.cell->wy_updateCellInfoWithModel_withSuperWidth(QVariant::fromValue(other), 375);
    held.release();
    EXPECT_TRUE(hc::test::waitUntil([] { return PictureDecoder::shared().inFlight() == 0; }));
    drv::processEvents();
    // Both reads did start, so the empty view is a result and not a lack of work: the first
    // picture arrived too late for this card, and the second was an SVG.
    EXPECT_EQ(held.started(), 2);
    EXPECT_TRUE(on.cell->pfpImageView()->image().isNull());
  }
}

// A photo the user just took replaces the invoice address the cell was downloading: the
// download's late answer does not cover the photo.
TEST(CardInputCells, APhotoIsNotCoveredByTheInvoiceAddressItReplaced) {
  WebServicesFake fake;
  fake.on("/invoice.png",
          FakeAnswer::text(hc::test::encodedPicture({600, 800}, Qt::blue, "PNG"), 200, "image/png")
              .after(800));
  CellOnScreen<VSZvCardInputCell> on(340);
  auto invoice = VSPropertySaveModel::create();
  invoice->setFapiao(fake.baseUrl() + "/invoice.png");
  on.cell->wy_updateCellInfoWithModel_withSuperWidth(QVariant::fromValue(invoice), 375);
  // The download must be under way before the photo replaces it; otherwise no late answer would
  // exist to be ignored.
  ASSERT_TRUE(fake.waitForCount("/invoice.png", 1));
  auto taken = VSPropertySaveModel::create();
  taken->setFapiao(VSFapiaoPhoto::UIImageToBase64Str(photo(100, 60)));
  on.cell->wy_updateCellInfoWithModel_withSuperWidth(QVariant::fromValue(taken), 375);
  ASSERT_TRUE(hc::test::waitUntil([&] { return !on.cell->pfpImageView()->image().isNull(); }));
  drv::advance(800);
  // The downloaded picture passes through the HTTP client, the image cache and the decoder. All
  // three must be idle, and queued events run, before an unchanged photo proves anything.
  ASSERT_TRUE(hc::test::waitUntil([] {
    return platform::net::HttpClient::shared().inFlight() == 0 &&
           ImageCache::shared().downloadsInFlight() == 0 && PictureDecoder::shared().inFlight() == 0;
  }));
  drv::processEvents();
  // The sizes tell the pictures apart: the photo is 100 by 60, the downloaded one 600 by 800.
  EXPECT_EQ(on.cell->pfpImageView()->image().size(), QSizeF(100, 60));
}

TEST(CardInputCells, TheInputRowShowsTheCardAndReportsItsTaps) {
  hc::test::clock().setTimeZone(QTimeZone("Asia/Shanghai"));
  CellOnScreen<VSZvCardInputCell> on(340);
  VSZvCardInputCell* cell = on.cell;
  EXPECT_EQ(VSZvCardInputCell::wy_height(), 340);
  EXPECT_EQ(VSZvCardBaseMessCell::wy_height(), 140);
  const QString jpeg = VSFapiaoPhoto::UIImageToBase64Str(photo(100, 60));
  // Dates are shown exactly as given here, so "2024" stays "2024"; this row does not turn stamps
  // into days as the entry cell does. An address whose picture does not arrive leaves the
  // placeholder up.
  const struct {
    const char* name;
    QString buyDate, fapiao, dateShown;
    bool placeholder;
  } cases[] = {{"base64 photo", "2024-06-01", jpeg, "2024-06-01", false},
               {"no photo, no date", "", "", "", true},
               {"an address", "2024", "http://127.0.0.1:9/none.jpg", "2024", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto card = VSPropertySaveModel::create();
    card->setBuy_date(c.buyDate);
    card->setFapiao(c.fapiao);
    cell->wy_updateCellInfoWithModel_withSuperWidth(QVariant::fromValue(card), 375);
    EXPECT_TRUE(hc::test::waitUntil([] { return PictureDecoder::shared().inFlight() == 0; }));
    drv::processEvents();
    EXPECT_EQ(cell->dateTF()->text(), c.dateShown);
    EXPECT_EQ(cell->pfpImageView()->image().name() == "fapiao_placeholder", c.placeholder);
    if (!c.placeholder) {
      EXPECT_FALSE(cell->pfpImageView()->image().isNull());
    }
    if (c.dateShown.isEmpty()) {
      EXPECT_EQ(cell->dateTF()->placeholderText(), "请输入日期");
    }
    if (!c.placeholder) drv::screenshot("warranty_input_cell_375x667");
  }
  cell->wy_updateCellInfoWithModel_withSuperWidth(QVariant(), 375);  // nothing
  // An update without a model changes nothing, so the date from the last case above is still
  // there.
  EXPECT_EQ(cell->dateTF()->text(), "2024");

  Listener all;
  QObject none;
  for (QObject* delegate : {static_cast<QObject*>(&all), &none}) {
    cell->setDelegate(delegate);
    ASSERT_TRUE(drv::tap(cell->dateClickControl()));
    // The invoice area reaches 20 points below the picture.
    ASSERT_TRUE(drv::tap(cell->ClickfpControl(), QPoint(50, 115)));
    ASSERT_TRUE(drv::tap(cell->saveButton()));
  }
  EXPECT_EQ(all.heard, (QStringList{"date:dateTF", "fp", "save"}));
  EXPECT_EQ(tag(cell->dateTF()), 1987002);
}

TEST(CardInputCells, SummaryQualityRowAndCaption) {
  CellOnScreen<VSZvCardBaseMessCell> head(140);
  EXPECT_EQ(head.cell->xinghaoLabel()->text(), "型号:");
  auto card = VSPropertySaveModel::create();
  card->setPinpai("诺瓦");
  card->setLeixing("空调");
  card->setXinghao("KFR");
  card->setGcode("AC1");
  head.cell->wy_updateCellInfoWithModel_withSuperWidth(QVariant::fromValue(card), 375);
  EXPECT_EQ(head.cell->leixingLabel()->text(), "类型: 空调");
  EXPECT_EQ(head.cell->xinghaoLabel()->text(), "型号: KFR");

  // The quality row is never lower than 25 and grows with its value.
  auto record = [](const QString& v) {
    auto r = std::make_shared<VSZBKContentModel>();
    r->setEK("品牌");
    r->setEV(v);
    return QVariant::fromValue(r);
  };
  EXPECT_EQ(VSQualityInfoTitleCell::wy_cellHeightWithModel_withSuperWidth(record(""), 375), 25);
  EXPECT_GT(VSQualityInfoTitleCell::wy_cellHeightWithModel_withSuperWidth(
                record(QString(400, QChar(0x5FB7))), 375),
            100);
  // The value column starts at 85 and is 285 wide in a 375-wide row, which leaves 5 free at the
  // right edge.
  EXPECT_EQ(VSQualityInfoTitleCell::vs_infoWidth(375), 285);
  CellOnScreen<VSQualityInfoTitleCell> row(25);
  row.cell->wy_updateCellInfoWithModel_withSuperWidth(record("德澜"), 375);
  EXPECT_EQ(row.cell->vm_titleView()->vm_titleLabel()->text(), "品牌");
  EXPECT_EQ(row.cell->vm_infoView()->text(), "德澜");
  EXPECT_EQ(row.cell->vm_infoView()->geometry(), QRect(85, 0, 285, 25));
  // A caption takes only a text.
  for (const QVariant& v : {QVariant(42), QVariant(3.5), QVariant()}) {
    row.cell->vm_titleView()->wy_updateUIWithModel(v);
    EXPECT_EQ(row.cell->vm_titleView()->vm_titleLabel()->text(), "品牌");
  }
  EXPECT_EQ(VSQualityTitleView::wy_height(), 25);
  EXPECT_EQ(row.cell->vm_titleView()->vm_pointView()->geometry(), QRect(2, 10, 4, 4));
}

TEST(ScanStrip, TheButtonAsksADelegateThatAnswers) {
  CellOnScreen<VSCCScanCell> on(50);
  EXPECT_EQ(VSCCScanCell::wy_height(), 50);
  EXPECT_EQ(on.cell->slabel()->text(), "扫描德澜产品二维码\n获取产品信息");
  // The button starts 70 from the right edge and is 50 wide, leaving a margin of 20. The view
  // further down gets the same margin from 60 and 40.
  EXPECT_EQ(on.cell->scanButton()->geometry(), QRect(375 - 70, 12, 50, 25));
  auto* view = vs::make<VSCCScanView>(on.window.get());
  view->setGeometry(0, 200, 375, 60);
  view->show();
  EXPECT_EQ(view->slabel()->text(), "扫描德澜产品二维码获取产品信息");
  EXPECT_EQ(view->scanButton()->geometry(), QRect(375 - 60, 20, 40, 20));
  drv::screenshot("warranty_scan_strip_375x667");
  Listener all;
  QObject none;
  for (QObject* delegate : {static_cast<QObject*>(&all), &none}) {
    on.cell->setDelegate(delegate);
    view->setDelegate(delegate);
    // Updating with an empty text must not disturb the button or the delegate, so the taps are
    // made after it.
    on.cell->wy_updateUIWithModel(QStringLiteral(""));
    ASSERT_TRUE(drv::tap(on.cell->scanButton()));
    ASSERT_TRUE(drv::tap(view->scanButton()));
  }
  EXPECT_EQ(all.heard, (QStringList{"scanCell", "scanView"}));
}

TEST_F(SecondScreen, InvoiceScreensShowTheirPicture) {
  const QByteArray jpeg = UIImage::jpegData(photo(600, 800), 0.8);
  fake.on("/pic/inv.jpg", FakeAnswer::text(jpeg, 200, "image/jpeg"));
  for (const QString profile : {"375x667", "320x568"}) {
    auto* fp = new VSfpViewController;
    fp->setFpstr(fake.baseUrl() + "/pic/inv.jpg");
    show(fp, profile);
    EXPECT_EQ(fp->labelTitle()->text(), "发票");
    ASSERT_TRUE(hc::test::waitUntil([&] { return !fp->imageView()->image().isNull(); }));
    // The picture view fills the whole screen view at both window sizes.
    EXPECT_EQ(fp->imageView()->geometry(), fp->view()->rect());
    drv::screenshot("warranty_invoice_" + profile);
  }
  // With no address set, the screen must open normally and simply stay without a picture.
  auto* empty = new VSfpViewController;
  show(empty);
  drv::advance(100);
  EXPECT_TRUE(empty->imageView()->image().isNull());
  auto* look = new VSCCLookFaPiaoViewController;
  show(look);
  EXPECT_TRUE(look->imageView()->image().isNull());
}

TEST_F(SecondScreen, TheInvoiceEditorRetakesSavesAndGivesUp) {
  // Filled by reference from the observer, so it is declared first and outlives the observation.
  QList<QVariant> posted;
  auto watch = NotificationCenter::defaultCenter().observe(
      kNotificationModifyFapiao, [&](const auto& n) { posted << n.object; });
  // Nothing set: the default picture, and saving posts it.
  for (const QString profile : {"375x667", "320x568"}) {
    auto* editor = new MEFapiaoViewController;
    show(editor, profile);
    EXPECT_EQ(editor->labelTitle()->text(), "发票");
    EXPECT_EQ(editor->fapiaoImageView()->imageView()->image().name(), "fapiaodefault");
    EXPECT_TRUE(editor->btnSave()->isVisible());
    // QRect::right() is x + width - 1, so 1 is added to reach the true edge before the gap of 20
    // between the buttons.
    EXPECT_EQ(editor->btnSave()->geometry().x(),
              editor->btnChongPai()->geometry().right() + 1 + 20);
    drv::screenshot("warranty_invoice_editor_" + profile);
    // Saving does two things: it posts the current picture and returns to the screen below. One
    // save for each window size gives the two posts counted after the loop.
    ASSERT_TRUE(drv::tap(editor->btnSave()));
    drv::advance(400);
    EXPECT_EQ(nav->topViewController(), root);
  }
  ASSERT_EQ(posted.size(), 2);
  EXPECT_EQ(posted.first().value<Image>().name(), "fapiaodefault");

  // Take and give up: the first picture again. Take and save: the photo is posted.
  auto first = Image::fromPixmap(QPixmap::fromImage(photo(90, 120, Qt::blue)));
  auto* editor = new MEFapiaoViewController;
  editor->setFaPiaoImage2(first);
  show(editor);
  picked = photo(300, 400);
  ASSERT_TRUE(drv::tap(editor->btnChongPai()));
  EXPECT_TRUE(editor->bIsChangeImage());
  EXPECT_EQ(editor->fapiaoImageView()->imageView()->image().size(), QSizeF(300, 400));
  // Giving up restores the picture the editor was opened with and clears the changed flag, but the
  // editor stays open, so the test goes on with the same one.
  ASSERT_TRUE(drv::tap(editor->btnGivenUp()));
  EXPECT_FALSE(editor->bIsChangeImage());
  EXPECT_EQ(editor->fapiaoImageView()->imageView()->image(), first);
  // A cancelled camera changes nothing.
  picked = QImage();
  // With picked null the picker reports no media, and neither the picture nor the changed flag may
  // move.
  editor->chongPai();
  EXPECT_EQ(editor->fapiaoImageView()->imageView()->image(), first);
  EXPECT_FALSE(editor->bIsChangeImage());
  picked = photo(300, 400);
  editor->chongPai();
  ASSERT_TRUE(drv::tap(editor->btnSave()));
  EXPECT_EQ(editor->faPiaoImage2().size(), QSizeF(300, 400));  // before it pops and goes
  drv::advance(400);
  EXPECT_EQ(posted.last().value<Image>().size(), QSizeF(300, 400));

  // Changes not allowed: the buttons hidden, retake and give-up inert, save still works.
  auto* fixed = new MEFapiaoViewController;
  // Set before the screen is shown, so that the buttons are already hidden when it first appears.
  fixed->setIsCanChange(false);
  fixed->setFaPiaoImage2(first);
  show(fixed);
  for (Button* b : {fixed->btnChongPai(), fixed->btnSave(), fixed->btnGivenUp()}) {
    EXPECT_FALSE(b->isVisible());
  }
  // picked still holds a 300 by 400 photo, so if the picker were asked it would deliver one. The
  // flag staying false shows that the retake stopped before that.
  fixed->chongPai();
  EXPECT_FALSE(fixed->bIsChangeImage());
  // Handing a photo straight to the picker's callback gets past the block on retaking: the picture
  // and the flag change. Giving up is blocked too, so it restores nothing, and save() then posts
  // the 30 by 40 photo.
  fixed->imagePickerController_didFinishPickingMediaWithInfo(photo(30, 40));
  fixed->giveUp();
  EXPECT_TRUE(fixed->bIsChangeImage());
  EXPECT_EQ(fixed->fapiaoImageView()->imageView()->image().size(), QSizeF(30, 40));
  fixed->save();
  EXPECT_EQ(posted.last().value<Image>().size(), QSizeF(30, 40));
}
