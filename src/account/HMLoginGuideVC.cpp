/*
 * Builds the picture guide with its two buttons and keeps one guide and one page number going
 * across root stacks. LoginGuideHolder, a service of the app context, holds both: the two factory
 * methods read the guide, viewDidLoad reads the page, and the end of a swipe writes it. On each
 * appearance the guide hides the navigation bar first and then answers a pending request for the
 * login view. Pushing a page needs a navigation controller; without one the buttons do nothing.
 */
#include "HMLoginGuideVC.h"

#include "HMAppData.h"
#include "HMLoginVC.h"
#include "HMRegisterVC.h"
#include "platform/ui/Image.h"
#include "platform/core/AppContext.h"
#include "platform/core/DeviceInfo.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
const QColor kThemeRed(182, 18, 26);

// The guide of the process and the page it shows. A rebuilt root discards the old stack
// with the guide in it, so a new guide takes over the page the old one was on.
struct LoginGuideHolder {
  QPointer<HMLoginGuideVC> guide;
  int page = 0;
  ~LoginGuideHolder() {
    // A guide with a parent is left to that parent, so it is not deleted twice. The QPointer reads
    // null once the guide has gone by another way.
    if (guide && !guide->parent()) delete guide;
  }
};

LoginGuideHolder& holder() {
  return platform::core::AppContext::current().service<LoginGuideHolder>();
}

QSize screenSize() { return platform::core::DeviceInfo::shared().profile().size(); }
}  // namespace

HMLoginGuideVC* HMLoginGuideVC::sharedLoginGuideVC() {
  LoginGuideHolder& h = holder();
  if (!h.guide) h.guide = new HMLoginGuideVC;
  return h.guide;
}

HMLoginGuideVC* HMLoginGuideVC::loginGuideForNewRoot() {
  LoginGuideHolder& h = holder();
  // The holder drops its pointer to a guide that sits in a stack without deleting it; that guide
  // goes with its stack.
  if (!h.guide || h.guide->navigationController()) h.guide = new HMLoginGuideVC;
  return h.guide;
}

HMLoginGuideVC::HMLoginGuideVC(QObject* parent) : ViewController(parent) {}

QString HMLoginGuideVC::pictureName(unsigned index, int screenHeight) {
  return QStringLiteral("login_0%1%2")
      .arg(index + 1)
      .arg(screenHeight < 568 ? QStringLiteral("@2x.png") : QStringLiteral("@3x.png"));
}

void HMLoginGuideVC::viewDidLoad() {
  ViewController::viewDidLoad();
  QWidget* root = view();
  const QSize screen = screenSize();
  const int W = screen.width(), H = screen.height();

  scrollView_ = new ScrollView(root);
  scrollView_->setObjectName(QStringLiteral("guideCarousel"));
  scrollView_->setGeometry(0, 0, W, H);
  scrollView_->setContentSize(QSizeF(W * numOfPages_, H));
  setBackgroundColor(scrollView_, Qt::red);
  scrollView_->pagingEnabled = true;
  scrollView_->showsHorizontalScrollIndicator = false;
  scrollView_->showsVerticalScrollIndicator = false;
  scrollView_->bounces = false;
  // The loop below declares its own page, an image view; setCurrentPage further down takes this
  // number again.
  const int page = holder().page;
  // Placed before the delegate is set, so no callback from this move can reach the guide.
  scrollView_->setContentOffset(QPointF(page * W, 0));
  scrollView_->setDelegate(this);
  for (unsigned i = 0; i < numOfPages_; ++i) {
    auto* page = new ImageView(Image::named(pictureName(i, H)), scrollView_->contentView());
    page->setObjectName(QStringLiteral("guidePage%1").arg(i));
    // It covers the status-bar strip and reaches the bottom edge.
    page->setGeometry(int(i) * W, -20, W, H + 20);
  }

  pageControl_ = new PageControl(root);
  pageControl_->setObjectName(QStringLiteral("guidePageControl"));
  pageControl_->setNumberOfPages(int(numOfPages_));
  pageControl_->pageIndicatorTintColor = QColor(211, 211, 211);
  pageControl_->currentPageIndicatorTintColor = kThemeRed;
  pageControl_->setGeometry(0, H - 120 - 30, W, 30);
  pageControl_->setCurrentPage(page);
  pageControl_->setAttribute(Qt::WA_TransparentForMouseEvents);  // the dots do not scroll

  const int buttonW = W - 40 - 30;
  btnLogin_ = new Button(root);
  btnLogin_->setObjectName(QStringLiteral("guideLogin"));
  btnLogin_->setBackgroundImage(Image::named(QStringLiteral("login_btn_bg")), StateNormal);
  // QRect::bottom() is y + height - 1, hence the + 1. With H = 568 the dots start at 418 and
  // bottom() is 447, so the login button starts at 458.
  const int loginY = pageControl_->geometry().bottom() + 1 + 10;
  // Multiplied before the integer division to keep the picture's proportions: W = 320 gives 260 *
  // 78 / 526 = 38.
  btnLogin_->setGeometry(40, loginY, buttonW, (W - 60) * 78 / 526);
  connect(btnLogin_, &Control::touchUpInside, this, &HMLoginGuideVC::btnLoginDidClicked);
  btnRegister_ = new Button(root);
  btnRegister_->setObjectName(QStringLiteral("guideRegister"));
  btnRegister_->setBackgroundImage(Image::named(QStringLiteral("register_btn_bg")), StateNormal);
  btnRegister_->setGeometry(40, btnLogin_->geometry().bottom() + 1 + 10, buttonW,
                            (W - 60) * 34 / 528);
  connect(btnRegister_, &Control::touchUpInside, this, &HMLoginGuideVC::btnRegisterDidClicked);
}

void HMLoginGuideVC::initNavigationBarStyle() {
  NavigationController* nav = navigationController();
  if (!nav) return;
  nav->navigationBar()->setBarTintColor(kThemeRed);
  nav->navigationBar()->setTintColor(Qt::transparent);
  nav->navigationBar()->setTranslucent(true);
  nav->setNavigationBarHidden(true, false);
}

void HMLoginGuideVC::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  initNavigationBarStyle();
  HMAppData& app = HMAppData::sharedInstance();
  if (app.appShouldPresentLoginView()) {
    // Cleared before the push: the guide appears again when the login page is popped, and a
    // request still set would push another one.
    app.setAppShouldPresentLoginView(false);
    pushLoginVCWithAnimated(false);
  }
}

void HMLoginGuideVC::pushLoginVCWithAnimated(bool animated) {
  if (NavigationController* nav = navigationController()) {
    nav->pushViewController(new HMLoginVC, animated);
  }
}

void HMLoginGuideVC::btnLoginDidClicked() { pushLoginVCWithAnimated(true); }

void HMLoginGuideVC::btnRegisterDidClicked() {
  if (NavigationController* nav = navigationController()) {
    nav->pushViewController(new HMRegisterVC, true);
  }
}

void HMLoginGuideVC::scrollViewDidEndDecelerating(ScrollView& scrollView) {
  const int W = screenSize().width();
  // Rounds down to a whole page: with W = 320 an offset of 640 is page 2, and so is 700, which the
  // next line moves back to 640.
  const int page = int(scrollView.contentOffset().x()) / W;
  scrollView.scrollRectToVisible(QRectF(page * W, 0, W, screenSize().height()), false);
  if (pageControl_) pageControl_->setCurrentPage(page);
  holder().page = page;
}
