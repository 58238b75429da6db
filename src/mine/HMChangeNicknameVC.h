#pragma once
// The nickname page: one field with the stored nickname and a save key. An unchanged
// nickname sends nothing; otherwise the text goes to the passport unchanged (the server
// decides). On acceptance the text that was sent is stored and handed to the delegate,
// and the page pops; a refusal shows the response-code table's text and keeps the page.
// The save key stays disabled from the tap until a refusal: one request per save.

#include <QPointer>

#include "HMHttpServiceUserinfo.h"
#include "HMMoreChildBase.h"
#include "platform/core/WeakDelegate.h"
#include "platform/ui/Control.h"
#include "platform/ui/TextInput.h"

class HMChangeNicknameVCDelegate {
 public:
  virtual ~HMChangeNicknameVCDelegate() = default;
  virtual void nickNameDidChanged(const QString& nickname) { Q_UNUSED(nickname); }
};

class HMChangeNicknameVC : public HMMoreThirdBase, public HMHttpServiceUserinfoDelegate {
  Q_OBJECT
 public:
  explicit HMChangeNicknameVC(QObject* parent = nullptr);
  // A QObject delegate (a screen) or a shared one.
  void setDelegate(HMChangeNicknameVCDelegate* d) { delegate_.set(d); }
  void setDelegate(const std::shared_ptr<HMChangeNicknameVCDelegate>& d) { delegate_.set(d); }

  void initViews();
  void dismissKeyboard();
  void onSaveBtnClicked();
  void resultOfUpdateUserinfo_resultInfo(int flag, const QJsonObject& resultInfo) override;

  platform::ui::TextField* textField() const { return textField_; }
  platform::ui::Button* saveButton() const { return saveButton_; }
  HMHttpServiceUserinfo& httpService();

 protected:
  void viewDidLoad() override;

 private:
  QPointer<platform::ui::TextField> textField_;
  QPointer<platform::ui::Button> saveButton_;
  std::shared_ptr<HMHttpServiceUserinfo> httpService_;
  platform::core::WeakDelegate<HMChangeNicknameVCDelegate> delegate_;
  QString sentNickname_;  // the text of the request in flight
  platform::ui::SendHold saveHold_;
};
