/*
 * Sets up the mall screen: a title, and below the bars a paged view with one goods page per
 * category. The position of a title in the list is also the page index and the tab number under
 * which the pager stores goods. Pages are made or reused on request and filled from that store;
 * loading fresh goods is left to the page once it appears.
 */
#include "HMMallVC.h"

#include "ACLanguageUtil.h"
#include "HMGoodsTable.h"
#include "HMMallHandler.h"
#include "platform/core/DeviceInfo.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
constexpr int kStatusBarHeight = 20;
constexpr int kNavigationBarHeight = 44;
}  // namespace

const QStringList& HMMallVC::titleKeys() {
  // The order is part of the contract with the pager: moving a key would put its title over
  // another tab's goods.
  static const QStringList keys{
      "MALL_HOT",   "MALL_TV", "MALL_REFRIGERATOR", "MALL_WASHING_MACHINE", "MALL_AIR_CONDITIONER",
      "MALL_ORTHER"};
  return keys;
}

HMMallVC::HMMallVC(QObject* parent) : HMMoreSecondBase(parent) {}

bool HMMallVC::swipeBackForSystemVersion(const QString& version) {
  return version.compare(QLatin1String("9.0")) < 0;
}

void HMMallVC::setTitleName(const QString& title) {
  titleName_ = title;
  // A title set before the view loads is only stored; viewDidLoad applies it.
  if (isViewLoaded()) applyTitle();
}

void HMMallVC::applyTitle() {
  // Only a null title falls back to the localised text; one that is empty but not null is shown as
  // it is.
  setNavTitle(!titleName_.isNull() ? titleName_
                                   : ACLanguageUtil::sharedInstance().localizedStringForKey(
                                         QStringLiteral("SEV_MALL")));
}

void HMMallVC::viewDidLoad() {
  setIsSwipeBack(swipeBackForSystemVersion(platform::core::DeviceInfo::shared().systemVersion()));
  HMMoreSecondBase::viewDidLoad();
  applyTitle();
  // Cleared first so that loading the view again would not double the titles, which also give the
  // page count. They must be complete before the segment view is built from them.
  titles_.clear();
  for (const QString& key : titleKeys()) {
    titles_ << ACLanguageUtil::sharedInstance().localizedStringForKey(key);
  }

  SegmentStyle style;
  style.titleFont = font(QStringLiteral("Helvetica"), 15);
  style.titleColor = rgb(102, 102, 102);
  style.selectedTitleColor = rgb(182, 18, 26);
  style.underlineColor = rgb(182, 18, 26);
  style.titlePadding = 10;
  auto* segment = new PagedSegmentView(this, titles_, style, view());
  segment->setObjectName(QStringLiteral("mallSegmentView"));
  segment->setDataSource(static_cast<PagedSegmentViewDataSource*>(this));
  const int top = kStatusBarHeight + kNavigationBarHeight;
  // The bars take 20 + 44 = 64, so a view 667 high leaves 603 for the segment view. The layout
  // hook below repeats this for later sizes.
  segment->setGeometry(0, top, view()->width(), view()->height() - top);
  segment_ = segment;
  if (auto* root = qobject_cast<View*>(view())) {
    QPointer<HMMallVC> self(this);
    root->onLayout = [self, top] {
      if (self && self->segment_) {
        self->segment_->setGeometry(0, top, self->view()->width(), self->view()->height() - top);
      }
    };
  }
}

int HMMallVC::numberOfPagesInSegmentView(PagedSegmentView&) { return int(titles_.size()); }

ViewController* HMMallVC::segmentView_pageAtIndex(PagedSegmentView&, int index,
                                                  ViewController* reusable) {
  // The cast gives null both when there is no page to reuse and when it is of another class; a new
  // page is made in either case.
  auto* page = qobject_cast<HMGoodsTable*>(reusable);
  if (!page) page = new HMGoodsTable;
  // While the page slides in it shows what is stored for its tab; it takes over the
  // pager when it comes to rest.
  page->view();
  // Must follow the view() call: loading the view runs the page's initData, which would empty
  // goods set before it. A reused page also loses its former tab's goods here, as a tab with
  // nothing stored gets an empty list.
  page->setArrayData(HMMallHandler::sharedInstance()
                         .goodsList()
                         .getArrayDataWithTypeIndex(quint64(index))
                         .value_or(QJsonArray()));
  if (page->goodsTable()) page->goodsTable()->reloadData();
  return page;
}
