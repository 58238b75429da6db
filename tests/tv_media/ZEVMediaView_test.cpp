// The catalogue view of a category page against a recording delegate: which lists it
// asks for and when, where replies are filed, the failure picture, the filter panel's
// pending and applied selections, and stale replies. Virtual clock, offscreen window.

#include "ZEVMediaView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWheelEvent>

#include "../platform/ui/UiTestSupport.h"
#include "TestSupport.h"
#include "ZEVInfiniteScrollingView.h"
#include "ZEVPullToRefreshView.h"

namespace drv = platform::ui::testing;

namespace {

struct Ask {
  ZEVFilterDict filters;
  QString page;
};

struct MediaViewRecorder : QObject, ZEVMediaViewDelegate {
  void ZEVMediaGetListWithCategoryName_filterDict_pageNumber_pageSize(
      const QString& name, const ZEVFilterDict& filters, const QString& page,
      const QString& size) override {
    EXPECT_EQ(size, "30");
    names << name;
    asks.append({filters, page});
  }
  void ZEVMediaSelectedWithMediaModel_withCategory(const ZEVMediaModel& m,
                                                   const QString& name) override {
    selected << m.m_mediaId() + "|" + name;
  }
  QStringList names;
  QList<Ask> asks;
  QStringList selected;
  // The item ("year" type) of every ask since `from`, with its page.
  QStringList items(qsizetype from = 0) const {
    QStringList out;
    for (qsizetype i = from; i < asks.size(); ++i) {
      out << asks[i].filters.value("year", "-") + ":" + asks[i].page;
    }
    return out;
  }
};

ZEVMediaSubCategoryModel sub(const QString& type, const QStringList& values) {
  ZEVMediaSubCategoryModel s;
  s.setM_mediaSubCategoryType(type);
  s.setM_mediaSubCategoryName(type);
  QList<ZEVMediaSubCategoryFilterModel> filters;
  for (const QString& v : values) {
    ZEVMediaSubCategoryFilterModel f;
    f.setM_mediaSubCategoryFilterName(v);
    f.setM_mediaSubCategoryFilterId(v);
    filters << f;
  }
  s.setM_mediaSubCategoryFitlers(filters);
  return s;
}

QList<ZEVMediaModel> videos(int n, const QString& prefix) {
  QList<ZEVMediaModel> out;
  for (int i = 0; i < n; ++i) {
    ZEVMediaModel m;
    m.setM_mediaId(prefix + QString::number(i));
    m.setM_mediaName(prefix + QString::number(i));
    out << m;
  }
  return out;
}

const QStringList kYears = {"2024", "2023", "2022", "2021", "2020", "2019", "2018", "2017"};

struct ViewFixture {
  explicit ViewFixture(QList<ZEVMediaSubCategoryModel> subs = {sub("year", kYears),
                                                               sub("area", {"大陆", "美国"})})
      : window(hc::test::shownWindow("375x667")) {
    view = new ZEVMediaView(QRect(0, 64, 375, 603), window.get());
    view->setDelegate(&rec);
    view->show();
    drv::processEvents();
    view->loadMediaCategory_withCateName(subs, "电影");
  }
  // Answers the oldest open ask of `item` with `n` videos.
  void answer(const Ask& ask, int n) {
    view->loadMediaViewSuccessWithList_withCateDict_withPage(
        videos(n, ask.filters.value("year", "all") + "-p" + ask.page + "-"), ask.filters,
        ask.page.toLongLong());
    drv::processEvents();
  }
  std::unique_ptr<platform::ui::Window> window;
  MediaViewRecorder rec;
  ZEVMediaView* view;
};

}  // namespace

TEST(ZEVMediaView, EightValuesMakeNinePagesOfWhichSixAreLoadedAhead) {
  ViewFixture f;
  EXPECT_EQ(f.view->subCateNameArr().size(), 9);
  EXPECT_EQ(f.view->categroyBar()->m_menuSource().size(), 9);
  EXPECT_EQ(f.view->filterBars().size(), 2);
  // One after another: each success asks for the next.
  EXPECT_EQ(f.rec.items(), QStringList{"全部:1"});
  EXPECT_EQ(f.rec.asks[0].filters.value("area"), "全部");
  for (int i = 0; i < 6; ++i) f.answer(f.rec.asks[i], 30);
  EXPECT_EQ(f.rec.items(),
            (QStringList{"全部:1", "2024:1", "2023:1", "2022:1", "2021:1", "2020:1"}));
  EXPECT_EQ(f.rec.names, QStringList(6, "电影"));
  // The first reply reloaded the pager: page 0 shows its titles.
  ASSERT_TRUE(f.view->gridAt(0));
  EXPECT_EQ(f.view->gridAt(0)->models().size(), 30);

  // Page 7 ("2018") is asked for when it is first shown.
  const qsizetype before = f.rec.asks.size();
  f.view->pager()->setContentOffset(QPointF(7 * 375, 0));
  drv::processEvents();
  EXPECT_EQ(f.rec.items(before), QStringList{"2018:1"});
  ASSERT_TRUE(f.view->gridAt(7));
  f.answer(f.rec.asks.last(), 12);
  EXPECT_EQ(f.view->gridAt(7)->models().size(), 12);
  // A tap on a poster reaches the page with the category's name.
  f.view->ZEVMediaListViewDisSelectWithModel(f.view->gridAt(7)->models().first());
  EXPECT_EQ(f.rec.selected, QStringList{"2018-p1-0|电影"});
}

TEST(ZEVMediaView, ACategoryWithoutFiltersHasOnePageKeyedByItsName) {
  for (const auto& subs :
       {QList<ZEVMediaSubCategoryModel>{}, QList<ZEVMediaSubCategoryModel>{sub("year", {})}}) {
    ViewFixture f(subs);
    EXPECT_FALSE(f.view->categroyBar());
    EXPECT_FALSE(f.view->filterButton());
    EXPECT_EQ(f.view->subCateNameArr(), QStringList{"电影"});
    ASSERT_EQ(f.rec.asks.size(), 1);
    EXPECT_TRUE(f.rec.asks[0].filters.isEmpty());
    EXPECT_EQ(f.view->pager()->geometry(), QRect(0, 0, 375, 603));
    f.view->loadMediaViewSuccessWithList_withCateDict_withPage(videos(5, "x"), {}, 1);
    drv::processEvents();
    EXPECT_EQ(f.view->mediaAllSourceDic().value("电影").size(), 5);
    ASSERT_TRUE(f.view->gridAt(0));
    EXPECT_EQ(f.view->gridAt(0)->models().size(), 5);
  }
}

TEST(ZEVMediaView, PagesReplaceOrAppendAndLoadMoreEndsOnAShortPage) {
  ViewFixture f;
  f.answer(f.rec.asks[0], 30);
  ZEVMediaCollectionView* grid = f.view->gridAt(0);
  ASSERT_TRUE(grid);
  EXPECT_TRUE(UIScrollView::showsInfiniteScrolling(grid->girdView()));
  // The grid's load-more asks for page 2 of the applied item, "全部".
  grid->girdView()->requestNextPageIfNeed();
  const Ask more = f.rec.asks.last();
  EXPECT_EQ(more.page, "2");
  EXPECT_EQ(more.filters.value("year"), "全部");
  f.answer(more, 29);
  EXPECT_EQ(f.view->mediaAllSourceDic().value("全部").size(), 59);
  EXPECT_EQ(grid->models().size(), 59);
  EXPECT_FALSE(UIScrollView::showsInfiniteScrolling(grid->girdView()));
  // A refresh's page 1 replaces.
  grid->ZEVMediaCollectionRefreshData();
  f.answer(f.rec.asks.last(), 30);
  EXPECT_EQ(f.view->mediaAllSourceDic().value("全部").size(), 30);
  EXPECT_EQ(grid->models().size(), 30);
  EXPECT_TRUE(UIScrollView::showsInfiniteScrolling(grid->girdView()));
}

TEST(ZEVMediaView, RepliesAreFiledUnderTheItemAskedForAndStaleOnesDropped) {
  ViewFixture f;
  for (int i = 0; i < 6; ++i) f.answer(f.rec.asks[i], 30);
  ZEVMediaCollectionView* grid = f.view->gridAt(0);
  ASSERT_TRUE(grid);
  // Load-more of "全部" is under way when the user swipes to "2024".
  grid->girdView()->requestNextPageIfNeed();
  const Ask more = f.rec.asks.last();
  ASSERT_EQ(more.filters.value("year"), "全部");
  f.view->pager()->setContentOffset(QPointF(375, 0));
  f.view->scrollViewDidEndDecelerating(*f.view->pager());
  EXPECT_EQ(f.view->selecteItemDict().value("year"), "2024");
  f.answer(more, 30);
  // Filed under "全部", not under the item applied now.
  EXPECT_EQ(f.view->mediaAllSourceDic().value("全部").size(), 60);
  EXPECT_EQ(f.view->mediaAllSourceDic().value("2024").size(), 30);

  // A load-more answered after a refresh of the same item began is dropped.
  ZEVMediaCollectionView* page1 = f.view->gridAt(1);
  ASSERT_TRUE(page1);
  page1->girdView()->requestNextPageIfNeed();
  const Ask late = f.rec.asks.last();
  EXPECT_EQ(late.page, "2");
  page1->ZEVMediaCollectionRefreshData();
  const Ask fresh = f.rec.asks.last();
  EXPECT_EQ(fresh.page, "1");
  f.answer(late, 30);
  EXPECT_EQ(f.view->mediaAllSourceDic().value("2024").size(), 30);
  f.answer(fresh, 7);
  EXPECT_EQ(f.view->mediaAllSourceDic().value("2024").size(), 7);
  EXPECT_EQ(page1->models().size(), 7);
}

TEST(ZEVMediaView, AFailedItemShowsTheFailurePictureUntilPulledOrShownAgain) {
  ViewFixture f;
  // The first item fails: the pager reloads once; its page shows the picture, no new ask.
  f.view->loadMediaViewFailedWithCategoryDict(f.rec.asks[0].filters);
  drv::processEvents();
  EXPECT_EQ(f.rec.asks.size(), 1);
  ZEVMediaCollectionView* grid = f.view->gridAt(0);
  ASSERT_TRUE(grid);
  EXPECT_TRUE(grid->errorImgView()->isVisible());
  // More redraws ask nothing.
  for (int i = 0; i < 3; ++i) {
    f.view->pager()->setContentOffset(QPointF(0, 0));
    drv::processEvents();
  }
  EXPECT_EQ(f.rec.asks.size(), 1);
  // A pull asks again.
  grid->ZEVMediaCollectionRefreshData();
  ASSERT_EQ(f.rec.asks.size(), 2);
  EXPECT_EQ(f.rec.asks[1].filters.value("year"), "全部");
  f.view->loadMediaViewFailedWithCategoryDict(f.rec.asks[1].filters);
  EXPECT_EQ(f.rec.asks.size(), 2);
  // Scrolled away and back: asked again.
  f.view->pager()->setContentOffset(QPointF(3 * 375, 0));
  drv::processEvents();
  const qsizetype away = f.rec.asks.size();
  f.view->pager()->setContentOffset(QPointF(0, 0));
  drv::processEvents();
  EXPECT_EQ(f.rec.items(away), QStringList{"全部:1"});
}

TEST(ZEVMediaView, TheFilterPanelKeepsPendingChoicesUntilDone) {
  ViewFixture f;
  for (int i = 0; i < 6; ++i) f.answer(f.rec.asks[i], 30);
  ASSERT_TRUE(drv::tap(f.view->filterButton()));
  drv::advance(300);
  EXPECT_TRUE(f.view->isOpenFilter());
  EXPECT_EQ(f.view->filterView()->height(), int(f.view->filterViewHeight()));
  EXPECT_EQ(f.view->filterViewHeight(), 10 + 41 * 2 + 40);
  const QList<ZEVMenuBar*> bars = f.view->filterBars();
  ASSERT_EQ(bars.size(), 2);
  // Every bar shows the applied value.
  EXPECT_TRUE(bars[0]->button(0)->isSelected());
  EXPECT_TRUE(bars[1]->button(0)->isSelected());
  // Choose "2022" and "美国", then tap the mask: nothing applied, nothing lost.
  ASSERT_TRUE(drv::tap(bars[0]->button(3)));
  ASSERT_TRUE(drv::tap(bars[1]->button(2)));
  EXPECT_EQ(f.view->currentItemDict().value("year"), "2022");
  EXPECT_EQ(f.view->selecteItemDict().value("year"), "全部");
  f.view->tapGesture();
  drv::advance(300);
  EXPECT_FALSE(f.view->isOpenFilter());
  EXPECT_FALSE(f.view->filterView()->isVisible());
  EXPECT_EQ(f.view->currentItemDict().value("area"), "美国");
  // Done applies both and refreshes only the current page, 0.5 s later.
  f.view->hiddenFilterView(false);
  drv::advance(300);
  const qsizetype before = f.rec.asks.size();
  ASSERT_TRUE(drv::tap(f.view->doneBtn()));
  EXPECT_EQ(f.view->selecteItemDict().value("year"), "2022");
  EXPECT_EQ(f.view->selecteItemDict().value("area"), "美国");
  EXPECT_EQ(f.view->currentPageIndex(), 3);
  EXPECT_EQ(f.view->categroyBar()->intSelectIndex(), 3);
  EXPECT_EQ(f.rec.asks.size(), before);
  drv::advance(600);
  ASSERT_EQ(f.rec.asks.size(), before + 1);
  EXPECT_EQ(f.rec.asks.last().filters.value("year"), "2022");
  EXPECT_EQ(f.rec.asks.last().filters.value("area"), "美国");
  EXPECT_EQ(f.rec.asks.last().page, "1");
  // Other pages keep what they had.
  EXPECT_EQ(f.view->mediaAllSourceDic().value("2024").size(), 30);
}

// "完成" while a pull of the current page waits: a changed filter asks again with the
// applied filters and the pull's answer, asked with the old ones, is dropped whichever
// comes first; an unchanged one asks nothing more and the pull's answer fills the page.
TEST(ZEVMediaView, DoneWhileAPullWaitsAsksAgainWithTheNewFilterAndDropsTheOldAnswer) {
  struct Case {
    const char* what;
    int area;  // the area button chosen (0: "全部", unchanged)
    bool newAnswerFirst;
    QString shownArea;
  };
  const QList<Case> cases = {
      {"new filter, the old answer first", 2, false, "美国"},
      {"new filter, the new answer first", 2, true, "美国"},
      {"same filter", 0, false, "全部"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ViewFixture f;
    for (int i = 0; i < 6; ++i) f.answer(f.rec.asks[i], 30);
    ZEVMediaCollectionView* grid = f.view->gridAt(0);
    ASSERT_TRUE(grid);
    // The user pulls the page down; its first page is asked and waits.
    grid->ZEVMediaCollectionRefreshData();
    const Ask pulled = f.rec.asks.last();
    ASSERT_EQ(pulled.page, "1");
    ASSERT_EQ(pulled.filters.value("area"), "全部");
    // Meanwhile an area is chosen and applied.
    f.view->hiddenFilterView(false);
    drv::advance(300);
    ASSERT_TRUE(drv::tap(f.view->filterBars()[1]->button(c.area)));
    const qsizetype before = f.rec.asks.size();
    ASSERT_TRUE(drv::tap(f.view->doneBtn()));
    drv::advance(600);

    QList<Ask> answers{pulled};
    if (c.area != 0) {
      ASSERT_EQ(f.rec.asks.size(), before + 1);
      const Ask fresh = f.rec.asks.last();
      EXPECT_EQ(fresh.page, "1");
      EXPECT_EQ(fresh.filters.value("year"), "全部");
      EXPECT_EQ(fresh.filters.value("area"), "美国");
      if (c.newAnswerFirst) {
        answers.prepend(fresh);
      } else {
        answers.append(fresh);
      }
    } else {
      EXPECT_EQ(f.rec.asks.size(), before);
    }
    for (const Ask& a : answers) {
      f.view->loadMediaViewSuccessWithList_withCateDict_withPage(
          videos(30, a.filters.value("area") + "-"), a.filters, 1);
      drv::processEvents();
    }
    const QList<ZEVMediaModel> stored = f.view->mediaAllSourceDic().value("全部");
    ASSERT_EQ(stored.size(), 30);
    EXPECT_EQ(stored.first().m_mediaId(), c.shownArea + "-0");
    ASSERT_EQ(grid->models().size(), 30);
    EXPECT_EQ(grid->models().first().m_mediaId(), c.shownArea + "-0");
    EXPECT_FALSE(grid->girdView()->isRefresh());
  }
}

// The open filter panel's mask dims the page below it: the titles show through, darker
// (the window as the screen has it, at both phone sizes).
TEST(ZEVMediaView, TheOpenFilterPanelDimsThePageBelowIt) {
  for (const char* profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile);
    auto window = hc::test::shownWindow(profile);
    const int w = window->width();
    MediaViewRecorder rec;
    auto* view = new ZEVMediaView(QRect(0, 64, w, window->height() - 64), window.get());
    view->setDelegate(&rec);
    view->show();
    view->loadMediaCategory_withCateName({sub("year", kYears), sub("area", {"大陆", "美国"})},
                                         "电影");
    view->loadMediaViewSuccessWithList_withCateDict_withPage(videos(30, "t"), rec.asks[0].filters,
                                                             1);
    drv::processEvents();
    const auto shown = [&](QPoint at) {
      return window->screen()
          ->grabWindow(window->winId(), at.x(), at.y(), 1, 1)
          .toImage()
          .pixelColor(0, 0);
    };
    // A point low on the page, on its white ground between the posters' rows.
    const QPoint low(w / 2, window->height() - 8);
    const QColor before = shown(low);
    ASSERT_GT(before.lightness(), 200) << "the page is not drawn";

    ASSERT_TRUE(drv::tap(view->filterButton()));
    drv::advance(300);
    drv::processEvents();
    window->screen()
        ->grabWindow(window->winId())
        .save(drv::artifactsDir() + QStringLiteral("/catalogue_filter_open_%1.png").arg(profile));
    // Black at 0.7 over white: a dark grey, not black.
    const QColor dimmed = shown(low);
    EXPECT_NEAR(dimmed.red(), 0.3 * before.red(), 12);
    EXPECT_NEAR(dimmed.green(), 0.3 * before.green(), 12);
    EXPECT_NEAR(dimmed.blue(), 0.3 * before.blue(), 12);
    // The panel itself is not dimmed.
    const QRect panel = view->filterView()->geometry().translated(view->pos());
    EXPECT_GT(shown(QPoint(w / 2, panel.bottom() - 20)).lightness(), 200);
  }
}

// A sideways wheel step or trackpad swipe turns the pager as a swipe does: it rests on a
// whole page, and the item of the page shown is the item selected, under which that
// page's lists are asked and filed. Over the poster grid a swipe whose events carry a
// point or two of vertical travel is still sideways (the larger axis decides), and Shift
// turns a mouse's one wheel sideways; the grid does not move.
TEST(ZEVMediaView, AWheelTurnOfThePagerSelectsTheItemOfThePageShown) {
  const struct {
    const char* what;
    QList<QPoint> pixels;  // trackpad events; one wheel notch when empty
    QPoint angle;
    Qt::KeyboardModifiers modifiers;
  } cases[] = {
      {"a page of pixels", {{-375, 0}}, {}, Qt::NoModifier},
      {"40 pixels", {{-40, 0}}, {}, Qt::NoModifier},
      {"a swipe with 1 px down", QList<QPoint>(5, {-60, 1}), {}, Qt::NoModifier},
      {"a swipe with 2 px up", QList<QPoint>(5, {-60, -2}), {}, Qt::NoModifier},
      {"Shift and a wheel notch down", {}, {0, -120}, Qt::ShiftModifier},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ViewFixture f;
    for (int i = 0; i < 6; ++i) f.answer(f.rec.asks[i], 30);
    ZEVMediaCollectionView* page0 = f.view->gridAt(0);
    ASSERT_TRUE(page0 && page0->girdView());
    platform::ui::ScrollView* grid = page0->girdView();
    grid->setContentOffset(QPointF(0, 50));
    drv::processEvents();
    const QPoint over = grid->rect().center();
    if (c.pixels.isEmpty()) drv::wheel(grid, over, {}, c.angle, c.modifiers);
    for (const QPoint& p : c.pixels) drv::wheel(grid, over, p, {}, c.modifiers);
    drv::advance(1000);
    EXPECT_EQ(f.view->pager()->contentOffset().x(), 375);
    EXPECT_EQ(grid->contentOffset().y(), 50);
    EXPECT_EQ(f.view->selecteItemDict().value("year"), "2024");
    EXPECT_EQ(f.view->currentItemDict().value("year"), "2024");
    // The page shown refreshes under its own item.
    ZEVMediaCollectionView* page1 = f.view->gridAt(1);
    ASSERT_TRUE(page1);
    page1->ZEVMediaCollectionRefreshData();
    EXPECT_EQ(f.rec.asks.last().filters.value("year"), "2024");
  }
}
