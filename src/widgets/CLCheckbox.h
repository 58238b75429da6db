/*
 * The checked state lives in the button's selected flag and has no second copy here. A tap runs
 * checkBtnOnClick, which flips the flag and reports it; setChecked writes the same flag silently,
 * so code can preset a box without setting off the delegate's reaction.
 */
#pragma once
// A square image button that toggles between an unchecked and a checked image, with a
// multi-line title to its right.

#include "platform/core/WeakDelegate.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

class CLCheckbox;

// Both arguments are ignored by default, so an implementer may leave the method out. The box is
// passed so that one delegate can serve several boxes and tell them apart.
class CLCheckboxDelegate {
 public:
  virtual ~CLCheckboxDelegate() = default;
  virtual void checkBoxSelected_status(CLCheckbox* box, bool checked) {
    Q_UNUSED(box);
    Q_UNUSED(checked);
  }
};

class CLCheckbox : public QWidget {
  Q_OBJECT
 public:
  // initWithFrame_imageNotChecked_imageChecked_title
  CLCheckbox(const QRect& frame, const platform::ui::Image& notChecked,
             const platform::ui::Image& checked, const QString& title, QWidget* parent = nullptr);
  // initWithImageNotChecked_imageChecked_title
  CLCheckbox(const platform::ui::Image& notChecked, const platform::ui::Image& checked,
             const QString& title, QWidget* parent = nullptr);

  // The delegate sits in a WeakDelegate, so whoever sets it must keep the shared_ptr alive.
  void setCheckboxDelegate(std::shared_ptr<CLCheckboxDelegate> d) { delegate_.set(std::move(d)); }
  void setCheckboxDelegate(CLCheckboxDelegate* d) { delegate_.set(d); }
  CLCheckboxDelegate* checkboxDelegate() const { return delegate_.get(); }
  platform::ui::Button* checkBtn() const { return checkBtn_; }
  platform::ui::Label* titleLabel() const { return title_; }
  // Reads the button directly, so it agrees with what is drawn.
  bool isChecked() const { return checkBtn_->isSelected(); }

  void checkBtnOnClick();
  // Changes the look without telling the delegate.
  void setChecked(bool checked);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void initViewsWithImageNotChecked_imageChecked_title(const platform::ui::Image& notChecked,
                                                       const platform::ui::Image& checked,
                                                       const QString& title);
  void layoutViews();
  platform::core::WeakDelegate<CLCheckboxDelegate> delegate_;
  // Created with this widget as parent, so Qt deletes both children with it.
  platform::ui::Button* checkBtn_ = nullptr;
  platform::ui::Label* title_ = nullptr;
};
