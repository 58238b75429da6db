#pragma once
// The user's profile: avatar, nickname, bound mobile number, the bound social accounts,
// the points total, today's sign-in with the run of days, the sign-in ranking and the
// logout button. The avatar is replaced by a square photo from the album (no camera
// here), uploaded as JPEG in Base64. Right after it is built it offers to bind a mobile
// number, once per user id on this phone (Documents/alertdidshow.plist) and only while
// none is bound.

#include <QImage>
#include <QPointer>

#include "HMBindMobileVC.h"
#include "HMChangeNicknameVC.h"
#include "HMHttpServiceUserinfo.h"
#include "HMMoreChildBase.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

class HMUserInfoVC : public HMMoreSecondBase,
                     public platform::ui::TableViewDataSource,
                     public platform::ui::TableViewDelegate,
                     public HMHttpServiceUserinfoDelegate,
                     public HMChangeNicknameVCDelegate,
                     public HMBindMobileDelegate {
  Q_OBJECT
 public:
  static constexpr const char* kAlertFile = "alertdidshow.plist";
  explicit HMUserInfoVC(QObject* parent = nullptr);
  ~HMUserInfoVC() override;

  void initViews();
  void addObservers();
  // A change of an observed value ("currentIntegral", "didSignedUp", "sh_Avatar"), on
  // the main thread.
  void observeValueForKeyPath_ofObject_change_context(const QString& keyPath);
  void updateIntegralValue();
  void updateSignUpStatus();
  void onSignUpClick();
  void onQuitLoginClick();
  void showFirstLoginAlertOfThirdAccount();
  void actionSheet_clickedButtonAtIndex(int index);
  // The picker's answer: a still image is uploaded; anything else changes nothing.
  void imagePickerController_didFinishPickingMediaWithInfo(const platform::ui::PickedMedia& media);
  void imagePickerControllerDidCancel();

  void nickNameDidChanged(const QString& nickname) override;
  void bindWithMobile(const QString& mobile) override;
  // An avatar upload's answer: the spinner goes, a refusal toasts.
  void resultOfUpdateUserinfo_resultInfo(int flag, const QJsonObject& resultInfo) override;
  // The avatar an accepted upload brought, once it is the newest.
  void showUploadedAvatar(const QImage& picture);

  int numberOfSectionsInTableView(platform::ui::TableView& t) override;
  int numberOfRowsInSection(platform::ui::TableView& t, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& t,
                                                     platform::ui::IndexPath p) override;
  qreal heightForRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;
  qreal heightForHeaderInSection(platform::ui::TableView& t, int section) override;
  QWidget* viewForHeaderInSection(platform::ui::TableView& t, int section) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;

  platform::ui::TableView* tableView() const { return tableView_; }
  platform::ui::Label* nickLabel() const { return nickLabel_; }
  platform::ui::Label* mobileLabel() const { return mobileLabel_; }
  platform::ui::Label* integralLabel() const { return integralLabel_; }
  platform::ui::Label* lbSignStatus() const { return lbSignStatus_; }
  platform::ui::Button* btnSignUp() const { return btnSignUp_; }
  platform::ui::Button* btnQuitLogin() const { return btnQuitLogin_; }
  platform::ui::ImageView* userPic() const { return userPic_; }
  QImage selectedImage() const { return selectedImage_; }

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  // A new request for each avatar upload, with its own answer.
  HMHttpServiceUserinfo& httpUserinfo();
  const QList<QStringList>& arrayCellName();
  void showMobile();
  QList<QStringList> arrayCellName_;
  QPointer<platform::ui::TableView> tableView_;
  QPointer<platform::ui::ImageView> userPic_;
  QPointer<platform::ui::Label> nickLabel_, mobileLabel_, integralLabel_, lbSignStatus_;
  QPointer<platform::ui::Button> btnSignUp_, btnQuitLogin_;
  platform::ui::SendHold signUpHold_;
  QImage selectedImage_;
  quint64 uploadSession_ = 0;  // the user's session the avatar upload was sent in
  std::shared_ptr<HMHttpServiceUserinfo> httpUserinfo_;
};
