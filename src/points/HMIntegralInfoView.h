#pragma once
// The points bar at the foot of the mine tab's header: the points total on the left and,
// on the right, today's sign-in button or, once the user has signed in today, the count
// of sign-in days. Hidden unless the user is logged in (state 2) or the automatic login
// failed (3). The host places it (full width, screen width × 40 / 320 high), then calls
// setupSubViews, and updateStatus whenever the login, the total or the sign-in changes.
// Its button tells the delegate, then logs "id_signup_clicked".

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

  void setDelegate(HMIntegralInfoViewDelegate* d) { delegate_.set(d); }  // a QObject
  void setDelegate(const std::shared_ptr<HMIntegralInfoViewDelegate>& d) { delegate_.set(d); }
  HMIntegralInfoViewDelegate* delegate() const { return delegate_.get(); }
  void setupSubViews();
  // From the user record and the points model.
  void updateStatus();
  // The sign-in button's action.
  void btnPressed();

  platform::ui::Label* lbMyIntegral() const { return lbMyIntegral_; }
  platform::ui::Label* lbSignCount() const { return lbSignCount_; }
  platform::ui::Button* btnSignUp() const { return btnSignUp_; }

 private:
  QPointer<platform::ui::Label> lbMyIntegral_, lbSignCount_;
  QPointer<platform::ui::Button> btnSignUp_;
  platform::core::WeakDelegate<HMIntegralInfoViewDelegate> delegate_;
};
