// The about page (its rows by the new-version and store-review flags, the version line,
// the store addresses it opens), the introduction, and the database update log with its
// registration for the ad action that opens pages by name.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include "ACLanguageUtil.h"
#include "AccountTestSupport.h"
#include "HMAboutVC.h"
#include "HMAppData.h"
#include "HMContactUsVC.h"
#include "HMFeedbackApplianceInfo.h"
#include "HMFile.h"
#include "HMIRSharedFunction.h"
#include "HMIndicatorVC.h"
#include "HMIntroduceVC.h"
#include "HMLogCell.h"
#include "HMMineLinkedPages.h"
#include "HMMoreHistoryLogVC.h"
#include "HMPageRegistry.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Settings.h"
#include "platform/kits/Analytics.h"

using namespace platform::ui;
using namespace accounttest;
using hc::fakes::FakeAnswer;

namespace {

// Expected texts are looked up by key through the language singleton, so the comparisons do not
// depend on which language is current.
QString aboutPagesText(const char* key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(key);
}

// Collects the addresses handed to the URL opener for as long as it lives. The installed lambda
// holds this object's address, so the destructor has to put an empty opener back, or a later open
// would write into a dead list. Do not copy or move an instance: the lambda would still point at
// the first one.
struct Opened {
  QStringList urls;
  Opened() {
    HMIRSharedFunction::setUrlOpener([this](const QString& url) { urls << url; });
  }
  ~Opened() { HMIRSharedFunction::setUrlOpener({}); }
};

// Gives null for a missing cell, for a cell without a child of that name and for a label that
// exists but is hidden, so callers can treat all three as "no badge shown".
Label* newVersionLabel(TableViewCell* cell) {
  auto* label = cell ? cell->findChild<Label*>("newVersionLabel") : nullptr;
  return label && label->isVisible() ? label : nullptr;
}

// Replaces the stored log. The file is closed when f goes out of scope, so the text is on disk
// once this returns. ASSERT_TRUE needs a void function and leaves only this helper: after a failed
// open the calling test carries on.
void writeLog(const QByteArray& text) {
  const QString folder = HMFile::sharedInstance().getDocumentDirectoryPath() + "/historyLogs";
  QDir().mkpath(folder);
  QFile f(folder + "/historyLogs.json");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text);
}

}  // namespace

TEST(HMAboutVC, RowsByBothFlags) {
  platform::core::DeviceInfo::shared().setAppShortVersion("2.1.0");
  auto& app = HMAppData::sharedInstance();
  struct Case {
    bool newVersion;
    bool inReview;
    const char* profile;
  };
  // The four cases are the full table of both flags. Each profile appears once with and once
  // without a new version, which keeps the screenshot names below distinct although they leave out
  // the review flag.
  for (const Case& c : {Case{false, true, "375x667"}, Case{true, false, "320x568"},
                        Case{true, true, "375x667"}, Case{false, false, "320x568"}}) {
    SCOPED_TRACE(QString("new %1 review %2").arg(c.newVersion).arg(c.inReview).toStdString());
    // The flags live in shared app data and carry over from earlier cases and tests, so both are
    // set each time, before the page is built.
    app.setBAppNewVersion(c.newVersion);
    app.setBAppInReview(c.inReview);
    Shell shell(c.profile);
    shell.stackOverHome();
    auto* about = new HMAboutVC;
    shell.push(about);
    TableView& t = *about->tableView();
    EXPECT_EQ(about->labNavTitle()->text(), aboutPagesText("MORE_ABOUT_US"));
    EXPECT_EQ(about->versionLabel()->text(), aboutPagesText("MORE_CURRENT_VERSION") + ":v2.1.0");
    ASSERT_EQ(t.numberOfSections(), 2);
    // A new version adds a third row at the end of the first section; the second section keeps two
    // rows either way.
    EXPECT_EQ(t.numberOfRowsInSection(0), c.newVersion ? 3 : 2);
    EXPECT_EQ(t.numberOfRowsInSection(1), 2);
    for (int row = 0; row < t.numberOfRowsInSection(0); ++row) {
      // Only index 2 may carry the badge. Without a new version the loop stops at row 1, so the
      // same check then demands that no row has it.
      EXPECT_EQ(newVersionLabel(t.cellForRowAtIndexPath({0, row})) != nullptr, row == 2) << row;
    }
    for (int row = 0; row < 2; ++row)
      EXPECT_FALSE(newVersionLabel(t.cellForRowAtIndexPath({1, row})));
    if (c.newVersion) {
      Label* label = newVersionLabel(t.cellForRowAtIndexPath({0, 2}));
      EXPECT_EQ(label->text(), aboutPagesText("MORE_NEW_VERSION_AVAILABLE"));
      EXPECT_EQ(label->textColor(), QColor(182, 18, 26));
    }
    drv::screenshot(QString("about_%1_new%2").arg(c.profile).arg(c.newVersion), shell.window.get());

    // The contact row: the introduction while in review, else the contact page; logged
    // after the push either way.
    auto& analytics = platform::kits::Analytics::shared();
    // The recorder is shared, so it is emptied here; the size check below then counts only what
    // this tap logs.
    analytics.clear();
    ASSERT_TRUE(drv::tap(t.cellForRowAtIndexPath({0, 1})));
    // Lets the push animation run to its end before the top page is examined.
    drv::advance(NavigationController::kPushDurationMs);
    if (c.inReview) {
      EXPECT_TRUE(qobject_cast<HMIntroduceVC*>(shell.top()));
    } else {
      EXPECT_TRUE(qobject_cast<HMContactUsVC*>(shell.top()));
    }
    ASSERT_EQ(analytics.events().size(), 1u);
    EXPECT_EQ(analytics.events().front().id, "id_contact_us");
  }
}

TEST(HMAboutVC, StoreAddressesOpenOnlyOverHttps) {
  auto& app = HMAppData::sharedInstance();
  // Row 2 of the first section, selected further down, exists only with this flag on, so it is set
  // before the page is built.
  app.setBAppNewVersion(true);
  Opened opened;
  Shell shell("375x667");
  shell.stackOverHome();
  auto* about = new HMAboutVC;
  shell.push(about);
  TableView& t = *about->tableView();

  platform::kits::Analytics::shared().clear();
  about->didSelectRowAtIndexPath(t, {0, 0});
  ASSERT_EQ(opened.urls.size(), 1);
  EXPECT_EQ(opened.urls.first(), HMAboutVC::ratingUrl());
  // The check above compares the opened address with the page's own ratingUrl() and would follow
  // any change to it; this one pins the ending itself.
  EXPECT_TRUE(opened.urls.first().endsWith("/id000000000?ls=1&mt=8"));
  EXPECT_EQ(platform::kits::Analytics::shared().events().back().id, "id_rate_ios");

  struct Case {
    const char* url;
    bool opens;
  };
  for (const Case& c :
       {Case{"https://apps.example.com/app/id1", true},
        Case{"http://apps.example.com/app/id1", false}, Case{"javascript:alert(1)", false},
        Case{"https:///nohost", false}, Case{"", false}}) {
    SCOPED_TRACE(c.url);
    // Emptied for each case, so that an address opened by the case before cannot pass for one
    // opened now.
    opened.urls.clear();
    // The page was built before this and stays the same for every case, so it has to read the
    // address when the row is selected, not keep a copy from its creation.
    app.setAppStoreUrl(c.url);
    about->didSelectRowAtIndexPath(t, {0, 2});
    EXPECT_EQ(opened.urls, c.opens ? QStringList{c.url} : QStringList{});
  }
}

// The about page can host the first-launch guide: leaving the guide dismisses it.
TEST(HMAboutVC, LeavingTheGuideItPresentedDismissesIt) {
  Shell shell("375x667");
  shell.stackOverHome();
  auto* about = new HMAboutVC;
  shell.push(about);
  // A QPointer turns null when its object is destroyed, which is how the last checks tell a
  // deleted guide from one that is merely hidden.
  QPointer<HMIndicatorVC> guide = new HMIndicatorVC;
  guide->setDelegate(about);
  about->presentViewController(guide, false);
  drv::advance(1000);
  ASSERT_TRUE(guide && guide->view()->isVisible());
  guide->onButtonClicked();
  drv::advance(1000);
  EXPECT_FALSE(guide);
  // The guide was presented over the page rather than pushed, so dismissing it must leave the
  // navigation stack as it was.
  EXPECT_EQ(shell.top(), about);
}

TEST(HMIntroduceVC, LayoutByScreenHeight) {
  platform::core::DeviceInfo::shared().setAppShortVersion("2.1.0");
  struct Case {
    const char* profile;
    int iconSide;
  };
  // The small icon belongs to the 480 high screen only: 320x568 has the same width and still gets
  // 84, so the height decides.
  for (const Case& c : {Case{"375x667", 84}, Case{"320x568", 84}, Case{"320x480", 50}}) {
    SCOPED_TRACE(c.profile);
    Shell shell(c.profile);
    shell.stackOverHome();
    auto* intro = new HMIntroduceVC;
    shell.push(intro);
    const QSize screen = platform::core::DeviceInfo::shared().profile().size();
    EXPECT_EQ(intro->labNavTitle()->text(), aboutPagesText("MORE_INTRODUCE"));
    EXPECT_EQ(intro->icon()->width(), c.iconSide);
    // One pixel of tolerance covers whole-pixel positions: on a 375 wide screen the middle is
    // 187.5, and an 84 wide icon would need x = 145.5 to hit it exactly.
    EXPECT_NEAR(intro->icon()->x() + intro->icon()->width() / 2.0, screen.width() / 2.0, 1);
    EXPECT_EQ(intro->versionLabel()->text(), "V 2.1.0");
    // The version label fills an 80 by 40 box in the bottom right corner, which on 375x667 starts
    // at (295, 627).
    EXPECT_EQ(intro->versionLabel()->geometry(),
              QRect(screen.width() - 80, screen.height() - 40, 80, 40));
    EXPECT_LE(intro->introduction()->geometry().bottom(), screen.height());
    drv::screenshot(QString("introduce_%1").arg(c.profile), shell.window.get());
  }
}

TEST(HMMoreHistoryLogVC, EntriesThanksLinesAndTheFetchOnOpening) {
  Services services;
  // Besides two regular entries the list holds the irregular ones the page must survive: an
  // element that is no object, missing fields, an empty provider list, and values of the wrong
  // type.
  const QByteArray fixture = R"([
    {"date": "2016-05-01", "content": "Added 12 air conditioners.\nFixed a fan.", "provider": ["A", "B", "C"]},
    {"date": "2016-04-01", "content": "One", "provider": ["A"]},
    "not an object",
    {"content": "No date, no provider"},
    {"date": "2016-02-01", "content": "Empty list", "provider": []},
    {"date": 7, "content": ["x"], "provider": ["D", 3]}
  ])";
  writeLog(fixture);
  // The fetch on opening writes the same entries back for the next opening.
  services.fake.on("/historylog",
                   FakeAnswer::json(QJsonObject{
                       {"code", 0}, {"items", QJsonDocument::fromJson(fixture).array()}}));
  for (const char* profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile);
    Shell shell(profile);
    shell.stackOverHome();
    auto* log = new HMMoreHistoryLogVC;
    // Both profiles share one fake, whose count keeps running: the first opening takes it from 0
    // to 1, the second from 1 to 2. It is read before the push because opening the page sends the
    // request.
    const int fetches = services.fake.count("/historylog");
    shell.push(log);
    EXPECT_EQ(log->labNavTitle()->text(), aboutPagesText("MORE_SETTING_UPDATE_DATABASE"));
    ASSERT_TRUE(services.fake.waitForCount("/historylog", fetches + 1));
    const auto r = *services.fake.last("/historylog");
    EXPECT_EQ(r.query("appkey"), platform::core::Settings::shared().string("keys.irUpgradeAppKey"));
    const int rd = r.query("rd").toInt();
    EXPECT_TRUE(rd >= 0 && rd < 10000);

    TableView& t = *log->tableView();
    // Six elements give five rows, as the plain string is skipped and leaves no gap.
    ASSERT_EQ(t.numberOfRowsInSection(0), 5);
    // A missing date and the number 7 both become an empty string instead of being left out, so
    // the dates keep the same indexes as the rows.
    EXPECT_EQ(log->arrayDate(), (QStringList{"2016-05-01", "2016-04-01", "", "2016-02-01", ""}));
    struct Row {
      int row;
      const char* thanks;
    };
    // Provider names are joined with "、". A missing list (row 2) and an empty one (row 3) fall
    // back to the line thanking the team, while row 4 drops the number 3 and thanks D alone.
    const Row rows[] = {{0, "感谢A、B、C等童鞋的积极反馈"},
                        {1, "感谢A等童鞋的积极反馈"},
                        {2, "感谢悦居通研发团队的支持"},
                        {3, "感谢悦居通研发团队的支持"},
                        {4, "感谢D等童鞋的积极反馈"}};
    drv::screenshot(QString("history_log_%1").arg(profile), shell.window.get());
    for (const Row& row : rows) {
      // Brings the row on screen and lets the table settle before its cell is asked for, since a
      // row outside the visible part may have no cell.
      t.scrollToRowAtIndexPath({0, row.row}, ScrollPosition::None, false);
      drv::processEvents();
      auto* cell = qobject_cast<HMLogCell*>(t.cellForRowAtIndexPath({0, row.row}));
      ASSERT_TRUE(cell) << row.row;
      EXPECT_EQ(cell->provider()->text(), QString::fromUtf8(row.thanks)) << row.row;
    }
    auto* first = qobject_cast<HMLogCell*>(t.cellForRowAtIndexPath({0, 0}));
    EXPECT_EQ(first->content()->text(), "Added 12 air conditioners.\nFixed a fan.");
    // Row height follows the content: the first entry has two lines of text, the second a single
    // word.
    EXPECT_GT(t.rectForRowAtIndexPath({0, 0}).height(), t.rectForRowAtIndexPath({0, 1}).height());

    ASSERT_TRUE(drv::tap(log->btnFeedback()));
    drv::advance(NavigationController::kPushDurationMs);
    EXPECT_TRUE(qobject_cast<HMFeedbackApplianceInfo*>(shell.top()));
  }
}

// A first opening finds no file: the log the opening fetches shows as soon as it is
// stored, not only at the next opening.
TEST(HMMoreHistoryLogVC, AFirstOpeningShowsTheLogOnceItIsStored) {
  Services services;
  // Other tests write this file to the same folder, so it is removed to get a true first opening.
  // If it is already absent, remove() just returns false.
  QFile::remove(HMFile::sharedInstance().getDocumentDirectoryPath() +
                "/historyLogs/historyLogs.json");
  services.fake.on("/historylog",
                   FakeAnswer::json(QJsonObject{
                       {"code", 0},
                       {"items", QJsonArray{QJsonObject{{"date", "2026-12-10"},
                                                        {"content", "New air conditioners"},
                                                        {"provider", QJsonArray{"A"}}}}}}));
  Shell shell("375x667");
  shell.stackOverHome();
  auto* log = new HMMoreHistoryLogVC;
  shell.push(log);
  // With no file to read, the one row can come only from the fetched answer, so its appearance
  // shows that the answer arrived and the table was reloaded.
  ASSERT_TRUE(hc::test::waitUntil([&] { return log->tableView()->numberOfRowsInSection(0) == 1; }));
  drv::processEvents();
  auto* cell = qobject_cast<HMLogCell*>(log->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->content()->text(), "New air conditioners");
}

TEST(HMMoreHistoryLogVC, AFileThatIsNoArrayShowsNoRows) {
  // An empty array, an object that merely contains an array, text that is not JSON, and an empty
  // file must all end in an empty list. The object case shows that only a top-level array is
  // accepted.
  for (const QByteArray& text :
       {QByteArray("[]"), QByteArray(R"({"items": []})"), QByteArray("not json"), QByteArray()}) {
    SCOPED_TRACE(text.toStdString());
    writeLog(text);
    HMMoreHistoryLogVC log;
    EXPECT_TRUE(log.arrayData().isEmpty());
  }
}

TEST(HMMineLinkedPages, TheLogAndTheServiceAgreementOpenByName) {
  auto& registry = HMPageRegistry::sharedInstance();
  // The registry is shared by the whole process, so this holds only while nothing earlier in the
  // run has registered the pages.
  EXPECT_FALSE(registry.hasPage("HMMoreHistoryLogVC"));
  HMMineLinkedPages::registerLinkedPages();
  // The caller owns the page the registry creates, hence the unique_ptr.
  std::unique_ptr<ViewController> page(registry.pageWithClassName("HMMoreHistoryLogVC"));
  EXPECT_TRUE(qobject_cast<HMMoreHistoryLogVC*>(page.get()));
  EXPECT_TRUE(registry.hasPage("NuvaroProtocolVC"));
}
