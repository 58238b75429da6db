// The card detail screen and its cells, the manuals (download, open-in menu, preview),
// the warranty web page and the app-address hand-over, against loopback fakes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QUrlQuery>

#include "../platform/ui/UiTestSupport.h"
#include "HMAppShell.h"
#include "HMCallPrompt.h"
#include "HMIRSharedFunction.h"
#include "HMPageRegistry.h"
#include "MEPopView.h"
#include "StandIn.h"
#include "TestSupport.h"
#include "VEZApi.h"
#include "VSCreateZevCardViewController.h"
#include "VSInvoiceScreens.h"
#include "VSLookVEZCells.h"
#include "VSLookVEZMesViewController.h"
#include "VSNavigationViewController.h"
#include "VSWebViewController.h"
#include "VSZBKDataModel.h"
#include "VSZvCardCells.h"
#include "WarrantyTestSupport.h"
#include "WebServicesFake.h"
#include "WebTestSupport.h"
#include "platform/core/AppPaths.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Settings.h"
#include "platform/docs/DocumentInteraction.h"
#include "platform/kits/WeChatApi.h"
#include "platform/net/DownloadBounds.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Window.h"
#include "ui/TestDriver.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;
using hc::fakes::FakeAnswer;
using hc::fakes::WebServicesFake;
using platform::docs::DocumentInteractionController;
using platform::docs::DocumentOpener;
using platform::docs::DocumentPreviewController;
using warrantytest::tips;

namespace platform::net {
struct DownloadBoundsTestApi {
  // How many bounded downloads have started their deadline.
  static qint64 deadlinesStarted() { return DownloadBounds::deadlinesStarted().load(); }
};
}  // namespace platform::net

namespace {

// 2024-06-01 08:00 in Shanghai is the test clock's start.
VSPropertySaveModelPtr sampleCard() {
  auto card = VSPropertySaveModel::create();
  card->setPinpai("诺瓦");
  card->setLeixing("电视");
  card->setXinghao("NV-55U8");
  card->setGcode("A5512345");
  card->setFullgcode("11A5512345");
  card->setBuy_date("2024-03-01");
  card->setBuy_date_long("1709222400");  // 2024-03-01 00:00 Shanghai
  card->setWy("3");
  card->setAfter_salephone("400-888-1234,0755-1234#5");
  card->setRtime("2024-05-20T10:00:00");
  return card;
}

QStringList alertTitles() {
  QStringList out;
  for (AlertView* a : AlertViewTestApi::visibleAlerts()) out << a->title();
  return out;
}

AlertView* lastAlert() {
  const auto alerts = AlertViewTestApi::visibleAlerts();
  return alerts.isEmpty() ? nullptr : alerts.last();
}

void dismissAlerts() {
  for (AlertView* a : AlertViewTestApi::visibleAlerts()) a->dismissWithClickedButtonIndex(0, false);
  drv::processEvents();
}

ActionSheet* openMenu() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    for (auto* sheet : w->findChildren<ActionSheet*>()) {
      if (sheet->isVisible()) return sheet;
    }
  }
  return nullptr;
}

// A page the registry makes in place of a booking page, named after it.
class RecordedPage : public ViewController {
 public:
  RecordedPage(const QString& name, const QJsonObject& args) : args(args) { setObjectName(name); }
  QJsonObject args;
};

class CardDetail : public ::testing::Test {
 protected:
  void SetUp() override {
    hc::test::clock().setTimeZone(QTimeZone("Asia/Shanghai"));
    auto& registry = HMPageRegistry::sharedInstance();
    for (const char* name : {"HMMaintenceServiceVC", "HMInstallServiceVC"}) {
      const QString page = QString::fromLatin1(name);
      registry.registerArgsPage(page,
                                [page](const QJsonObject& a) { return new RecordedPage(page, a); });
    }
    registry.registerPage("HMApplianceCleanVC",
                          [] { return new RecordedPage("HMApplianceCleanVC", {}); });
    HMIRSharedFunction::setUrlOpener([this](const QString& u) { opened << u; });
    DocumentOpener::shared().setOpener([this](const QString& path) {
      handedOn << path;
      return true;
    });
    HMAppShell::setInitControllersHandler([this] { ++mainScreens; });
  }
  void TearDown() override {
    dismissAlerts();
    if (ActionSheet* sheet = openMenu()) sheet->deleteLater();
    HMIRSharedFunction::setUrlOpener({});
  }

  VSLookVEZMesViewController* show(VSPropertySaveModelPtr card,
                                   const QString& profile = "375x667") {
    window = hc::test::shownWindow(profile);
    auto* root = new VSBaseViewController;
    nav = new VSNavigationViewController(root);
    nav->navigationBar()->setBarTintColor(QColor(195, 40, 41));
    window->setRootViewController(nav);
    auto* screen = new VSLookVEZMesViewController;
    screen->setPrModel(std::move(card));
    nav->pushViewController(screen, false);
    drv::advance(400);
    return screen;
  }
  static VSLookVEZBaseCell* header(VSLookVEZMesViewController* s) {
    return qobject_cast<VSLookVEZBaseCell*>(s->tableView()->cellForRowAtIndexPath({0, 0}));
  }
  static VSLookVEZDetailCell* details(VSLookVEZMesViewController* s) {
    return qobject_cast<VSLookVEZDetailCell*>(s->tableView()->cellForRowAtIndexPath({1, 0}));
  }
  ViewController* top() const { return nav->viewControllers().last(); }
  static QString manualPath(const QString& address) {
    return platform::core::paths::library() + "/pdfFile/" +
           VSLookVEZMesViewController::manualStoredName(address);
  }

  std::unique_ptr<Window> window;
  VSNavigationViewController* nav = nullptr;
  QStringList opened, handedOn;
  int mainScreens = 0;
};

}  // namespace

// ---- the screen ----

TEST_F(CardDetail, ShowsTheCardWithItsButtonsAndTheirWidthForTheDisplayMode) {
  const struct {
    QString profile;
    int width;
  } modes[] = {{"414x736", 120}, {"375x667", 110}, {"320x568", 90}};
  for (const auto& m : modes) {
    SCOPED_TRACE(m.profile.toStdString());
    auto* screen = show(sampleCard(), m.profile);
    EXPECT_EQ(screen->labelTitle()->text(), "保修卡信息");
    auto* edit =
        qobject_cast<Button*>(screen->navigationItem()->rightBarButtonItem()->customView());
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->title(), "编辑");
    const int w = screen->view()->width(), h = screen->view()->height();
    EXPECT_EQ(screen->weixiuButton()->geometry(), QRect(10, h - 50, m.width, 40));
    EXPECT_EQ(screen->anzhuangButton()->geometry(), QRect((w - m.width) / 2, h - 50, m.width, 40));
    EXPECT_EQ(screen->baoyangButton()->geometry(), QRect(w - 10 - m.width, h - 50, m.width, 40));
    EXPECT_EQ(screen->weixiuButton()->title(), "一键维修");
    EXPECT_EQ(screen->baoyangButton()->title(), "一键保养");
    EXPECT_LE(screen->tableView()->geometry().bottom(), h - 60);

    VSLookVEZBaseCell* head = header(screen);
    VSLookVEZDetailCell* cell = details(screen);
    ASSERT_TRUE(head && cell);
    EXPECT_EQ(head->leixingLabel()->text(), "电视");
    EXPECT_EQ(head->pinpaiLabel()->text(), "诺瓦");
    EXPECT_EQ(head->xinghaoLabel()->text(), "NV-55U8");
    // 3 years from 2024-03-01, seen on 2024-06-01: 1095 - 92 days.
    EXPECT_EQ(head->zhibaoLabel()->attributedText().string(), "离质保结束 1003 天");
    EXPECT_EQ(cell->jibianmaTF()->text(), "A5512345");
    EXPECT_EQ(cell->goumairiqiTF()->text(), "2024-03-01");
    EXPECT_EQ(cell->baoxiuTF()->text(), "3年");
    EXPECT_EQ(cell->phoneTF()->text(), "400-888-1234,0755-1234#5");
    if (m.profile != "414x736") drv::screenshot("warranty_card_detail_" + m.profile);
  }
}

TEST_F(CardDetail, EditIsAllowedUpToNinetyDaysAfterCreation) {
  // 2024-06-01 08:00 Shanghai, the test clock's start, in seconds.
  const double now = hc::test::clock().nowMs() / 1000.0;
  const struct {
    QString rtime;
    double now;
    bool allowed;
  } cases[] = {
      {"", now, true},
      {"not a time at all!!", now, true},
      {"2024-03-03T08:00", now, true},                   // shorter than 19
      {"2024-03-03T08:00:00", now, true},                // exactly 7,776,000 s
      {"2024-03-03T08:00:00", now + 1, false},           // one second later
      {"2024-03-03T08:00:00.123+08:00", now + 1, false}  // cut to 19
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rtime.toStdString());
    EXPECT_EQ(VSLookVEZMesViewController::mayEdit(c.rtime, c.now), c.allowed);
  }

  auto old = sampleCard();
  old->setRtime("2024-03-03T07:59:59");
  auto* screen = show(old);
  ASSERT_TRUE(drv::tap("editItem", window.get()));
  EXPECT_EQ(alertTitles(), QStringList{"无法编辑您的电子保修卡"});
  EXPECT_EQ(lastAlert()->message(), "电子保修卡已经创建超过90天，不可以修改！");
  EXPECT_EQ(top(), screen);
  dismissAlerts();

  auto card = sampleCard();
  screen = show(card);
  screen->edititemAction();
  drv::advance(600);
  auto* edit = qobject_cast<VSCreateZevCardViewController*>(top());
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->PropModel(), card);  // the same record
  EXPECT_EQ(edit->savetype(), "更新");
  EXPECT_TRUE(alertTitles().isEmpty());
}

TEST_F(CardDetail, ServiceButtonsInvoiceAndPhone) {
  auto card = sampleCard();
  card->setFapiao("http://127.0.0.1:9/fapiao/7.jpg");
  auto* screen = show(card);

  ASSERT_TRUE(drv::tap(screen->weixiuButton()));
  drv::advance(600);
  auto* page = dynamic_cast<RecordedPage*>(top());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->objectName(), "HMMaintenceServiceVC");
  const QJsonObject expected{
      {"proId", "11"}, {"eNo", "A5512345"}, {"pDate", "2024-03-01"}, {"mNo", "NV-55U8"}};
  EXPECT_EQ(page->args, expected);
  nav->popViewControllerAnimated(false);
  drv::advance(100);

  // A card of the hand-over has no purchase date: the pages get it empty.
  card->setBuy_date(QString());
  ASSERT_TRUE(drv::tap(screen->anzhuangButton()));
  drv::advance(600);
  page = dynamic_cast<RecordedPage*>(top());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->objectName(), "HMInstallServiceVC");
  EXPECT_EQ(page->args.value("pDate").toString(), "");
  EXPECT_EQ(page->args.value("proId").toString(), "11");
  nav->popViewControllerAnimated(false);
  drv::advance(100);

  ASSERT_TRUE(drv::tap(screen->baoyangButton()));
  drv::advance(600);
  page = dynamic_cast<RecordedPage*>(top());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->objectName(), "HMApplianceCleanVC");
  EXPECT_TRUE(page->args.isEmpty());
  nav->popViewControllerAnimated(false);
  drv::advance(100);

  VSLookVEZDetailCell* cell = details(screen);
  ASSERT_TRUE(drv::tap(cell->lookButton()));
  drv::advance(600);
  auto* invoice = qobject_cast<VSfpViewController*>(top());
  ASSERT_TRUE(invoice);
  EXPECT_EQ(invoice->fpstr(), "http://127.0.0.1:9/fapiao/7.jpg");
  nav->popViewControllerAnimated(false);
  drv::advance(100);

  // The phone: anywhere over the value; the text lists two numbers, and the alert asks
  // about the first as written, which is what is dialled (the whole text was dialled as
  // one number that was neither); "取消" dials nothing, 确定 only after its first second.
  ASSERT_TRUE(drv::tap(cell->phoneButton(), QPoint(cell->phoneButton()->width() - 3, 3)));
  ASSERT_EQ(alertTitles(), QStringList{"提示"});
  EXPECT_EQ(lastAlert()->message(), "确认要拨打400-888-1234吗?");
  drv::screenshot("warranty_card_detail_phone_375x667");
  ASSERT_TRUE(drv::tap(lastAlert()->buttonAtIndex(0)));
  drv::advance(300);
  EXPECT_TRUE(opened.isEmpty());
  ASSERT_TRUE(drv::tap(cell->phoneButton()));
  drv::advance(HMCallPrompt::kConfirmDelayMs);
  ASSERT_TRUE(drv::tap(lastAlert()->buttonAtIndex(1)));
  drv::advance(300);
  EXPECT_EQ(opened, QStringList{"tel:4008881234"});
  // The label itself takes no taps: the button lies over it.
  EXPECT_EQ(cell->contentView()->childAt(cell->phoneTF()->geometry().center()),
            cell->phoneButton());
}

TEST_F(CardDetail, BackAtTheRootOfTheHandOverBringsTheMainScreenBack) {
  window = hc::test::shownWindow();
  auto* screen = new VSLookVEZMesViewController;
  screen->setPrModel(sampleCard());
  window->setRootViewController(new VSNavigationViewController(screen));
  drv::advance(400);
  screen->vs_leftButtonActon();  // the back button's action
  EXPECT_EQ(mainScreens, 1);
  ASSERT_TRUE(screen->plugInBack());
  screen->plugInBack()->backActionBlock()();  // the edge swipe's
  EXPECT_EQ(mainScreens, 2);

  // Above another screen the back pops it.
  auto* pushed = show(sampleCard());
  pushed->vs_leftButtonActon();
  drv::advance(800);
  EXPECT_NE(top(), pushed);
  EXPECT_EQ(mainScreens, 2);
}

// ---- the cells ----

TEST_F(CardDetail, CellsShowYearsDatesAndTheRemainder) {
  const struct {
    QString wy, buyDate, shownDate, shownYears;
  } cases[] = {{"3", "1709222400", "2024-03-01", "3年"},
               {"", "1709222400000", "2024-03-01", "0年"},
               {"2", "20240301", "", "2年"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.buyDate.toStdString());
    auto card = sampleCard();
    card->setWy(c.wy);
    card->setBuy_date_long(c.buyDate);
    auto* screen = show(card);
    EXPECT_EQ(details(screen)->baoxiuTF()->text(), c.shownYears);
    EXPECT_EQ(details(screen)->goumairiqiTF()->text(), c.shownDate);
  }
  // A warranty that is over shows 0: the words black 17, the number bold red 23.
  auto over = sampleCard();
  over->setWy("0");
  auto* screen = show(over);
  VSLookVEZBaseCell* head = header(screen);
  const AttributedString text = head->zhibaoLabel()->attributedText();
  ASSERT_EQ(text.string(), "离质保结束 0 天");
  const TextAttributes base{head->zhibaoLabel()->font(), head->zhibaoLabel()->textColor()};
  const TextAttributes word = text.attributesAt(0, base), number = text.attributesAt(6, base),
                       day = text.attributesAt(8, base);
  EXPECT_EQ(word.foregroundColor, QColor(Qt::black));
  EXPECT_EQ(word.font->pointSizeF(), systemFont(17).pointSizeF());
  EXPECT_EQ(day.foregroundColor, QColor(Qt::black));
  EXPECT_EQ(number.foregroundColor, QColor(Qt::red));
  EXPECT_TRUE(number.font->bold());
  EXPECT_EQ(number.font->pointSizeF(), systemFont(23, true).pointSizeF());
}

// The days left show whole however many there are: a text too wide for the header's
// label shrinks until it fits (it was cut at the right, on the narrow screen even with
// four digits), one that fits keeps its sizes.
TEST_F(CardDetail, TheDaysLeftShowWholeOnEveryScreen) {
  const struct {
    const char* profile;
    const char* wy;
    bool shrinks;
  } cases[] = {{"375x667", "3", false},
               {"320x568", "3", true},
               {"375x667", "99999", true},
               {"320x568", "99999", true},
               {"320x568", "9999999999", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.profile) + " " + c.wy);
    auto card = sampleCard();
    card->setWy(c.wy);
    auto* screen = show(card, c.profile);
    Label* days = header(screen)->zhibaoLabel();
    ASSERT_EQ(days->attributedText().string(),
              VSLookVEZBaseCell::kRemainderFormat.arg(card->JDKzhiBaoOverRemainder()));
    // Nothing drawn in its last column: the text ends inside the label.
    QImage picture(days->size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    days->render(&picture);
    int ink = 0;
    for (int y = 0; y < picture.height(); ++y) {
      ink += qGray(picture.pixel(picture.width() - 1, y)) < 160 ? 1 : 0;
    }
    EXPECT_EQ(ink, 0);
    const QFont number = days->attributedText().attributesAt(6).font.value_or(days->font());
    EXPECT_EQ(number.pixelSize() < 23, c.shrinks);
    EXPECT_TRUE(number.bold());
    if (QString(c.wy) == "99999") {
      drv::screenshot(QStringLiteral("warranty_card_detail_long_%1").arg(c.profile));
    }
  }
}

namespace {
struct ManualTaps : QObject, VSLookVEZDetailCellDelegate::LookShuomingshu {
  QWidget* button = nullptr;
  void LookVEZDetail_lookshuomingshucell_withButton(VSLookVEZDetailCell*, QWidget* b) override {
    button = b;
  }
};
}  // namespace

TEST_F(CardDetail, DetailCellTapsReachOnlyWhatTheDelegateAnswers) {
  window = hc::test::shownWindow();
  auto* cell = vs::make<VSLookVEZDetailCell>();
  cell->resize(375, 290);
  cell->show();
  ManualTaps taps;
  cell->setDelegate(&taps);
  ASSERT_TRUE(drv::tap(cell->explainButton()));
  EXPECT_EQ(taps.button, cell->explainButton());
  // The delegate answers neither the invoice nor the phone: nothing happens.
  EXPECT_TRUE(drv::tap(cell->lookButton()));
  EXPECT_TRUE(drv::tap(cell->phoneButton()));
  delete cell;
}

TEST_F(CardDetail, KeyLookupRowShowsAtMostFiveLinesAndARefillReplacesThem) {
  window = hc::test::shownWindow();
  auto* cell = vs::make<VSQualityPreInfoCell>();
  cell->resize(375, 150);
  cell->show();
  auto record = [](int n) {
    auto r = VSZBKDataModel::create();
    r->setPINPAI_IMAGE("http://127.0.0.1:9/brand.png");
    QList<std::shared_ptr<VSZBKContentModel>> entries;
    for (int i = 0; i < n; ++i) {
      auto e = VSZBKContentModel::create();
      e->setEK(QStringLiteral("键%1").arg(i));
      e->setEV(QStringLiteral("值%1").arg(i));
      entries << e;
    }
    r->setDETAIL(entries);
    return QVariant::fromValue(r);
  };
  cell->wy_updateUIWithModel(record(8));
  ASSERT_EQ(cell->lines().size(), 5);
  EXPECT_EQ(cell->lines().last().first->geometry(), QRect(10, 120, 70, 30));
  EXPECT_EQ(cell->lines().last().second->geometry(), QRect(85, 120, 200, 30));
  EXPECT_EQ(cell->lines().last().first->vm_titleLabel()->text(), "键4");
  EXPECT_EQ(cell->lines().last().second->text(), "值4");
  cell->wy_updateUIWithModel(record(2));
  EXPECT_EQ(cell->lines().size(), 2);
  EXPECT_EQ(cell->findChildren<VSQualityTitleView*>().size(), 2);
  EXPECT_EQ(VSQualityPreInfoCell::wy_height(), 150);
  delete cell;
}

// ---- manuals ----

TEST_F(CardDetail, ManualsWithoutAddressOrNotPdfOpenNoDownload) {
  WebServicesFake server;
  const struct {
    QString manual;
    QString title;  // empty: the toast
  } cases[] = {{"", ""},
               {server.baseUrl() + "/manual/NV-55U8.PDF", "NV-55U8.PDF"},
               {server.baseUrl() + "/manual/guide.html", "guide.html"},
               {"no-slash-here", "no-slash-here"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.manual.toStdString());
    auto card = sampleCard();
    card->setManual(c.manual);
    auto* screen = show(card);
    ASSERT_TRUE(drv::tap(details(screen)->explainButton()));
    drv::advance(600);
    if (c.title.isEmpty()) {
      EXPECT_EQ(tips(screen), QStringList{"暂无说明书"});
      EXPECT_EQ(top(), screen);
    } else {
      auto* page = qobject_cast<VSWebViewController*>(top());
      ASSERT_TRUE(page);
      EXPECT_EQ(page->webTitle(), c.title);
      EXPECT_EQ(page->webUrl(), QUrl(c.manual));
    }
  }
  // Only the pages opened asked for themselves (and, when its turn came, the browser engine
  // for a page's icon): nothing was fetched besides, and no manual stored.
  const QStringList asked = {"/manual/NV-55U8.PDF", "/manual/guide.html", "/favicon.ico"};
  for (const auto& r : server.requests()) {
    EXPECT_TRUE(asked.contains(r.path)) << r.path.toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(manualPath(server.baseUrl() + "/manual/NV-55U8.PDF")));
}

TEST_F(CardDetail, APdfManualDownloadsOnceUnderItsAddressDigestAndOpensTheMenu) {
  WebServicesFake server;
  const QByteArray pdf = hc::standin::manualPdf("NV-55U8");
  server.on("/a/NV-55U8.pdf", FakeAnswer::text(pdf, 200, "application/pdf"));
  server.on("/b/NV-55U8.pdf", FakeAnswer::text(pdf, 200, "application/pdf"));
  server.on("/c/NV-55U8.pdf", FakeAnswer::text("gone", 404, "text/plain"));
  const QString first = server.baseUrl() + "/a/NV-55U8.pdf";
  const QString second = server.baseUrl() + "/b/NV-55U8.pdf";
  const QString broken = server.baseUrl() + "/c/NV-55U8.pdf";

  for (const QString profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile.toStdString());
    QDir(platform::core::paths::library() + "/pdfFile").removeRecursively();
    auto card = sampleCard();
    card->setManual(first);
    auto* screen = show(card, profile);
    ASSERT_TRUE(drv::tap(details(screen)->explainButton()));
    QPointer<ProgressHud> hud = qobject_cast<ProgressHud*>(viewWithTag(screen->view(), 1000));
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->mode(), ProgressHud::Mode::Determinate);
    EXPECT_EQ(hud->labelText(), "下载中...");
    drv::screenshot("warranty_manual_download_" + profile);
    ASSERT_TRUE(hc::test::waitUntil([&] { return openMenu() != nullptr; }));
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->labelText(), "下载完成");
    EXPECT_FLOAT_EQ(hud->progress(), 1.0f);
    const QString stored = manualPath(first);
    EXPECT_TRUE(QFileInfo(stored).isFile());
    EXPECT_EQ(screen->documentInteractionController()->URL(), QUrl::fromLocalFile(stored));
    EXPECT_EQ(screen->documentInteractionController()->UTI(), "com.adobe.pdf");
    ActionSheet* menu = openMenu();
    EXPECT_EQ(screen->documentInteractionController()->name(), "NV-55U8.pdf");
    EXPECT_EQ(menu->buttonTitleAtIndex(0), "预览");
    EXPECT_EQ(menu->buttonTitleAtIndex(1), "用其他应用打开");
    drv::advance(1500);
    EXPECT_TRUE(!hud || !hud->isVisible());  // hidden after 1 s
    drv::screenshot("warranty_manual_menu_" + profile);

    // The preview shows every page of the file, the clock dark on its light bar (white,
    // as over the red bar below, it did not read), white again once it goes.
    Window::setStatusBarStyle(StatusBarStyle::LightContent);
    ASSERT_TRUE(drv::tap(menu->buttonAtIndex(0)));
    drv::advance(800);
    EXPECT_EQ(Window::statusBarStyle(), StatusBarStyle::Default);
    auto* presented = qobject_cast<NavigationController*>(nav->presentedViewController());
    ASSERT_TRUE(presented);
    auto* preview = qobject_cast<DocumentPreviewController*>(presented->viewControllers().first());
    ASSERT_TRUE(preview);
    // The pages come from the PDF reading program, each page once it is drawn: the test
    // waits for both pictures, however long a loaded machine takes to draw them (the
    // guard is against a hang alone). Waiting for no page to be loading was not enough:
    // that holds too before the column is laid out and any page asked for.
    ASSERT_TRUE(hc::test::waitUntil(
        [&] {
          const QList<QImage> shown = preview->renderedPages();
          return shown.size() == 2 && !shown[0].isNull() && !shown[1].isNull();
        },
        180'000));
    ASSERT_TRUE(preview->pagesView());
    // Both pages rendered at the page's width, the first with its red heading bar.
    const QList<QImage> pages = preview->renderedPages();
    ASSERT_EQ(pages.size(), 2);
    const QImage first = pages.first();
    ASSERT_FALSE(first.isNull());
    EXPECT_GT(first.height(), first.width());
    bool red = false;
    for (int y = 0; y < first.height() / 8 && !red; ++y) {
      const QColor c = first.pixelColor(first.width() / 2, y);
      red = c.red() > 150 && c.green() < 90;
    }
    EXPECT_TRUE(red);
    EXPECT_EQ(preview->navigationItem()->title(), "NV-55U8.pdf");
    drv::screenshot("warranty_manual_preview_" + profile);
    nav->dismissViewControllerAnimated(false);
    drv::advance(300);
    EXPECT_EQ(Window::statusBarStyle(), StatusBarStyle::LightContent);
    Window::setStatusBarStyle(StatusBarStyle::Default);

    // Later: opened from the folder at once; "open with" hands the stored file on.
    ASSERT_TRUE(drv::tap(details(screen)->explainButton()));
    EXPECT_EQ(viewWithTag(screen->view(), 1000), nullptr);
    ASSERT_TRUE(openMenu());
    ASSERT_TRUE(drv::tap(openMenu()->buttonAtIndex(1)));
    EXPECT_EQ(handedOn.takeLast(), QFileInfo(stored).absoluteFilePath());
    EXPECT_EQ(server.count("/a/NV-55U8.pdf"), 1);
    server.clearRequests();
  }

  // Another address with the same file name downloads anew.
  auto other = sampleCard();
  other->setManual(second);
  auto* screen = show(other);
  ASSERT_TRUE(drv::tap(details(screen)->explainButton()));
  ASSERT_TRUE(hc::test::waitUntil([&] { return openMenu() != nullptr; }));
  EXPECT_EQ(server.count("/b/NV-55U8.pdf"), 1);
  EXPECT_NE(manualPath(second), manualPath(first));
  openMenu()->deleteLater();
  drv::processEvents();

  // A failed download: the failure label, no menu, no file; a later tap asks again.
  auto failing = sampleCard();
  failing->setManual(broken);
  screen = show(failing);
  ASSERT_TRUE(drv::tap(details(screen)->explainButton()));
  QPointer<ProgressHud> hud = qobject_cast<ProgressHud*>(viewWithTag(screen->view(), 1000));
  ASSERT_TRUE(hud);
  ASSERT_TRUE(
      hc::test::waitUntil([&] { return hud && hud->labelText() == "下载失败,请稍后再试!"; }));
  drv::advance(1500);
  EXPECT_TRUE(!hud || !hud->isVisible());
  EXPECT_EQ(openMenu(), nullptr);
  EXPECT_FALSE(QFileInfo::exists(manualPath(broken)));
  EXPECT_TRUE(QDir(platform::core::paths::library() + "/pdfFile")
                  .entryList(QDir::Files | QDir::Hidden)
                  .filter(".download")
                  .isEmpty());
  ASSERT_TRUE(drv::tap(details(screen)->explainButton()));
  ASSERT_TRUE(server.waitForCount("/c/NV-55U8.pdf", 2));
}

// A server announcing 1,000,000 bytes and sending one byte every 5 s kept the overlay
// up for good. The download ends at the pace floor (the settings' own, sized for a
// manual), or with the floor off at its deadline: the failure label, the overlay gone,
// no menu and no file.
TEST_F(CardDetail, ATricklingManualEndsAtItsBoundsWithTheFailureShown) {
  const qint64 kByteEveryMs = 5000;
  const struct {
    const char* what;
    std::optional<qint64> floor;  // none: the default settings
    qint64 notBefore, by;         // when it ends, from the tap
  } cases[] = {{"below the pace floor", std::nullopt, 10000, 25000},
               {"the floor off: the deadline", 0, 60000, 65000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto& settings = platform::core::Settings::shared();
    if (c.floor) {
      settings.override("warranty.manual.downloadMinBytesPerSecond", *c.floor);
      settings.override("warranty.manual.downloadDeadlineMs", 60000);
    }
    WebServicesFake server;
    server.on("/slow/NV-55U8.pdf",
              FakeAnswer::trickled(1000000, kByteEveryMs, "application/pdf"));
    const QString address = server.baseUrl() + "/slow/NV-55U8.pdf";
    auto card = sampleCard();
    card->setManual(address);
    auto* screen = show(card);
    const qint64 start = hc::test::clock().nowMs();
    const qint64 deadlines = platform::net::DownloadBoundsTestApi::deadlinesStarted();
    ASSERT_TRUE(drv::tap(details(screen)->explainButton()));
    QPointer<ProgressHud> hud = qobject_cast<ProgressHud*>(viewWithTag(screen->view(), 1000));
    ASSERT_TRUE(hud);
    ASSERT_TRUE(server.waitForCount("/slow/NV-55U8.pdf", 1));
    // Its deadline counts from its sending, heard before the clock moves (heard during a
    // step, it would end mid-step and the overlay go before the step's end).
    ASSERT_TRUE(hc::test::waitUntil(
        [&] { return platform::net::DownloadBoundsTestApi::deadlinesStarted() > deadlines; }));
    // A byte at a time: the clock moves on once the download has taken the byte before,
    // so no step runs out the request's idle time-out.
    const auto downloading = [&] { return hud && hud->labelText() == "下载中..."; };
    while (downloading() && hc::test::clock().nowMs() - start < 2 * c.by) {
      const float shown = hud->progress();
      drv::advance(kByteEveryMs);
      ASSERT_TRUE(
          hc::test::waitUntil([&] { return !downloading() || hud->progress() > shown; }));
    }
    const qint64 ended = hc::test::clock().nowMs() - start;
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->labelText().toStdString(), "下载失败,请稍后再试!");
    EXPECT_GE(ended, c.notBefore);
    EXPECT_LE(ended, c.by);
    drv::advance(1500);
    EXPECT_TRUE(!hud || !hud->isVisible());
    EXPECT_EQ(openMenu(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(manualPath(address)));
  }
}

// A steady slow link (20,000 B/s, ten times the floor) and a manual of 8 MB: with its
// length announced or sent chunked, it was ended at a fixed deadline every time. The
// deadline grows with what is announced and what arrives: it opens.
TEST_F(CardDetail, ALargeManualOnASteadySlowLinkOpens) {
  const QByteArray body(8'000'000, 'm');
  const struct {
    const char* what;
    FakeAnswer answer;
  } cases[] = {
      {"its length announced",
       FakeAnswer::text(body, 200, "application/pdf").paced(100'000, 5000)},
      {"chunked", FakeAnswer::text(body, 200, "application/pdf").paced(100'000, 5000).chunked()},
  };
  auto& client = platform::net::HttpClient::shared();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WebServicesFake server;
    server.on("/steady/NV-55U8.pdf", c.answer);
    const QString address = server.baseUrl() + "/steady/NV-55U8.pdf";
    auto card = sampleCard();
    card->setManual(address);
    auto* screen = show(card);
    const qint64 start = hc::test::clock().nowMs();
    const qint64 taken = client.answerBytesTaken();
    const qint64 deadlines = platform::net::DownloadBoundsTestApi::deadlinesStarted();
    ASSERT_TRUE(drv::tap(details(screen)->explainButton()));
    QPointer<ProgressHud> hud = qobject_cast<ProgressHud*>(viewWithTag(screen->view(), 1000));
    ASSERT_TRUE(hud);
    ASSERT_TRUE(server.waitForCount("/steady/NV-55U8.pdf", 1));
    // Its deadline counts from its sending, heard before the clock moves.
    ASSERT_TRUE(hc::test::waitUntil(
        [&] { return platform::net::DownloadBoundsTestApi::deadlinesStarted() > deadlines; }));
    // Five seconds at a time, once the client has taken every byte the server wrote.
    const auto settled = [&] {
      return client.answerBytesTaken() - taken == server.bodyBytesWritten();
    };
    ASSERT_TRUE(hc::test::waitUntil(settled));
    while (!openMenu() && hud && hud->labelText() == "下载中..." &&
           hc::test::clock().nowMs() - start < 600'000) {
      drv::advance(5000);
      ASSERT_TRUE(hc::test::waitUntil([&] { return openMenu() || settled(); }));
    }
    ASSERT_TRUE(hc::test::waitUntil([&] { return openMenu() != nullptr; }))
        << (hud ? hud->labelText().toStdString() : "the overlay went");
    EXPECT_GE(hc::test::clock().nowMs() - start, 395'000);
    EXPECT_EQ(QFileInfo(manualPath(address)).size(), body.size());
    openMenu()->deleteLater();
    drv::advance(1500);
  }
}

// ---- the link builder ----

TEST_F(CardDetail, LinkBuilderCodesAndEscapedValues) {
  EXPECT_EQ(VSLookVEZMesViewController::handleleiXing("电暖桌"), "8");
  EXPECT_EQ(VSLookVEZMesViewController::handleleiXing("商显"), "A");
  EXPECT_EQ(VSLookVEZMesViewController::handleleiXing("冷柜"), "3");
  EXPECT_EQ(VSLookVEZMesViewController::handleleiXing("液晶拼接"), "");
  EXPECT_EQ(VSLookVEZMesViewController::handlepinpai("德澜"), "0");
  EXPECT_EQ(VSLookVEZMesViewController::handlepinpai("other"), "");
  auto card = sampleCard();
  card->setXinghao("A&wy=9");
  const QUrlQuery query(VSLookVEZMesViewController::getURLStr(card));
  EXPECT_EQ(query.queryItems().size(), 18);
  EXPECT_EQ(query.queryItemValue("xinghao", QUrl::FullyDecoded), "A&wy=9");
  EXPECT_EQ(query.queryItemValue("leixingCode"), "1");
  EXPECT_EQ(query.queryItemValue("addressid"), "");

  auto* screen = show(card);
  // An address of the app's own scheme comes back in through the app's URL entry; one
  // of an app installed here goes to the desktop; a scheme nobody knows is dropped.
  QList<QUrl> entered;
  platform::kits::WeChatApi::setAppUrlOpener([&](const QUrl& url) {
    entered << url;
    return true;
  });
  screen->tijiaoMessageURL("homecompanion://card?");
  screen->tijiaoMessageURL("tmall://card?");
  screen->tijiaoMessageURL("evil://card?");
  drv::processEvents();
  platform::kits::WeChatApi::setAppUrlOpener({});
  ASSERT_EQ(entered.size(), 1);
  EXPECT_TRUE(entered.first().toString().startsWith("homecompanion://card?useid="));
  ASSERT_EQ(opened.size(), 1);
  EXPECT_TRUE(opened.first().startsWith("tmall://card?useid="));
}

// ---- the hand-over ----

TEST_F(CardDetail, HandOverPathsAndQuery) {
  const struct {
    QString path;
    int page;
  } paths[] = {{"/createVez.aspx", 1}, {"/x/y/createVez.aspx/z", 1},
               {"/createVezXaspx", 1}, {"/viewVez.aspx", 2},
               {"/a/viewVez_aspx", 2}, {"/viewVez.aspx/createVez.aspx", 1},
               {"/createvez.aspx", 0}, {"/other", 0}};
  for (const auto& p : paths) {
    SCOPED_TRACE(p.path.toStdString());
    EXPECT_EQ(VEZApi::transferPage(p.path), p.page);
  }

  auto card = VEZApi::transferCard(QUrl(
      "homecompanion://h/viewVez.aspx?usrid=7&buy_date=1709222400&pinpaiStr=%E8%AF%BA%E7%93%A6"));
  EXPECT_EQ(card->usrid(), "7");
  EXPECT_EQ(card->buy_date_long(), "1709222400");
  EXPECT_EQ(card->pinpai(), "诺瓦");  // decoded
  EXPECT_EQ(card->gcode(), "");
  EXPECT_EQ(card->wy(), "");
  EXPECT_EQ(card->manual(), "");

  card = VEZApi::transferCard(
      QUrl("homecompanion://h/viewVez.aspx?wy&gcode=G1&manual=http://h/m.pdf?a=1%26b=2&gcode=G2&"
           "after_salephone=400%2C500&unknown=1&leixingStr=%E7%94%B5%E8%A7%86"));
  EXPECT_EQ(card->wy(), "");
  EXPECT_EQ(card->gcode(), "G2");                       // the later item wins
  EXPECT_EQ(card->manual(), "http://h/m.pdf?a=1&b=2");  // "=" inside the value stays
  EXPECT_EQ(card->after_salephone(), "400,500");
  EXPECT_EQ(card->leixing(), "电视");

  EXPECT_EQ(VEZApi::transferCard(QUrl("homecompanion://h/viewVez.aspx"))->pinpai(), "");
}

// A hand-over fills a field only with a value no longer than a card's can be: a longer
// one leaves that field empty and the others as they come.
TEST_F(CardDetail, HandOverValuesAreBounded) {
  const qsizetype max = VEZApi::maxTransferValueChars();
  ASSERT_GT(max, 1000);
  const QString wide = QString(max, QChar(0x7535));  // "电": three UTF-8 bytes
  const struct {
    const char* what;
    QString value;
    bool kept;
  } cases[] = {{"at the bound", QString(max, 'a'), true},
               {"wide characters at the bound", wide, true},
               {"one past the bound", QString(max + 1, 'a'), false},
               {"wide characters past the bound", wide + QChar(0x7535), false},
               {"four MiB", QString(4 << 20, 'a'), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray value = QUrl::toPercentEncoding(c.value);
    const auto card = VEZApi::transferCard(QUrl::fromEncoded(
        "homecompanion://h/createVez.aspx?usrid=7&introduction=" + value + "&manual=" + value +
        "&gcode=G1"));
    EXPECT_EQ(card->introduction(), c.kept ? c.value : QString());
    EXPECT_EQ(card->manual(), c.kept ? c.value : QString());
    EXPECT_EQ(card->usrid(), "7");
    EXPECT_EQ(card->gcode(), "G1");
  }
}

TEST_F(CardDetail, HandOverReplacesTheRootOnlyForTheAppsOwnSchemes) {
  window = hc::test::shownWindow();
  auto* before = new ViewController;
  window->setRootViewController(before);
  HMAppShell::setReplaceRootHandler(
      [this](ViewController* root) { window->setRootViewController(root); });

  VEZApi::registerAppTransfer(QUrl("wx123://h/viewVez.aspx?gcode=1"));  // WeChat's
  VEZApi::registerAppTransfer(QUrl("homecompanion://h/other.aspx?gcode=1"));
  EXPECT_EQ(window->rootViewController(), before);

  VEZApi::registerAppTransfer(QUrl("homecompanion://h/createVez.aspx?gcode=C1"));
  auto* nav1 = qobject_cast<VSNavigationViewController*>(window->rootViewController());
  ASSERT_TRUE(nav1);
  auto* create = qobject_cast<VSCreateZevCardViewController*>(nav1->viewControllers().first());
  ASSERT_TRUE(create);
  EXPECT_EQ(create->PropModel()->gcode(), "C1");
  drv::advance(400);

  for (const QString profile : {"375x667", "320x568"}) {
    window = hc::test::shownWindow(profile);
    HMAppShell::setReplaceRootHandler(
        [this](ViewController* root) { window->setRootViewController(root); });
    VEZApi::registerAppTransfer(
        QUrl("homecompanion://h/viewVez.aspx?usrid=1&gcode=A5512345&pinpaiStr=%E8%AF%BA%E7%93%A6&"
             "leixingStr=%E7%94%B5%E8%A7%86&xinghao=NV-55U8&wy=3&fullgcode=11A5512345&"
             "after_salephone=400-888-1234"));
    auto* nav = qobject_cast<VSNavigationViewController*>(window->rootViewController());
    ASSERT_TRUE(nav);
    EXPECT_EQ(nav->navigationBar()->barTintColor(), QColor(195, 40, 41));
    auto* look = qobject_cast<VSLookVEZMesViewController*>(nav->viewControllers().first());
    ASSERT_TRUE(look);
    drv::advance(400);
    EXPECT_EQ(header(look)->pinpaiLabel()->text(), "诺瓦");
    EXPECT_EQ(details(look)->goumairiqiTF()->text(), "");
    drv::screenshot("warranty_handover_" + profile);
    look->vs_leftButtonActon();
    EXPECT_EQ(mainScreens, 1);
    mainScreens = 0;
  }
}

// ---- the web page ----

TEST_F(CardDetail, WebPageTitleBarButtonsAndFailedLoads) {
  WebServicesFake server;
  server.on("/untitled.html",
            FakeAnswer::text("<html><body><p>No title.</p>"
                             "<a id='next' href='/titled.html'>next</a></body></html>",
                             200, "text/html; charset=utf-8"));
  server.on("/titled.html", FakeAnswer::text("<html><head><title>Manual 2</title></head>"
                                             "<body><h1>Manual 2</h1></body></html>",
                                             200, "text/html; charset=utf-8"));
  server.on("/broken.html", FakeAnswer::dropped());
  EXPECT_FALSE(VSWebViewController::mayLoad(QUrl("file:///etc/passwd"), true, false));
  EXPECT_FALSE(VSWebViewController::mayLoad(QUrl("about:blank"), true, false));
  EXPECT_TRUE(VSWebViewController::mayLoad(QUrl("about:blank"), false, false));
  EXPECT_TRUE(VSWebViewController::mayLoad(QUrl("https://127.0.0.1/x"), true, false));

  for (const QString profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile.toStdString());
    window = hc::test::shownWindow(profile);
    auto* page = VSWebViewController::initWithWebTitle_url(
        "guide.html", QUrl(server.baseUrl() + "/untitled.html"));
    nav = new VSNavigationViewController(page);
    window->setRootViewController(nav);
    drv::processEvents();
    ASSERT_TRUE(page->showToolBar());
    EXPECT_FALSE(page->btnBack()->isEnabled());
    EXPECT_FALSE(page->btnForward()->isEnabled());
    ASSERT_TRUE(hc::test::waitUntil([&] {
      const auto ready =
          hc::test::evaluate(*page->webView(), "document.getElementById('next') ? 'y' : ''");
      return ready && ready->toString() == "y" && !page->webView()->isLoading();
    }));
    ASSERT_TRUE(hc::test::waitUntil([&] { return !page->loadingView()->isAnimating(); }));
    EXPECT_EQ(page->labelTitle()->text(), "guide.html");
    const int h = page->view()->height();
    EXPECT_EQ(page->viewBottom()->geometry(), QRect(0, h - 40, page->view()->width(), 40));
    EXPECT_EQ(page->btnRefresh()->geometry(), QRect(page->view()->width() - 52, h - 39, 52, 40));
    hc::test::waitUntilPainted(window.get(), QRect(0, 70, 200, 60));
    drv::screenshot("warranty_web_page_" + profile);

    ASSERT_TRUE(hc::test::tapPageElement(*page->webView(), "next"));
    ASSERT_TRUE(hc::test::waitUntil([&] { return page->labelTitle()->text() == "Manual 2"; }));
    ASSERT_TRUE(hc::test::waitUntil([&] { return page->btnBack()->isEnabled(); }));
    EXPECT_FALSE(page->btnForward()->isEnabled());
    page->goBack();
    ASSERT_TRUE(hc::test::waitUntil([&] { return page->btnForward()->isEnabled(); }));
    ASSERT_TRUE(hc::test::waitUntil([&] { return page->labelTitle()->text() == "guide.html"; }));

    // A failed load stops the spinner and says nothing.
    page->webView()->loadRequest(QUrl(server.baseUrl() + "/broken.html"));
    ASSERT_TRUE(hc::test::waitUntil(
        [&] { return !page->loadingView()->isAnimating() && !page->webView()->isLoading(); }));
    EXPECT_TRUE(alertTitles().isEmpty());

    // A page that is no web address never loads.
    auto* local = VSWebViewController::initWithUrl(QUrl("file:///etc/hostname"));
    nav->pushViewController(local, false);
    drv::advance(300);
    EXPECT_EQ(local->labelTitle()->text(), "默认标题");
    EXPECT_TRUE(local->webView()->url().isEmpty() || local->webView()->url().scheme() != "file");
  }
}
