#include "platform/ui/Overlay.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPointer>
#include <QTest>

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "platform/ui/Label.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;

TEST(AlertView, ButtonsReportTheirIndexAndTheTextStyleOffersAField) {
  auto w = hc::test::shownWindow();
  QList<int> clicked;
  auto* alert = new AlertView("Title", "Message", "Cancel", {"One", "Two"});
  alert->onClickedButtonAtIndex = [&](int i) { clicked << i; };
  alert->show();
  EXPECT_EQ(AlertViewTestApi::visibleAlerts(), QList<AlertView*>({alert}));
  EXPECT_EQ(alert->numberOfButtons(), 3);
  EXPECT_EQ(alert->cancelButtonIndex(), 0);
  EXPECT_EQ(alert->textFieldAtIndex(0), nullptr);
  ASSERT_TRUE(drv::find("Title"));
  drv::tap("Two");
  EXPECT_EQ(clicked, QList<int>({2}));
  EXPECT_TRUE(AlertViewTestApi::visibleAlerts().isEmpty());

  auto* input = new AlertView("Name", "", "Cancel", {"OK"});
  input->setAlertViewStyle(AlertView::Style::PlainTextInput);
  bool cancelled = false;
  input->onCancel = [&] { cancelled = true; };
  input->show();
  ASSERT_NE(input->textFieldAtIndex(0), nullptr);
  drv::type(input->textFieldAtIndex(0), "abc");
  EXPECT_EQ(input->textFieldAtIndex(0)->text(), "abc");
  drv::screenshot("alert_text_input");
  input->cancel();
  EXPECT_TRUE(cancelled);
}

namespace {

// Whether `label`, drawn on white, puts ink in its first or last column: a line that runs
// past its edges.
bool inkAtTheSides(Label* label) {
  QImage picture(label->size(), QImage::Format_RGB32);
  picture.fill(Qt::white);
  label->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
  for (const int x : {0, picture.width() - 1}) {
    for (int y = 0; y < picture.height(); ++y) {
      if (qGray(picture.pixel(x, y)) < 128) return true;
    }
  }
  return false;
}

}  // namespace

// A word wider than the alert (an account number, an address) goes on over the next
// lines inside the card, in the title as in the message.
TEST(AlertView, AWordWiderThanTheCardWrapsInsideIt) {
  const struct {
    const char* title;
    const char* message;
  } cases[] = {
      {"", "请检查填写的信息是否有误？\n姓名:张三 \n账号:6222021234567890123456789012345678901234"},
      {"", "账号:someone.with.a.very.long.name@example-company.com.cn"},
      {"62220212345678901234567890123456", "Message"},
  };
  for (const char* profile : {"320x568", "375x667"}) {
    auto w = hc::test::shownWindow(profile);
    int shot = 0;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(profile) + " " + c.title + c.message);
      auto* alert = new AlertView(c.title, c.message, "修改", {"提现"});
      alert->show();
      drv::processEvents();
      const QList<Label*> texts = alert->findChildren<Label*>();
      int shown = 0;
      for (Label* label : texts) {
        if (!label->isVisible()) continue;
        ++shown;
        const QRect card = label->parentWidget()->rect();
        EXPECT_TRUE(card.contains(label->geometry())) << label->text().toStdString();
        EXPECT_FALSE(inkAtTheSides(label)) << label->text().toStdString();
      }
      EXPECT_EQ(shown, QString(c.title).isEmpty() ? 1 : 2);
      drv::screenshot(QStringLiteral("alert_long_word_%1_%2").arg(++shot).arg(profile), w.get());
      alert->dismissWithClickedButtonIndex(0, false);
    }
  }
}

// The login style: a plain name field above a secure password field, both on the card
// above its buttons, at either screen size.
TEST(AlertView, TheLoginStyleStacksANameAndASecurePasswordField) {
  for (const char* profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile);
    auto w = hc::test::shownWindow(profile);
    auto* alert = new AlertView("请登陆", "登陆可以用积分换取礼品", "取消", {"登陆"});
    alert->setAlertViewStyle(AlertView::Style::LoginAndPasswordInput);
    alert->show();
    TextField* name = alert->textFieldAtIndex(0);
    TextField* password = alert->textFieldAtIndex(1);
    ASSERT_TRUE(name && password);
    EXPECT_EQ(alert->textFieldAtIndex(2), nullptr);
    EXPECT_FALSE(name->isSecureTextEntry());
    EXPECT_TRUE(password->isSecureTextEntry());
    QWidget* card = name->parentWidget();
    EXPECT_TRUE(alert->rect().contains(card->geometry()));
    EXPECT_TRUE(card->rect().contains(name->geometry()));
    EXPECT_LT(name->geometry().bottom(), password->geometry().top());
    EXPECT_LT(password->geometry().bottom(), alert->buttonAtIndex(0)->geometry().top());
    drv::type(name, "name");
    drv::type(password, "secret");
    EXPECT_EQ(name->text(), "name");
    EXPECT_EQ(password->text(), "secret");
    drv::screenshot(QString("alert_login_%1").arg(profile));
    alert->cancel();
  }
}

// An alert that confirms an act a page asked for: its confirming key takes no press in its
// first second on screen (presses at 0.3 s and 0.9 s, and one begun at 0.9 s and let go
// after the second, do nothing), nor a press that began before it showed; a press after
// the second confirms. Its cancel key and Return (its default, the cancel key) act at once.
TEST(AlertView, AConfirmingKeyTakesNoPressInItsFirstSecond) {
  auto w = hc::test::shownWindow();
  QList<int> answered;
  auto confirm = [&] {
    auto* alert = new AlertView("提示", "确定要拨打10086吗？", "取消", {"确定"});
    alert->setButtonAcceptsPressesAfter(1, 1000);
    alert->onClickedButtonAtIndex = [&answered](int i) { answered << i; };
    alert->show();
    return alert;
  };
  auto pressAt = [&](QWidget* key) { return key->mapTo(w.get(), key->rect().center()); };

  QPointer<AlertView> alert = confirm();
  Button* ok = alert->buttonAtIndex(1);
  const QPoint spot = pressAt(ok);
  drv::advance(300);
  drv::tap(ok);
  drv::processEvents();
  ASSERT_FALSE(alert.isNull()) << "confirmed by a press at 0.3 s";
  drv::advance(600);
  drv::tap(ok);
  drv::processEvents();
  ASSERT_FALSE(alert.isNull()) << "confirmed by a press at 0.9 s";
  QTest::mousePress(w->windowHandle(), Qt::LeftButton, {}, pressAt(ok));
  drv::advance(300);
  QTest::mouseRelease(w->windowHandle(), Qt::LeftButton, {}, pressAt(ok));
  EXPECT_TRUE(answered.isEmpty());
  ASSERT_FALSE(alert.isNull());
  drv::tap(ok);
  EXPECT_EQ(answered, QList<int>{1});

  // A press that began before the alert showed, let go on its key after the second.
  QTest::mousePress(w->windowHandle(), Qt::LeftButton, {}, spot);
  alert = confirm();
  ASSERT_EQ(pressAt(alert->buttonAtIndex(1)), spot);
  drv::advance(1500);
  QTest::mouseRelease(w->windowHandle(), Qt::LeftButton, {}, spot);
  EXPECT_EQ(answered, QList<int>{1});
  drv::advance(100);
  drv::tap(alert->buttonAtIndex(0));
  EXPECT_EQ(answered, QList<int>({1, 0}));

  alert = confirm();
  QTest::keyClick(alert, Qt::Key_Return);
  EXPECT_EQ(answered, QList<int>({1, 0, 0}));
  EXPECT_TRUE(AlertViewTestApi::visibleAlerts().isEmpty());
}

TEST(ActionSheet, OrdersDestructiveOthersAndCancel) {
  auto w = hc::test::shownWindow();
  auto* sheet = new ActionSheet("", "Cancel", "Delete", {"Share"});
  int chosen = -1;
  sheet->onClickedButtonAtIndex = [&](int i) { chosen = i; };
  sheet->show();
  EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
  EXPECT_EQ(sheet->cancelButtonIndex(), 2);
  drv::tap("Share");
  EXPECT_EQ(chosen, 1);
}

TEST(Toast, ShowsForItsDurationAtTheChosenPlace) {
  auto w = hc::test::shownWindow("320x568");
  QWidget* center = Toast::show("hello", 1500);
  auto middle = [](QWidget* t) { return QRectF(t->geometry()).center(); };
  EXPECT_NEAR(middle(center).x(), 160, 1);
  EXPECT_NEAR(middle(center).y(), 284, 1);
  QWidget* at = Toast::show("there", 3000, Toast::Position::Point, QPointF(100, 100));
  EXPECT_NEAR(middle(at).x(), 100, 1);
  EXPECT_NEAR(middle(at).y(), 100, 1);
  QWidget* bottom = Toast::show("low", 3000, Toast::Position::Bottom);
  EXPECT_GT(bottom->y(), 400);
  EXPECT_EQ(ToastTestApi::visibleTexts(), QStringList({"hello", "there", "low"}));
  drv::advance(1500 + 200);
  EXPECT_EQ(ToastTestApi::visibleTexts(), QStringList({"there", "low"}));
  drv::advance(1500);
  EXPECT_TRUE(ToastTestApi::visibleTexts().isEmpty());
}

// A toast that would lie over one on show waits until that one has gone, so each is read
// whole (a form's thanks, then the points it earned); one elsewhere on the screen shows at
// once. A message already on show or waiting is not added again, and at most three wait:
// the oldest waiting gives way to a newer one.
TEST(Toast, OneThatWouldLieOverAnotherWaitsItsTurn) {
  auto w = hc::test::shownWindow("320x568");
  const auto views = [] { return ToastTestApi::visibleViews().size(); };
  Toast::show("Thank you", 1000);
  auto* tile = new QWidget;
  tile->resize(120, 80);
  QPointer<QWidget> points = Toast::showView(tile, w.get());
  Toast::show("Thank you", 1000);
  Toast::show("low", 1000, Toast::Position::Bottom);
  EXPECT_EQ(ToastTestApi::visibleTexts(), QStringList({"Thank you", "low"}));
  EXPECT_EQ(views(), 0);
  drv::advance(1000 + 200);
  EXPECT_TRUE(ToastTestApi::visibleTexts().isEmpty()) << "the thanks came twice";
  ASSERT_EQ(views(), 1);

  // Six more while the points show; a tap ends the points at once.
  for (int i = 1; i <= 6; ++i) Toast::show(QString("m%1").arg(i), 1000);
  EXPECT_TRUE(ToastTestApi::visibleTexts().isEmpty());
  ASSERT_TRUE(drv::tap(points));
  QStringList seen;
  for (int step = 0; step < 80; ++step) {
    drv::advance(100);
    const QStringList now = ToastTestApi::visibleTexts();
    ASSERT_LE(now.size() + views(), 1) << now.join(", ").toStdString();
    if (!now.isEmpty() && !seen.contains(now[0])) seen << now[0];
  }
  EXPECT_EQ(seen, QStringList({"m4", "m5", "m6"}));
}

TEST(Toast, TheActivityIndicatorIsOnePerViewInItsMiddleAndLetsTouchesThrough) {
  auto w = hc::test::shownWindow();
  auto* view = new QWidget;
  w->setRootWidget(view);
  int taps = 0;
  auto* under = new Button(view);
  under->setGeometry(view->rect());
  under->show();
  QObject::connect(under, &Control::touchUpInside, [&] { ++taps; });

  QWidget* activity = Toast::makeActivity(view);
  ASSERT_TRUE(activity);
  EXPECT_EQ(Toast::makeActivity(view), activity);
  EXPECT_EQ(Toast::activityFor(view), activity);
  EXPECT_NEAR(QRectF(activity->geometry()).center().x(), view->width() / 2.0, 1);
  EXPECT_NEAR(QRectF(activity->geometry()).center().y(), view->height() / 2.0, 1);
  EXPECT_TRUE(activity->isVisible());
  drv::tap(w.get(), view->rect().center());
  EXPECT_EQ(taps, 1);

  Toast::hideActivity(view);
  EXPECT_EQ(Toast::activityFor(view), nullptr);
  Toast::hideActivity(view);  // nothing left to hide
}

TEST(ProgressHud, ShowsTextAndProgressAndHidesAfterADelay) {
  auto w = hc::test::shownWindow();
  ProgressHud* hud = ProgressHud::showHUDAddedTo(w.get());
  hud->setMode(ProgressHud::Mode::Determinate);
  hud->setProgress(0.25f);
  hud->setLabelText("Loading");
  EXPECT_EQ(ProgressHud::hudForView(w.get()), hud);
  drv::screenshot("hud_progress");
  QPointer<ProgressHud> p(hud);
  hud->hideAnimated(true, 1000);
  drv::advance(999);
  EXPECT_FALSE(p.isNull());
  drv::advance(400);
  EXPECT_TRUE(p.isNull());
  EXPECT_FALSE(ProgressHud::hideHUDForView(w.get()));
}

TEST(Pasteboard, KeepsTheCopiedText) {
  Pasteboard::general().setString(QString::fromUtf8("邀请码 X1"));
  EXPECT_EQ(Pasteboard::general().string(), QString::fromUtf8("邀请码 X1"));
}

TEST(TestDriver, FindsByNameOrTextAndSavesScreenshots) {
  auto w = hc::test::shownWindow();
  auto* b = new Button(w.get());
  b->setObjectName("go");
  b->setTitle("Go on");
  b->setGeometry(10, 100, 80, 30);
  b->show();
  EXPECT_EQ(drv::find("go"), b);
  EXPECT_EQ(drv::find("Go on"), b);
  EXPECT_EQ(drv::find("absent"), nullptr);
  b->hide();
  EXPECT_EQ(drv::find("go"), nullptr);
  const QString path = drv::screenshot("driver_window");
  EXPECT_EQ(QImage(path).size(), QSize(375, 667));
}
