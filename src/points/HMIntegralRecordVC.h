#pragma once
// The exchange record: what the user exchanged points for (the points history of kind 2),
// refreshed by pulling down and extended by pulling up. When an answered page leaves the
// list empty (a failed first refresh too) the list goes for good and the page offers a
// link to the points mall instead; offline, the list stays with the network toast.

#include <QPointer>

#include "HMHyperlinkButton.h"
#include "HMIntegralHistoryVC.h"
#include "platform/ui/Label.h"

class HMIntegralRecordVC : public HMIntegralHistoryVC {
  Q_OBJECT
 public:
  explicit HMIntegralRecordVC(QObject* parent = nullptr);

  void initData();
  void initViews();
  void setupNormalViews();
  void setupNoDataViews();
  void onBtnMallPressed();

  // The empty state's text and link, once shown.
  platform::ui::Label* noDataLabel() const { return noDataLabel_; }
  HMHyperlinkButton* mallLink() const { return mallLink_; }

 protected:
  void viewDidLoad() override;
  void historyApplied() override;

 private:
  QPointer<platform::ui::Label> noDataLabel_;
  QPointer<HMHyperlinkButton> mallLink_;
};
