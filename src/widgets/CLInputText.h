/*
 * The constructor chosen fixes the form for the row's life: the first two make a text row, the
 * third an icon row. The field's own signals and hooks call the public textField methods, which
 * forward to the delegate or drop the focus.
 */
#pragma once
// A single-line input row: a prefix text (or an icon), a borderless field and an
// underline; edits and clearing go to the delegate.

#include <QWidget>

#include "platform/core/WeakDelegate.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"

class CLInputText;

// Both callbacks do nothing by default, so a delegate overrides what it needs. An edit hands over
// the field, a clear hands over the whole row.
class CLInputTextDelegate {
 public:
  virtual ~CLInputTextDelegate() = default;
  virtual void textFieldDidChanged(platform::ui::TextField* textField) { Q_UNUSED(textField); }
  virtual void textFieldCleared(CLInputText* row) { Q_UNUSED(row); }
};

class CLInputText : public QWidget {
  Q_OBJECT
 public:
  // initWithPrefixText_textPlaceholder
  CLInputText(const QString& prefixText, const QString& placeholder, QWidget* parent = nullptr);
  // initWithFrame_prefixText_textPlaceholder
  CLInputText(const QRect& frame, const QString& prefixText, const QString& placeholder,
              QWidget* parent = nullptr);
  // initWithFrame_iconImage_textPlaceholder
  CLInputText(const QRect& frame, const platform::ui::Image& icon, const QString& placeholder,
              QWidget* parent = nullptr);

  // Held weakly: a shared_ptr's object, or a screen (QObject) by pointer.
  void setInputDelegate(std::shared_ptr<CLInputTextDelegate> d) {
    inputDelegate_.set(std::move(d));
  }
  void setInputDelegate(CLInputTextDelegate* d) { inputDelegate_.set(d); }
  CLInputTextDelegate* inputDelegate() const { return inputDelegate_.get(); }
  platform::ui::TextField* textField() const { return textField_; }

  void textFieldDidChanged(platform::ui::TextField* field);
  bool textFieldShouldReturn();
  bool textFieldShouldClear();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void initWithPrefixText_textPlaceHolder(const QString& prefix, const QString& placeholder);
  void initViewsWithImage_textPlaceholder(const platform::ui::Image& icon,
                                          const QString& placeholder);
  void setUpField(const QString& placeholder);
  void layoutViews();
  platform::core::WeakDelegate<CLInputTextDelegate> inputDelegate_;
  // Children of this widget, deleted by Qt; a QPointer turns null if one goes earlier.
  QPointer<platform::ui::TextField> textField_;
  QPointer<platform::ui::Label> prefixLabel_;
  QPointer<QWidget> iconView_;
  QPointer<QWidget> underline_;
  // True means iconView_ is set and prefixLabel_ is null, false the reverse; layoutViews relies on
  // this.
  bool iconForm_ = false;
};
