#pragma once
// A platform alert whose buttons run callbacks: a plain two-button form, and a form
// with one text field that limits the typed text to 9 counted units (a Chinese
// character one unit, a Latin letter or digit half a unit): an edit that would pass the
// limit is refused whole, wherever the cursor stands (the text stays as it was; 18 Latin
// letters, 9 Chinese characters fit), a starting value over the limit keeps its longest
// start within it (a surrogate pair kept or dropped whole), and each refusal is announced
// with "NOTIFICATION_CHANGE_NAME_TOO_LONG". The caller keeps the object until a button
// is chosen.

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

#include "platform/ui/Overlay.h"

class STAlertView : public QObject {
  Q_OBJECT
 public:
  static constexpr int kMaxCountedLength = 9;

  // initWithTitle_message_cancelButtonTitle_otherButtonTitles_cancelButtonBlock_otherButtonBlock
  STAlertView(const QString& title, const QString& message, const QString& cancelButtonTitle,
              const QString& otherButtonTitles, std::function<void()> cancelButtonBlock,
              std::function<void()> otherButtonBlock, QObject* parent = nullptr);
  // initWithTitle_message_textFieldHint_textFieldValue_cancelButtonTitle_otherButtonTitles_cancelButtonBlock_otherButtonBlock
  STAlertView(const QString& title, const QString& message, const QString& textFieldHint,
              const QString& textFieldValue, const QString& cancelButtonTitle,
              const QString& otherButtonTitles, std::function<void()> cancelButtonBlock,
              std::function<void(const QString&)> textFieldBlock, QObject* parent = nullptr);
  ~STAlertView() override;

  void alertView_clickedButtonAtIndex(int index);
  void alertViewCancel();
  void textFieldDidChanged();
  static int calculateStringLength(const QString& text);

  platform::ui::AlertView* alertView() const { return alertView_; }
  platform::ui::TextField* textField() const { return textField_; }

 private:
  void makeAlert(const QString& title, const QString& message, const QString& cancel,
                 const QString& other, int tag);
  std::function<void()> cancelButtonBlock_;
  std::function<void()> otherButtonBlock_;
  std::function<void(const QString&)> textFieldBlock_;
  QPointer<platform::ui::AlertView> alertView_;
  QPointer<platform::ui::TextField> textField_;
  // The field's last text within the limit (none while the starting value is over it).
  std::optional<QString> accepted_;
};
