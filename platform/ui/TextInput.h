#pragma once
// Single-line fields and multi-line text views. Both post the platform's text-change
// notifications (object: the view as QObject*), and the keyboard will-show / will-hide
// notifications when they start and end editing.

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <functional>

class QToolButton;

namespace platform::ui {

inline const QString kTextFieldTextDidChangeNotification =
    QStringLiteral("UITextFieldTextDidChangeNotification");
inline const QString kTextViewTextDidChangeNotification =
    QStringLiteral("UITextViewTextDidChangeNotification");
inline const QString kKeyboardWillShowNotification =
    QStringLiteral("UIKeyboardWillShowNotification");
inline const QString kKeyboardWillHideNotification =
    QStringLiteral("UIKeyboardWillHideNotification");

class TextField : public QLineEdit {
  Q_OBJECT
 public:
  enum class ViewMode { Never, WhileEditing, UnlessEditing, Always };
  explicit TextField(QWidget* parent = nullptr);

  void setSecureTextEntry(bool on) { setEchoMode(on ? Password : Normal); }
  bool isSecureTextEntry() const { return echoMode() == Password; }
  void setClearButtonMode(ViewMode m);
  ViewMode clearButtonMode() const { return clearMode_; }
  // A view to the left of the text (its width pads the text); owned by the field.
  void setLeftView(QWidget* v, ViewMode mode = ViewMode::Always);
  QWidget* leftView() const { return leftView_; }
  void setTextColor(const QColor& c);
  bool borderless() const { return !hasFrame(); }

  // Text an input method is still composing (shown, not yet part of text()).
  QString markedText() const { return marked_; }
  bool hasMarkedText() const { return !marked_.isEmpty(); }
  bool isEditing() const { return hasFocus(); }
  // Sets the text as a user edit would (emits editingChanged).
  void replaceTextAsUser(const QString& text);
  QToolButton* clearButton() const { return clear_; }

  // Delegate hooks.
  std::function<bool()> shouldReturn;  // Return pressed; default: end editing
  std::function<bool()> shouldClear;   // clear button; default: clear
  std::function<bool(int start, int length, const QString& replacement)> shouldChangeCharacters;

 signals:
  void editingDidBegin();
  void editingChanged();
  void editingDidEnd();
  void editingDidEndOnExit();

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void updateSideViews();
  QString marked_;
  ViewMode clearMode_ = ViewMode::Never;
  ViewMode leftMode_ = ViewMode::Always;
  QPointer<QWidget> leftView_;
  QToolButton* clear_ = nullptr;
};

class TextView : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit TextView(QWidget* parent = nullptr);
  QString text() const { return toPlainText(); }
  virtual void setText(const QString& t);
  void setTextColor(const QColor& c);
  void setEditable(bool e) { setReadOnly(!e); }

 signals:
  void didBeginEditing();
  void didChange();
  void didEndEditing();

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  bool programmatic_ = false;
};

}  // namespace platform::ui
