#pragma once
// The nickname page: one field with the stored nickname and a save key. An unchanged
// nickname sends nothing; otherwise the text goes to the passport unchanged (the server
// decides). On acceptance the text that was sent is stored and handed to the delegate,
// and the page pops; a refusal shows the response-code table's text and keeps the page.
// The save key stays disabled from the tap until a refusal: one request per save.
//
// Each save has a request of its own that holds its answer's receiver, so an accepted
// nickname is stored (and the delegate told, a shared one also after the page went)
// whatever became of the page meanwhile: the server has it, and the phone must not keep
// the old one. It is dropped only when another
// user is logged in by then. The page pops itself only while it is the one on top: an
// answer during its back animation, or after a page was pushed over it, pops nothing.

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
  // A QObject delegate (a screen), told while it exists, or a shared one (an opener's
  // answer object), which the page and each save in flight keep: it hears an acceptance
  // that comes after both the page and its opener went.
  void setDelegate(HMChangeNicknameVCDelegate* d) {
    kept_.reset();
    delegate_->set(d);
  }
  void setDelegate(const std::shared_ptr<HMChangeNicknameVCDelegate>& d) {
    kept_ = d;
    delegate_->set(d);
  }

  void initViews();
  void dismissKeyboard();
  void onSaveBtnClicked();
  void resultOfUpdateUserinfo_resultInfo(int flag, const QJsonObject& resultInfo) override;

  platform::ui::TextField* textField() const { return textField_; }
  platform::ui::Button* saveButton() const { return saveButton_; }

 protected:
  void viewDidLoad() override;

 private:
  class Save;  // one save's request receiver
  using Delegate = platform::core::WeakDelegate<HMChangeNicknameVCDelegate>;
  // After the nickname was stored: pops while the page is on top.
  void nicknameAccepted();

  QPointer<platform::ui::TextField> textField_;
  QPointer<platform::ui::Button> saveButton_;
  // Shared with the saves in flight, which tell it after the page has gone.
  std::shared_ptr<Delegate> delegate_ = std::make_shared<Delegate>();
  std::shared_ptr<HMChangeNicknameVCDelegate> kept_;  // a shared delegate, kept
  platform::ui::SendHold saveHold_;
};
