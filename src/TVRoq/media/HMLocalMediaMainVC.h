#pragma once
// The local media home: three rows (photos, videos, music) with live counts; a row opens
// the local media screen of its kind. The TV button sits on the right of the bar.

#include <QStringList>

#include "HMMoreChildBase.h"
#include "platform/ui/TableView.h"

class HMRoqRButton;

class HMLocalMediaMainVC : public HMMoreThirdBase,
                           public platform::ui::TableViewDataSource,
                           public platform::ui::TableViewDelegate {
  Q_OBJECT
 public:
  explicit HMLocalMediaMainVC(QObject* parent = nullptr);

  platform::ui::TableView* tableView() const { return tableView_; }
  QStringList titleArray() const { return titleArray_; }
  QStringList iconArray() const { return iconArray_; }
  HMRoqRButton* rightBtn() const { return rightBtn_; }

  int numberOfRowsInSection(platform::ui::TableView&, int) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView&,
                                                     platform::ui::IndexPath p) override;
  void didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath p) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  QPointer<platform::ui::TableView> tableView_;
  QStringList titleArray_, iconArray_;
  QPointer<HMRoqRButton> rightBtn_;
};
