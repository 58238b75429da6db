#pragma once
// The mall: the maker's goods in six categories (hot, TV sets, refrigerators, washing
// machines, air conditioners, other goods), one swipeable page (HMGoodsTable) per
// category under a strip of category titles. Opened by name only ("HMMallVC", with the
// settable property "titleName") by the ad action that opens screens by class name.

#include <QPointer>
#include <QStringList>

#include "HMMoreChildBase.h"
#include "platform/ui/PagedSegmentView.h"

class HMMallVC : public HMMoreSecondBase, public platform::ui::PagedSegmentViewDataSource {
  Q_OBJECT
 public:
  // Title keys in tab order.
  static const QStringList& titleKeys();

  explicit HMMallVC(QObject* parent = nullptr);

  // The navigation title; none shows the text of "SEV_MALL".
  QString titleName() const { return titleName_; }
  void setTitleName(const QString& title);
  // The six localised category titles, in tab order (set when the view loads).
  QStringList titles() const { return titles_; }
  platform::ui::PagedSegmentView* segmentView() const { return segment_; }

  // Edge-swipe back stays on only for a system version ordered before "9.0" as text.
  static bool swipeBackForSystemVersion(const QString& version);

  int numberOfPagesInSegmentView(platform::ui::PagedSegmentView& view) override;
  platform::ui::ViewController* segmentView_pageAtIndex(
      platform::ui::PagedSegmentView& view, int index,
      platform::ui::ViewController* reusable) override;

 protected:
  void viewDidLoad() override;

 private:
  void applyTitle();
  QString titleName_;
  QStringList titles_;
  QPointer<platform::ui::PagedSegmentView> segment_;
};
