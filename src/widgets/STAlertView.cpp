#include "STAlertView.h"

#include "platform/core/NotificationCenter.h"

using namespace platform::ui;

namespace {
// The first `n` UTF-16 code units of `text`, one less when the cut would split a
// surrogate pair: whole characters only (for text without such pairs, the first `n`
// characters).
QString firstUnits(const QString& text, int n) {
  if (text.size() <= n) return text;
  if (n > 0 && text.at(n - 1).isHighSurrogate() && text.at(n).isLowSurrogate()) --n;
  return text.left(n);
}
}  // namespace

STAlertView::STAlertView(const QString& title, const QString& message,
                         const QString& cancelButtonTitle, const QString& otherButtonTitles,
                         std::function<void()> cancelButtonBlock,
                         std::function<void()> otherButtonBlock, QObject* parent)
    : QObject(parent),
      cancelButtonBlock_(std::move(cancelButtonBlock)),
      otherButtonBlock_(std::move(otherButtonBlock)) {
  makeAlert(title, message, cancelButtonTitle, otherButtonTitles, 0);
  alertView_->show();
}

STAlertView::STAlertView(const QString& title, const QString& message, const QString& textFieldHint,
                         const QString& textFieldValue, const QString& cancelButtonTitle,
                         const QString& otherButtonTitles, std::function<void()> cancelButtonBlock,
                         std::function<void(const QString&)> textFieldBlock, QObject* parent)
    : QObject(parent),
      cancelButtonBlock_(std::move(cancelButtonBlock)),
      textFieldBlock_(std::move(textFieldBlock)) {
  makeAlert(title, message, cancelButtonTitle, otherButtonTitles, 1);
  alertView_->setAlertViewStyle(AlertView::Style::PlainTextInput);
  TextField* field = alertView_->textFieldAtIndex(0);
  field->setPlaceholderText(textFieldHint);
  field->setText(textFieldValue);
  alertView_->show();
  textField_ = field;
  for (auto signal : {&TextField::editingDidBegin, &TextField::editingChanged,
                      &TextField::editingDidEnd, &TextField::editingDidEndOnExit}) {
    connect(field, signal, this, &STAlertView::textFieldDidChanged);
  }
}

STAlertView::~STAlertView() = default;

void STAlertView::makeAlert(const QString& title, const QString& message, const QString& cancel,
                            const QString& other, int tag) {
  auto* alert =
      new AlertView(title, message, cancel, other.isEmpty() ? QStringList() : QStringList{other});
  alert->setTag(tag);
  QPointer<STAlertView> self(this);
  alert->onClickedButtonAtIndex = [self](int i) {
    if (self) self->alertView_clickedButtonAtIndex(i);
  };
  alert->onCancel = [self] {
    if (self) self->alertViewCancel();
  };
  alertView_ = alert;
}

void STAlertView::alertView_clickedButtonAtIndex(int index) {
  if (index == 0) {
    if (cancelButtonBlock_) cancelButtonBlock_();
  } else if (index == 1 && alertView_ && alertView_->tag() == 0) {
    if (otherButtonBlock_) otherButtonBlock_();
  } else if (index == 1) {
    if (textFieldBlock_) textFieldBlock_(textField_ ? textField_->text() : QString());
  }
}

void STAlertView::alertViewCancel() {
  if (cancelButtonBlock_) cancelButtonBlock_();
}

int STAlertView::calculateStringLength(const QString& text) {
  int count = 0;
  for (QChar c : text) {
    const ushort u = c.unicode();
    if (u & 0x00ff) ++count;
    if (u & 0xff00) ++count;
  }
  return (count + 1) / 2;
}

void STAlertView::textFieldDidChanged() {
  if (!textField_ || textField_->hasMarkedText()) return;
  const QString text = textField_->text();
  if (calculateStringLength(text) <= kMaxCountedLength) return;
  textField_->setText(firstUnits(text, kMaxCountedLength));
  platform::core::NotificationCenter::defaultCenter().post(
      QStringLiteral("NOTIFICATION_CHANGE_NAME_TOO_LONG"));
}
