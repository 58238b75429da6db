#pragma once
// The mine tab's root. STAND-IN until the mine tab is built: the user's avatar, nickname
// and mobile number (or "log in" while nobody is logged in) and the orders row with its
// red dot. The dot follows "HMNotificationFormRedFlagsOfOrders"; opening the row marks
// the stored record of that flag checked.

#include <QPointer>

#include "HMBaseVC.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

class HMMoreVC : public HMMainBaseVC {
  Q_OBJECT
 public:
  explicit HMMoreVC(QObject* parent = nullptr);

  // The orders row: hides its dot and marks the stored orders flag checked.
  void onOrdersClicked();
  bool isOrdersMarkerShown() const;
  void updateUserInfo();

 protected:
  void viewDidLoad() override;

 private:
  void applyTexts();
  void showOrdersMarker(bool shown);
  QPointer<platform::ui::ImageView> avatar_;
  QPointer<platform::ui::Label> nickname_, mobile_, ordersTitle_;
  QPointer<platform::ui::Button> ordersRow_;
  QPointer<QWidget> ordersDot_;
  bool ordersMarker_ = false;
};
