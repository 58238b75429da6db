#include "HMChangeNicknameVC.h"

#include "HMIRSharedFunction.h"
#include "HMMineUI.h"
#include "HMUserData.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using namespace platform::ui;
using HMMineUI::L;

HMChangeNicknameVC::HMChangeNicknameVC(QObject* parent) : HMMoreThirdBase(parent) {
  setObjectName(QStringLiteral("HMChangeNicknameVC"));
}

HMHttpServiceUserinfo& HMChangeNicknameVC::httpService() {
  if (!httpService_) {
    httpService_ = std::make_shared<HMHttpServiceUserinfo>();
    httpService_->setDelegate(static_cast<HMHttpServiceUserinfoDelegate*>(this));
  }
  return *httpService_;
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
  if (text == HMUserData::sharedInstance().sh_Nickname()) return;
  if (!saveHold_.hold(saveButton_)) return;
  sentNickname_ = text;
  httpService().updateUserNicknameWithString(text);
}

void HMChangeNicknameVC::resultOfUpdateUserinfo_resultInfo(int flag,
                                                           const QJsonObject& resultInfo) {
  if (flag == 0) {
    // The text that was sent, whatever the field holds by now.
    const QString nickname = sentNickname_;
    HMUserData::sharedInstance().setSh_Nickname(nickname);
    if (auto* d = delegate_.get()) d->nickNameDidChanged(nickname);
    if (NavigationController* nav = navigationController()) nav->popViewControllerAnimated(true);
    return;
  }
  saveHold_.release();
  const QString error = HMIRSharedFunction::getErrorInfoByErrorDic(resultInfo);
  if (!error.isEmpty()) Toast::show(error, 1000);
}
