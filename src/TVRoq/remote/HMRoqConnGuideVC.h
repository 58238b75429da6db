#pragma once
// The connection help page, "连接常见问题": three fixed answer blocks, one per section
// of a table; tapping a block does nothing. Pushed from the TV search screen; its back
// button pops it.

#include <QPointer>

#include "HMMoreChildBase.h"
#include "platform/ui/TableView.h"

class HMRoqConnGuideVC : public HMMoreThirdBase,
                         public platform::ui::TableViewDataSource,
                         public platform::ui::TableViewDelegate {
  Q_OBJECT
 public:
  using HMMoreThirdBase::HMMoreThirdBase;

  void initViews();
  platform::ui::TableView* tableView() const { return tableView_; }

  int numberOfSectionsInTableView(platform::ui::TableView& t) override;
  int numberOfRowsInSection(platform::ui::TableView& t, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& t,
                                                     platform::ui::IndexPath p) override;
  qreal heightForRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;
  qreal heightForHeaderInSection(platform::ui::TableView& t, int section) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  QPointer<platform::ui::TableView> tableView_;
};
