// Escape closes the sheet, picker, preview or viewer in front, and only that: the page
// under it stays in front of its stack. The keys are in a field of the page that keeps
// every key it is given, as the browser engine's view does (the article page's share
// sheet stayed while the page kept Escape), or in the page a presented sheet covers.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTest>
#include <functional>

#include "AddressServicesFake.h"
#include "AppTestSupport.h"
#include "HMMainVC.h"
#include "HMPlugInShare.h"
#include "HMRegionPicker.h"
#include "HMRoqSearchVC.h"
#include "HMThirdLoginView.h"
#include "MEPopView.h"
#include "PickerChoiceView.h"
#include "SDWeiXinPhotoContainerView.h"
#include "VSCreateZevCardViewController.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Settings.h"
#include "platform/docs/DocumentInteraction.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/Popover.h"
#include "platform/ui/ScreenProbe.h"
#include "platform/ui/SlideMenu.h"
#include "platform/ui/Window.h"
#include "platform/ui/chat/ChatScreens.h"
#include "ui/TestDriver.h"

using apptest::Launch;
using namespace platform::ui;
namespace drv = platform::ui::testing;

namespace {

// Keeps every key, as a web page does.
class KeyKeeper : public QWidget {
 public:
  // The strong focus policy lets the field take the keyboard focus by click or Tab as well as by
  // setFocus(). The geometry is set by hand because no layout places the field.
  explicit KeyKeeper(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("keyKeeper"));
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(0, 100, 200, 100);
  }
  // Counts the key presses that got as far as this field. It starts at 0 with each new page, so
  // after one Escape a count of 1 would mean the page got the key instead of the sheet.
  int kept = 0;

 protected:
  // Accepting the event stops Qt from passing it on to the parent widgets. A sheet that waited for
  // Escape to bubble up from the focused field would therefore never hear of it.
  void keyPressEvent(QKeyEvent* e) override {
    ++kept;
    e->accept();
  }
};

// The page under the sheets: pushed on the service tab's stack, the keys in its field.
class PageUnder : public ViewController,
                  public platform::docs::DocumentInteractionDelegate {
 public:
  PageUnder() { setObjectName(QStringLiteral("pageUnder")); }
  // Names this page as the controller a document preview is presented from, so the preview covers
  // the page under test.
  ViewController* documentInteractionControllerViewControllerForPreview(
      platform::docs::DocumentInteractionController&) override {
    return this;
  }
  // Null until viewDidLoad has run. The page's view is its parent and so deletes it.
  KeyKeeper* keys = nullptr;

 protected:
  void viewDidLoad() override {
    ViewController::viewDidLoad();
    keys = new KeyKeeper(view());
  }
};

// Whether any widget named `name` shows.
bool shows(const QString& name) {
  // Several widgets may share a name and some may be hidden, so the search goes on until a visible
  // one turns up. Only descendants of the shared window are looked at, at any depth.
  for (QWidget* w : Window::shared().findChildren<QWidget*>(name)) {
    if (w->isVisible()) return true;
  }
  return false;
}

// Whether a page is presented over the window's root (the page under it included).
bool presents(ViewController&) {
  // The page argument is not used: the presentation is looked up on the window's root, so the
  // answer is the same whichever page asks.
  return Window::shared().rootViewController()->presentedViewController() != nullptr;
}

// Sends Escape where a real keyboard would, to the widget that has the focus at that moment, and
// to the window itself when nothing has it.
void pressEscape() {
  QWidget* to = QApplication::focusWidget();
  QTest::keyClick(to ? to : &Window::shared(), Qt::Key_Escape);
}

}  // namespace

TEST(EscapeSheets, EscapeClosesOnlyTheSheetInFrontWhereverTheKeysAre) {
  // Declared first because the address fake below is built on its web-services fake, and so
  // destroyed after it.
  Launch app;
  hc::fakes::AddressServicesFake regions(app.fake);
  HMMainVC* main = app.startSignedIn();
  ASSERT_TRUE(main);
  // An album for the photo picker (empty: the page says where pictures come from).
  const QString album = QDir(platform::core::paths::home()).filePath("album");
  ASSERT_TRUE(QDir().mkpath(album));
  platform::core::Settings::shared().override("imagePicker.albumFolder", album);
  const QString text = QDir(platform::core::paths::home()).filePath("manual.txt");
  {
    // The block closes the file at its end, so the text is written out before a case opens the
    // document.
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("a manual");
  }
  // Each case shows its sheet over the page and answers whether it still shows.
  struct Case {
    const char* name;
    // Works in two steps: the outer call puts the sheet up, and the function it returns is asked
    // twice, before Escape and after it.
    std::function<std::function<bool()>(PageUnder& page)> show;
  };
  // These outlive the lambdas that fill them. A picker or share sheet held only inside its lambda
  // would be destroyed before Escape is pressed. The document pointer owns nothing and turns null
  // if its controller is deleted.
  std::unique_ptr<HMRegionPicker> region;
  std::unique_ptr<HMPlugInShare> share;
  QPointer<platform::docs::DocumentInteractionController> document;
  const Case cases[] = {
      {"the login's other ways (⋯)",
       [](PageUnder& page) {
         auto* ways = new HMThirdLoginView(QRect(0, 0, 375, 150), QStringLiteral("…"), page.view());
         ways->show();
         // The QPointer turns null if closing deletes the view, so the second question answers
         // false instead of reading freed memory.
         return [ways = QPointer<HMThirdLoginView>(ways)] {
           return ways && ways->pickViewController() &&
                  ways->pickViewController()->view()->isVisible();
         };
       }},
      {"the region picker",
       [&](PageUnder& page) {
         region = std::make_unique<HMRegionPicker>(page.view(), [](const auto&...) {});
         region->showAddressPickerView();
         // The region list is waited for here, so that Escape meets a loaded picker and not one
         // still fetching.
         EXPECT_TRUE(hc::test::waitUntil([&] { return !region->isLoading(); }));
         return [] { return shows(QStringLiteral("regionPicker")); };
       }},
      {"the repair booking's photo picker",
       [](PageUnder& page) {
         ImagePicker::shared().present(&page, ImagePicker::SourceType::PhotoLibrary,
                                       QStringLiteral("选择照片"), [](const auto&) {});
         // Holding the page by reference is fine because it is popped only after the last question
         // is asked.
         return [&page] { return presents(page); };
       }},
      {"a file's open-in menu",
       [&](PageUnder& page) {
         document = platform::docs::DocumentInteractionController::interactionControllerWithURL(
             QUrl::fromLocalFile(text), &page);
         document->setDelegate(&page);
         document->presentOpenInMenuFromRect_inView_animated(QRect(), page.view(), true);
         return [] { return shows(QStringLiteral("actionSheet")); };
       }},
      {"the manual's preview",
       [&](PageUnder& page) {
         document = platform::docs::DocumentInteractionController::interactionControllerWithURL(
             QUrl::fromLocalFile(text), &page);
         document->setDelegate(&page);
         document->presentPreviewAnimated(true);
         return [&page] { return presents(page); };
       }},
      {"the TV search sheet",
       [](PageUnder& page) {
         page.presentViewController(new NavigationController(new HMRoqSearchVC), true);
         return [&page] { return presents(page); };
       }},
      {"the share sheet",
       [&](PageUnder& page) {
         share = std::make_unique<HMPlugInShare>(&page);
         share->showSharedMenu();
         return [] { return shows(QStringLiteral("shareView")); };
       }},
      {"a store message's pictures",
       [](PageUnder& page) {
         auto* grid = new SDWeiXinPhotoContainerView(QRect(0, 250, 300, 100), page.view());
         grid->loadsPictures = false;
         grid->setPicPathStringsArray({QStringLiteral("http://127.0.0.1:9/a.png")});
         grid->show();
         // Gives the new grid time to settle before the tap. The tap at (20, 20) is what opens the
         // browser; nothing here opens it directly.
         drv::advance(50);
         drv::tap(grid, QPoint(20, 20));
         return [] { return !PhotoBrowser::visibleBrowsers().isEmpty(); };
       }},
      {"a chat picture",
       [](PageUnder&) {
         QImage image(40, 30, QImage::Format_RGB32);
         image.fill(Qt::red);
         ChatImageBrowser::showImages({image});
         return [] { return !PhotoBrowser::visibleBrowsers().isEmpty(); };
       }},
      {"a key pad's popover",
       [](PageUnder& page) {
         auto* pop = new PopoverController(new ViewController, &page);
         pop->setPopoverContentSize(QSize(200, 120));
         pop->presentPopoverFromRect(QRect(100, 100, 40, 40), page.view(), ArrowAny, true);
         return [pop = QPointer<PopoverController>(pop)] { return pop && pop->isPopoverVisible(); };
       }},
      {"the emitter's pop-up",
       [main](PageUnder&) {
         main->showTolvekView();
         return [main] { return main->promptView()->isVisible(); };
       }},
      {"the warranty card's date sheet",
       [](PageUnder& page) {
         MEPopView* pop = VSCreateZevCardViewController::buyDateSheet(page.view(), nullptr);
         // Of the two blocks, only the second hides the pop-up. The first is empty and by itself
         // would leave the sheet showing.
         pop->setSaveblock_cancelBlock([](MEPopView*) {}, [](MEPopView* p) { p->hide(true); });
         pop->show(true);
         return [pop = QPointer<MEPopView>(pop)] { return pop && pop->isVisible(); };
       }},
      {"a message's copy menu",
       [](PageUnder& page) {
         EditMenu::shared().setMenuItems({{QStringLiteral("转发"), [] {}}});
         EditMenu::shared().setTargetRect(QRect(20, 200, 100, 40), page.view());
         EditMenu::shared().setMenuVisible(true);
         return [] { return shows(QStringLiteral("editMenu")); };
       }},
      {"the left menu",
       [](PageUnder&) {
         qobject_cast<SlideMenuController*>(Window::shared().rootViewController())
             ->openLeftMenu(false);
         return [] {
           return qobject_cast<SlideMenuController*>(Window::shared().rootViewController())
               ->isOpen();
         };
       }},
      {"the warranty card's choice sheet",
       [](PageUnder& page) {
         QWidget* root = page.view()->window();
         auto* sheet = new PickerChoiceView(root->rect());
         sheet->setParent(root);
         sheet->setCustomArr({QStringLiteral("甲"), QStringLiteral("乙")});
         // Needed after setParent, which hides a widget in Qt. The sheet's parent is the whole
         // window, not the page's view.
         sheet->show();
         return [sheet = QPointer<PickerChoiceView>(sheet)] { return sheet && sheet->isVisible(); };
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavigationController* nav = main->serviceNavController();
    main->setSelectedIndex(1);
    main->tabBarController_didSelectViewController(nav);
    auto* page = new PageUnder;
    nav->pushViewController(page, false);
    drv::advance(100);
    // Must follow the push and the wait, because the field exists only once the page's view has
    // loaded.
    page->keys->setFocus();
    const std::function<bool()> showing = c.show(*page);
    drv::advance(600);
    // Without this check a sheet that never opened would pass as one that Escape closed.
    EXPECT_TRUE(showing()) << "the sheet did not show";
    pressEscape();
    drv::advance(800);
    EXPECT_FALSE(showing());
    // Fails if the same Escape also took the page off its stack. The next check fails if something
    // else is still in front of it.
    EXPECT_EQ(nav->topViewController(), page);
    EXPECT_EQ(frontViewController(Window::shared().rootViewController()), page);
    EXPECT_EQ(page->keys->kept, 0);
    // Removes this case's page, so the next case starts from the bare service stack with a new
    // page and a new key count.
    nav->popToRootViewControllerAnimated(false);
    drv::advance(100);
  }
}
