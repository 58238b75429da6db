#pragma once
// The remote screen of every appliance type without a designed screen: a scrolling grid
// with one key per key of the code set, in key-id order, three a row. A tap sends the
// key's code through the screen base.

#include <QPointer>
#include <vector>

#include "HMRemoteDevice.h"
#include "platform/ui/CollectionView.h"

class HMRemoteModelVC : public HMRemoteDevice,
                        public platform::ui::CollectionViewDataSource,
                        public platform::ui::CollectionViewDelegate {
  Q_OBJECT
 public:
  static constexpr int kHeaderHeight = 44;

  // initWithDevice
  explicit HMRemoteModelVC(CLDevicePtr device, QObject* parent = nullptr);

  platform::ui::CollectionView* collectionView() const { return collectionView_; }
  // The keys shown, built on first read from the model (sorted by key id).
  const std::vector<HMIControlPtr>& arrayData();
  void setArrayData(std::optional<std::vector<HMIControlPtr>> data) {
    arrayData_ = std::move(data);
  }

  void initViews();
  void onBtnControlClickedDown(platform::ui::Button* button);
  void onBtnControlClicked(platform::ui::Button* button);
  void updateDeviceStatus() override;

  // The key list of a model in key-id order (equal ids keep their order).
  static std::vector<HMIControlPtr> sortedKeys(const CLModel* model);
  static std::vector<HMIControlPtr> sortedKeys(std::vector<HMIControlPtr> keys);
  // A key's title in the current language; `fallback` names a key without names.
  static QString keyTitle(const HMIControl& key, bool fallback);
  // The code a key of `model` sends (an air-conditioner model moves its state).
  static std::optional<IrTimingList> codeForKey(CLModel* model, HMIControl& key,
                                                bool* airCode = nullptr);

  // Data source and layout answers.
  int numberOfSectionsInCollectionView(platform::ui::CollectionView& cv) override;
  int numberOfItemsInSection(platform::ui::CollectionView& cv, int section) override;
  platform::ui::CollectionViewCell* cellForItemAtIndexPath(platform::ui::CollectionView& cv,
                                                           platform::ui::IndexPath p) override;
  QSizeF sizeForItemAtIndexPath(platform::ui::CollectionView& cv,
                                platform::ui::IndexPath p) override;
  std::optional<platform::ui::EdgeInsets> insetForSectionAtIndex(platform::ui::CollectionView& cv,
                                                                 int section) override;

  // Fills a grid cell with key `row` of `keys`; `fallback` as in keyTitle.
  static void fillCell(platform::ui::CollectionViewCell* cell, const std::vector<HMIControlPtr>& keys,
                       int row, bool fallback, QObject* receiver,
                       std::function<void(platform::ui::Button*)> down,
                       std::function<void(platform::ui::Button*)> up);
  // A vertical grid at `frame` on `parent` with a 44-point band above the keys.
  static platform::ui::CollectionView* makeGrid(QWidget* parent, const QRect& frame);

 protected:
  void viewDidLoad() override;

 private:
  QPointer<platform::ui::CollectionView> collectionView_;
  std::optional<std::vector<HMIControlPtr>> arrayData_;
};
