#include "STAlertView.h"

#include <algorithm>

#include "platform/core/NotificationCenter.h"

using namespace platform::ui;

namespace {
// The counted units one UTF-16 code unit adds, doubled: its non-zero bytes.
int nonZeroBytes(QChar c) {
  const ushort u = c.unicode();
  return ((u & 0x00ff) ? 1 : 0) + ((u & 0xff00) ? 1 : 0);
}

// The longest start of `text` whose counted length is at most `limit`, made of whole
// characters (a surrogate pair is kept or dropped whole).
QString longestPrefixWithin(const QString& text, int limit) {
  int bytes = 0;
  qsizetype end = 0;
  while (end < text.size()) {
    const qsizetype next = end + (text.at(end).isHighSurrogate() && end + 1 < text.size() &&
                                          text.at(end + 1).isLowSurrogate()
                                      ? 2
                                      : 1);
    int add = 0;
    for (qsizetype i = end; i < next; ++i) add += nonZeroBytes(text.at(i));
    // (bytes + 1) / 2 <= limit
    if (bytes + add > 2 * limit) break;
    bytes += add;
    end = next;
  }
  return text.left(end);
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
  if (calculateStringLength(textFieldValue) <= kMaxCountedLength) accepted_ = textFieldValue;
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
  for (QChar c : text) count += nonZeroBytes(c);
  return (count + 1) / 2;
}

void STAlertView::textFieldDidChanged() {
  if (!textField_ || textField_->hasMarkedText()) return;
  const QString text = textField_->text();
  if (calculateStringLength(text) <= kMaxCountedLength) {
    accepted_ = text;
    return;
  }
  if (accepted_) {
    // The edit that went over the limit is refused whole, wherever the cursor stood: the
    // text stays as it was and the cursor where the insertion began (cutting at the end
    // dropped the accepted last letter when the user typed at the start of a full name).
    const qsizetype inserted = text.size() - accepted_->size();
    const qsizetype cursor =
        std::clamp<qsizetype>(textField_->cursorPosition() - inserted, 0, accepted_->size());
    textField_->setText(*accepted_);
    textField_->setCursorPosition(int(cursor));
  } else {
    // A starting value over the limit (nothing accepted yet) keeps its longest start
    // within it.
    textField_->setText(longestPrefixWithin(text, kMaxCountedLength));
    accepted_ = textField_->text();
  }
  platform::core::NotificationCenter::defaultCenter().post(
      QStringLiteral("NOTIFICATION_CHANGE_NAME_TOO_LONG"));
}
