#pragma once
// The points and sign-in strip under the mine tab's header: the points total, the count
// of sign-in days and the sign-in button. Hidden unless the user is logged in (state 2)
// or the automatic login failed (3). Its button tells the delegate, then logs
// "id_signup_clicked".

#include <QPointer>
#include <QWidget>

#include "platform/core/WeakDelegate.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

class HMIntegralInfoViewDelegate {
 public:
  virtual ~HMIntegralInfoViewDelegate() = default;
  virtual void signUpButtonDidclicked() {}
};

class HMIntegralInfoView : public QWidget {
  Q_OBJECT
 public:
  explicit HMIntegralInfoView(const QRect& frame, QWidget* parent = nullptr);

  void setDelegate(HMIntegralInfoViewDelegate* d) { delegate_.set(d); }
  void setupSubViews();
  // From the user record and the points model.
  void updateStatus();

  platform::ui::Label* integralLabel() const { return integralLabel_; }
  platform::ui::Label* signCountLabel() const { return signCountLabel_; }
  platform::ui::Button* signUpButton() const { return signUpButton_; }

 private:
  void onSignUp();
  QPointer<platform::ui::Label> integralLabel_, signCountLabel_;
  QPointer<platform::ui::Button> signUpButton_;
  platform::core::WeakDelegate<HMIntegralInfoViewDelegate> delegate_;
};
