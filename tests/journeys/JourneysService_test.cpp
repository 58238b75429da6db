// Journeys through the after-sales screens that only module tests reached before: a
// payment and a voice note from a booking page, the warranty card screens (add, edit,
// the scanner without a camera, another app's hand-over) and the forms whose fields take
// a click and Tab. Real input only; each step checks the page a person expects.

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QRegularExpression>

#include "Journey.h"

using journeys::Journey;
using enum journeys::Tab;
using journeys::rectOf;

namespace {

bool near(QRgb p, const QColor& c) {
  return std::abs(qRed(p) - c.red()) < 24 && std::abs(qGreen(p) - c.green()) < 24 &&
         std::abs(qBlue(p) - c.blue()) < 24;
}

// The stand-in's web pages draw their buttons in this red: solid for the main action,
// outlined for the others.
const QColor kPageRed(0xb6, 0x12, 0x1a);

// The lowest solid band of `colour` across most of the picture's width below `from`: a
// page's full-width button as a person sees it (picture coordinates). Empty when none.
QRect lowestSolidBand(const QImage& image, const QColor& colour, int from) {
  QRect band, last;
  for (int y = from; y < image.height(); ++y) {
    int count = 0, left = image.width(), right = -1;
    for (int x = 0; x < image.width(); ++x) {
      if (!near(image.pixel(x, y), colour)) continue;
      ++count;
      left = std::min(left, x);
      right = std::max(right, x);
    }
    const bool solid = count > image.width() * 6 / 10;
    if (solid) {
      band =
          band.isNull() ? QRect(left, y, right - left + 1, 1) : band.united(QRect(left, y, 1, 1));
    } else if (!band.isNull()) {
      if (band.height() >= 16) last = band;
      band = QRect();
    }
  }
  if (!band.isNull() && band.height() >= 16) last = band;
  return last;
}

// The first pixel of `colour` above `y` in column `x` (picture coordinates); -1 when none.
int colourAbove(const QImage& image, const QColor& colour, int x, int y) {
  for (int at = y - 1; at >= 0; --at) {
    if (near(image.pixel(x, at), colour)) return at;
  }
  return -1;
}

// The booking page scrolled to its end, as it shows then.
QImage bookingPageAtItsEnd(Journey& j, const QString& label) {
  j.wheel(j.window().center(), 10);
  return j.shot(label);
}

// Waits until the stand-in printed a line that starts with `line`.
bool standInSaid(Journey& j, const QString& line) {
  return j.waitUntil([&] {
    for (const QString& l : j.webRequests()) {
      if (l.startsWith(line)) return true;
    }
    return false;
  });
}

// The field the keys are in.
QString focus(Journey& j) { return j.state().value("focus").toString(); }
bool focusComesTo(Journey& j, const QString& field) {
  return j.waitUntil([&] { return focus(j) == field; }, 5000);
}

// The text a field shows.
QString textOf(Journey& j, const QString& key) { return j.find(key).value("text").toString(); }

[[noreturn]] void stop(const QString& why) { throw std::runtime_error(why.toStdString()); }

// Typed text shows in `field`.
void expectText(Journey& j, const QString& field, const QString& text) {
  if (!j.waitUntil([&] { return textOf(j, field).contains(text); }, 5000)) {
    stop(field + " shows \"" + textOf(j, field) + "\", not \"" + text + '"');
  }
}

// A click into `field`, then text typed: the keys are in the field and the text shows.
void typeInto(Journey& j, const QString& field, const QString& text) {
  j.tap(field);
  if (!focusComesTo(j, field)) stop(field + " did not take the keys");
  j.type(text);
  expectText(j, field, text);
}

// Tab from `from`: the keys move on to `to`, and text typed then shows there.
void tabAndType(Journey& j, const QString& from, const QString& to, const QString& text) {
  if (focus(j) != from) stop("the keys are in \"" + focus(j) + "\", not in " + from);
  j.key("Tab");
  if (!focusComesTo(j, to)) stop("Tab from " + from + " went to \"" + focus(j) + '"');
  j.type(text);
  expectText(j, to, text);
}

// The warranty card list from the service tab's last row (the stand-in's layout, shown
// from the second start on).
void openCardList(Journey& j) {
  openTab(j, kServiceTab);
  j.expectPage("HMServiceVC", "service tab");
  if (!j.waitUntil([&] { return !j.webRequests().filter("/servicepage/get").isEmpty(); })) {
    throw std::runtime_error("the service layout was never asked for");
  }
  j.relaunch();
  openTab(j, kServiceTab);
  j.expectPage("HMServiceVC", "service tab after a restart");
  const QRect list = j.waitFor("serviceTable");
  for (int turn = 0; turn < 4 && !j.find("我的保修卡").value("hit").toBool(); ++turn) {
    const QRect row = j.waitFor(turn == 0 ? "用户协议" : "安装维修");
    j.drag(QPoint(list.center().x(), row.center().y()), QPoint(list.center().x(), 150));
  }
  j.tap("我的保修卡");
  j.expectPage("PropertyViewController", "card list");
  j.waitFor("KFR-35GW");
}

}  // namespace

// The repair booking page from the service tab: its fee paid through the pay app (the
// stand-in signs the order's answer; the pay app comes back with success), "支付成功!"
// shown and answered by Return after a Space, with one payment made; a voice note recorded,
// uploaded and the page back in front; the audio page left by its cancel key, Escape and the edge
// swipe; and, opened again, the page shows the fee paid.
TEST(Journeys, BookingPagePaymentAndVoiceNote) {
  Journey::Options o;
  o.pay = true;
  Journey j("booking_payment_voice", o);
  j.launch();
  openTab(j, kServiceTab);
  j.expectPage("HMServiceVC", "service tab");
  j.tap("维修服务");
  j.expectPage("HMMaintenceServiceVC", "repair booking");
  ASSERT_TRUE(j.waitUntil([&] { return !j.webRequests().filter("/v1/repair/visit").isEmpty(); }));
  j.waitFor("家电维修预约");

  const QRect w = j.window();
  QImage page = bookingPageAtItsEnd(j, "booking page at its end");
  const QRect pay = lowestSolidBand(page, kPageRed, 70);
  ASSERT_FALSE(pay.isEmpty()) << "no pay button on the booking page";
  // The voice note's outlined button sits right above the pay button, in the right half.
  const int voiceX = page.width() * 3 / 4;
  const int voiceBottom = colourAbove(page, kPageRed, voiceX, pay.top());
  ASSERT_GT(voiceBottom, 70) << "no voice note button above the pay button";
  const QPoint voice = w.topLeft() + QPoint(voiceX, voiceBottom - 14);

  // An empty form pays nothing: the page asks for the contact, number and address.
  // (The one payment counted below shows it made none.)
  j.tapAt(w.topLeft() + pay.center());
  j.shot("an empty form pays nothing");
  // Back from the pay key (which has the keys) past the voice and photo keys and the time
  // to the address, the number and the contact, each filled.
  for (const auto& [back, text] : {std::pair{4, "Keyuan Road 1"}, std::pair{1, "13800000000"},
                                   std::pair{1, "Li"}}) {
    for (int i = 0; i < back; ++i) j.key("shift+Tab");
    j.type(text);
  }
  page = bookingPageAtItsEnd(j, "the form filled");
  const QRect payFilled = lowestSolidBand(page, kPageRed, 70);
  ASSERT_FALSE(payFilled.isEmpty()) << "no pay button on the filled booking page";

  // The fee: the pay app answers, the page hears it and the alert says so.
  j.tapAt(w.topLeft() + payFilled.center());
  ASSERT_TRUE(standInSaid(j, "POST /pay/unifiedorder"));
  j.waitFor("支付成功!");
  j.shot("paid");
  EXPECT_TRUE(standInSaid(j, "paid N3001"));
  // Space, then Return over the alert: the page's pay button under it, which had the keys,
  // takes neither (each paid again); Return answers the alert as its OK would.
  j.key("space");
  j.key("Return");
  j.waitGone("支付成功!");
  j.shot("the page says paid");

  // A voice note: recorded, stopped, uploaded; the booking page is back in front.
  j.tapAt(voice);
  j.expectPage("HMAudioVC", "audio page");
  j.tap("开始录音");
  j.waitFor("停止录音");
  const QString start = textOf(j, "audioTime");
  ASSERT_TRUE(j.waitUntil([&] { return textOf(j, "audioTime") != start; }))
      << "the recording time does not run";
  j.shot("recording");
  j.tap("停止录音");
  j.tap("上传录音");
  j.expectPage("HMMaintenceServiceVC", "back from the audio page after the upload");
  ASSERT_TRUE(standInSaid(j, "POST /v1/fileupload/file"));
  j.waitGone("toastActivity");
  j.shot("voice note uploaded");
  // By now any payment the keys over the alert had made would have reached the stand-in.
  EXPECT_EQ(j.webRequests().filter(QRegularExpression("^POST /pay/unifiedorder")).size(), 1);

  // Its cancel key, Escape and the edge swipe each bring the booking page back.
  for (const QString way : {"cancel", "Escape", "swipe"}) {
    SCOPED_TRACE(way.toStdString());
    j.tapAt(voice);
    j.expectPage("HMAudioVC", "audio page again (" + way + ")");
    if (way == "cancel") {
      j.tap("audioCancel");
    } else if (way == "Escape") {
      j.key("Escape");
    } else {
      j.drag(QPoint(w.left() + 4, w.center().y()),
             QPoint(w.left() + w.width() * 2 / 3, w.center().y()));
    }
    j.expectPage("HMMaintenceServiceVC", "booking page after " + way);
  }
  j.tap("btnClose");
  j.expectPage("HMServiceVC", "service tab again");

  // Opened again: the stand-in marked the order paid; the page has no pay button now.
  const int loads = j.webRequests().filter("/v1/repair/visit").size();
  j.tap("维修服务");
  j.expectPage("HMMaintenceServiceVC", "repair booking again");
  ASSERT_TRUE(
      j.waitUntil([&] { return j.webRequests().filter("/v1/repair/visit").size() > loads; }));
  j.waitFor("家电维修预约");
  ASSERT_TRUE(j.waitUntil(
      [&] {
        page = bookingPageAtItsEnd(j, "the fee shows paid");
        return lowestSolidBand(page, kPageRed, 70).isEmpty();
      },
      20000))
      << "the booking page still offers to pay the fee";
}

// The warranty cards from the service tab: a new card (the scanner opens without a
// camera, says so and goes back; the fields take clicks, typing and Tab; the invoice comes from
// the album), saved to the stand-in and shown in the list; then edited from its detail.
TEST(Journeys, WarrantyCardAddScanAndEdit) {
  Journey j("warranty_card_add_edit");
  j.launch();
  openCardList(j);
  j.tap("addVEZButton");
  j.expectPage("VSCreateZevCardViewController", "new card");

  // The scanner, on a machine without a camera: it says so, and its OK goes back.
  j.tap("scanButton");
  j.expectPage("TempViewController", "scanner without a camera");
  shown(j, {"该设备没有摄像头", "This device has no camera"});
  j.shot("no camera said");
  tapShown(j, {"确定", "OK"});
  j.expectPage("VSCreateZevCardViewController", "back from the scanner");

  typeInto(j, "xinghaoTF", "NV-65U9");
  tabAndType(j, "xinghaoTF", "jibianmaTF", "B7712345");
  typeInto(j, "phoneTF", "13800000000");
  j.shot("fields filled");

  // The invoice: without a camera the album opens.
  j.tap("fpButton");
  j.waitFor("imagePickerTable");
  j.shot("album for the invoice");
  j.tap("hills.jpg");
  j.expectPage("VSCreateZevCardViewController", "invoice taken");
  j.waitFor("lookButton");
  j.tap("createCardSave");
  ASSERT_TRUE(standInSaid(j, "POST /method/V1/CreateCard.ashx"));
  j.expectPage("PropertyViewController", "card list with the new card");
  j.waitFor("NV-65U9");
  j.shot("the new card in the list");

  // Edited from its detail: the model changes, the list shows the new one.
  j.tap("NV-65U9");
  j.expectPage("VSLookVEZMesViewController", "the new card's detail");
  j.tap("editItem");
  j.expectPage("VSCreateZevCardViewController", "editing the card");
  j.waitFor("编辑保修卡");
  j.tap("xinghaoTF");
  ASSERT_TRUE(focusComesTo(j, "xinghaoTF"));
  j.key("ctrl+a");
  j.type("NV-75U9");
  expectText(j, "xinghaoTF", "NV-75U9");
  EXPECT_EQ(textOf(j, "xinghaoTF"), "NV-75U9");
  j.tap("createCardSave");
  j.expectPage("PropertyViewController", "card list after the edit");
  j.waitFor("NV-75U9");
  j.shot("the edited card in the list");
}

// Another app hands over the card creation page: it takes the window (a new card: the
// add mode reads nothing of the address); its back key brings the main screen back, and
// after a restart so does Escape.
TEST(Journeys, WarrantyCardCreationHandOver) {
  Journey::Options o;
  o.arguments = {
      QStringLiteral("homecompanion://vez/createVez.aspx?usrid=1&pinpaiStr=%E8%AF%BA%E7%93%A6&"
                     "leixingStr=%E7%94%B5%E8%A7%86&xinghao=NV-55U8&gcode=A5512345&wy=3&"
                     "after_salephone=400-888-1234")};
  Journey j("warranty_create_handover", o);
  j.launch();
  j.expectPage("VSCreateZevCardViewController", "card creation handed over");
  j.waitFor("添加保修卡");
  j.tap("vsBackButton");
  j.waitFor("tabBar");
  j.shot("the main screen after the back key");

  j.relaunch();
  j.expectPage("VSCreateZevCardViewController", "card creation handed over again");
  j.waitFor("添加保修卡");
  j.key("Escape");
  j.waitFor("tabBar");
  j.shot("the main screen after Escape");
}

// Another app hands over the card creation page as the app starts: the page opens once
// the main screen and the user's session (with the warranty login and its token) are
// there, and the card typed into it is saved as the user's, which brings the main screen
// back (a refused save, "token无效，请重新获取", kept the page).
TEST(Journeys, WarrantyCardHandedOverAtLaunchIsSaved) {
  Journey::Options o;
  o.arguments = {QStringLiteral("homecompanion://vez/createVez.aspx?usrid=1&gcode=A5512345")};
  Journey j("warranty_create_handover_saved", o);
  j.launch();
  j.expectPage("VSCreateZevCardViewController", "card creation handed over at launch");
  j.waitFor("添加保修卡");
  EXPECT_FALSE(j.webRequests().filter("/method/v1/gettoken.ashx").isEmpty());
  typeInto(j, "xinghaoTF", "NV-55U8");
  tabAndType(j, "xinghaoTF", "jibianmaTF", "A5512345");
  j.tap("fpButton");
  j.waitFor("imagePickerTable");
  j.tap("hills.jpg");
  j.expectPage("VSCreateZevCardViewController", "invoice taken");
  j.waitFor("lookButton");
  j.shot("the handed-over card filled");
  j.tap("createCardSave");
  ASSERT_TRUE(standInSaid(j, "POST /method/V1/CreateCard.ashx"));
  j.waitFor("tabBar");
  j.shot("saved: the main screen");
}

// The help page's two forms from the mine tab: a click puts the keys into the field
// clicked, typing shows there, and Tab moves to the next field (also out of a text
// area).
TEST(Journeys, FeedbackFormsTakeClicksAndTab) {
  Journey j("feedback_forms");
  j.launch();
  openTab(j, kMineTab);
  j.expectPage("HMMoreVC", "mine tab");
  const QRect table = j.waitFor("mineTable");
  for (int turn = 0; turn < 2 && !j.find("mineRow1_1").value("hit").toBool(); ++turn) {
    j.wheel(table.center(), 6);
  }
  j.tap("mineRow1_1");
  j.expectPage("HMHelpAndFeedbackVC", "help and feedback");

  // Suggestions.
  tapShown(j, {"吐槽与建议", "Suggestions"});
  j.expectPage("HMFeedbackVC", "suggestions");
  typeInto(j, "contentText", "The remote works well");
  tabAndType(j, "contentText", "phoneText", "13800000000");
  EXPECT_FALSE(textOf(j, "contentText").contains('\t'));
  j.tap("contentText");
  ASSERT_TRUE(focusComesTo(j, "contentText"));
  j.shot("suggestions filled");
  const auto sent = [&](const QString& path) {
    return j.webRequests().filter(QStringLiteral(" ") + path).size();
  };
  const int credits = sent("/v1/point/actionrpt");
  // Three quick taps send once. Sent: the thanks and the points it earned each show
  // whole, neither over the other.
  const QRect submit = j.waitFor("commitBtn");
  for (int tap = 0; tap < 3; ++tap) j.tapAt(submit.center());
  bool thanksSeen = false, pointsSeen = false;
  ASSERT_TRUE(j.waitUntil([&] {
    const QJsonObject thanks = j.find("toast"), points = j.find("integralToast");
    const bool both = thanks.value("found").toBool() && points.value("found").toBool();
    // The two answers come one after the other: the thanks may end, and the points start
    // in its place, between them. They stood together only if the thanks (which never
    // comes back once gone) is still there after the points was seen.
    if (both && rectOf(thanks.value("rect")).intersects(rectOf(points.value("rect"))) &&
        j.find("toast").value("found").toBool()) {
      j.shot("thanks under the points");
      throw std::runtime_error("the points toast lies over the thanks");
    }
    if (thanks.value("found").toBool() && !thanksSeen) j.shot("thanks");
    if (points.value("found").toBool() && !pointsSeen) j.shot("points earned");
    thanksSeen = thanksSeen || thanks.value("found").toBool();
    pointsSeen = pointsSeen || points.value("found").toBool();
    return thanksSeen && pointsSeen && !both;
  })) << "thanks seen " << thanksSeen << ", points seen " << pointsSeen;
  j.expectPage("HMHelpAndFeedbackVC", "back after sending the suggestions");
  EXPECT_EQ(sent("/redozoviru/index.php"), 1);
  EXPECT_EQ(sent("/v1/point/actionrpt") - credits, 1);

  // "Can't control it".
  tapShown(j, {"无法遥控", "Can't control it"});
  j.expectPage("HMFeedbackApplianceInfo", "can't control it");
  typeInto(j, "brandField", "Nova");
  tabAndType(j, "brandField", "modelField", "NV-55U8");
  typeInto(j, "contentText", "No key works");
  tabAndType(j, "contentText", "phoneText", "13800000000");
  j.tap("brandField");
  ASSERT_TRUE(focusComesTo(j, "brandField"));
  j.shot("can't control it filled");
  j.tap("nav_left_return");
  j.expectPage("HMHelpAndFeedbackVC", "back from can't control it");
}

// The cleaning booking pays as the service's own pages do: its pay key posts the page's
// form, the page's server answers with a redirect to the payment address, and the app
// hands that order to the pay app once; the alert says paid and the order shows paid. An
// empty form is not sent, and the page pays although the stand-in was restarted after it
// was shown.
TEST(Journeys, TheCleaningPagePaysThroughItsServersRedirect) {
  Journey::Options o;
  o.pay = true;
  o.keepState = true;
  Journey j("cleaning_payment_redirect", o);
  j.launch();
  openTab(j, kServiceTab);
  j.expectPage("HMServiceVC", "service tab");
  j.tap("家电清洗");
  j.expectPage("HMApplianceCleanVC", "cleaning booking");
  ASSERT_TRUE(j.waitUntil([&] { return !j.webRequests().filter("/v1/ixi/visit").isEmpty(); }));
  const QRect w = j.window();
  QRect pay;
  ASSERT_TRUE(j.waitUntil([&] {
    pay = lowestSolidBand(bookingPageAtItsEnd(j, "cleaning page at its end"), kPageRed, 70);
    return !pay.isEmpty();
  })) << "no pay button on the cleaning page";
  // An empty form: the page asks for the contact, number and address and sends nothing.
  j.tapAt(w.topLeft() + pay.center());
  j.shot("an empty form is not sent");
  // Back from the pay key (which has the keys) past the time to the address, the number
  // and the contact, each filled.
  for (const auto& [back, text] :
       {std::pair{2, "Keyuan Road 1"}, std::pair{1, "13800000000"}, std::pair{1, "Li"}}) {
    for (int i = 0; i < back; ++i) j.key("shift+Tab");
    j.type(text);
  }
  EXPECT_TRUE(j.webRequests().filter("/v1/ixi/pay").isEmpty()) << "an empty form was sent";
  ASSERT_TRUE(j.waitUntil([&] {
    pay = lowestSolidBand(bookingPageAtItsEnd(j, "the form filled"), kPageRed, 70);
    return !pay.isEmpty();
  })) << "no pay button on the filled cleaning page";
  j.restartStandIn();
  j.tapAt(w.topLeft() + pay.center());
  ASSERT_TRUE(standInSaid(j, "POST /v1/ixi/pay")) << "the page's form was not sent";
  ASSERT_TRUE(standInSaid(j, "POST /pay/unifiedorder")) << "the redirect paid nothing";
  j.waitFor("支付成功!");
  j.shot("paid through the redirect");
  EXPECT_TRUE(standInSaid(j, "paid C2001"));
  j.key("Return");
  j.waitGone("支付成功!");
  ASSERT_TRUE(standInSaid(j, "GET /order/detail/2001")) << "the paid order was not shown";
  j.shot("the order shows paid");
  EXPECT_EQ(j.webRequests().filter(QRegularExpression("^POST /pay/unifiedorder")).size(), 1);
}
