// The warranty base screens, table and grid bases, the error view, tips, the scanning
// screen, the widget bases and the text utilities.
#include <gtest/gtest.h>

#include <QPainter>

#include "../platform/ui/UiTestSupport.h"
#include "ACLanguageUtil.h"
#include "SmallCategories.h"
#include "TempViewController.h"
#include "TestSupport.h"
#include "VSBaseCells.h"
#include "VSBaseCollectionViewController.h"
#include "VSBaseTableViewController.h"
#include "VSCategories.h"
#include "VSNavigationViewController.h"
#include "VSNetErrorView.h"
#include "VSTextUtilities.h"
#include "VSXiaLaListButton.h"
#include "platform/media/Capture.h"
#include "platform/ui/Label.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/Window.h"
#include "ui/TestDriver.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;

namespace {

// Counts the calls to vp_reloadNetData. A screen with this interface should have its data reloaded
// by the error view's button, while a plain VSBaseViewController just loses the view, so the retry
// test uses one of each.
struct Reloading : VSBaseViewController, vs::VpReloadNetData {
  int reloads = 0;
  void vp_reloadNetData() override { ++reloads; }
};

// A row cell that counts its set-up and records which update it was given.
struct RowCell : VSBaseTableViewCell,
                 vs::WyUpdateUIWithModel,
                 vs::WyUpdateCellInfoWithModelIndexPath {
  using VSBaseTableViewCell::VSBaseTableViewCell;
  static qreal wy_height() { return 40; }
  int setUps = 0;
  QStringList calls;
  // The base set-up runs first, then the count goes up. The tests expect the count to be exactly 1
  // for a cell, whether the table makes it from the class or from a registered builder.
  void wy_setInit() override {
    VSBaseTableViewCell::wy_setInit();
    ++setUps;
    textLabel();
  }
  void wy_updateUIWithModel(const QVariant& m) override {
    calls << "ui:" + m.toString();
    textLabel()->setText(m.toString());
  }
  // Leaves a mark that must not appear. RowCell offers two update interfaces, and the table has to
  // stop after wy_updateUIWithModel, so a logged "info" would mean that both were called.
  void wy_updateCellInfoWithModel_indexPath(const QVariant&, IndexPath) override {
    calls << "info";
  }
};
struct OtherCell : VSBaseTableViewCell {
  using VSBaseTableViewCell::VSBaseTableViewCell;
  // Makes the row height depend on the table's width, so a test can tell that the width was passed
  // in: 320 wide gives 32.
  static qreal wy_cellHeightWithModel_withSuperWidth(const QVariant&, qreal w) { return w / 10; }
};
struct Header : VSBaseSectionView, vs::WyUpdateUIWithModel {
  using VSBaseSectionView::VSBaseSectionView;
  static qreal vp_viewHeightWithModel(const QVariant&) { return 30; }
  QVariantList fed;
  // Keeps each model as it arrives, including an invalid QVariant, which is how a header without a
  // model of its own shows up in the list.
  void wy_updateUIWithModel(const QVariant& m) override { fed << m; }
};

// A table screen whose class hooks return plain fields. A test can therefore change the row,
// per-section or header class between two calls and see the next answer change; an unset optional
// stands for having no such class. The refresh and delete hooks just record that they were
// reached.
struct Table : VSBaseTableViewController, vs::VpRefresh, vs::VpDeleteAtIndexPath {
  std::optional<VSClass> single;
  std::optional<QList<VSClass>> perSection;
  std::optional<VSClass> header;
  int refreshes = 0;
  QList<IndexPath> deleted;
  std::optional<VSClass> wy_cellClass() override { return single; }
  std::optional<QList<VSClass>> wy_mutCellClasses() override { return perSection; }
  std::optional<VSClass> wy_sectionClass() override { return header; }
  void vp_refresh() override { ++refreshes; }
  void vp_deleteAtIndexPath(IndexPath p) override { deleted << p; }
};

// Puts a controller into a navigation controller in a shown window. Just the window is held by a
// smart pointer; the struct never deletes nav or the root itself. It must stay in scope for as
// long as a test uses the screen.
struct Shown {
  explicit Shown(ViewController* root, const QString& profile = "375x667") {
    window = hc::test::shownWindow(profile);
    nav = new VSNavigationViewController(root);
    window->setRootViewController(nav);
    // Delivers the pending events, so that the screen is set up before a test reads its geometry
    // or taps it.
    drv::processEvents();
  }
  std::unique_ptr<Window> window;
  VSNavigationViewController* nav;
};

}  // namespace

TEST(VSBaseViewController, NavigationTitleBackAndBottomBar) {
  auto* root = new VSBaseViewController;
  Shown s(root);
  auto* second = new VSBaseViewController;
  // The push isn't animated, yet the tests still move the clock on by 400 before they look at the
  // stack, which lets any delayed work finish.
  s.nav->pushViewController(second, false);
  drv::advance(400);
  // The answer depends on the place in the stack: the root keeps the bottom bar and a pushed
  // screen hides it. The swipe back follows the same idea, allowed with two controllers and
  // refused once the root is alone.
  EXPECT_FALSE(VSNavigationViewController::hidesBottomBarWhenPushed(root));
  EXPECT_TRUE(VSNavigationViewController::hidesBottomBarWhenPushed(second));
  auto* gesture = s.nav->interactivePopGestureRecognizer();
  EXPECT_TRUE(s.nav->gestureRecognizerShouldBegin(gesture));

  second->vs_setTitleText("标题");
  Label* title = second->labelTitle();
  EXPECT_EQ(second->navigationItem()->titleView(), title);
  EXPECT_EQ(title->textColor(), QColor(Qt::white));
  EXPECT_EQ(title->font(), systemFont(20, true));

  // The back item pops through the block the base attached.
  ASSERT_TRUE(second->navigationItem()->leftBarButtonItem());
  UIViewController::pop(second);
  drv::advance(400);
  EXPECT_EQ(s.nav->viewControllers().size(), 1);
  EXPECT_FALSE(s.nav->gestureRecognizerShouldBegin(gesture));

  // A block attached later replaces the pop.
  int blocks = 0;
  // The root is the sole controller left, so a pop would change nothing that could be seen. The
  // counter is what proves that the newly attached block ran.
  UIViewController::useLeftBarItem_back(root, true, [&] { ++blocks; });
  UIViewController::pop(root);
  EXPECT_EQ(blocks, 1);
}

TEST(VSBaseViewController, NetErrorViewAndRetry) {
  auto* plain = new VSBaseViewController;
  Shown s(plain);
  plain->vs_showNetErrorView(true);
  // The second call is deliberate: showing the error view while it is already up must not stack
  // another one on the screen.
  plain->vs_showNetErrorView(true);
  EXPECT_EQ(plain->view()->findChildren<VSNetErrorView*>().size(), 1);
  const QRect r = plain->netErrorView()->geometry();
  EXPECT_EQ(r.size(), QSize(168, 188));
  // The view is centred across the screen with integer division, so a width of 375 gives (375 -
  // 168) / 2 = 103.
  EXPECT_EQ(r.x(), (plain->view()->width() - 168) / 2);
  drv::screenshot("warranty_net_error_375x667");
  // Without vp_reloadNetData the retry only removes the view.
  drv::tap(plain->netErrorView()->vs_btnAction());
  // The view is taken off the screen but not destroyed, so netErrorView() can still be read after
  // the tap. A null parent is therefore the sign of removal, not a null pointer.
  EXPECT_EQ(plain->netErrorView()->parent(), nullptr);

  auto* reloading = new Reloading;
  s.nav->pushViewController(reloading, false);
  drv::advance(400);
  reloading->vs_showNetErrorView(true);
  drv::tap(reloading->netErrorView()->vs_btnAction());
  EXPECT_EQ(reloading->reloads, 1);
  EXPECT_EQ(reloading->netErrorView()->parent(), nullptr);

  // An error view without a block ignores its button.
  VSNetErrorView lone;
  // No screen lays this view out, so it gets its size by hand. There is nothing to compare
  // afterwards: the check is that the click returns without trying to call an unset block.
  lone.resize(168, 188);
  lone.doRefreshClick();
}

TEST(VSBaseViewController, NetErrorViewDrawsTheWholeWifiPictureAndARoundedButton) {
  // The picture paints nothing on its outermost rows and columns: no arc runs out of it.
  const QImage wifi = Image::named("icon_wifi").pixmap().toImage();
  // A missing picture has width and height 0, so both loops below would run zero times and pass
  // without checking anything. The assertion stops the test first.
  ASSERT_FALSE(wifi.isNull());
  for (int x = 0; x < wifi.width(); ++x) {
    EXPECT_EQ(wifi.pixelColor(x, 0).alpha(), 0) << "top, x " << x;
    EXPECT_EQ(wifi.pixelColor(x, wifi.height() - 1).alpha(), 0) << "bottom, x " << x;
  }
  for (int y = 0; y < wifi.height(); ++y) {
    EXPECT_EQ(wifi.pixelColor(0, y).alpha(), 0) << "left, y " << y;
    EXPECT_EQ(wifi.pixelColor(wifi.width() - 1, y).alpha(), 0) << "right, y " << y;
  }
  // The refresh button's corners are cut round: the corner pixel shows the screen.
  const QColor fill = QColor::fromRgbF(0.39453125, 0.078125, 0.52734375);
  for (const QString profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile.toStdString());
    auto* screen = new VSBaseViewController;
    Shown s(screen, profile);
    screen->vs_showNetErrorView(true);
    drv::processEvents();
    drv::screenshot("warranty_net_error_refresh_" + profile);
    QWidget* button = screen->netErrorView()->vs_btnAction();
    const QPixmap shot = s.window->grab();
    const qreal scale = shot.devicePixelRatio();
    const QImage image = shot.toImage();
    // Reads the colour at a point given in the button's own coordinates. The point is mapped to
    // the window and then multiplied by the pixel ratio, because the grabbed image is in device
    // pixels: window point (10, 20) at ratio 2 is pixel (20, 40).
    auto at = [&](QPoint inButton) {
      const QPointF p = QPointF(button->mapTo(s.window.get(), inButton)) * scale;
      return QColor(image.pixel(p.toPoint()));
    };
    EXPECT_EQ(at(QPoint(0, 0)), QColor(Qt::white));
    EXPECT_EQ(at(QPoint(button->width() - 1, button->height() - 1)), QColor(Qt::white));
    // Halfway down the left edge the rounding of the corners has no effect, so 3 points in must
    // already show the fill. The expected colour goes through rgb() because fromRgbF keeps more
    // than 8 bits a channel, and the pixel from the image has just 8.
    EXPECT_EQ(at(QPoint(3, button->height() / 2)), QColor(fill.rgb()));
  }
}

TEST(VSBaseViewController, PlainShowAfterAMessageIsSeen) {
  auto* screen = new VSBaseViewController;
  Shown s(screen);
  // The order matters here. A message is shown and hidden first, so that the later plain show has
  // to put the indicator back on the view, make it visible and return it to the spinning mode.
  screen->vs_showLoadingWithMessage("加载中");
  int done = 0;
  screen->vs_hideLoadingWithCompleteBlock([&] { ++done; });
  drv::advance(400);
  EXPECT_EQ(done, 1);
  screen->vs_showLoading();
  ProgressHud* hud = screen->progressHUD();
  EXPECT_EQ(hud->parentWidget(), screen->view());
  EXPECT_TRUE(hud->isVisible());
  EXPECT_EQ(hud->mode(), ProgressHud::Mode::Indeterminate);
}

TEST(VSBaseTableViewController, ClassesCellsHeadersIndexAndEditing) {
  auto* t = new Table;
  t->perSection = QList<VSClass>{VS_CLASS(OtherCell)};
  t->single = VS_CLASS(RowCell);  // wins over the per-section list
  t->header = VS_CLASS(Header);
  // Three sections, the middle one deliberately not a list. It still counts as a section but must
  // report 0 rows.
  t->dataSource = {QVariantList{"a", "b"}, QString("not a list"), QVariantList{"c"}};
  // One header model for three sections: section 0 gets "h0", while section 2 lies past the end
  // and must be fed an invalid value.
  t->sectionViewDataSource = {QString("h0")};
  Shown s(t, "320x568");
  TableView* table = t->tableView();
  t->vs_reloadData();
  drv::processEvents();
  EXPECT_EQ(table->numberOfSections(), 3);
  EXPECT_EQ(table->numberOfRowsInSection(1), 0);
  EXPECT_EQ(t->heightForRowAtIndexPath(*table, {0, 0}), 40);
  auto* cell = dynamic_cast<RowCell*>(table->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->setUps, 1);
  // Looks at the last call rather than the whole list, since a reload may update the same cell
  // more than once.
  EXPECT_EQ(cell->calls.last(), "ui:b");
  EXPECT_FALSE(cell->calls.contains("info"));  // the first update only

  // Headers: made once per section, reused across reloads, fed nil past the models.
  auto* h0 = dynamic_cast<Header*>(t->vs_findHeaderViewForSection(0));
  auto* h2 = dynamic_cast<Header*>(t->vs_findHeaderViewForSection(2));
  ASSERT_TRUE(h0 && h2);
  t->vs_reloadData();
  drv::processEvents();
  EXPECT_EQ(t->vs_findHeaderViewForSection(0), h0);
  EXPECT_EQ(h0->fed.last(), QVariant("h0"));
  EXPECT_FALSE(h2->fed.last().isValid());
  EXPECT_EQ(t->heightForHeaderInSection(*table, 0), 30);
  // The header height depends on there being a model too: with the list empty the answer drops
  // from 30 to 0, although the header class is still set.
  t->sectionViewDataSource.clear();
  EXPECT_EQ(t->heightForHeaderInSection(*table, 0), 0);

  // Without a row class: an empty cell, 0 high.
  t->single.reset();
  EXPECT_EQ(t->wm_cellIndentifyAtIndexPath({2, 0}), QString());
  EXPECT_EQ(t->heightForRowAtIndexPath(*table, {2, 0}), 0);
  // The controller is asked directly, not through the table, so the new cell belongs to the test
  // and is deleted here.
  std::unique_ptr<TableViewCell> empty(t->cellForRowAtIndexPath(*table, {2, 0}));
  EXPECT_TRUE(empty);
  EXPECT_EQ(t->heightForRowAtIndexPath(*table, {0, 0}), qreal(320) / 10);

  // The index.
  EXPECT_EQ(t->sectionForSectionIndexTitle(*table, "C", 2), -1);
  t->isNeedSearchIndex = true;
  t->vs_reloadData();
  // The table is scrolled down by 20 first so that the search entry has something to undo: it
  // returns -1, as it names no section, and moves the table back to the top.
  table->setContentOffset(QPointF(0, 20), false);
  EXPECT_EQ(t->sectionForSectionIndexTitle(*table, VSBaseTableViewController::kIndexSearch, 0), -1);
  EXPECT_EQ(table->contentOffset(), QPointF(0, 0));
  EXPECT_EQ(t->sectionForSectionIndexTitle(*table, "C", 2), 2);
  EXPECT_EQ(t->tableIndexTitleLabel()->text(), "C");
  EXPECT_TRUE(t->tableIndexTitleView()->isVisible());
  drv::screenshot("warranty_table_index_320x568");
  // Times the title overlay: at 480 it is still fully opaque, and 300 later, at 780, it must be
  // hidden. Its fade has to lie between those two points.
  drv::advance(480);
  EXPECT_EQ(alpha(t->tableIndexTitleView()), 1.0);
  drv::advance(300);
  EXPECT_FALSE(t->tableIndexTitleView()->isVisible());

  // Deleting only with isCanEdit.
  t->commitEditingStyle(*table, CellEditingStyle::Delete, {0, 0});
  EXPECT_TRUE(t->deleted.isEmpty());
  EXPECT_FALSE(t->canEditRowAtIndexPath(*table, {0, 0}));
  t->isCanEdit = true;
  t->commitEditingStyle(*table, CellEditingStyle::Delete, {0, 1});
  // The two spellings name the same row: the braces take section then row, while forRow takes row
  // then section, so {0, 1} equals forRow(1, 0).
  EXPECT_EQ(t->deleted, QList<IndexPath>{IndexPath::forRow(1, 0)});
  EXPECT_EQ(t->titleForDeleteConfirmationButtonForRowAtIndexPath(*table, {0, 0}), "删除");

  // Refreshing, and the error view's retry.
  t->vs_showRefreshHead(true);
  drv::advance(300);
  EXPECT_EQ(t->refreshes, 1);
  t->vs_endLoadingState();
  t->vs_showNetErrorView(true);
  drv::screenshot("warranty_table_error_320x568");
  // On a table screen the retry goes to vp_refresh, not to vp_reloadNetData, so the count rises
  // from the 1 of the pull to 2.
  drv::tap(t->netErrorView()->vs_btnAction());
  EXPECT_EQ(t->refreshes, 2);
}

TEST(VSBaseTableViewController, RowsFromARegisteredBuilder) {
  int built = 0;
  // The builder is registered under the name of the cell class, and the table is expected to use
  // it in place of making the cell from VS_CLASS. It counts its runs through a reference to the
  // local variable.
  UIView::registerViewXib("RowCell", [&]() -> QWidget* {
    ++built;
    return new RowCell(TableViewCellStyle::Default, "RowCell");
  });
  auto* t = new Table;
  t->single = VS_CLASS(RowCell);
  // One section of one row. (Braces around a lone list would copy that list instead with
  // some compilers: one section "x", no rows.)
  t->dataSource = QVariantList{QVariant(QVariantList{"x"})};
  Shown s(t);
  t->vs_reloadData();
  drv::processEvents();
  auto* cell = dynamic_cast<RowCell*>(t->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(cell);
  // The number of cells a table builds isn't fixed, so one or more is accepted. The set-up count
  // of a given cell is exact.
  EXPECT_GE(built, 1);
  EXPECT_EQ(cell->setUps, 1);  // woken from the nib once
  // An empty builder clears the entry. This must happen before the test returns, because the
  // registered one refers to the local count.
  UIView::registerViewXib("RowCell", {});
}

namespace {
struct GridCell : VSBaseCollectionViewCell {
  using VSBaseCollectionViewCell::VSBaseCollectionViewCell;
  static QSizeF wy_cellSizeWithModel_itemWidth(const QVariant&, qreal w) { return {w, 40}; }
};
// A header view with no size method. It checks that such a class gives a header size of 0 by 0 and
// that no header view is made.
struct Mute : VSBaseCollectionReusableView {
  using VSBaseCollectionReusableView::VSBaseCollectionReusableView;
};
}  // namespace

TEST(VSBaseCollectionViewController, WidthsSizesAndSections) {
  auto* g = new VSBaseCollectionViewController;
  Shown s(g, "320x568");
  g->collectionView()->setGeometry(0, 0, 320, 500);
  g->cellNameClasses = {VS_CLASS(GridCell), VS_CLASS(GridCell)};
  // One style for four sections: 3 columns, gaps of 10 and 15 at each side. In section 0 that
  // leaves (320 - 15 - 15 - 2 * 10) / 3 = 90 for each item; section 1 has no style and gets the
  // full 320.
  g->sectionStyles = {VSBaseCollectionViewSectionStyle(3, 10, 10, {0, 15, 0, 15})};
  g->headerViewNameClasses = {VS_CLASS(Mute)};
  // The sections go past the two cell classes on purpose. Section 2 has items but no class, so its
  // size is 0 by 0, and section 3 is not a list, so it has no items.
  g->dataSource = {QVariantList{1, 2, 3}, QVariantList{4}, QVariantList{5}, QString("x")};
  g->vs_reloadData();
  CollectionView& cv = *g->collectionView();
  EXPECT_EQ(g->itemWidthAtIndexPath({0, 0}), 90);
  EXPECT_EQ(g->sizeForItemAtIndexPath(cv, {0, 0}), QSizeF(90, 40));
  g->collectionView()->setGeometry(0, 0, 320.0, 500);
  EXPECT_EQ(g->sizeForItemAtIndexPath(cv, {1, 0}), QSizeF(320, 40));
  EXPECT_EQ(g->sizeForItemAtIndexPath(cv, {2, 0}), QSizeF(0, 0));  // at the count of classes
  EXPECT_EQ(g->vs_cellIndentifyAtIndexPath({2, 0}), QString());
  EXPECT_EQ(g->numberOfItemsInSection(cv, 3), 0);
  EXPECT_EQ(g->referenceSizeForHeaderInSection(cv, 0), QSizeF(0, 0));
  EXPECT_FALSE(cv.supplementaryViewForElementKind(kElementKindSectionHeader, {0, 0}));
}

TEST(VSTips, ToastsHideThemselvesAndRunTheirBlockOnce) {
  auto* screen = new VSBaseViewController;
  Shown s(screen);
  // The guarded pointers turn null when the tips are deleted, which shows that a tip destroys
  // itself and is not merely hidden. Two are up together to check that the second doesn't push out
  // the first.
  QPointer<ProgressHud> a = UIView::showTipsView(screen->view(), "编辑成功");
  QPointer<ProgressHud> b = UIView::showTipsView(screen->view(), "暂无说明书");
  drv::screenshot("warranty_tip_375x667");
  EXPECT_EQ(a->detailsLabelText(), "编辑成功");
  EXPECT_EQ(a->cornerRadius, 2);
  // Both tips must still be there at 1950 and gone by 2350, which brackets a display time of about
  // two seconds.
  drv::advance(1950);
  EXPECT_TRUE(a && a->isVisible() && b && b->isVisible());
  drv::advance(400);
  EXPECT_FALSE(a || b);
  int ran = 0;
  bool goneWhenRun = false;
  QPointer<ProgressHud> c;
  // The pointer is declared before the call because the block reads it by reference. When the
  // block runs later, the tip must already be hidden but still exist.
  c = UIView::showTipsView_afterDelay_completeBlock(screen->view(), "未能识二维码", 1.2, [&] {
    ++ran;
    goneWhenRun = !c->isVisible();
  });
  // The delay is 1.2 seconds, so nothing may have run at 1150, and the block must have run by
  // 1550. The further 2000 afterwards would reveal a second run.
  drv::advance(1150);
  EXPECT_EQ(ran, 0);
  drv::advance(400);
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(goneWhenRun);
  drv::advance(2000);
  EXPECT_EQ(ran, 1);
}

namespace {
struct Opener : VSBaseViewController, TempViewControllerDelegate {
  QStringList codes;
  // Stops the scan itself before it notes the text, so the list shows how many codes got through
  // to the delegate.
  void ScanQrView_ScanResult(SHBQRView* view, const QString& text) override {
    view->stopScan();
    codes << text;
  }
};
// Hands the scanner a code as if the capture output had just found one, so the test needs no
// picture to decode.
void feedCode(TempViewController* scan, const QString& text) {
  scan->qrView()->captureOutput_didOutputMetadataObjects_fromConnection(
      {platform::media::MetadataObject{"org.iso.QRCode", text, QRectF(0, 0, 10, 10)}});
}
}  // namespace

TEST(TempViewController, ActsOnTheFirstCodeOnly) {
  // Replaces the camera for the whole program, not just for this screen, which is why the test
  // puts the empty factory back at its end.
  platform::media::CaptureDevice::setFactory(
      [] { return std::make_unique<platform::media::ImageFeedDevice>(true, true); });
  for (const bool withDelegate : {true, false}) {
    SCOPED_TRACE(withDelegate);
    auto* opener = new Opener;
    Shown s(opener, withDelegate ? "375x667" : "320x568");
    auto* scan = new TempViewController;
    if (withDelegate) scan->setDelegate(static_cast<TempViewControllerDelegate*>(opener));
    s.nav->pushViewController(scan, false);
    drv::advance(400);
    drv::screenshot(withDelegate ? "warranty_scan_375x667" : "warranty_scan_320x568");
    EXPECT_EQ(scan->navigationItem()->titleView()->property("text").toString(), "扫描");
    feedCode(scan, "CODE-1");
    // The same code arrives again before any time has passed, so the screen is still there to
    // receive it. It must be ignored: one entry for the delegate and one pop.
    feedCode(scan, "CODE-1");
    drv::advance(400);
    // The scanner leaves the stack whether or not a delegate is set; the delegate affects just
    // whether the code is recorded.
    EXPECT_EQ(s.nav->viewControllers(), QList<ViewController*>{opener});
    EXPECT_EQ(opener->codes, withDelegate ? QStringList{"CODE-1"} : QStringList{});
  }
  platform::media::CaptureDevice::setFactory({});
}

// Without a camera the scanner says so in the app's language and its OK goes back;
// nothing is left to scan.
TEST(TempViewController, WithoutACameraSaysSoAndGoesBack) {
  platform::media::CaptureDevice::setFactory([] { return nullptr; });
  for (const QString profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile.toStdString());
    // The alert's text is compared literally below, so the language is fixed first and doesn't
    // depend on what earlier tests left behind.
    ACLanguageUtil::sharedInstance().setLanguage("zh-Hans");
    auto* opener = new Opener;
    Shown s(opener, profile);
    auto* scan = new TempViewController;
    s.nav->pushViewController(scan, false);
    drv::advance(400);
    const QList<AlertView*> alerts = AlertViewTestApi::visibleAlerts();
    // Has to stop the test on failure, because the lines below read the first alert without
    // checking again.
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0]->message(), "该设备没有摄像头");
    drv::screenshot("warranty_scan_no_camera_" + profile);
    ASSERT_TRUE(drv::tap(alerts[0]->buttonAtIndex(0)));
    // Leaves time for the alert to close and for the screen to go back after it.
    drv::advance(1000);
    EXPECT_EQ(s.nav->viewControllers(), QList<ViewController*>{opener});
  }
  platform::media::CaptureDevice::setFactory({});
}

namespace {
struct Counted : VSView, vs::WySetInit {
  using VSView::VSView;
  int setUps = 0;
  void wy_setInit() override { ++setUps; }
};
}  // namespace

TEST(VSWidgets, SetUpHookPicturesAndTint) {
  // Three ways to create the same widget: without a frame, with a frame and through a registered
  // builder. Each has to run the set-up hook exactly once.
  std::unique_ptr<Counted> plain(vs::make<Counted>());
  std::unique_ptr<Counted> framed(vs::make<Counted>(QRect(0, 0, 10, 10)));
  UIView::registerViewXib("Counted", [] { return new Counted; });
  std::unique_ptr<QWidget> nib(vs::loadNib("Counted"));
  UIView::registerViewXib("Counted", {});
  EXPECT_EQ(plain->setUps, 1);
  EXPECT_EQ(framed->setUps, 1);
  EXPECT_EQ(static_cast<Counted*>(nib.get())->setUps, 1);

  VSImageView iv;
  // The exact word "local" selects a bundled picture and leaves the address empty. The table below
  // shows that the match is strict: "Local" with a capital letter does not count.
  iv.setImageUrlString("local");
  EXPECT_EQ(iv.image().name(), "local_ad.jpg");
  EXPECT_TRUE(iv.imageURL().isEmpty());
  // Any other text is an address to load: a web address only.
  const struct {
    QString text;
    QUrl loaded;
  } addresses[] = {{"Local", QUrl()},
                   {"local_ad.jpg", QUrl()},
                   {"http://127.0.0.1:9/local", QUrl("http://127.0.0.1:9/local")}};
  for (const auto& a : addresses) {
    // The same image view is used throughout, so each text must also clear away what the previous
    // one left, both picture and address.
    iv.setImageUrlString(a.text);
    EXPECT_EQ(iv.imageURL(), a.loaded) << a.text.toStdString();
    EXPECT_NE(iv.image().name(), "local_ad.jpg") << a.text.toStdString();
  }

  // Four pixels in a row: white, blue and two transparent ones. The transparent ones must stay so,
  // since a tint or a darkening that filled them would turn a cut-out picture into a solid block.
  QImage img(4, 1, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  img.setPixelColor(0, 0, QColor(255, 255, 255));
  img.setPixelColor(1, 0, QColor(0, 0, 255));
  const QImage half = UIImage::vs_tintedImageWithColor_level(img, QColor(255, 0, 0), 0.5);
  EXPECT_EQ(half.pixelColor(3, 0).alpha(), 0);
  // Half red over white: green falls from 255 to 127.5, while red stays at 255. The tolerance of 1
  // allows for rounding.
  EXPECT_NEAR(half.pixelColor(0, 0).green(), 128, 1);
  EXPECT_NEAR(half.pixelColor(0, 0).red(), 255, 1);
  const QImage dark = UIImage::vs_darkenWithLevel(img, 1.0);
  EXPECT_EQ(dark.pixelColor(1, 0), QColor(0, 0, 0));
  EXPECT_EQ(dark.pixelColor(2, 0).alpha(), 0);

  VSBaseTableViewCell* cell = vs::make<VSBaseTableViewCell>();
  // Hiding a line that was never shown must not create one. The line is looked up by its object
  // name, so that name has to stay as it is.
  cell->wm_showBottonLine(false);
  EXPECT_FALSE(cell->findChild<QWidget*>("vsBottomLine"));
  cell->wm_showBottonLine(true);
  EXPECT_TRUE(cell->findChild<QWidget*>("vsBottomLine"));
  delete cell;
}

TEST(VSTextUtilities, QueriesAddressesAndDates) {
  // Both & and ; separate the pairs, and the empty piece between && is dropped. A name without =
  // gets an empty value, a piece with two = signs is left out, and percent codes are decoded as
  // UTF-8.
  const auto q = NSString::dictionaryFromQuery("a=1;b=2&&c;d=1=2;e=%E4%BD%A0");
  ASSERT_TRUE(q);
  EXPECT_EQ(*q, (QVariantMap{{"a", "1"}, {"b", "2"}, {"c", ""}, {"e", "你"}}));
  EXPECT_FALSE(NSString::dictionaryFromQuery(""));

  struct Case {
    QString address;
    QVariantMap table;
    QString expected;
  };
  // The joining sign depends on the address: & after an existing query, nothing after a trailing
  // ?, otherwise ?. In the last row the space and the & are escaped, and the list value adds no
  // text of its own although its separator stays.
  const Case cases[] = {
      {"p?q=1", {{"k", 2}}, "p?q=1&k=2"},
      {"p", {{"k", 2}}, "p?k=2"},
      {"p?", {{"k", 2}}, "p?k=2"},
      {"p", {{"a", "x y&z"}, {"b", QVariantList{1}}}, "p?a=x%20y%26z&"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NSString::addUrlString_parmFromDict(c.address, c.table), c.expected);
  // Checks for a null string, not merely an empty one, so a missing address stays recognisable as
  // missing.
  EXPECT_TRUE(NSString::addUrlString_parmFromDict(QString(), {}).isNull());

  // Expects all 14 digits, from year to second. A date alone, with 8 digits, gives an empty
  // string, not a partly filled one.
  EXPECT_EQ(NSString::transformDateFormat("20150102123045"), "2015/01/02 12:30:45");
  EXPECT_EQ(NSString::transformDateFormat("20150102"), QString());
  EXPECT_EQ(NSString::getDateString().size(), 20);
  EXPECT_FALSE(WYMsgUtil::jsonSerialization("{"));
  QVariantMap m;
  NSMutableDictionary::vsSetObject_forKey(m, QVariant(), "k");
  NSMutableDictionary::vsSetObject_forKey(m, 1, "k");
  EXPECT_EQ(m, (QVariantMap{{"k", 1}}));
}

namespace {
// A form with a captioned date field and a drop-down; it takes the drop-down's choices.
struct Form : VSBaseViewController, VSXiaLaListButtonDelegate {
  // Both widgets are null until viewDidLoad has run. They are then children of the screen's view,
  // which deletes them, so the form must not.
  ZYHTextField* field = nullptr;
  VSXiaLaListButton* list = nullptr;
  QStringList chosen;
  void gainTheValueOfList_withNSString(VSXiaLaListButton*, const QString& text) override {
    chosen << text;
  }

 protected:
  void viewDidLoad() override {
    // The base runs first; the title and the widgets are added to a view it has already set up.
    VSBaseViewController::viewDidLoad();
    vs_setTitleText("保修卡");
    field = new ZYHTextField(QRect(20, 90, view()->width() - 40, 40), view());
    field->leftLabel()->setText("日期");
    field->setPlaceholderText("请输入日期");
    field->setLeftLabelFontSize(15);
    list = new VSXiaLaListButton(QRect(20, 150, view()->width() - 40, 40), view());
    list->buttonShowSettingtext_withFont("品牌", 15);
    list->setDelegate(static_cast<VSXiaLaListButtonDelegate*>(this));
  }
};

// Works just while the list is open, since ListTableView() is null once it has closed.
QWidget* listCell(VSXiaLaListButton* b, int row) {
  return b->ListTableView()->cellForRowAtIndexPath({0, row});
}
}  // namespace

TEST(VSWidgets, CaptionedFieldAndDropDownList) {
  for (const QString profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile.toStdString());
    auto* form = new Form;
    Shown s(form, profile);
    ZYHTextField* f = form->field;
    // The width of the caption at size 15, the same size the form gives the label. The underline
    // has to begin where this text ends, so the two sizes must be changed together.
    const qreal tw = NSString::caculateTextHeight_fontSize("日期", 15).width();
    EXPECT_EQ(f->leftView(), f->leftLabel());
    EXPECT_EQ(f->leftLabel()->x(), 0);
    EXPECT_EQ(f->lineView()->geometry(), QRectF(tw, 39, f->width() - tw, 1).toRect());
    EXPECT_EQ(f->font().pointSizeF(), systemFont(15).pointSizeF());
    // The underline is drawn, below the text after the caption.
    EXPECT_EQ(f->grab().toImage().pixelColor(qRound(tw) + 10, 39), QColor(170, 170, 170));

    VSXiaLaListButton* b = form->list;
    EXPECT_EQ(b->rightLabel()->text(), "请 选 择");
    const struct {
      int choices;
      // The list grows by 35 for each choice up to a limit of 150: 3 choices give 105, 10 would
      // give 350 and are cut to 150, and none gives 0.
      int height;
    } heights[] = {{3, 105}, {10, 150}, {0, 0}};
    for (const auto& c : heights) {
      b->listArray.clear();
      for (int i = 0; i < c.choices; ++i) b->listArray << QString("牌子%1").arg(i);
      ASSERT_TRUE(drv::tap(b));
      drv::advance(400);
      EXPECT_TRUE(b->isPopped());
      EXPECT_EQ(b->ListTableView()->height(), c.height) << c.choices;
      if (c.choices == 3) drv::screenshot("warranty_dropdown_" + profile);
      // Outside the list: closed and off the window; the next tap builds a new list.
      ASSERT_TRUE(drv::tap(b->backControl(), QPoint(5, 5)));
      drv::advance(400);
      EXPECT_FALSE(b->ListTableView());
      EXPECT_FALSE(b->backControl()->parent());
    }

    b->listArray = QStringList{"甲", "乙", "丙"};
    ASSERT_TRUE(drv::tap(b));
    drv::advance(400);
    ASSERT_TRUE(drv::tap(listCell(b, 1)));
    drv::advance(400);
    // The label shows the choice with two spaces in front, while the delegate receives the bare
    // text.
    EXPECT_EQ(b->rightLabel()->text(), "  乙");
    EXPECT_EQ(form->chosen, QStringList{"乙"});
    EXPECT_FALSE(b->isPopped());
    EXPECT_FALSE(b->backControl()->parent());
    ASSERT_TRUE(drv::tap(b));  // opens again
    drv::advance(400);
    EXPECT_TRUE(b->isPopped());
    EXPECT_EQ(b->ListTableView()->height(), 105);
    ASSERT_TRUE(drv::tap(b));  // and closes
    drv::advance(400);
    EXPECT_FALSE(b->ListTableView());
    drv::screenshot("warranty_text_field_" + profile);
  }

  // An empty caption is 5 wide and the underline runs across the whole field.
  ZYHTextField bare(QRect(0, 0, 200, 40));
  // The field is never shown, so its layout is run by hand before the geometry is read.
  bare.layoutSubviews();
  EXPECT_EQ(bare.leftLabel()->width(), 5);
  EXPECT_EQ(bare.lineView()->geometry(), QRect(0, 39, 200, 1));
}

TEST(VSWidgets, PageDotsAndRightButtonWhileLoading) {
  VSPageControl dots(QRect(0, 0, 200, 20));
  dots.setNumberOfPages(3);
  dots.setCurrentPage(1);
  ASSERT_EQ(dots.dots().size(), 3);
  for (VSImageView* d : dots.dots()) EXPECT_EQ(d->size(), QSize(5, 5));
  // Pages count from 0, so current page 1 marks the second dot; the first keeps the ordinary
  // picture.
  EXPECT_EQ(dots.dots()[1]->image().name(), "appleDot");
  EXPECT_EQ(dots.dots()[0]->image().name(), "pageDot");

  auto* screen = new VSRightBtnEnableViewController;
  Shown s(screen);
  auto* right = new Button;
  screen->navigationItem()->setRightBarButtonItem(new BarButtonItem(right));
  screen->vs_showLoadingWithMessage("提交中");  // only the plain form turns it off
  EXPECT_TRUE(right->isEnabled());
  screen->vs_showLoading();
  EXPECT_FALSE(right->isEnabled());
  // Called without a block this time: hiding must turn the button on again even when nobody waits
  // for the end.
  screen->vs_hideLoadingWithCompleteBlock();
  EXPECT_TRUE(right->isEnabled());
}

// The index overlay, the error view and a tip at the other phone size.
TEST(VSBaseTableViewController, OverlaysAtTheOtherSize) {
  auto* t = new Table;
  t->single = VS_CLASS(RowCell);
  t->dataSource = {QVariantList{"a", "b"}, QVariantList{"c"}, QVariantList{"d"}};
  Shown s(t, "375x667");
  t->isNeedSearchIndex = true;
  t->vs_reloadData();
  drv::processEvents();
  EXPECT_EQ(t->sectionForSectionIndexTitle(*t->tableView(), "C", 2), 2);
  drv::screenshot("warranty_table_index_375x667");
  t->vs_showNetErrorView(true);
  drv::screenshot("warranty_table_error_375x667");

  auto* screen = new VSBaseViewController;
  Shown small(screen, "320x568");
  QPointer<ProgressHud> tip = UIView::showTipsView(screen->view(), "编辑成功");
  // The first window is still open at this point, so the picture has to name the window it is
  // meant to show.
  drv::screenshot("warranty_tip_320x568", small.window.get());
  drv::advance(2400);
  EXPECT_FALSE(tip);
}
