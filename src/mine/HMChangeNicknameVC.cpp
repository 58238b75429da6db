/*
 * Lets the user edit the stored nickname and sends a changed text to the user info service. Each
 * send gets a Save object that copies the text, user ID and session number at the tap, so an
 * acceptance is judged by those copies and not by what the page shows later. Save compares them
 * with HMUserData, stores the nickname, tells the delegate and last asks the page to pop. A
 * refusal goes through Save to the page, which frees the save key and shows the error.
 */
#include "HMChangeNicknameVC.h"

#include "HMIRSharedFunction.h"
#include "HMMineUI.h"
#include "HMRequestWithReceiver.h"
#include "HMUserData.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using namespace platform::ui;
using HMMineUI::L;

// The answer of one save: the text it sent, for whom, the page that sent it and the
// delegate to tell.
class HMChangeNicknameVC::Save : public HMHttpServiceUserinfoDelegate {
 public:
  Save(HMChangeNicknameVC* page, const QString& nickname)
      : page_(page),
        delegate_(page->delegate_),
        kept_(page->kept_),
        nickname_(nickname),
        userId_(HMUserData::sharedInstance().sh_UserID()),
        session_(HMUserData::sharedInstance().sessionGeneration()) {}

  void resultOfUpdateUserinfo_resultInfo(int flag, const QJsonObject& resultInfo) override {
    // A refusal stores nothing, so it needs no session check; with the page gone it is dropped.
    if (flag != 0) {
      if (page_) page_->resultOfUpdateUserinfo_resultInfo(flag, resultInfo);
      return;
    }
    HMUserData& user = HMUserData::sharedInstance();
    // Another user's session by now, or the session that asked has ended.
    if (user.sh_UserID() != userId_ || !user.isSessionGeneration(session_)) return;
    // Stored before the delegate is told, so a delegate that reads HMUserData finds the new
    // nickname.
    user.setSh_Nickname(nickname_);
    if (auto* d = delegate_->get()) d->nickNameDidChanged(nickname_);
    if (page_) page_->nicknameAccepted();
  }

 private:
  QPointer<HMChangeNicknameVC> page_;
  // The page's own holder, not a copy of it: a delegate set on the page during the request is the
  // one told here, while kept_ still owns the one that was set at send time.
  std::shared_ptr<Delegate> delegate_;
  std::shared_ptr<HMChangeNicknameVCDelegate> kept_;  // a shared delegate lives as long
  QString nickname_;
  QString userId_;
  quint64 session_;
};

HMChangeNicknameVC::HMChangeNicknameVC(QObject* parent) : HMMoreThirdBase(parent) {
  setObjectName(QStringLiteral("HMChangeNicknameVC"));
}

void HMChangeNicknameVC::viewDidLoad() {
  HMMoreThirdBase::viewDidLoad();
  initViews();
  auto* tap = new TapGestureRecognizer([this](GestureRecognizer& g) {
    if (g.state() == GestureState::Ended) dismissKeyboard();
  });
  tap->addToView(view());
}

void HMChangeNicknameVC::initViews() {
  QWidget* root = view();
  setBackgroundPattern(root, Image::named(QStringLiteral("remote_back_ground")));
  setNavTitle(L(QStringLiteral("MORE_NICKNAME")));
  saveButton_ = addRightBarTextButton(QStringLiteral("nicknameSave"), L(QStringLiteral("MORE_SAVE")));
  connect(saveButton_, &Control::touchUpInside, this, &HMChangeNicknameVC::onSaveBtnClicked);

  textField_ = new TextField(root);
  textField_->setObjectName(QStringLiteral("nicknameField"));
  textField_->setGeometry(0, 75, root->width(), 40);
  setBackgroundColor(textField_, Qt::white);
  auto* inset = new QWidget;
  inset->resize(5, 40);
  textField_->setLeftView(inset, TextField::ViewMode::Always);
  textField_->setClearButtonMode(TextField::ViewMode::WhileEditing);
  textField_->setText(HMUserData::sharedInstance().sh_Nickname());
  textField_->setFocus();
}

void HMChangeNicknameVC::dismissKeyboard() {
  if (textField_) textField_->clearFocus();
}

void HMChangeNicknameVC::onSaveBtnClicked() {
  dismissKeyboard();
  const QString text = textField_ ? textField_->text() : QString();
  // Compared before the hold is taken, so an unchanged text leaves the save key usable.
  if (text == HMUserData::sharedInstance().sh_Nickname()) return;
  if (!saveHold_.hold(saveButton_)) return;
  // The text that was sent is what an acceptance stores, whatever the field holds by then.
  auto request = std::make_shared<HMRequestWithReceiver<HMHttpServiceUserinfo, Save>>(
      std::make_shared<Save>(this, text));
  request->updateUserNicknameWithString(text);
}

void HMChangeNicknameVC::nicknameAccepted() {
  NavigationController* nav = navigationController();
  if (nav && nav->topViewController() == this) nav->popViewControllerAnimated(true);
}

void HMChangeNicknameVC::resultOfUpdateUserinfo_resultInfo(int flag,
                                                           const QJsonObject& resultInfo) {
  if (flag == 0) return;  // an acceptance is its save's (Save), stored there
  // Released before the error is looked up, so the key works again even when the response yields
  // no text to show.
  saveHold_.release();
  const QString error = HMIRSharedFunction::getErrorInfoByErrorDic(resultInfo);
  if (!error.isEmpty()) Toast::show(error, 1000);
}
