/*
 * Shows one launch ad and leaves it exactly once, for the main screen or for a page the ad leads
 * to. The timer, the skip button and ads without a usable action go through finishLaunch, which
 * calls the delegate; a tap that opens a page goes through replaceRootWithPage instead. Both set
 * finished_, which blocks every later exit. Either way this screen may be deleted during the call,
 * so members must not be touched afterwards.
 */
#include "HMLaunchVC.h"

#include <QUrl>

#include "HMEdgeFollower.h"
#include "HMIRSharedFunction.h"
#include "HMNotifyDetail.h"
#include "platform/kits/Analytics.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

using namespace platform::ui;

HMLaunchVC::HMLaunchVC(const HMLaunchModel& model, QObject* parent)
    : ViewController(parent), launchModel_(model) {}

HMLaunchVC::~HMLaunchVC() { myTimer_.stop(); }

void HMLaunchVC::viewDidLoad() {
  ViewController::viewDidLoad();
  QWidget* root = view();
  setBackgroundColor(root, Qt::white);
  const QSize screen = root->size();

  backgroundButtonn_ = new Button(root);
  backgroundButtonn_->setObjectName(QStringLiteral("launchPicture"));
  backgroundButtonn_->setGeometry(root->rect());
  // Uses the image already in the model: decodePictureWithin must have succeeded before this
  // screen is made, since nothing is decoded here.
  const Image picture = Image::fromPixmap(QPixmap::fromImage(launchModel_.image));
  backgroundButtonn_->setBackgroundImage(picture, StateNormal);
  // The same picture for both states, with the automatic adjustment off, keeps the ad from
  // changing its look while pressed.
  backgroundButtonn_->setBackgroundImage(picture, StateHighlighted);
  backgroundButtonn_->adjustsImageWhenHighlighted = false;
  const bool clickable = launchModel_.clickable.value_or(0) != 0;
  // Keeps mouse events away from an ad that cannot be tapped. backgroundButtonClicked is public
  // and tests the flag again for direct calls.
  backgroundButtonn_->setAttribute(Qt::WA_TransparentForMouseEvents, !clickable);
  connect(backgroundButtonn_, &Control::touchUpInside, this, &HMLaunchVC::backgroundButtonClicked);
  new HMEdgeFollower(root, backgroundButtonn_);

  skipButton_ = new Button(root);
  skipButton_->setObjectName(QStringLiteral("launchSkip"));
  // The right half of the bottom edge: on a 375 x 667 screen the button starts at 187, 620 and its
  // 50 points reach 3 below the edge. The title inset is then 62.5.
  skipButton_->setGeometry(screen.width() / 2, screen.height() - 47, screen.width() / 2, 50);
  skipButton_->setTitle(QStringLiteral("进入Enter"));
  skipButton_->setTitleFont(systemFont(17));
  skipButton_->setTitleColor(QColor::fromRgbF(58 / 255.0, 58 / 255.0, 58 / 255.0), StateNormal);
  skipButton_->setTitleColor(QColor::fromRgbF(0, 0, 0, 0.6), StateHighlighted);
  skipButton_->setTitleEdgeInsets(EdgeInsets{0, screen.width() / 6.0, 0, 0});
  connect(skipButton_, &Control::touchUpInside, this, &HMLaunchVC::skipButtonClicked);

  QPointer<HMLaunchVC> self(this);
  myTimer_.startOnce(kAutoEnterMs, [self] {
    if (!self) return;
    // This may delete the screen; the event line after it uses no member.
    self->finishLaunch();
    platform::kits::Analytics::shared().event(QStringLiteral("id_launch_auto_enter"));
  });
}

void HMLaunchVC::skipButtonClicked() { finishLaunch(); }

void HMLaunchVC::finishLaunch() {
  myTimer_.stop();
  // A second way out, such as a tap right after the skip button, stops here, so the delegate
  // builds the main screen once.
  if (finished_) return;
  finished_ = true;
  // The delegate replaces the root, which deletes this screen: nothing after this.
  delegate_.with([](HMLaunchVCDelegate& d) { d.showMainVCFromLaunch(); });
}

void HMLaunchVC::backgroundButtonClicked() {
  if (finished_ || launchModel_.clickable.value_or(0) == 0) return;
  // Without this the timer could end the launch while the tap is being handled.
  myTimer_.stop();
  platform::kits::Analytics::shared().event(QStringLiteral("id_launch_click_enter"));
  const QString url = launchModel_.actionArgs.value(QStringLiteral("url")).toString();
  // A missing action reads as 0 and goes straight to the main screen. For action 4, "open"
  // decides: "in" shows the notice page, "out" opens the browser and then the main screen,
  // anything else just the main screen. An "out" address with the scheme ftp opens nothing, but
  // the launch still ends.
  switch (launchModel_.action.value_or(0)) {
    case 4: {
      const QString open = launchModel_.actionArgs.value(QStringLiteral("open")).toString();
      if (open == QStringLiteral("in")) {
        showNotifyDetail(url);
      } else if (open == QStringLiteral("out")) {
        const QString scheme = QUrl(url).scheme().toLower();
        if (scheme == QStringLiteral("http") || scheme == QStringLiteral("https")) {
          HMIRSharedFunction::openUrl(url);
        }
        finishLaunch();
      } else {
        finishLaunch();
      }
      break;
    }
    case 1:
      // Tests the type because toString above gives an empty text for a missing or non-text value
      // as well.
      if (launchModel_.actionArgs.value(QStringLiteral("url")).isString()) {
        showNotifyDetail(url);
      } else {
        finishLaunch();
      }
      break;
    case 2:
      showBuyAccessory();
      break;
    default:
      finishLaunch();
  }
}

void HMLaunchVC::showNotifyDetail(const QString& url) {
  auto* page = new HMNotifyDetail;
  page->setArticle_url(url);
  // A cross-cast: the object behind this screen's delegate may implement the page's interface too.
  // If it does not, or is gone, the page gets no delegate here.
  if (auto* d = dynamic_cast<HMNotifyDetailDelegate*>(delegate_.get())) page->setDelegate(d);
  replaceRootWithPage(page);
}

void HMLaunchVC::showBuyAccessory() {
  ViewController* page = nullptr;
  if (HMLaunchVCDelegate* d = delegate_.get()) page = d->buyAccessoryPageForLaunch();
  // Reached when the delegate is gone or offers no shop; the tap then leads to the main screen, as
  // the stopped timer would no longer do it.
  if (!page) {
    finishLaunch();
    return;
  }
  replaceRootWithPage(page);
  // Asks the page for its controller and not this screen, which the call above may have deleted.
  if (NavigationController* nav = page->navigationController()) {
    nav->navigationBar()->setBarTintColor(QColor(182, 18, 26));
  }
}

void HMLaunchVC::replaceRootWithPage(ViewController* page) {
  // Set before the root changes, while this object surely exists.
  finished_ = true;
  Window::setStatusBarHidden(false);
  Window::setStatusBarStyle(StatusBarStyle::LightContent, false);
  auto* nav = new NavigationController(page);
  Window* window = Window::keyWindow();
  // The window deletes this screen as it takes the new root.
  (window ? window : &Window::shared())->setRootViewController(nav);
}
