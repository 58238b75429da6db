/*
 * Gives the account pages their common rows and behaviour, laid out at fixed heights from the
 * screen's width. Fields are made through addField, which wires their editing signals to the
 * keyboard lift and records them in fields_, the list dismissKeyboard works through. The SMS rows
 * take the heights from 100 to 231 and the password rows those from 230 to 360, so a page adds its
 * own rows around these. Requests go through one message service per page, made when first asked
 * for, and a flag keeps the spinner's showing and hiding paired.
 */
#include "HMSmsCodePage.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

#include "HMAccountForm.h"
#include "HMTextHelpers.h"
#include "platform/core/DeviceInfo.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using namespace platform::ui;

void HMSmsCodePage::viewDidLoad() {
  HMMoreThirdBase::viewDidLoad();
  // The recogniser holds a plain function that Qt does not disconnect when the page goes, hence
  // the weak pointer and the test inside.
  QPointer<HMSmsCodePage> self(this);
  auto* tap = new TapGestureRecognizer([self](GestureRecognizer&) {
    if (self) self->dismissKeyboard();
  });
  // Lets the tap be recognised along with other gestures, so that dismissing the keyboard does not
  // keep them from working.
  tap->shouldRecognizeSimultaneously = [](GestureRecognizer&) { return true; };
  tap->addToView(view());
}

void HMSmsCodePage::viewWillAppear(bool animated) {
  HMMoreThirdBase::viewWillAppear(animated);
  // Done at each appearance and not once at loading, since another page of the same stack may have
  // hidden the bar in between.
  if (NavigationController* nav = navigationController()) nav->setNavigationBarHidden(false, false);
}

int HMSmsCodePage::screenWidth() {
  return platform::core::DeviceInfo::shared().profile().size().width();
}

HMFieldRow* HMSmsCodePage::addField(const QString& objectName, const QString& placeholder,
                                    const QRect& frame, bool secure) {
  auto* field = new HMFieldRow(placeholder, view());
  field->setObjectName(objectName);
  field->setGeometry(frame);
  field->setSecureTextEntry(secure);
  connect(field, &TextField::editingDidBegin, this,
          [this, field] { textFieldDidBeginEditing(field); });
  connect(field, &TextField::editingDidEnd, this, [this, field] { textFieldDidEndEditing(field); });
  // The two connections above end with the page, their context object; shouldReturn is a stored
  // function and does not, so it checks the page itself. The field can be captured bare because it
  // owns the function.
  QPointer<HMSmsCodePage> self(this);
  field->shouldReturn = [self, field] { return self ? self->textFieldShouldReturn(field) : true; };
  fields_ << field;
  return field;
}

Label* HMSmsCodePage::addRowLabel(const QString& text, const QRect& frame) {
  auto* label = new Label(view());
  label->setText(text);
  label->setFont(platform::ui::font(QStringLiteral("Helvetica"), 16));
  label->setTextColor(QColor(170, 170, 170));
  // At least the given width; a longer text widens the label rather than being cut.
  const int textW = int(std::ceil(QFontMetricsF(label->font()).horizontalAdvance(text))) + 4;
  // In a 120 wide frame a text of 130.3 gives 131 + 4 = 135 and widens the label to 135, while one
  // of 80 gives 84 and leaves it at 120.
  label->setGeometry(frame.x(), frame.y(), std::max(frame.width(), textW), frame.height());
  return label;
}

Button* HMSmsCodePage::addLongKey(const QString& objectName, const QString& title,
                                  const QRect& frame) {
  auto* key = new Button(view());
  key->setObjectName(objectName);
  key->setGeometry(frame);
  key->setBackgroundImage(Image::named(QStringLiteral("recommend_long_btn")), StateNormal);
  key->setBackgroundImage(Image::named(QStringLiteral("recommend_long_btn")), StateHighlighted);
  key->setTitle(title);
  key->setTitleColor(Qt::white);
  return key;
}

HMSmsCodePage::SmsRows HMSmsCodePage::addSmsRows(const QString& mobileObjectName) {
  const int W = screenWidth();
  addRowLabel(QStringLiteral("验证手机号"), QRect(10, 100, 120, 30));
  SmsRows rows{};
  // The field and the key share the row: at a width of 320 the field ends at 200 and the key fills
  // the last 120. The code field below starts at 180, one unit above this row's end at 181.
  rows.mobile = addField(mobileObjectName, HMAccountForm::L(QStringLiteral("MORE_USERNAME")),
                         QRect(0, 130, W - 120, 51));
  rows.key = new HMCaptchaKey(view());
  rows.key->button()->setGeometry(W - 120, 130, 120, 51);
  rows.captcha =
      addField(QStringLiteral("captcha"), QStringLiteral("短信验证码"), QRect(0, 180, W, 51));
  return rows;
}

HMSmsCodePage::PasswordRows HMSmsCodePage::addPasswordRows() {
  using HMAccountForm::L;
  const int W = screenWidth();
  // Begins where the SMS code row ends. HMRegisterVC puts its invitation field at the same height
  // of 230, so a page can have one or the other there.
  addRowLabel(L(QStringLiteral("MORE_SET_PASSWORD")), QRect(10, 230, 120, 30));
  PasswordRows rows{};
  rows.set = addField(QStringLiteral("passwordSet"), L(QStringLiteral("MORE_PASSWORD_PLACEHOLDER")),
                      QRect(0, 260, W, 51), true);
  rows.confirm =
      addField(QStringLiteral("passwordConfirm"),
               L(QStringLiteral("MORE_CONFIRM_PASSWORD_PLACEHOLDER")), QRect(0, 310, W, 50), true);
  return rows;
}

bool HMSmsCodePage::checkNetworkAndMobile(const QString& mobile) {
  if (!HMAccountForm::isNetworkReachable()) {
    HMAccountForm::toast(HMAccountForm::L(QStringLiteral("TOAST_NETWORK_CANNOT_WORK")));
    return false;
  }
  if (!HMText::isValidateMobileNumber(mobile)) {
    HMAccountForm::toast(QStringLiteral("手机号无效，请重新输入"));
    return false;
  }
  return true;
}

void HMSmsCodePage::captchaSendAnswered(HMCaptchaKey* key, int flag,
                                        const QJsonObject& resultInfo) {
  // The key is told of a failure too, because holdForSend took it before the request and this
  // answer is what frees it.
  if (key) key->sendAnswered(flag == 0);
  if (flag != 0) HMAccountForm::showRefusal(resultInfo);
}

void HMSmsCodePage::textFieldDidBeginEditing(HMFieldRow* field) {
  HMAccountForm::liftViewForField(view(), field);
}

void HMSmsCodePage::textFieldDidEndEditing(HMFieldRow*) { HMAccountForm::dropView(view()); }

bool HMSmsCodePage::textFieldShouldReturn(HMFieldRow* field) {
  if (field) field->clearFocus();
  return true;
}

// Returns the fields in the order they were added, leaving out those already destroyed, whose weak
// pointers have turned null. The list is a copy, so a caller may go through it while fields_
// changes.
QList<HMFieldRow*> HMSmsCodePage::fields() const {
  QList<HMFieldRow*> out;
  for (const auto& f : fields_) {
    if (f) out << f;
  }
  return out;
}

void HMSmsCodePage::dismissKeyboard() {
  for (HMFieldRow* f : fields()) f->clearFocus();
}

void HMSmsCodePage::showToastActivity() {
  // Calls do not nest: after two shows there is one spinner, and a single hide removes it.
  if (isShowingToastActivity_) return;
  Toast::makeActivity(view());
  isShowingToastActivity_ = true;
}

void HMSmsCodePage::hideToastActivity() {
  if (!isShowingToastActivity_) return;
  Toast::hideActivity(view());
  isShowingToastActivity_ = false;
}

std::shared_ptr<HMHttpServiceMessage> HMSmsCodePage::httpMessage() {
  if (!httpMessage_) {
    httpMessage_ = std::make_shared<HMHttpServiceMessage>();
    // This class is no message delegate itself, so the cast looks at the actual page: HMRegisterVC
    // is one, while HMRegisterSecondStepVC is not and would give null. The result is kept with the
    // service, so the first call must not come from this class's constructor, where the derived
    // part does not exist yet.
    httpMessage_->setDelegate(dynamic_cast<HMHttpServiceMessageDelegate*>(this));
  }
  return httpMessage_;
}
