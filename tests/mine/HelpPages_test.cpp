// The help-and-feedback menu, the FAQ's fold table and the complaint form.

#include <gtest/gtest.h>

#include <QJsonArray>

#include "ACLanguageUtil.h"
#include "AccountTestSupport.h"
#include "ContentServicesFake.h"
#include "HMFeedbackApplianceInfo.h"
#include "HMFeedbackVC.h"
#include "HMHelpAndFeedbackVC.h"
#include "HMHelpVC.h"
#include "HMIRSharedFunction.h"
#include "HMUserData.h"
#include "HelpTableViewCell.h"
#include "platform/kits/Analytics.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Overlay.h"

using namespace platform::ui;
using namespace accounttest;
using hc::fakes::FakeAnswer;

namespace {

// Looks the text up in the language set at the time of the call, so expected texts follow each
// language switch a test makes.
QString helpPagesText(const QString& key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(key);
}
const QString kScript = "/redozoviru/index.php";
const QString kPoints = "/v1/point/actionrpt";

// Turns the FAQ's rows into letters, so that a whole table state can be compared in one line. A
// row of type "question" is Q while its "close" flag is true and q otherwise; a row of another
// type counts as an answer.
QStringList rowTypes(const HMHelpVC* faq) {
  QStringList out;
  for (const QVariantMap& m : faq->arrayQuestionDic()) {
    out << (m.value("type").toString() == "question"
                ? QString(m.value("close").toBool() ? "Q" : "q")
                : QString("a"));
  }
  return out;
}

// Gives an empty string for a missing cell or a cell without an accessory, so a comparison with an
// arrow's name fails cleanly instead of dereferencing null.
QString accessoryOf(TableViewCell* cell) {
  return cell && cell->accessoryView() ? cell->accessoryView()->objectName() : QString();
}

}  // namespace

TEST(HMHelpAndFeedbackVC, RowsPushTheirPagesAndLogAfterThePush) {
  Shell shell("375x667");
  shell.stackOverHome();
  auto* menu = new HMHelpAndFeedbackVC;
  shell.push(menu);
  EXPECT_EQ(menu->labNavTitle()->text(), helpPagesText("MORE_FEEDBACK"));
  EXPECT_EQ(menu->cellNameArray(),
            (QStringList{helpPagesText("MORE_CANNOT_REMOTE"), helpPagesText("MORE_COMPLAIN"),
                         helpPagesText("MORE_FAQ")}));
  drv::screenshot("help_menu_375x667", shell.window.get());
  auto& analytics = platform::kits::Analytics::shared();
  struct Case {
    int row;
    const char* event;
    // Tells whether the right page is on top. The first case also requires that the appliance form
    // knows the menu as its source, which is why that lambda captures `menu`.
    std::function<bool(ViewController*)> isPage;
  };
  const Case cases[] = {
      {0, "id_feedback_nouse_click",
       [menu](ViewController* vc) {
         auto* form = qobject_cast<HMFeedbackApplianceInfo*>(vc);
         return form && form->sourceVC() == menu;
       }},
      {1, "id_feedback_tucao_click",
       [](ViewController* vc) { return qobject_cast<HMFeedbackVC*>(vc); }},
      {2, "id_help_click", [](ViewController* vc) { return qobject_cast<HMHelpVC*>(vc); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // Emptied for each row, so that exactly one event may be found after the push. An event logged
    // twice, or one from the previous row, would break the count.
    analytics.clear();
    TableViewCell* cell = menu->tableView()->cellForRowAtIndexPath({0, c.row});
    ASSERT_TRUE(cell);
    ASSERT_TRUE(drv::tap(cell));
    drv::advance(NavigationController::kPushDurationMs);
    EXPECT_TRUE(c.isPage(shell.top()));
    ASSERT_EQ(analytics.events().size(), 1u);
    EXPECT_EQ(analytics.events().front().id, c.event);
    // Back to the menu: the appliance form goes back by one plain pop.
    static_cast<HMMoreChildBase*>(shell.top())->onBackBtnClicked();
    // The way back has to finish before the next case taps a cell of the menu.
    drv::advance(NavigationController::kPushDurationMs);
    EXPECT_EQ(shell.top(), menu);
  }
  Shell small("320x568");
  small.stackOverHome();
  small.push(new HMHelpAndFeedbackVC);
  drv::screenshot("help_menu_320x568", small.window.get());
}

// The number of questions depends on the language: 15 in simplified Chinese, 8 in the other two.
// The last answer's key is built from that number, for example MORE_A_15, so a list that is cut
// short or out of order is noticed. The page is filled through initData alone, without being
// shown.
TEST(HMHelpVC, QuestionsByLanguage) {
  struct Case {
    const char* language;
    int questions;
  };
  for (const Case& c : {Case{"zh-Hans", 15}, Case{"en", 8}, Case{"zh-Hant", 8}}) {
    SCOPED_TRACE(c.language);
    ACLanguageUtil::sharedInstance().setLanguage(c.language);
    HMHelpVC faq;
    faq.initData();
    ASSERT_EQ(faq.arrayQuestionDic().size(), c.questions);
    EXPECT_EQ(faq.arrayQusetion().first(), helpPagesText("MORE_Q_1"));
    EXPECT_EQ(faq.arrayAnwser().last(), helpPagesText(QString("MORE_A_%1").arg(c.questions)));
    EXPECT_FALSE(faq.arrayQusetion().last().isEmpty());
    // Each list starts with its questions folded and no answer rows in between.
    EXPECT_EQ(rowTypes(&faq), QStringList(c.questions, "Q"));
  }
}

TEST(HMHelpVC, FoldTable) {
  // The language belongs to a shared object and stays as the previous test left it, so it is set
  // here; the 15 rows expected below depend on it.
  ACLanguageUtil::sharedInstance().setLanguage("zh-Hans");
  for (const char* profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile);
    Shell shell(profile);
    shell.stackOverHome();
    auto* faq = new HMHelpVC;
    shell.push(faq);
    TableView& t = *faq->tableView();
    ASSERT_EQ(t.numberOfRowsInSection(0), 15);
    // Open question 1, then question 2 (now one row further down), then fold 1 by its answer.
    struct Step {
      int tap;
      QStringList rows;  // Q folded question, q open question, a answer
    };
    auto folded = [](int n) { return QStringList(n, "Q"); };
    // Opening a question inserts its answer right below and moves the later rows down by one. Tap
    // 0 gives 16 rows and puts question 2 at row 2; tapping that gives 17. Row 1 is then the first
    // answer, and tapping it folds question 1, so question 2 moves up to row 1, where the last tap
    // folds it and leaves 15.
    const Step steps[] = {
        {0, QStringList{"q", "a"} + folded(14)},
        {2, QStringList{"q", "a", "q", "a"} + folded(13)},
        {1, QStringList{"Q", "q", "a"} + folded(13)},
        {1, folded(15)},
    };
    for (const Step& s : steps) {
      SCOPED_TRACE(s.tap);
      faq->didSelectRowAtIndexPath(t, {0, s.tap});
      drv::processEvents();
      EXPECT_EQ(rowTypes(faq), s.rows);
      // The table and the three arrays are indexed by the same row number, so they must grow and
      // shrink together. One that lagged behind would pair a question with the wrong answer.
      EXPECT_EQ(t.numberOfRowsInSection(0), faq->arrayQuestionDic().size());
      EXPECT_EQ(faq->arrayQusetion().size(), faq->arrayQuestionDic().size());
      EXPECT_EQ(faq->arrayAnwser().size(), faq->arrayQuestionDic().size());
    }
    // Open the first answer again: it sits below its question with the answer's text.
    faq->didSelectRowAtIndexPath(t, {0, 0});
    drv::processEvents();
    EXPECT_EQ(faq->arrayQuestionDic().at(1).value("anwser"), helpPagesText("MORE_A_1"));
    EXPECT_EQ(accessoryOf(t.cellForRowAtIndexPath({0, 0})), "arrow_down");
    // With the first answer at row 1, row 2 is question 2, which is still folded and must keep its
    // own arrow.
    EXPECT_EQ(accessoryOf(t.cellForRowAtIndexPath({0, 2})), "arrow_right");
    auto* answer = qobject_cast<HelpTableViewCell*>(t.cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->hasHeadIndent());  // the first answer is a list "a. … b. …"
    EXPECT_GT(t.rectForRowAtIndexPath({0, 1}).height(), 44);
    drv::screenshot(QString("faq_%1").arg(profile), shell.window.get());

    // Its question scrolled out of view has no cell: tapping the answer still folds it,
    // and the question shows the folded arrow when it comes back.
    t.scrollToRowAtIndexPath({0, 1}, ScrollPosition::Top, false);
    // Places the top of the view 10 points into the answer row, so the question above it is
    // completely out of sight. The assertion that follows makes sure its cell is really gone;
    // otherwise the fold would not be tested without one.
    t.setContentOffset(QPointF(0, t.rectForRowAtIndexPath({0, 1}).top() + 10));
    drv::processEvents();
    ASSERT_EQ(t.cellForRowAtIndexPath({0, 0}), nullptr);
    faq->didSelectRowAtIndexPath(t, {0, 1});
    drv::processEvents();
    EXPECT_EQ(rowTypes(faq), QStringList(15, "Q"));
    t.setContentOffset(QPointF(0, -64));
    drv::processEvents();
    // The cell was absent when the question was folded, so its arrow must come from the row's
    // stored state when the cell is filled again.
    EXPECT_EQ(accessoryOf(t.cellForRowAtIndexPath({0, 0})), "arrow_right");
  }
}

// The indent depends on whether the text contains "a.", the mark of a lettered list. "plain
// answer" has the letter but not the point, so it stays without. The flag and the label's markup
// are checked together, as one could be set without the other.
TEST(HelpTableViewCell, HeadIndentOnlyForAnswersHoldingAPoint) {
  for (const auto& [text, indented] : std::vector<std::pair<QString, bool>>{
           {"a. first\nb. second", true}, {"plain answer", false}}) {
    HelpTableViewCell cell("id");
    cell.resize(375, 100);
    cell.setAnswer(text, HMHelpVC::isStringA_ContainsStringB(text, "a."));
    EXPECT_EQ(cell.hasHeadIndent(), indented) << text.toStdString();
    EXPECT_EQ(cell.anwserLabel()->text().contains("text-indent:-10px"), indented);
  }
}

// Opens the complaint form above the help menu with the fake answering for the servers. The shell
// is declared after the services and is therefore destroyed first, so the pages are gone before
// the fake they talk to.
class Complaint : public ::testing::Test {
 protected:
  void SetUp() override {
    // Sends requests for any server to the fake and sets up the content script. A test that needs
    // another answer from that path registers it afterwards.
    services.fake.useForAllServers();
    hc::fakes::serveContentScript(services.fake);
  }
  // Builds a new shell on each call, replacing the one from an earlier case along with its pages.
  // The returned form belongs to the navigation stack and dies when it is popped, so tests that
  // outlast it hold a QPointer.
  HMFeedbackVC* open(const QString& profile = "375x667") {
    shell = std::make_unique<Shell>(profile);
    shell->stackOverHome();
    menu = new HMHelpAndFeedbackVC;
    shell->push(menu);
    auto* form = new HMFeedbackVC;
    shell->push(form);
    return form;
  }
  Services services;
  std::unique_ptr<Shell> shell;
  HMHelpAndFeedbackVC* menu = nullptr;
};

TEST_F(Complaint, EmptyComplaintSendsNothing) {
  HMFeedbackVC* form = open();
  // A contact number alone does not make a complaint. Only the content is left empty, so the toast
  // and the missing request must come from that field.
  form->phoneText()->setText("13800000000");
  ASSERT_TRUE(drv::tap(form->commitBtn()));
  EXPECT_TRUE(toasts().contains(helpPagesText("TOAST_FEEDBACK_NO_INPUT")));
  EXPECT_EQ(Toast::activityFor(form->view()), nullptr);
  drv::processEvents();
  EXPECT_EQ(services.fake.count(kScript), 0);
}

TEST_F(Complaint, FieldsAreSentAsTheyStandAndTheAnswerDecides) {
  struct Case {
    const char* body;  // the script's answer
    int loginState;
    bool accepted;
    bool points;
  };
  // The answer is compared exactly: "ok" accepts, "OK" does not. Points also need a logged-in
  // state, so state 0 is accepted without them, while the refused case shows that state 2 alone
  // earns nothing.
  const Case cases[] = {
      {"ok", 2, true, true},
      {"ok", 0, true, false},
      {"OK", 2, false, false},
  };
  // Counts the complaints sent over all cases, because the fake keeps its requests through the
  // loop. It also picks the screen: the first case runs at 375x667, the others at 320x568.
  int sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("%1 state %2").arg(c.body).arg(c.loginState).toStdString());
    services.fake.on(kScript, FakeAnswer::text(c.body));
    HMUserData::sharedInstance().setShUserState(c.loginState);
    HMFeedbackVC* form = open(sent == 0 ? "375x667" : "320x568");
    // Contains the two characters that separate form fields. Sent without escaping, it would
    // arrive as contentInfo "a" and a field data "x"; the checks below want the whole text in
    // contentInfo and "#" in data.
    form->contentText()->setText("a&data=x");
    drv::advance(500);  // the placeholder fades
    if (sent == 0) drv::screenshot("complaint_375x667", shell->window.get());
    if (sent == 1) drv::screenshot("complaint_320x568", shell->window.get());
    platform::kits::Analytics::shared().clear();
    const int pointsBefore = services.fake.count(kPoints);
    ASSERT_TRUE(drv::tap(form->commitBtn()));
    EXPECT_NE(Toast::activityFor(form->view()), nullptr);
    ASSERT_TRUE(services.fake.waitForCount(kScript, ++sent));
    const auto r = *services.fake.last(kScript);
    EXPECT_EQ(r.form("contentInfo"), "a&data=x");  // one field
    EXPECT_EQ(r.form("data"), "#");
    EXPECT_EQ(r.form("contactInfo"), "");
    EXPECT_EQ(r.form("dazavidori_userfeedback"), "true");
    EXPECT_EQ(r.form("versionCode"), HMIRSharedFunction::getCurrentVersion());
    // `sent` was already raised while waiting for the request, so 1 means the first case and its
    // larger screen.
    EXPECT_TRUE(r.form("mobileModel").contains(sent == 1 ? "尺寸:375x667" : "尺寸:320x568"));
    // The activity view goes away when the answer is handled; the event and the toast are read
    // only after that.
    ASSERT_TRUE(waitFor([&] { return !Toast::activityFor(form->view()); }));
    const auto events = platform::kits::Analytics::shared().events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().id, "id_feedback_tucao_submit");
    EXPECT_EQ(events.back().attributes.value("type"), c.accepted ? "成功" : "失败");
    EXPECT_TRUE(toasts().contains(helpPagesText(c.accepted ? "TOAST_FEEDBACK_UPLOAD_SUCCESS"
                                                           : "TOAST_FEEDBACK_UPLOAD_FAILED")));
    if (c.points) {
      ASSERT_TRUE(services.fake.waitForCount(kPoints, pointsBefore + 1));
      EXPECT_EQ(services.fake.last(kPoints)->json().value("action").toArray(),
                (QJsonArray{QJsonObject{{"action_id", 15}}}));
    }
    // Taken before the delayed close runs. In the accepted cases the form is destroyed by then,
    // and the raw pointer may be used only in the refused branch.
    QPointer<HMFeedbackVC> alive(form);
    drv::advance(HMFeedbackVC::kBackAfterMs + NavigationController::kPushDurationMs);
    if (c.accepted) {
      EXPECT_EQ(shell->top(), menu);
      EXPECT_TRUE(alive.isNull());
    } else {
      EXPECT_EQ(shell->top(), form);
      EXPECT_EQ(form->contentText()->toPlainText(), "a&data=x");
    }
    // The absence of points is checked last, after the close delay and the pop have passed, which
    // gives an unwanted report time to show up.
    if (!c.points) {
      drv::processEvents();
      EXPECT_EQ(services.fake.count(kPoints), pointsBefore);
    }
  }
}

TEST_F(Complaint, AnAcceptedComplaintPopsOnlyItsOwnPage) {
  services.fake.on(kScript, FakeAnswer::text("ok").after(500));
  HMFeedbackVC* form = open();
  form->contentText()->setText("slow answer");
  ASSERT_TRUE(drv::tap(form->commitBtn()));
  ASSERT_TRUE(services.fake.waitForCount(kScript, 1));
  // Another page goes on top before the answer and the delayed close come.
  auto* other = new ViewController;
  // The form is no longer on top when its answer comes. A close that simply popped the top page
  // would remove this one instead.
  shell->push(other);
  drv::advance(500);
  ASSERT_TRUE(
      waitFor([&] { return toasts().contains(helpPagesText("TOAST_FEEDBACK_UPLOAD_SUCCESS")); }));
  // Goes past the moment at which the delayed close would have run and finished its animation.
  drv::advance(HMFeedbackVC::kBackAfterMs + NavigationController::kPushDurationMs);
  EXPECT_EQ(shell->top(), other);
  // Home, menu, form and the page pushed last: the form also stays in the stack below.
  EXPECT_EQ(shell->nav->viewControllers().size(), 4);
}

// A complaint answered after the user went back: nothing runs on the gone page, and an
// accepted one still earns a logged-in user its points while the session that sent it
// lasts.
TEST_F(Complaint, AComplaintAcceptedAfterBackStillEarnsItsPoints) {
  const struct {
    const char* what;
    const char* answer;
    bool sessionEnds;
    int points;
  } cases[] = {{"accepted", "ok", false, 1},
               {"accepted after the session ended", "ok", true, 0},
               {"refused", "OK", false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    services.fake.on(kScript, FakeAnswer::text(c.answer).after(500));
    HMUserData::sharedInstance().setShUserState(2);
    QPointer<HMFeedbackVC> form = open();
    form->contentText()->setText("late answer");
    // Both counters grow from case to case because the fixture keeps one fake for the loop, so
    // each case measures from its own start.
    const int sent = services.fake.count(kScript), before = services.fake.count(kPoints);
    ASSERT_TRUE(drv::tap(form->commitBtn()));
    ASSERT_TRUE(services.fake.waitForCount(kScript, sent + 1));
    shell->nav->popViewControllerAnimated(false);
    drv::advance(NavigationController::kPushDurationMs);
    // Waits until the form is destroyed, so the answer due 500 ms after sending meets no page.
    ASSERT_TRUE(waitFor([&] { return !form; }));
    if (c.sessionEnds) HMUserData::sharedInstance().endSession();
    drv::advance(500);
    if (c.points > 0) {
      ASSERT_TRUE(services.fake.waitForCount(kPoints, before + c.points));
      EXPECT_EQ(services.fake.last(kPoints)->json().value("action").toArray(),
                (QJsonArray{QJsonObject{{"action_id", 15}}}));
    } else {
      // The first round settles the complaint's answer, the second any report that answer might
      // have started. Only then does an unchanged count show that no points were sent.
      for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(waitFor([] { return platform::net::HttpClient::shared().inFlight() == 0; }));
        drv::processEvents();
      }
    }
    EXPECT_EQ(services.fake.count(kPoints) - before, c.points);
  }
}
