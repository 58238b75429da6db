/*
 * Adapts Qt's line edit and plain text edit to a phone-style editing protocol, turning Qt signals
 * and focus events into the classes' own signals and into notifications posted on the default
 * NotificationCenter. In the field, typing arrives through textEdited and is reported, while a
 * plain setText only raises textChanged, which refreshes the side views silently. The clear button
 * and replaceTextAsUser change the text from code, so they post the notification themselves.
 * Changes of text, focus, size or view mode all end in updateSideViews. The text view has no such
 * split between signals and uses a flag instead.
 */
#include "platform/ui/TextInput.h"

#include <QKeyEvent>
#include <QPainter>
#include <QToolButton>

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Image.h"

namespace platform::ui {

namespace {
void postFrom(const QString& name, QObject* sender) {
  core::NotificationCenter::defaultCenter().post(name, QVariant::fromValue<QObject*>(sender));
}
}  // namespace

TextField::TextField(QWidget* parent) : QLineEdit(parent) {
  setFrame(false);
  setFont(systemFont(17));
  setAttribute(Qt::WA_InputMethodEnabled);
  clear_ = new QToolButton(this);
  clear_->setObjectName(QStringLiteral("clearButton"));
  clear_->setText(QStringLiteral("×"));
  clear_->setCursor(Qt::ArrowCursor);
  clear_->setAutoRaise(true);
  // Were the button to take focus, focusOutEvent would run and a WhileEditing button would hide
  // itself.
  clear_->setFocusPolicy(Qt::NoFocus);
  clear_->hide();
  connect(clear_, &QToolButton::clicked, this, [this] {
    if (shouldClear && !shouldClear()) return;
    clear();
    postFrom(kTextFieldTextDidChangeNotification, this);
    updateSideViews();
  });
  connect(this, &QLineEdit::textEdited, this, [this] {
    emit editingChanged();
    postFrom(kTextFieldTextDidChangeNotification, this);
  });
  connect(this, &QLineEdit::textChanged, this, [this] { updateSideViews(); });
  connect(this, &QLineEdit::returnPressed, this, [this] {
    // Emitted before clearFocus, so listeners get it ahead of the editingDidEnd that focusOutEvent
    // sends.
    emit editingDidEndOnExit();
    if (!shouldReturn || shouldReturn()) clearFocus();
  });
}

void TextField::setClearButtonMode(ViewMode m) {
  clearMode_ = m;
  updateSideViews();
}

void TextField::setLeftView(QWidget* v, ViewMode mode) {
  if (leftView_ && leftView_ != v) delete leftView_;
  leftView_ = v;
  leftMode_ = mode;
  // setParent hides the widget, so updateSideViews has to follow to show it again and place it.
  if (v) v->setParent(this);
  updateSideViews();
}

void TextField::setTextColor(const QColor& c) {
  QPalette p = palette();
  p.setColor(QPalette::Text, c);
  setPalette(p);
}

void TextField::replaceTextAsUser(const QString& t) {
  setText(t);
  emit editingChanged();
  postFrom(kTextFieldTextDidChangeNotification, this);
}

void TextField::updateSideViews() {
  auto visible = [this](ViewMode m) {
    switch (m) {
      case ViewMode::Never:
        return false;
      case ViewMode::Always:
        return true;
      case ViewMode::WhileEditing:
        return hasFocus();
      case ViewMode::UnlessEditing:
        return !hasFocus();
    }
    return false;
  };
  int left = 0, right = 0;
  if (leftView_) {
    const bool show = visible(leftMode_);
    leftView_->setVisible(show);
    if (show) {
      leftView_->move(0, (height() - leftView_->height()) / 2);
      left = leftView_->width();
    }
  }
  // An empty field hides the button whatever the mode, which is why textChanged also leads here.
  const bool showClear = visible(clearMode_) && !text().isEmpty();
  clear_->setVisible(showClear);
  if (showClear) {
    // In a field 200 wide and 30 high, s is 22: the button sits at x 174, y 4, and the right
    // margin becomes 28, leaving 2 between text and button.
    const int s = std::min(height(), 22);
    clear_->setGeometry(width() - s - 4, (height() - s) / 2, s, s);
    right = s + 6;
  }
  setTextMargins(left, 0, right, 0);
}

void TextField::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  updateSideViews();
  postFrom(kKeyboardWillShowNotification, this);
  emit editingDidBegin();
}

void TextField::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  updateSideViews();
  postFrom(kKeyboardWillHideNotification, this);
  emit editingDidEnd();
}

void TextField::keyPressEvent(QKeyEvent* e) {
  // Backspace and Return carry control characters, which are not printable, so they bypass the
  // hook.
  if (shouldChangeCharacters && !e->text().isEmpty() && e->text().at(0).isPrint()) {
    if (!shouldChangeCharacters(cursorPosition(), 0, e->text())) return;
  }
  QLineEdit::keyPressEvent(e);
}

void TextField::inputMethodEvent(QInputMethodEvent* e) {
  const QString before = text();
  // Stored before the base class runs, so slots it triggers already see the new marked text.
  marked_ = e->preeditString();
  QLineEdit::inputMethodEvent(e);
  // A composition step counts as an edit, as it does on the phone.
  if (before == text()) {
    emit editingChanged();
  } else if (!e->commitString().isEmpty()) {
    // textEdited already reported the committed text.
  }
}

void TextField::resizeEvent(QResizeEvent* e) {
  QLineEdit::resizeEvent(e);
  updateSideViews();
}

TextView::TextView(QWidget* parent) : QPlainTextEdit(parent) {
  setFrameShape(QFrame::NoFrame);
  setTabChangesFocus(true);  // a phone's text areas take no tab: Tab moves to the next field
  setFont(systemFont(12));
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    if (programmatic_) return;
    emit didChange();
    postFrom(kTextViewTextDidChangeNotification, this);
  });
}

void TextView::setText(const QString& t) {
  // setPlainText emits textChanged before it returns; the flag keeps that from being reported as a
  // user's edit.
  programmatic_ = true;
  setPlainText(t);
  programmatic_ = false;
}

void TextView::setTextColor(const QColor& c) {
  QPalette p = palette();
  p.setColor(QPalette::Text, c);
  setPalette(p);
}

void TextView::focusInEvent(QFocusEvent* e) {
  QPlainTextEdit::focusInEvent(e);
  postFrom(kKeyboardWillShowNotification, this);
  emit didBeginEditing();
}

void TextView::focusOutEvent(QFocusEvent* e) {
  QPlainTextEdit::focusOutEvent(e);
  postFrom(kKeyboardWillHideNotification, this);
  emit didEndEditing();
}

}  // namespace platform::ui
