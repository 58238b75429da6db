// The local media screens as they look and behave: the home's rows and counts, the photo
// page's album list and album states, the empty and refused states, the album row's
// posters, the push bar's pulse and busy flag, the TV button, and screenshots of each at
// 375×667 and 320×568.

#include "ACLanguageUtil.h"
#include "HMLocalMediaMainVC.h"
#include "HMRoqRButton.h"
#include "LocalMediaFixture.h"
#include "ZEVAblumCell.h"
#include "ZEVImageCell.h"
#include "ZEVLocalViewController.h"
#include "ZEVPushBtn.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"
#include "ui/QuickTaps.h"

using namespace localmedia;
namespace ui = platform::ui;

namespace {

// Each entry goes to open() as the phone size and into the screenshot's name, so a test that loops
// over the list leaves one picture per size. Such loops end each pass with window.reset(), so that
// the next open() starts without the former window.
const QStringList kProfiles{"375x667", "320x568"};

// Looked up by key instead of spelled out, so the title checks hold in whichever language the
// tables answer.
QString albumsTitle() {
  return ACLanguageUtil::sharedInstance().localizedStringForKey("LOCAL_MEDIA_ALBUM");
}

// Tests fill the library first, then open a page, move the virtual clock with drv::advance() and
// read the views. The page pointers are borrowed: don't use one after window.reset().
class ScreensTest : public LocalMediaTest {
 protected:
  // Kind 10000 is photos, 10001 videos and 10002 music. A page that fails to load is still
  // returned, with the failure recorded, because a fatal ASSERT can't be used in a function that
  // returns a value.
  ZEVLocalViewController* openKind(qint64 kind, const QString& profile = "375x667") {
    auto* page = open(new ZEVLocalViewController(kind), profile);
    EXPECT_TRUE(waitUntil([&] { return page->isLoaded(); }));
    // Four rounds, 800 virtual ms in all, alternate clock and pending work, so work finished in
    // one round can start a timer or animation that the next one runs.
    for (int i = 0; i < 4; ++i) {
      drv::advance(200);
      settle();
    }
    return page;
  }
  // The numbers matter to the tests: five photos in all for the home's count, four in Camera for
  // its album row, and IMG_4.png made last so that it leads the newest-first grid.
  void makeLibrary() {
    makePhoto("Camera", "IMG_1.png", QSize(64, 48), QColor(200, 80, 60));
    makePhoto("Camera", "IMG_2.png", QSize(64, 48), QColor(60, 160, 90));
    makePhoto("Camera", "IMG_3.png", QSize(48, 64), QColor(70, 90, 200));
    makePhoto("Camera", "IMG_4.png", QSize(64, 64), QColor(230, 180, 40));
    makePhoto("Travel", "beach.png", QSize(64, 48), QColor(40, 170, 200));
  }
  // Waits until every visible photo tile has its picture and its fly-in has ended.
  void waitForTiles(ZEVLocalViewController* page) {
    // The clock moves 16 ms on each poll, so animations and timers go on while the pictures are
    // being loaded.
    EXPECT_TRUE(waitUntil([&] {
      drv::advance(16);
      const auto cells = page->imgGirdView()->girdView()->visibleCells();
      // Without this check a grid that has no cells yet would count as ready, since the loop below
      // would find nothing missing.
      if (cells.isEmpty()) return false;
      for (auto* c : cells)
        if (static_cast<ZEVImageCell*>(c)->m_imageItem()->image(ui::StateNormal).isNull())
          return false;
      return true;
    }));
    drv::advance(500);
  }
  // For example, "grid" at "320x568" is saved under the name local_media_grid_320x568.
  QString shot(const QString& name, const QString& profile) {
    return drv::screenshot(QString("local_media_%1_%2").arg(name, profile), window.get());
  }
};

}  // namespace

TEST_F(ScreensTest, HomeRowsCountsAndScreens) {
  makeLibrary();
  makeMovie(homePath("Media/Movies/trip.mp4"), 1);
  makeSong(homePath("Media/Music/s.mp3"), 1, "Song", "Singer");
  for (const QString& profile : kProfiles) {
    SCOPED_TRACE(profile.toStdString());
    auto* home = open(new HMLocalMediaMainVC, profile);
    // The counts may arrive after the rows do, so the wait covers both: the lookups can be null at
    // first, and the texts must reach five photos and one movie.
    ASSERT_TRUE(waitUntil([&] {
      drv::processEvents();
      auto* row0 = drv::find<ui::TableViewCell>("localMediaRow0");
      auto* row1 = drv::find<ui::TableViewCell>("localMediaRow1");
      return row0 && row1 && row0->detailTextLabel()->text() == "5" &&
             row1->detailTextLabel()->text() == "1";
    }));
    EXPECT_EQ(drv::find<ui::TableViewCell>("localMediaRow2")->detailTextLabel()->text(), "1");
    // This test doesn't call connectTv(), so the button shows its unconnected title.
    EXPECT_EQ(home->rightBtn()->currentTitle(), "未连接");
    EXPECT_FALSE(ui::ImageTestApi::isPlaceholder(ui::Image::named("roq_local_movie")));
    drv::advance(300);
    EXPECT_FALSE(shot("menu", profile).isEmpty());
    // A row opens its kind.
    ASSERT_TRUE(drv::tap(drv::find<ui::TableViewCell>("localMediaRow1")));
    // Gives the push transition time to end before the top page is read.
    drv::advance(600);
    auto* top = qobject_cast<ZEVLocalViewController*>(nav->topViewController());
    ASSERT_TRUE(top);
    EXPECT_EQ(top->m_localType(), 10001);
    ASSERT_TRUE(waitUntil([&] { return top->isLoaded(); }));
    drv::advance(300);
    settle();
    drv::advance(300);
    EXPECT_FALSE(shot("videos", profile).isEmpty());
    window.reset();
  }
}

TEST_F(ScreensTest, PhotoPageStatesFollowTheRememberedAlbum) {
  makeLibrary();
  struct Case {
    // Written to m_isShowAblum before the page opens: true asks for the album list, false for one
    // album's grid.
    bool showList;
    QString remembered;
    QString title;  // the page's title
    // What m_lastOpenedAblum must hold once the page is open. It differs from `remembered` when
    // that is empty or names an album that is gone: "Gone" falls back to Travel, and Travel is
    // written back.
    QString rememberedAfter;
    bool button;  // the album-list button shows
  };
  // Albums are listed in reverse: Travel, then Camera.
  const std::vector<Case> cases{{false, "", "Travel", "Travel", true},
                                {false, "Camera", "Camera", "Camera", true},
                                {false, "Gone", "Travel", "Travel", true},  // gone: the first
                                {true, "Camera", albumsTitle(), "Camera", false}};
  // Both state values are set before openKind(), because the page chooses its album while it
  // opens.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remembered.toStdString());
    state().setM_isShowAblum(c.showList);
    state().setM_lastOpenedAblum(c.remembered);
    auto* page = openKind(10000);
    EXPECT_EQ(page->labNavTitle()->text(), c.title);
    EXPECT_EQ(state().m_lastOpenedAblum(), c.rememberedAfter);
    EXPECT_EQ(page->navigationItem()->rightBarButtonItem() != nullptr, c.button);
    if (c.showList) {
      EXPECT_TRUE(page->imgGirdView()->showAblumAnimation());
      EXPECT_EQ(page->imgGirdView()->ablumArr().size(), 2);
    } else {
      // The title is settled by now but the grid's photos may still be on their way, hence the
      // wait.
      EXPECT_TRUE(waitUntil([&] {
        drv::advance(16);
        return !page->imgGirdView()->girdArr().isEmpty();
      }));
    }
    window.reset();
  }
}

TEST_F(ScreensTest, AlbumListOpensAnAlbumAndTheButtonComesBack) {
  makeLibrary();
  for (const QString& profile : kProfiles) {
    SCOPED_TRACE(profile.toStdString());
    // Set again on each pass, so the second size starts from the same album as the first and not
    // from what the taps left behind.
    state().setM_isShowAblum(false);
    state().setM_lastOpenedAblum("Camera");
    auto* page = openKind(10000, profile);
    ASSERT_TRUE(waitUntil([&] {
      drv::advance(16);
      return page->imgGirdView()->girdArr().size() == 4;
    }));
    drv::advance(400);
    EXPECT_EQ(page->imgGirdView()->girdArr()[0].fileName, "IMG_4.png");  // newest first
    waitForTiles(page);
    EXPECT_FALSE(shot("grid", profile).isEmpty());
    ASSERT_TRUE(drv::tap("albumListButton"));
    drv::advance(400);
    settle();
    drv::advance(200);
    EXPECT_TRUE(state().m_isShowAblum());
    EXPECT_EQ(page->labNavTitle()->text(), albumsTitle());
    EXPECT_EQ(page->navigationItem()->rightBarButtonItem(), nullptr);
    EXPECT_FALSE(shot("albums", profile).isEmpty());
    // Albums are listed in reverse, so Travel is row 0 and Camera, with its four photos, is row 1.
    auto* row =
        static_cast<ZEVAblumCell*>(page->imgGirdView()->tableView()->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->m_nameLabel()->text(), "Camera");
    EXPECT_EQ(row->m_countLabel()->text(), "4");
    ASSERT_TRUE(drv::tap(row));
    drv::advance(300);
    ASSERT_TRUE(waitUntil([&] {
      drv::advance(16);
      return page->imgGirdView()->girdArr().size() == 4;
    }));
    EXPECT_FALSE(state().m_isShowAblum());
    EXPECT_EQ(page->labNavTitle()->text(), "Camera");
    EXPECT_NE(page->navigationItem()->rightBarButtonItem(), nullptr);
    window.reset();
  }
}

TEST_F(ScreensTest, EmptyAndRefusedStates) {
  struct Case {
    qint64 kind;
    bool refused;
    QString name;
  };
  const std::vector<Case> cases{{10000, false, "empty_photos"},
                                {10001, false, "empty_videos"},
                                {10002, false, "empty_music"},
                                {10000, true, "refused_photos"},
                                {10001, true, "refused_videos"}};
  for (const QString& profile : kProfiles) {
    for (const Case& c : cases) {
      SCOPED_TRACE((c.name + " " + profile).toStdString());
      // Written for every case, allowed ones too, so that a refused case doesn't leak into the
      // next: the second size begins with access given back.
      platform::core::Settings::shared().override("photos.accessAllowed", !c.refused);
      auto* page = openKind(c.kind, profile);
      // The photo page shows its own prompt view in place of the grid, while the video and music
      // pages use emptyView().
      if (c.kind == 10000) {
        ASSERT_TRUE(page->promptView());
        EXPECT_TRUE(page->promptView()->isVisible());
        EXPECT_FALSE(page->imgGirdView()->isVisible());
      } else {
        ASSERT_TRUE(page->emptyView());
        EXPECT_TRUE(page->emptyView()->isVisible());
      }
      // m_isAllow() reads the opposite of its name: it is true when access is refused.
      EXPECT_EQ(page->dataLibrary().m_isAllow(), c.refused);
      // The prompt's text comes from the language tables.
      const char* key = c.refused         ? "LOCAL_MEDIA_NO_ACCESS"
                        : c.kind == 10000 ? "LOCAL_MEDIA_NO_PHOTO"
                        : c.kind == 10001 ? "LOCAL_MEDIA_NO_VIDEO"
                                          : "LOCAL_MEDIA_NO_MUSIC";
      ASSERT_TRUE(page->promptLabel());
      EXPECT_TRUE(page->promptLabel()->isVisible());
      EXPECT_EQ(page->promptLabel()->text(),
                ACLanguageUtil::sharedInstance().localizedStringForKey(key));
      EXPECT_FALSE(shot(c.name, profile).isEmpty());
      window.reset();
    }
  }
}

TEST_F(ScreensTest, MusicListScreen) {
  // The songs last 65, 66 and 67 seconds, so whichever one is tapped is still far from its end
  // when the picture is taken 2 seconds later.
  for (int i = 0; i < 3; ++i)
    makeSong(homePath(QString("Media/Music/%1.mp3").arg(i)), 65 + i,
             QString("Song number %1").arg(i + 1), "The Singers");
  for (const QString& profile : kProfiles) {
    auto* page = openKind(10002, profile);
    ASSERT_EQ(page->audioView()->m_dataSource.size(), 3u);
    ASSERT_TRUE(drv::tap(page->audioView()->m_tableView()->cellForRowAtIndexPath({0, 1})));
    drv::advance(2000);
    EXPECT_FALSE(shot("music", profile).isEmpty());
    window.reset();
  }
}

TEST(ZEVAblumCell, PostersOfAnEarlierCallGoAndAnEmptyAlbumShowsTheDefault) {
  ZEVAblumCell cell;
  auto posters = [&] {
    // Direct children only, so that widgets nested inside a poster aren't counted as posters.
    return cell.m_animationView()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  };
  QImage a(10, 10, QImage::Format_RGB32);
  a.fill(Qt::red);
  cell.ZEVAblumCellWithPhotos({a, a, a, a, a});
  int shown = 0;
  // The cell itself isn't shown, so isVisible() would be false for each poster. isVisibleTo() asks
  // whether a poster would show if the cell did.
  for (auto* p : posters()) shown += p->isVisibleTo(&cell) ? 1 : 0;
  EXPECT_EQ(shown, 3);  // five images show the first three
  cell.ZEVAblumCellWithPhotos({a});
  // No events are processed since the call, so the earlier posters must have left the view by the
  // time it returns; a deferred deletion alone would still count them.
  EXPECT_EQ(posters().size(), 1);
  EXPECT_EQ(posters()[0]->geometry(), QRect(7, 8, 90, 90));
  cell.ZEVAblumCellWithPhotos({});
  ASSERT_EQ(posters().size(), 1);
  EXPECT_EQ(posters()[0]->objectName(), "posterDefault");
}

TEST(ZEVPushBtn, PulseAndBusyFlagFollowTheSwitchAnimations) {
  auto window = hc::test::shownWindow();
  // Declared after the window, so it is destroyed first. In the other order the window would
  // delete its child, which lives on the stack.
  ZEVPushBtn btn(QRect(0, 0, 375, 40), window.get());
  btn.show();
  // New: dots and picture both visible; busy does not start the pulse.
  EXPECT_TRUE(btn.m_loadView()->isVisible());
  btn.showLoadView(true);
  EXPECT_FALSE(btn.isPulsing());
  drv::advance(250);
  EXPECT_TRUE(btn.m_isLoad());
  // To idle: the flag changes at the end of the animation and the dots go.
  btn.showLoadView(false);
  // The checks stand on both sides of the 0.25 s animation: at 200 ms the old flag still holds, at
  // 300 ms it has changed.
  drv::advance(200);
  EXPECT_TRUE(btn.m_isLoad());
  drv::advance(100);
  EXPECT_FALSE(btn.m_isLoad());
  EXPECT_FALSE(btn.m_loadView()->isVisible());
  // From idle, busy starts the pulse at once; a tap in the first 0.25 s finds it not busy.
  btn.showLoadView(true);
  EXPECT_TRUE(btn.isPulsing());
  drv::advance(200);
  EXPECT_FALSE(btn.m_isLoad());
  drv::advance(100);
  EXPECT_TRUE(btn.m_isLoad());
  // Busy twice starts the pulse once (its phase goes on).
  const double before = btn.m_loadTwo()->scale();
  btn.showLoadView(true);
  EXPECT_DOUBLE_EQ(btn.m_loadTwo()->scale(), before);
  // The dots pulse left to right, 0.2 s apart, 1 → 1.4 → 1 over 0.8 s.
  const std::vector<std::pair<double, double>> keys{{0, 1},     {0.2, 1.4}, {0.4, 1},  {0.6, 1},
                                                    {0.1, 1.2}, {0.8, 1},   {1.0, 1.4}};
  // Between the keys the scale is linear: 0.1 s is halfway up to 1.4, so 1.2. From 0.4 to 0.8 s
  // the dot rests at 1, then the cycle repeats, which makes 1.0 s the same as 0.2 s.
  for (const auto& [t, s] : keys) EXPECT_NEAR(ZEVPushBtn::pulseScaleAt(t), s, 1e-9) << t;
  // A negative time is a dot whose delayed start hasn't come yet; it rests at 1.
  EXPECT_DOUBLE_EQ(ZEVPushBtn::pulseScaleAt(-0.1), 1);
  drv::screenshot("local_media_push_bar_375x667", window.get());

  // Another idle picture view takes the former one's place in the switches.
  auto* other = new platform::ui::ImageView(platform::ui::Image::named("browser_push_img"));
  other->setGeometry(20, 5, 30, 30);
  // A QPointer turns null when its object is deleted, which lets the test see that the replaced
  // view is really gone.
  QPointer<platform::ui::ImageView> former = btn.m_pushImgView();
  btn.setM_pushImgView(other);
  EXPECT_EQ(btn.m_pushImgView(), other);
  EXPECT_EQ(other->parentWidget(), &btn);
  // Mouse events must pass through the picture, or a tap on it wouldn't reach the button below.
  EXPECT_TRUE(other->testAttribute(Qt::WA_TransparentForMouseEvents));
  drv::processEvents();
  EXPECT_TRUE(former.isNull());
  // The button was left busy above, so this is a real switch to idle and has to bring the new
  // picture to full alpha in its own rectangle.
  btn.showLoadView(false);
  drv::advance(300);
  EXPECT_EQ(platform::ui::alpha(other), 1.0);
  EXPECT_EQ(other->geometry(), QRect(20, 5, 30, 30));
  btn.showLoadView(true);
  drv::advance(300);
  EXPECT_EQ(platform::ui::alpha(other), 0.0);
  // At 0.8 the width would be 24; the check asks only that it is below the 30 it started from.
  EXPECT_LT(other->width(), 30);  // shrunk towards 0.8 about its centre
}

// Quick taps on a row open its kind's page once (they stacked one page per tap).
TEST_F(ScreensTest, QuickTapsOnARowOpenOnePage) {
  makeLibrary();
  open(new HMLocalMediaMainVC);
  // Kept outside the wait so that the row found by the last poll can be tapped afterwards.
  ui::TableViewCell* row = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    drv::processEvents();
    row = drv::find<ui::TableViewCell>("localMediaRow0");
    return row != nullptr;
  }));
  EXPECT_EQ(hc::test::pagesOfQuickTaps(nav, row, 3), 1);
  EXPECT_TRUE(qobject_cast<ZEVLocalViewController*>(nav->topViewController()));
}

TEST_F(ScreensTest, TvButtonLooksAndATapReadsTheStateAfresh) {
  auto* home = open(new HMLocalMediaMainVC);
  HMRoqRButton* button = home->rightBtn();
  ASSERT_TRUE(button);
  EXPECT_EQ(button->size(), QSize(54, 24));
  EXPECT_EQ(button->currentTitle(), "未连接");
  EXPECT_EQ(button->titleColor(ui::StateNormal), QColor(77, 77, 77));
  // Connecting changes the shared state only; the button keeps its title and colour until
  // refreshStatus() reads that state.
  connectTv(3);
  EXPECT_EQ(button->currentTitle(), "未连接");  // shown state until the next refresh
  button->refreshStatus();
  EXPECT_EQ(button->currentTitle(), "操控板");
  EXPECT_EQ(button->titleColor(ui::StateNormal), QColor(Qt::white));
  // A remote screen made by the maker is pushed while connected.
  HMRoqRemoteScreenMaker::shared().make = [] {
    auto* vc = new ui::ViewController;
    // The name is how the check after the tap recognises this screen on top of the stack.
    vc->setObjectName("remoteScreen");
    return vc;
  };
  ASSERT_TRUE(drv::tap(button));
  drv::advance(500);
  EXPECT_EQ(nav->topViewController()->objectName(), "remoteScreen");
  // Back to the home, so that the same button can be tapped again for the dropped connection.
  nav->popViewControllerAnimated(false);
  drv::advance(500);
  // The TV dropped while the title still reads "操控板": the tap opens the search screen.
  state().setM_isConnected(false);
  EXPECT_EQ(button->currentTitle(), "操控板");
  ASSERT_TRUE(drv::tap(button));
  drv::advance(500);
  EXPECT_TRUE(presentsSearch());
}
