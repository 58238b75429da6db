// The catalogue's scrolling widgets as a user drives them: the menu bar's selection and
// offsets, the pull-to-refresh header and the load-more footer over real drags, the paged
// grid's page bookkeeping, the poster grid and the detail records. Virtual clock.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QWindow>

#include "../platform/ui/UiTestSupport.h"
#include "TestSupport.h"
#include "WebServicesFake.h"
#include "ZEVCollectionViewLayout.h"
#include "ZEVFileManger.h"
#include "ZEVInfiniteScrollingView.h"
#include "ZEVMediaCollectionCell.h"
#include "ZEVMediaCollectionView.h"
#include "ZEVMediaDetailMode.h"
#include "ZEVMenuBar.h"
#include "ZEVPullCollectionView.h"
#include "ZEVPullToRefreshView.h"
#include "platform/ui/CollectionView.h"

namespace drv = platform::ui::testing;
using platform::ui::ScrollView;

namespace {

// A press, moves of `step` points every 16 ms of clock, and (unless `hold`) a release.
struct Finger {
  Finger(QWidget* window, QPoint at) : window_(window->windowHandle()), at_(at) {
    QTest::mousePress(window_, Qt::LeftButton, Qt::NoModifier, at_);
    drv::advance(16);
  }
  void move(QPoint delta, int steps = 10) {
    for (int i = 0; i < steps; ++i) {
      at_ += QPoint(delta.x() / steps, delta.y() / steps);
      QTest::mouseMove(window_, at_);
      drv::advance(16);
    }
  }
  void release() {
    QTest::mouseRelease(window_, Qt::LeftButton, Qt::NoModifier, at_);
    drv::advance(16);
  }
  QWindow* window_;
  QPoint at_;
};

struct ScrollFixture {
  ScrollFixture() : window(hc::test::shownWindow("375x667")) {
    scroll = new ScrollView(window.get());
    scroll->setGeometry(0, 100, 375, 400);
    scroll->setContentSize(QSizeF(375, 300));
    scroll->alwaysBounceVertical = true;
    scroll->show();
    drv::processEvents();
  }
  std::unique_ptr<platform::ui::Window> window;
  ScrollView* scroll;
};

}  // namespace

// ---- menu bar ----

struct MenuRecorder : QObject, ZEVMenuBarDelegate {
  void ZEVMenuBarClick_menuBarType_menuBtnTag(const QString& t, const QString& type,
                                              int i) override {
    clicks << QString("%1|%2|%3").arg(t, type).arg(i);
  }
  void zevMenuBarRepeatClick_menuBarTag_menuBtnTag(const QString& t, int tag,
                                                   int viewTag) override {
    repeats << QString("%1|%2|%3").arg(t).arg(tag).arg(viewTag);
  }
  QStringList clicks, repeats;
};

TEST(ZEVMenuBar, OffsetsFollowTheSelectedItemWithinTheContent) {
  auto window = hc::test::shownWindow("375x667");
  auto make = [&](int count) {
    QStringList items;
    for (int i = 0; i < count; ++i) items << QString("Item %1").arg(i);
    auto* bar = new ZEVMenuBar(window.get());
    bar->initMenuBarWithFrame_showMenuCount_menuItems_barTag(QRect(0, 100, 320, 39), 4, items, 0);
    bar->show();
    return bar;
  };
  // Four equal items fill the bar: every selection leaves the offset at 0.
  ZEVMenuBar* four = make(4);
  for (int k : {3, 1, 2, 0, 3}) {
    four->selectedBtnWithIndex(k);
    drv::advance(600);
    EXPECT_EQ(four->m_scrollView()->contentOffset().x(), 0) << k;
    EXPECT_EQ(four->intSelectIndex(), k);
  }
  // Ten items, four visible: the fourth scrolls by the width of the fifth (80).
  ZEVMenuBar* ten = make(10);
  ten->selectedBtnWithIndex(3);
  drv::advance(600);
  EXPECT_DOUBLE_EQ(ten->m_scrollView()->contentOffset().x(), 80);
  EXPECT_TRUE(ten->button(3)->isSelected());
  EXPECT_FALSE(ten->button(0)->isSelected());
  // The line may follow again only 0.3 s after the scroll ended.
  EXPECT_FALSE(ten->refreshBottomLine());
  drv::advance(300);
  EXPECT_TRUE(ten->refreshBottomLine());
  // Walking to the end never goes past the content's end, and index 0 goes back to 0.
  const double maxOffset = 800 - 320;
  for (int k = 4; k < 10; ++k) {
    ten->selectedBtnWithIndex(k);
    drv::advance(600);
    EXPECT_GE(ten->m_scrollView()->contentOffset().x(), 0) << k;
    EXPECT_LE(ten->m_scrollView()->contentOffset().x(), maxOffset) << k;
  }
  EXPECT_DOUBLE_EQ(ten->m_scrollView()->contentOffset().x(), maxOffset);
  ten->selectedBtnWithIndex(0);
  drv::advance(600);
  EXPECT_EQ(ten->m_scrollView()->contentOffset().x(), 0);
  // An index equal to the count, or below 0, does nothing.
  ten->selectedBtnWithIndex(10);
  ten->selectedBtnWithIndex(-1);
  EXPECT_EQ(ten->intSelectIndex(), 0);
}

TEST(ZEVMenuBar, TapsReportTheItemAndARepeatReportsItsViewTag) {
  auto window = hc::test::shownWindow("375x667");
  MenuRecorder rec;
  auto* bar = new ZEVMenuBar(window.get());
  bar->initMenuBarWithFrame_showMenuCount_menuItems_hiddenLine_titleFont_barTag_withGap(
      QRect(10, 100, 355, 41), 5, {"全部", "大陆", "美国"}, true,
      platform::ui::font("STHeitiSC-Light", 13), 1, 27);
  bar->setM_barType("area");
  bar->setDelegate(&rec);
  bar->show();
  drv::processEvents();
  // With a gap: no leading gap, and the content ends at the last item.
  const auto& frames = bar->marrayItemFrame();
  ASSERT_EQ(frames.size(), 3);
  EXPECT_EQ(frames[0].x(), 0);
  EXPECT_DOUBLE_EQ(frames[1].x(), frames[0].width() + 27);
  EXPECT_DOUBLE_EQ(bar->m_scrollView()->contentSize().width(), frames[2].right());
  EXPECT_FALSE(bar->vBottomLine()->isVisible());

  ASSERT_TRUE(drv::tap(bar->button(1)));
  ASSERT_TRUE(drv::tap(bar->button(1)));
  ASSERT_TRUE(drv::tap(bar->button(2)));
  EXPECT_EQ(rec.clicks, (QStringList{"大陆|area|1", "美国|area|2"}));
  EXPECT_EQ(rec.repeats, QStringList{"大陆|1|10000"});
  int selected = 0;
  for (int i = 0; i < 3; ++i) selected += bar->button(i)->isSelected() ? 1 : 0;
  EXPECT_EQ(selected, 1);
}

// ---- header and footer ----

TEST(ZEVPullToRefresh, DragsMoveThroughTheStatesAndRunTheHandlerOnce) {
  ScrollFixture f;
  int runs = 0;
  UIScrollView::addPullToRefreshWithActionHandler(f.scroll, [&] { ++runs; });
  UIScrollView::addPullToRefreshWithActionHandler(f.scroll, [&] { runs += 100; });  // kept out
  ZEVPullToRefreshView* header = UIScrollView::pullToRefreshView(f.scroll);
  ASSERT_TRUE(header);
  EXPECT_TRUE(UIScrollView::showsPullToRefresh(f.scroll));

  // Content moves at half speed past the top: 70 points of finger is -35, above -40.
  {
    Finger finger(f.window.get(), QPoint(180, 200));
    finger.move(QPoint(0, 70));
    EXPECT_EQ(header->state(), ZEVPullToRefreshView::Stopped);
    finger.release();
  }
  drv::advance(1000);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(header->state(), ZEVPullToRefreshView::Stopped);

  // Past the threshold while dragging: triggered; letting go: loading, handler once.
  {
    Finger finger(f.window.get(), QPoint(180, 200));
    finger.move(QPoint(0, 160));
    EXPECT_EQ(header->state(), ZEVPullToRefreshView::Triggered);
    finger.release();
  }
  drv::advance(50);
  EXPECT_EQ(header->state(), ZEVPullToRefreshView::Loading);
  EXPECT_EQ(runs, 1);
  // The inset holds the header open, never more than its height, never negative.
  drv::advance(1000);
  EXPECT_GE(f.scroll->contentInset().top, 0);
  EXPECT_LE(f.scroll->contentInset().top, ZEVPullToRefreshView::kHeight);

  // Finished: the success state holds against scrolling until it slides away.
  header->loadingFinished();
  EXPECT_EQ(header->state(), ZEVPullToRefreshView::Finished);
  f.scroll->setContentOffset(QPointF(0, 0));
  EXPECT_EQ(header->state(), ZEVPullToRefreshView::Finished);
  drv::advance(ZEVPullToRefreshView::kFinishDelayMs + ZEVPullToRefreshView::kFinishSlideMs + 50);
  EXPECT_EQ(header->state(), ZEVPullToRefreshView::Stopped);
  EXPECT_EQ(f.scroll->contentInset().top, 0);
  EXPECT_EQ(runs, 1);

  // A programmatic refresh runs the handler and shows the header; stopping scrolls back.
  UIScrollView::triggerPullToRefresh(f.scroll);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(f.scroll->contentOffset().y(), -ZEVPullToRefreshView::kHeight);
  header->stopAnimating();
  drv::advance(500);
  EXPECT_EQ(f.scroll->contentOffset().y(), 0);

  // Titles: state 10 sets 0..2 and keeps the finished one.
  header->setTitle_forState(QString("x"), ZEVPullToRefreshView::All);
  EXPECT_EQ(header->titles(), (QStringList{"x", "x", "x", header->titles()[3]}));
  EXPECT_NE(header->titles()[3], "x");
}

// A load started again before the success state has slid away keeps its spinner until its
// own end (the success state's timer does not stop it), and shows the header whole, not
// as far as the slide had taken it away.
TEST(ZEVPullToRefresh, ALoadStartedWhileTheSuccessStateShowsRunsUntilItsOwnEnd) {
  const struct {
    const char* what;
    qint64 afterMs;  // from "finished" to the new load
  } cases[] = {{"before the slide", 300},
               {"early in the slide", 700},
               {"half through the slide", 900},
               {"at the slide's end", 1100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScrollFixture f;
    int runs = 0;
    UIScrollView::addPullToRefreshWithActionHandler(f.scroll, [&] { ++runs; });
    ZEVPullToRefreshView* header = UIScrollView::pullToRefreshView(f.scroll);
    ASSERT_TRUE(header);
    {
      Finger finger(f.window.get(), QPoint(180, 200));
      finger.move(QPoint(0, 160));
      finger.release();
    }
    drv::advance(1000);
    ASSERT_EQ(header->state(), ZEVPullToRefreshView::Loading);
    header->loadingFinished();
    drv::advance(c.afterMs);
    UIScrollView::triggerPullToRefresh(f.scroll);
    EXPECT_EQ(runs, 2);
    drv::advance(3 * (ZEVPullToRefreshView::kFinishDelayMs + ZEVPullToRefreshView::kFinishSlideMs));
    EXPECT_EQ(header->state(), ZEVPullToRefreshView::Loading);
    // The whole header shows, held open by the inset.
    EXPECT_EQ(header->geometry().intersected(f.scroll->rect()).height(),
              int(ZEVPullToRefreshView::kHeight));
    EXPECT_EQ(f.scroll->contentInset().top, ZEVPullToRefreshView::kHeight);
    // Its own end slides it away.
    header->loadingFinished();
    drv::advance(ZEVPullToRefreshView::kFinishDelayMs + ZEVPullToRefreshView::kFinishSlideMs + 50);
    EXPECT_EQ(header->state(), ZEVPullToRefreshView::Stopped);
    EXPECT_EQ(f.scroll->contentInset().top, 0);
  }
}

TEST(ZEVInfiniteScrolling, PullingUpPastTheEndLoadsOnceAndHidingRestoresTheInset) {
  ScrollFixture f;  // content (300) shorter than the view (400)
  int runs = 0;
  UIScrollView::addInfiniteScrollingWithActionHandler(f.scroll, [&] { ++runs; });
  ZEVInfiniteScrollingView* footer = UIScrollView::infiniteScrollingView(f.scroll);
  ASSERT_TRUE(footer);
  drv::advance(400);
  EXPECT_EQ(f.scroll->contentInset().bottom, ZEVInfiniteScrollingView::kHeight);
  // It sits at the view's height when the content is shorter.
  EXPECT_EQ(footer->geometry().top(), 400);

  for (bool enabled : {false, true}) {
    footer->enabled = enabled;
    Finger finger(f.window.get(), QPoint(180, 450));
    finger.move(QPoint(0, -200));
    EXPECT_EQ(footer->state(), ZEVInfiniteScrollingView::Triggered) << enabled;
    finger.release();
    drv::advance(50);
    EXPECT_EQ(footer->state(), ZEVInfiniteScrollingView::Loading) << enabled;
    EXPECT_EQ(runs, enabled ? 1 : 0);
    footer->stopAnimating();
    drv::advance(1000);
  }
  // Starting it from code shows the spinner without running the action.
  footer->startAnimating();
  EXPECT_EQ(runs, 1);
  footer->stopAnimating();

  UIScrollView::setShowsInfiniteScrolling(f.scroll, false);
  drv::advance(400);
  EXPECT_EQ(f.scroll->contentInset().bottom, 0);
  EXPECT_FALSE(UIScrollView::showsInfiniteScrolling(f.scroll));
}

// ---- paged grid ----

struct PageRecorder : QObject,
                      ZEVPullCollectionViewDelegate,
                      platform::ui::CollectionViewDataSource,
                      platform::ui::CollectionViewDelegate {
  void zevPullCollectionView_loadingPage(ZEVPullCollectionView&, qint64 page) override {
    pages << page;
  }
  void zevPullCollectionViewLoadedAllData(ZEVPullCollectionView&) override { ++allLoaded; }
  int numberOfItemsInSection(platform::ui::CollectionView& cv, int) override {
    return int(static_cast<ZEVPullCollectionView&>(cv).marrayDataSource().size());
  }
  platform::ui::CollectionViewCell* cellForItemAtIndexPath(platform::ui::CollectionView& cv,
                                                           platform::ui::IndexPath p) override {
    return cv.dequeueReusableCellWithReuseIdentifier("Cell", p);
  }
  QList<qint64> pages;
  int allLoaded = 0;
};

QList<QVariant> items(int n) {
  QList<QVariant> out;
  for (int i = 0; i < n; ++i) out << i;
  return out;
}

TEST(ZEVPullCollectionView, PagesAreReplacedAppendedOrDroppedByTheirNumber) {
  auto window = hc::test::shownWindow("375x667");
  PageRecorder rec;
  auto* grid = new ZEVPullCollectionView(QRect(0, 64, 375, 500),
                                         std::make_unique<platform::ui::CollectionViewFlowLayout>(),
                                         &rec, window.get());
  grid->registerCellClass("Cell", [] { return new platform::ui::CollectionViewCell; });
  grid->setIntPageSize(30);
  grid->setSupportPullToRefresh(true);
  grid->setSupportInfiniteScrolling(true);
  grid->show();
  auto footerShown = [&] { return UIScrollView::showsInfiniteScrolling(grid); };

  // A refresh asks for page 1; a second one while it runs is ignored.
  grid->refreshData();
  grid->refreshData();
  EXPECT_EQ(rec.pages, QList<qint64>{1});
  // A full first page keeps load-more; the next page asked for is 2.
  EXPECT_TRUE(grid->loadindDataSuccess(items(30), 1));
  EXPECT_TRUE(footerShown());
  grid->requestNextPageIfNeed();
  grid->requestNextPageIfNeed();  // ignored while loading
  EXPECT_EQ(rec.pages, (QList<qint64>{1, 2}));

  // A refresh begins before page 2 answers: page 2 is dropped, page 1 replaces.
  grid->refreshData();
  EXPECT_EQ(rec.pages, (QList<qint64>{1, 2, 1}));
  EXPECT_FALSE(grid->loadindDataSuccess(items(30), 2));
  EXPECT_EQ(grid->marrayDataSource().size(), 30);
  EXPECT_TRUE(grid->loadindDataSuccess(items(30), 1));
  EXPECT_EQ(grid->marrayDataSource().size(), 30);

  // A failure during load-more allows load-more again.
  grid->requestNextPageIfNeed();
  grid->loadindDataFailed();
  EXPECT_FALSE(grid->isLoading());
  grid->requestNextPageIfNeed();
  EXPECT_EQ(rec.pages.last(), 2);
  // 29 more: appended, footer hidden, all loaded, further load-more ignored.
  EXPECT_TRUE(grid->loadindDataSuccess(items(29), 2));
  EXPECT_EQ(grid->marrayDataSource().size(), 59);
  EXPECT_FALSE(footerShown());
  EXPECT_EQ(rec.allLoaded, 1);
  const qsizetype asked = rec.pages.size();
  grid->requestNextPageIfNeed();
  EXPECT_EQ(rec.pages.size(), asked);

  // An empty refresh empties the grid; a first page of 29 keeps the footer hidden.
  grid->refreshData();
  EXPECT_TRUE(grid->loadindDataSuccess({}, 1));
  EXPECT_TRUE(grid->marrayDataSource().isEmpty());
  grid->refreshData();
  EXPECT_TRUE(grid->loadindDataSuccess(items(29), 1));
  EXPECT_FALSE(footerShown());
  // Only a later full first page shows it again.
  grid->refreshData();
  EXPECT_TRUE(grid->loadindDataSuccess(items(30), 1));
  EXPECT_TRUE(footerShown());
}

// ---- poster grid ----

TEST(ZEVMediaCollectionView, BadgesPlaceholderAndPosters) {
  auto window = hc::test::shownWindow("375x667");
  auto* grid = new ZEVMediaCollectionView(QRect(0, 64, 375, 560), window.get());
  grid->show();
  drv::processEvents();

  // The free badge: "isfree" 0 is free (no badge); 1 and missing are not.
  struct Case {
    const char* json;
    bool badge;
  } cases[] = {{R"({"videoId": "a", "isfree": 0})", false},
               {R"({"videoId": "b", "isfree": 1})", true},
               {R"({"videoId": "c"})", false}};  // missing reads as 0
  QList<ZEVMediaModel> list;
  for (const Case& c : cases) {
    list << ZEVMediaModel::initWithDictionary(QJsonDocument::fromJson(c.json).object());
  }
  ASSERT_TRUE(grid->ZEVMediaCollectionLoadSourceSuccess(list, 1));
  drv::processEvents();
  for (int i = 0; i < 3; ++i) {
    auto* cell = qobject_cast<ZEVMediaCollectionCell*>(
        grid->girdView()->cellForItemAtIndexPath(platform::ui::IndexPath::forItem(i, 0)));
    ASSERT_TRUE(cell) << i;
    EXPECT_EQ(cell->m_icoImgView()->isVisible(), cases[i].badge) << cases[i].json;
  }
  EXPECT_TRUE(grid->girdView()->isVisible());
  EXPECT_FALSE(grid->errorImgView()->isVisible());

  // Empty: the placeholder; none: neither.
  grid->replaceAllDatasource(QList<ZEVMediaModel>{});
  EXPECT_TRUE(grid->errorImgView()->isVisible());
  EXPECT_FALSE(grid->girdView()->isVisible());
  grid->replaceAllDatasource(std::nullopt);
  EXPECT_FALSE(grid->errorImgView()->isVisible());
  EXPECT_FALSE(grid->girdView()->isVisible());
}

// ---- pinned headers ----

struct SectionSource : QObject,
                       platform::ui::CollectionViewDataSource,
                       platform::ui::CollectionViewDelegate {
  int numberOfSectionsInCollectionView(platform::ui::CollectionView&) override { return 2; }
  int numberOfItemsInSection(platform::ui::CollectionView&, int) override { return 10; }
  platform::ui::CollectionViewCell* cellForItemAtIndexPath(platform::ui::CollectionView& cv,
                                                           platform::ui::IndexPath p) override {
    return cv.dequeueReusableCellWithReuseIdentifier("Cell", p);
  }
  platform::ui::CollectionReusableView* viewForSupplementaryElementOfKind(
      platform::ui::CollectionView& cv, const QString& kind, platform::ui::IndexPath p) override {
    return cv.dequeueReusableSupplementaryViewOfKind(kind, "H", p);
  }
};

TEST(ZEVCollectionViewLayout, HeadersStayPinnedAboveTheirSection) {
  auto window = hc::test::shownWindow("375x667");
  SectionSource src;
  auto layout = std::make_unique<ZEVCollectionViewLayout>();
  layout->itemSize = QSizeF(375, 50);
  layout->minimumLineSpacing = 0;
  layout->headerReferenceSize = QSizeF(375, 30);
  ZEVCollectionViewLayout* raw = layout.get();
  auto* cv = new platform::ui::CollectionView(std::move(layout), window.get());
  cv->registerCellClass("Cell", [] { return new platform::ui::CollectionViewCell; });
  cv->registerSupplementaryViewClass(platform::ui::kElementKindSectionHeader, "H",
                                     [] { return new platform::ui::CollectionReusableView; });
  cv->setDataSource(&src);
  cv->setDelegate(&src);
  cv->setGeometry(0, 0, 375, 300);
  cv->show();
  cv->reloadData();
  EXPECT_TRUE(raw->shouldInvalidateLayoutForBoundsChange({}));
  // Section 0: header 0..30, items 30..530; section 1 header at 530.
  auto headerAt = [&](double offset, int section) -> std::optional<platform::ui::LayoutAttributes> {
    cv->setContentOffset(QPointF(0, offset));
    for (const auto& a : raw->layoutAttributesForElementsInRect(QRectF(0, offset, 375, 300))) {
      if (a.elementKind == platform::ui::kElementKindSectionHeader &&
          a.indexPath.section == section)
        return a;
    }
    return std::nullopt;
  };
  struct Case {
    double offset;
    double y;
  } cases[] = {{0, 0}, {200, 200}, {490, 490}, {510, 500}};
  for (const Case& c : cases) {
    auto h = headerAt(c.offset, 0);
    ASSERT_TRUE(h) << c.offset;
    EXPECT_EQ(h->frame.top(), c.y) << c.offset;
    EXPECT_EQ(h->zIndex, ZEVCollectionViewLayout::kHeaderZIndex);
  }
}

// ---- detail records ----

TEST(ZEVMediaDetailMode, KeepsValuesAsTheyCameAndAlwaysHasAnEpisodeList) {
  const QJsonObject full = QJsonDocument::fromJson(R"({
    "videoId": 7, "videoName": "Show", "description": "About", "mediaDescription": "ignored",
    "score": 8.5, "totalEpisodes": 2,
    "episodeUrlList": [{"episodeIndex": 1, "episodeEpisodeUrl": "http://127.0.0.1/1",
                        "videoName": "One"}, {"episodeIndex": 2}]})")
                               .object();
  const ZEVMediaDetailMode d = ZEVMediaDetailMode::initWithDictionary(full);
  EXPECT_EQ(d.mediaDescription(), QJsonValue("About"));
  EXPECT_EQ(d.score(), QJsonValue(8.5));  // a number stays a number
  EXPECT_EQ(d.videoId(), QJsonValue(7));
  EXPECT_TRUE(d.actors().isUndefined());
  ASSERT_EQ(d.episodeUrlList().size(), 2);
  EXPECT_EQ(d.episodeUrlList()[0].episodeTitle(), QJsonValue("One"));
  EXPECT_EQ(d.episodeUrlList()[0].episodeIndex(), QJsonValue(1));
  EXPECT_TRUE(d.episodeUrlList()[1].episodeEpisodeUrl().isUndefined());
  for (const char* json :
       {R"({"videoId": 1})", R"({"episodeUrlList": []})", R"({"episodeUrlList": "x"})"}) {
    EXPECT_TRUE(ZEVMediaDetailMode::initWithDictionary(QJsonDocument::fromJson(json).object())
                    .episodeUrlList()
                    .isEmpty())
        << json;
  }
}

// ---- posters ----

namespace {
QByteArray png() {
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}
}  // namespace

TEST(ZEVMediaCollectionView, ACachedPosterShowsAndALatePosterNeverLandsOnAReusedCell) {
  hc::fakes::WebServicesFake fake;
  fake.on("/late.png", hc::fakes::FakeAnswer::file(png(), "late.png").after(1000));
  ZEVFileManger::createFolder(ZEVMediaCollectionView::kPosterFolder);
  ASSERT_TRUE(ZEVFileManger::saveImage_imgName_toFolder(png(), "cached",
                                                        ZEVMediaCollectionView::kPosterFolder));
  auto window = hc::test::shownWindow("375x667");
  auto* grid = new ZEVMediaCollectionView(QRect(0, 64, 375, 560), window.get());
  grid->show();
  ZEVMediaModel late;
  late.setM_mediaId("late");
  late.setM_mediaThumbUrl(fake.baseUrl() + "/late.png");
  ZEVMediaModel cached;
  cached.setM_mediaId("cached");
  grid->replaceAllDatasource(QList<ZEVMediaModel>{late, cached});
  auto cellAt = [&](int i) {
    return qobject_cast<ZEVMediaCollectionCell*>(
        grid->girdView()->cellForItemAtIndexPath(platform::ui::IndexPath::forItem(i, 0)));
  };
  // The cached poster comes from the disk cache.
  ASSERT_TRUE(
      hc::test::waitUntil([&] { return cellAt(1) && !cellAt(1)->m_imgView()->image().isNull(); }));
  // The first cell is reused for another video before its poster arrives.
  ASSERT_TRUE(fake.waitForCount("/late.png", 1));
  ZEVMediaModel other;
  other.setM_mediaId("other");
  grid->replaceAllDatasource(QList<ZEVMediaModel>{other});
  drv::processEvents();
  ASSERT_TRUE(cellAt(0));
  EXPECT_EQ(cellAt(0)->mediaId(), "other");
  drv::advance(1100);
  ASSERT_TRUE(hc::test::waitUntil([&] {
    return ZEVFileManger::getImage_fromFolder("late", ZEVMediaCollectionView::kPosterFolder)
        .has_value();
  }));
  drv::advance(400);
  EXPECT_TRUE(cellAt(0)->m_imgView()->image().isNull());
}
