#pragma once
// What is shown above the screens of the key window: alerts (with an optional text
// field), action sheets, toasts, the progress HUD and the edit menu; and the clipboard.

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "platform/core/Clock.h"
#include "platform/ui/Control.h"
#include "platform/ui/TextInput.h"

namespace platform::ui {

class Label;

// A modal alert. Button indexes: the cancel button is 0 when given, the other buttons
// follow in order. The alert deletes itself after a button was chosen. The input styles
// add one text field (plain or secure) or, for the login style, a login name field
// (index 0) above a secure password field (index 1).
//
// On show the alert takes the keyboard (its first field, else the alert itself) and gives
// it back to the widget that had it when it goes. While it shows no key reaches what lies
// beneath it: Return answers its default key as a tap would (once: a chosen alert takes
// nothing more), every other key does nothing (the window's key filter sends the keys that
// were meant for the page here).
class AlertView : public QWidget {
  Q_OBJECT
 public:
  enum class Style { Default, SecureTextInput, PlainTextInput, LoginAndPasswordInput };
  AlertView(const QString& title, const QString& message, const QString& cancelTitle,
            const QStringList& otherTitles);

  void setAlertViewStyle(Style s);
  Style alertViewStyle() const { return style_; }
  TextField* textFieldAtIndex(int i) const;
  int numberOfButtons() const { return static_cast<int>(titles_.size()); }
  QString buttonTitleAtIndex(int i) const { return titles_.value(i); }
  int cancelButtonIndex() const { return hasCancel_ ? 0 : -1; }
  Button* buttonAtIndex(int i) const;
  // The key Return answers: with a field, the first key after the cancel key (it takes
  // the text typed, as the field's Return does); else the cancel key (drawn in bold),
  // or the only key.
  int defaultButtonIndex() const;
  // The key at `index` takes no press in its first `delayMs` on screen, nor a press that
  // began before the alert showed (its release never counts). For an alert that confirms
  // an act a page asked for: the page's own next click, landing where the alert appears,
  // must not confirm it. The other keys act at once; the alert looks and reads the same.
  void setButtonAcceptsPressesAfter(int index, qint64 delayMs);
  // Return, as the window hands it over: the default key, as if tapped.
  void answerReturnKey();
  QString title() const { return title_; }
  void setMessage(const QString& message);
  QString message() const { return message_; }
  void setTag(int t) { tag_ = t; }
  int tag() const { return tag_; }

  // Shows the alert in the key window.
  void show();
  bool isShown() const { return shown_; }
  // Removes the alert without telling the handlers.
  void dismissWithClickedButtonIndex(int index, bool animated);
  // The system cancelled the alert: runs onCancel and removes it.
  void cancel();

  std::function<void(int index)> onClickedButtonAtIndex;
  std::function<void()> onCancel;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  friend struct AlertViewTestApi;
  // Alerts on screen, oldest first.
  static QList<AlertView*> visibleAlerts();

  void layoutBox();
  void clicked(int index);
  // Whether a release on the key at `index` counts (its press came after the key's delay).
  bool takesRelease(int index);
  // The keyboard goes back to whoever had it before the alert (or to the alert in front).
  void giveBackKeyboard();
  QString title_, message_;
  QStringList titles_;
  bool hasCancel_ = false;
  Style style_ = Style::Default;
  int tag_ = 0;
  bool shown_ = false;
  bool done_ = false;
  QWidget* box_;
  Label* titleLabel_;
  Label* messageLabel_;
  TextField* field_;
  TextField* passwordField_;
  QList<Button*> buttons_;
  qint64 shownAtMs_ = 0;  // the clock's elapsed time
  QHash<int, qint64> pressDelayMs_;
  // Per key: whether the press it is tracking began late enough to count.
  QHash<int, bool> pressCounts_;
  QPointer<QWidget> keyboardBefore_;
};

// A sheet of buttons from the bottom: the destructive button (index 0 when given), the
// others, then the cancel button last. A tap beside the sheet and Escape cancel.
class ActionSheet : public QWidget {
  Q_OBJECT
 public:
  ActionSheet(const QString& title, const QString& cancelTitle, const QString& destructiveTitle,
              const QStringList& otherTitles);
  void show();
  int numberOfButtons() const { return static_cast<int>(titles_.size()); }
  QString buttonTitleAtIndex(int i) const { return titles_.value(i); }
  int cancelButtonIndex() const { return cancel_; }
  int destructiveButtonIndex() const { return destructive_; }
  Button* buttonAtIndex(int i) const { return buttons_.value(i); }
  std::function<void(int index)> onClickedButtonAtIndex;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void clicked(int index);
  QStringList titles_;
  int cancel_ = -1, destructive_ = -1;
  QList<Button*> buttons_;
  QWidget* sheet_;
};

// Short messages that vanish after their duration. A toast (text or view) that would lie
// over one on show waits until that one has gone, and its duration starts when it shows:
// every message is read whole, one after the other.
class Toast {
 public:
  enum class Position { Center, Bottom, Point };
  static constexpr qint64 kDefaultDurationMs = 2000;
  // Shows `text` in the key window (or `in`'s window); answers the toast's view.
  static QWidget* show(const QString& text, qint64 durationMs = kDefaultDurationMs,
                       Position pos = Position::Center, QPointF point = {}, QWidget* in = nullptr);

  // Shows `view` (any widget, already sized) inside `host` (the key window when null) for
  // `durationMs`: centred on the host's bounds (or at the position), added at opacity 0,
  // faded in over kViewFadeMs, and after the duration faded out and deleted. A tap on it
  // ends it at once the same way. Each call adds its own view.
  // Answers the view (none when there is no host; `view` is then deleted).
  static constexpr qint64 kViewDurationMs = 3000;
  static constexpr qint64 kViewFadeMs = 200;
  static QWidget* showView(QWidget* view, QWidget* host = nullptr,
                           qint64 durationMs = kViewDurationMs, Position pos = Position::Center,
                           QPointF point = {});

  // The activity indicator: a spinner on a dark square in the middle of `view`, one per
  // view (showing it again keeps the one there). Touches pass through it.
  static QWidget* makeActivity(QWidget* view);
  static void hideActivity(QWidget* view);
  // The indicator on `view`, or none.
  static QWidget* activityFor(QWidget* view);

 private:
  friend struct ToastTestApi;
  // Texts of the toasts on screen, oldest first.
  static QStringList visibleTexts();
  // Views shown by showView that are on screen and not ending, oldest first.
  static QList<QWidget*> visibleViews();
  // Whether any toast is on screen, a fading one included (while one is, others may wait).
  static bool anyOnScreen();
};

// A progress HUD over a view: spinner, text and optional progress, or a custom view.
class ProgressHud : public QWidget {
  Q_OBJECT
 public:
  enum class Mode { Indeterminate, Determinate, Text, CustomView };
  static ProgressHud* showHUDAddedTo(QWidget* view, bool animated = true);
  static bool hideHUDForView(QWidget* view, bool animated = true);
  static ProgressHud* hudForView(QWidget* view);

  explicit ProgressHud(QWidget* view);
  void setMode(Mode m);
  Mode mode() const { return mode_; }
  void setLabelText(const QString& t);
  QString labelText() const { return text_; }
  void setDetailsLabelText(const QString& t);
  QString detailsLabelText() const { return details_; }
  void setProgress(float p);
  float progress() const { return progress_; }
  // The view shown in CustomView mode (the HUD takes it; none: the texts alone).
  void setCustomView(QWidget* v);
  QWidget* customView() const { return custom_; }
  // Shows again (a pending hide is dropped).
  void showAnimated(bool animated);
  // Hides after `delayMs`; then the HUD is deleted when removeFromSuperViewOnHide is set
  // (the default), else kept hidden on its view for a later show. completionBlock runs
  // once the HUD has gone.
  void hideAnimated(bool animated, qint64 delayMs = 0);
  bool removeFromSuperViewOnHide = true;
  std::function<void()> completionBlock;
  // The box: its colour (clear draws none), corner radius, the margin around its
  // content and its offset from the centre.
  QColor color = QColor(0, 0, 0, 204);
  qreal cornerRadius = 10;
  qreal margin = 20;
  qreal yOffset = 0;
  // The box as drawn, in the HUD's coordinates.
  QRectF boxRect() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  Mode mode_ = Mode::Indeterminate;
  QPointer<QWidget> custom_;
  QString text_, details_;
  float progress_ = 0;
  int spin_ = 0;
  core::Timer spinner_, hideTimer_;
};

enum class EditAction { Cut, Copy, Paste, Select, SelectAll };

// Widgets that take edit-menu actions implement this.
class EditMenuTarget {
 public:
  virtual ~EditMenuTarget() = default;
  virtual bool canPerformEditAction(EditAction a) const {
    Q_UNUSED(a);
    return false;
  }
  virtual void performEditAction(EditAction a) { Q_UNUSED(a); }
};

// An item of the edit menu's own, after the standard actions.
struct EditMenuItem {
  QString title;
  std::function<void()> action;
};

// The shared edit menu. It offers the actions the focused widget (the first responder)
// can perform, then the menu's own items, pointing at the target rectangle. Escape puts
// it away.
class EditMenu {
 public:
  static EditMenu& shared();
  EditMenu() = default;
  // The menu's own items (kept until replaced; an empty list removes them).
  void setMenuItems(const QList<EditMenuItem>& items) { items_ = items; }
  QList<EditMenuItem> menuItems() const { return items_; }
  void setTargetRect(const QRect& rect, QWidget* in);
  void setMenuVisible(bool visible, bool animated = true);
  bool isMenuVisible() const;
  // Titles of the items on show.
  QStringList itemTitles() const;
  // Runs the item with this title (tests and taps).
  bool performItem(const QString& title);
  QWidget* menuView() const { return menu_; }

 private:
  QPointer<QWidget> in_;
  QRect rect_;
  QPointer<QWidget> menu_;
  QPointer<QWidget> target_;
  QList<EditMenuItem> items_;
};

class Pasteboard {
 public:
  static Pasteboard& general();
  QString string() const;
  void setString(const QString& s);
};

}  // namespace platform::ui
