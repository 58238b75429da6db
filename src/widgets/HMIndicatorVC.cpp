/*
 * Lays out three picture pages side by side in a paging scroll view, with page dots and a start
 * button over the bottom edge. When a swipe comes to rest, scrollViewDidEndDecelerating works out
 * the page and shows either the dots or, on the last page, the button. Tapping the button hands
 * control to the delegate; the guide does not close itself.
 */
#include "HMIndicatorVC.h"

#include <cmath>

#include "ACLanguageUtil.h"
#include "platform/core/DeviceInfo.h"
#include "platform/ui/View.h"

using namespace platform::ui;

HMIndicatorVC::HMIndicatorVC(QObject* parent) : ViewController(parent) {}

void HMIndicatorVC::viewDidLoad() {
  ViewController::viewDidLoad();
  initViews();
}

void HMIndicatorVC::initViews() {
  const auto profile = platform::core::DeviceInfo::shared().profile();
  const int W = profile.width, H = profile.height;
  QWidget* root = view();
  root->resize(W, H);

  scrollview_ = new ScrollView(root);
  scrollview_->setObjectName(QStringLiteral("indicatorScrollView"));
  scrollview_->setGeometry(0, 0, W, H);
  // Three screen widths of content but exactly one screen height, so the pages move sideways only.
  scrollview_->setContentSize(QSizeF(3.0 * W, H));
  setBackgroundColor(scrollview_, rgb(231, 232, 221));
  scrollview_->pagingEnabled = true;
  scrollview_->showsHorizontalScrollIndicator = false;
  scrollview_->showsVerticalScrollIndicator = false;
  scrollview_->bounces = false;
  scrollview_->setContentOffset(QPointF(0, 0));
  scrollview_->setDelegate(this);

  // Screens less than 568 high use the "_4" pictures: a height of 480 loads "appstore_one_4.png",
  // while 568 loads "appstore_one.png".
  const QString suffix = H < 568 ? QStringLiteral("_4.png") : QStringLiteral(".png");
  const QStringList names{"appstore_one", "appstore_two", "appstore_three"};
  for (int i = 0; i < 3; ++i) {
    auto* page = new ImageView(Image::named(names[i] + suffix), scrollview_->contentView());
    page->setObjectName(QStringLiteral("indicatorPage%1").arg(i + 1));
    page->setGeometry(i * W, 0, W, H);
    pages_ << page;
  }

  pageControl_ = new PageControl(root);
  pageControl_->setGeometry(0, H - 30, W, 30);
  pageControl_->setNumberOfPages(3);
  pageControl_->setCurrentPage(0);
  // The dots take the colour of the background pattern picture.
  const QImage pattern = Image::named(QStringLiteral("remote_back_ground")).pixmap().toImage();
  // If the picture can't be loaded, the dots keep their default colour.
  if (!pattern.isNull()) {
    pageControl_->pageIndicatorTintColor =
        pattern.pixelColor(pattern.width() / 2, pattern.height() / 2);
  }
  pageControl_->currentPageIndicatorTintColor = rgb(182, 18, 26);

  // The button covers the strip where the dots are (the bottom 45 points against their 30), so the
  // two are shown in turn, never together.
  startButton_ = new HMHyperlinkButton(QRect(W / 2 - 100, H - 45, 200, 45), root);
  startButton_->setObjectName(QStringLiteral("indicatorStartButton"));
  startButton_->setTitle(ACLanguageUtil::sharedInstance().localizedStringForKey(
      QStringLiteral("INDICATOR_ENTER_APP")));
  startButton_->setTitleColor(rgb(182, 18, 26));
  startButton_->setLineColor(rgb(182, 18, 26));
  startButton_->setTitleFont(font(QStringLiteral("Courier"), 20));
  startButton_->hide();
  connect(startButton_, &Control::touchUpInside, this, [this] { onButtonClicked(); });

  buyButton_ = new Button(root);
  buyButton_->hide();
}

void HMIndicatorVC::scrollViewDidEndDecelerating(ScrollView& s) {
  const int W = scrollview_->width();
  if (W <= 0) return;
  // Integer division rounds down to the page whose left edge was passed: with W = 320, an offset
  // of 639 gives page 1 and 640 gives page 2.
  const int page = int(std::trunc(s.contentOffset().x())) / W;
  // Puts the offset exactly on the page edge, without animation, in case the scroll stopped
  // between pages.
  s.setContentOffset(QPointF(double(page) * W, 0), false);
  pageControl_->setCurrentPage(page);
  // Pages count from 0, so 2 is the last; swiping back hides the button and brings the dots back.
  startButton_->setVisible(page == 2);
  pageControl_->setVisible(page != 2);
}

void HMIndicatorVC::onButtonClicked() {
  if (auto* d = delegate_.get()) d->showMainVCFromIndicator();
}
