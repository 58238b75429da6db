#include "HMSalesInvite.h"

#include <QApplication>

#include "HMAppData.h"
#include "HMPointsUI.h"
#include "HMRequestWithReceiver.h"
#include "platform/ui/Image.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {

// Hears one report's answer (on the main thread); the request in flight holds it. An
// accepted code is the device's whatever became of the page or of the user who sent it:
// the flag is stored whenever the server accepted (it is reported by device id, and a
// second code would only be refused); the page, if there, shows the answer.
class SalesInviteAnswer final : public HMHttpServiceSalesInvitedCodeDelegate {
 public:
  explicit SalesInviteAnswer(HMSalesInvite* page) : page_(page) {}
  void resultOfRequest_parameters(int flag, const std::optional<QJsonObject>& dic) override {
    if (flag == 0) HMAppData::sharedInstance().setBSalesInviteCode(true);
    if (page_) page_->resultOfRequest_parameters(flag, dic);
  }

 private:
  QPointer<HMSalesInvite> page_;
};

}  // namespace

HMSalesInvite::HMSalesInvite(QObject* parent) : HMMoreSecondBase(parent) {
  setObjectName(QStringLiteral("HMSalesInvite"));
}

HMSalesInvite::~HMSalesInvite() = default;

void HMSalesInvite::viewDidLoad() {
  HMMoreSecondBase::viewDidLoad();
  QWidget* root = view();
  const int w = root->width();
  setBackgroundPattern(root, Image::named(QStringLiteral("remote_back_ground")));
  setNavTitle(QString::fromUtf8(kTitle));
  inputText_ = new CLInputText(QStringLiteral("邀请码:"), QStringLiteral("营销邀请码"), root);
  inputText_->setObjectName(QStringLiteral("inputText"));
  inputText_->setGeometry(40, 110, std::max(0, w - 80), 30);
  commitBtn_ = new Button(root);
  commitBtn_->setObjectName(QStringLiteral("commitBtn"));
  commitBtn_->setGeometry((w - 268) / 2, inputText_->geometry().bottom() + 1 + 50, 268, 44);
  commitBtn_->setTitle(QStringLiteral("提交"));
  commitBtn_->setTitleColor(Qt::black);
  commitBtn_->setBackgroundImage(Image::named(QStringLiteral("login_btn_cancel_n")));
  commitBtn_->setBackgroundImage(Image::named(QStringLiteral("login_btn_cancel_h")),
                                 StateHighlighted);
  connect(commitBtn_.data(), &Control::touchUpInside, this, &HMSalesInvite::onCommitClicked);
}

void HMSalesInvite::dismissKeyboard() {
  if (QWidget* focus = QApplication::focusWidget()) {
    if (view()->isAncestorOf(focus)) focus->clearFocus();
  }
  if (inputText_ && inputText_->textField()) inputText_->textField()->clearFocus();
}

void HMSalesInvite::onCommitClicked() {
  dismissKeyboard();
  const QString code =
      inputText_ && inputText_->textField() ? inputText_->textField()->text() : QString();
  if (!commitHold_.hold(commitBtn_)) return;
  salesInvite_ =
      std::make_shared<HMRequestWithReceiver<HMHttpServiceSalesInvitedCode, SalesInviteAnswer>>(
          std::make_shared<SalesInviteAnswer>(this));
  salesInvite_->requestSalesInvitedCode(code);
  Toast::makeActivity(view());
}

void HMSalesInvite::toast(const QString& text) {
  Toast::show(text, kToastMs, Toast::Position::Center, {}, view());
}

void HMSalesInvite::resultOfRequest_parameters(int flag, const std::optional<QJsonObject>& dic) {
  // The key stays off after an acceptance: the page closes.
  if (flag != 0) commitHold_.release();
  switch (flag) {
    case 0: {
      // The request's own answer stored the flag (SalesInviteAnswer).
      toast(QString::fromUtf8(kAccepted));
      QPointer<HMSalesInvite> self(this);
      backTimer_.startOnce(kBackAfterMs, [self] {
        if (self) self->onBackBtnClicked();
      });
      break;
    }
    case 1:
      toast(HMPointsUI::textOr(dic, QStringLiteral("msg"), QString::fromUtf8(kRefused)));
      break;
    case 2:
      toast(HMPointsUI::textOr(dic, QStringLiteral("error"), QString::fromUtf8(kFailed)));
      break;
    default:
      break;
  }
  Toast::hideActivity(view());
}
