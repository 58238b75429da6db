#pragma once
// My points: the points total in a red panel between two tiles (the points mall and the
// exchange record), the points history of kind 0 below it, and a rules button in the
// navigation bar. The total is written when the page is built, each time it appears (a
// draw or a red packet may have changed it meanwhile) and after each history page; the
// page does not watch it otherwise.

#include <QPointer>

#include "HMHudView.h"
#include "HMIntegralHistoryVC.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

class HMMyIntegralVC : public HMIntegralHistoryVC, public HMHudViewDelegate {
  Q_OBJECT
 public:
  static constexpr int kPanelHeight = 244;
  // The tiles' width, and the least room between the tiles, the picture and the edges.
  static constexpr int kTileWidth = 100;
  static constexpr int kMinGap = 8;

  // init
  explicit HMMyIntegralVC(QObject* parent = nullptr);

  platform::ui::Label* integralLabel() const { return integralLabel_; }
  platform::ui::Button* integralRules() const { return integralRules_; }
  HMHudView* btnMall() const { return btnMall_; }
  HMHudView* btnRecord() const { return btnRecord_; }

  void hudView_onClickedType(HMHudView* view, unsigned shareType) override;
  void onIntegralRulesBtnPressed();
  void onIntegralMallBtnPressed();
  void onReordBtnPressed();

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void historyApplied() override;

 private:
  void initViews();
  void showIntegral();

  QPointer<platform::ui::Label> integralLabel_;
  QPointer<platform::ui::Button> integralRules_;
  QPointer<HMHudView> btnMall_, btnRecord_;
};
