#pragma once
// The help-and-feedback menu of the mine tab: the form for an appliance no code set
// controls (it goes back to this page by a plain pop), the complaint form and the
// frequently asked questions.

#include <QPointer>
#include <QStringList>

#include "HMMoreChildBase.h"
#include "platform/ui/TableView.h"

class HMHelpAndFeedbackVC : public HMMoreSecondBase,
                            public platform::ui::TableViewDataSource,
                            public platform::ui::TableViewDelegate {
  Q_OBJECT
 public:
  explicit HMHelpAndFeedbackVC(QObject* parent = nullptr);

  platform::ui::TableView* tableView() const { return tableView_; }
  const QStringList& cellNameArray();

  int numberOfRowsInSection(platform::ui::TableView& t, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& t,
                                                     platform::ui::IndexPath p) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;

 protected:
  void viewDidLoad() override;

 private:
  QPointer<platform::ui::TableView> tableView_;
  QStringList cellNameArray_;
};
