#pragma once
// The first page of adding a remote: a grid of the appliance types the code database
// knows, each an icon with its name. A tap on a type opens its brand page; back ends
// the add flow.

#include <QList>
#include <QPointer>

#include "HMDBIrDao.h"
#include "HMMoreChildBase.h"
#include "platform/ui/CollectionView.h"

class HMAddTypeVC : public HMMoreSecondBase,
                    public platform::ui::CollectionViewDataSource,
                    public platform::ui::CollectionViewDelegate {
  Q_OBJECT
 public:
  explicit HMAddTypeVC(QObject* parent = nullptr);

  // The packaged appliance types in file order, read on first use.
  const QList<HMIDeviceType>& items();
  platform::ui::CollectionView* collectionView() const { return collectionView_; }

  // Pushes the brand page of the type in row `tag` of the tapped button.
  void onTypeBtnClicked(platform::ui::Button* sender);
  // Back to the remote tab home; the add flow ends.
  void onBackBtnClicked() override;

  // Collection data source and delegate.
  int numberOfItemsInSection(platform::ui::CollectionView& cv, int section) override;
  platform::ui::CollectionViewCell* cellForItemAtIndexPath(platform::ui::CollectionView& cv,
                                                           platform::ui::IndexPath p) override;
  std::optional<platform::ui::EdgeInsets> insetForSectionAtIndex(platform::ui::CollectionView& cv,
                                                                 int section) override;
  // The cells of a row spread over the width between the insets.
  qreal minimumInteritemSpacingForSectionAtIndex(platform::ui::CollectionView& cv,
                                                 int section) override;

 protected:
  void viewDidLoad() override;

 private:
  std::optional<QList<HMIDeviceType>> items_;
  QPointer<platform::ui::CollectionView> collectionView_;
};
