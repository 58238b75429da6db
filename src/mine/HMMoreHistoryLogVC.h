#pragma once
// The database update log: the entries of Documents/historyLogs/historyLogs.json in file
// order, each with its date, what changed and a line thanking the users whose reports led
// to it; a bar button opens the form for an appliance no code set controls. The page asks
// the upgrade server for the log when it opens (HMNetworkUpdateInfo); what that writes
// replaces the list while the page shows (a first opening shows the entries once they
// arrive). A missing or unreadable file shows an empty list. The ad action that opens
// pages by class name reaches it.

#include <QList>
#include <QPointer>
#include <QStringList>

#include "HMHistoryLog.h"
#include "HMMoreChildBase.h"
#include "platform/ui/Control.h"
#include "platform/ui/TableView.h"

class HMLogCell;

class HMMoreHistoryLogVC : public HMMoreThirdBase,
                           public platform::ui::TableViewDataSource,
                           public platform::ui::TableViewDelegate {
  Q_OBJECT
 public:
  explicit HMMoreHistoryLogVC(QObject* parent = nullptr);

  platform::ui::TableView* tableView() const { return tableView_; }
  platform::ui::Button* btnFeedback() const { return btnFeedback_; }
  const QList<HMHistoryLog::Entry>& arrayData();
  QStringList arrayDate();
  QStringList arrayContent();
  QList<QStringList> arrayProvider();

  int numberOfRowsInSection(platform::ui::TableView& t, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& t,
                                                     platform::ui::IndexPath p) override;
  qreal heightForRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;
  void configureCell_atIndexPath(HMLogCell* cell, platform::ui::IndexPath p);
  void onFeedbackBtnClicked();

 protected:
  void viewDidLoad() override;

 private:
  void initViews();
  QPointer<platform::ui::TableView> tableView_;
  QPointer<platform::ui::Button> btnFeedback_;
  std::optional<QList<HMHistoryLog::Entry>> arrayData_;
};
