/*
 * Makes the panel both data source and delegate of its own grid, while a separate delegate carries
 * its events to the owner. Its state is the device and an optional key list derived from that
 * device's model. The two are set independently, so after setDevice() a call to
 * updateDeviceStatus() is needed before the grid shows the new keys.
 */
#pragma once
// A panel with the key grid of a remote under a handle; it slides in over its owner and
// reports to it through its delegate. The owner decides when to show and hide it.

#include <QPointer>
#include <optional>
#include <vector>

#include "CLDevice.h"
#include "HMRemoteExtendBtn.h"
#include "platform/core/WeakDelegate.h"
#include "platform/ui/CollectionView.h"

// Each method does nothing by default, so an owner overrides just what it needs. For one key press
// sendIrDataInExtendView() comes before updateAirStatus(); extendViewShowed() and
// extendViewHided() come when the slide has ended, not when it starts.
class HMRemoteExtendViewDelegate {
 public:
  virtual ~HMRemoteExtendViewDelegate() = default;
  virtual void sendIrDataInExtendView(const std::optional<IrTimingList>& timings) {
    Q_UNUSED(timings);
  }
  virtual void onExtendViewUpBtnClicked() {}
  virtual void extendViewShowed() {}
  virtual void extendViewHided() {}
  virtual void updateAirStatus() {}
};

class HMRemoteExtendView : public QWidget,
                           public platform::ui::CollectionViewDataSource,
                           public platform::ui::CollectionViewDelegate {
  Q_OBJECT
 public:
  static constexpr qint64 kSlideMs = 500;
  static constexpr int kHandleHeight = 49;

  // initWithFrame_device
  HMRemoteExtendView(const QRect& frame, CLDevicePtr device, QWidget* parent = nullptr);

  void setDelegate(HMRemoteExtendViewDelegate* d) { delegate_.set(d); }
  void setDelegate(std::shared_ptr<HMRemoteExtendViewDelegate> d) { delegate_.set(std::move(d)); }
  platform::ui::CollectionView* collectionView() const { return collectionView_; }
  HMRemoteExtendBtn* extendBtn() const { return extendBtn_; }
  CLDevicePtr device() const { return device_; }
  // Leaves a cached key list as it is, so until it is dropped a press would look up the old keys
  // in the new model.
  void setDevice(CLDevicePtr d) { device_ = std::move(d); }
  const std::vector<HMIControlPtr>& arrayData();
  // An empty optional makes the next arrayData() sort afresh; a given list, even an empty one, is
  // used as it stands. The grid is not reloaded here.
  void setArrayData(std::optional<std::vector<HMIControlPtr>> data) {
    arrayData_ = std::move(data);
  }

  void showBase();
  void hideBase();
  void sendIrData(const std::optional<IrTimingList>& timings);
  void onExtendBtnClicked();
  void onBtnControlClickedDown(platform::ui::Button* button);
  void onBtnControlClicked(platform::ui::Button* button);
  void updateDeviceStatus();

  int numberOfSectionsInCollectionView(platform::ui::CollectionView& cv) override;
  int numberOfItemsInSection(platform::ui::CollectionView& cv, int section) override;
  platform::ui::CollectionViewCell* cellForItemAtIndexPath(platform::ui::CollectionView& cv,
                                                           platform::ui::IndexPath p) override;
  QSizeF sizeForItemAtIndexPath(platform::ui::CollectionView& cv,
                                platform::ui::IndexPath p) override;
  std::optional<platform::ui::EdgeInsets> insetForSectionAtIndex(platform::ui::CollectionView& cv,
                                                                 int section) override;

 protected:
  // Touches on the panel's own background go no further.
  void mousePressEvent(QMouseEvent* e) override;

 private:
  platform::core::WeakDelegate<HMRemoteExtendViewDelegate> delegate_;
  QPointer<platform::ui::CollectionView> collectionView_;
  // Owned by the panel as its Qt parent; the pointer only observes it.
  QPointer<HMRemoteExtendBtn> extendBtn_;
  CLDevicePtr device_;
  // Grid rows index this list both when cells are filled and when a press is looked up.
  std::optional<std::vector<HMIControlPtr>> arrayData_;
};
