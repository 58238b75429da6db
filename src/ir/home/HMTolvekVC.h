#pragma once
// A full-screen page that explains the infrared emitter, with a buy button (the
// accessory shop's address in the system browser) and a link that goes on into the app.
// No screen opens it: the ad action that opens a screen by its class name reaches it.

#include <QPointer>

#include "CLCheckbox.h"
#include "platform/ui/Control.h"
#include "platform/ui/ViewController.h"

class HMTolvekVC : public platform::ui::ViewController {
  Q_OBJECT
 public:
  explicit HMTolvekVC(QObject* parent = nullptr);
  ~HMTolvekVC() override;

  void onBtnBuyClicked();
  void onBtnEnterClicked();
  void hideNavAndTab(bool hide);
  void notificationDismissTolvek();

  CLCheckbox* checkIndicator() const { return checkIndicator_; }
  platform::ui::Button* buyButton() const { return buy_; }
  platform::ui::Button* enterButton() const { return enter_; }

 protected:
  void viewDidLoad() override;

 private:
  QPointer<CLCheckbox> checkIndicator_;
  QPointer<platform::ui::Button> buy_, enter_;
};
