/*
 * Draws and runs what lies over a page: alerts, action sheets, a progress box and the edit menu,
 * with access to the clipboard at the end. Alerts and sheets are laid over the whole host window
 * by attach(); the progress box is a child of the view it covers, and the menu is a small strip
 * placed on the window beside a given rectangle. Alerts on show are kept in a shared list, which
 * decides who gets the keyboard when one closes. Closing hides a widget and leaves its deletion to
 * the event loop, so a button inside it can finish handling its own tap.
 */
#include "platform/ui/Overlay.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>
#include <algorithm>
#include <functional>

#include "platform/core/AppContext.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"
#include "platform/ui/OverlayParts.h"
#include "platform/ui/ScreenState.h"
#include "platform/ui/Window.h"

namespace platform::ui {

namespace overlay {

QWidget* hostWindow(QWidget* in) {
  // A given widget's own window wins; without one the key window is the host.
  if (in) return in->window();
  return Window::keyWindow();
}

void drawPlate(QWidget* w, QPainter& p, const QColor& c, qreal radius) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawRoundedRect(QRectF(w->rect()), radius, radius);
}

void drawSpinner(QPainter& p, QPointF centre, int spin) {
  for (int i = 0; i < 12; ++i) {
    const double a = (i * 30) * M_PI / 180;
    QColor col = Qt::white;
    // The stroke just before spin is opaque and the one at spin the faintest. For spin = 3, stroke
    // 2 gives 11 + 1 = 12 twelfths and stroke 3 gives one twelfth, so the bright end moves on by a
    // stroke as spin grows. Adding 12 keeps the remainder from going negative.
    col.setAlphaF(((i - spin + 12) % 12 + 1) / 12.0);
    p.setPen(QPen(col, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre + QPointF(std::cos(a), std::sin(a)) * 10,
               centre + QPointF(std::cos(a), std::sin(a)) * 18);
  }
}

}  // namespace overlay

namespace {

using overlay::drawPlate;
using overlay::hostWindow;

void attach(QWidget* overlay, QWidget* host) {
  // setParent() hides a widget, so show() has to come after it.
  overlay->setParent(host);
  markOverlay(overlay);
  overlay->setGeometry(host->rect());
  overlay->show();
  overlay->raise();
  if (auto* w = qobject_cast<Window*>(host)) w->raiseOverlays();
  // Raised a second time because raiseOverlays() reorders the window's overlays; the newest must
  // end on top.
  overlay->raise();
}

QList<QPointer<AlertView>>& alerts() { return ScreenState::shared().alerts; }

// The alert's card: a rounded panel with hairlines above the buttons and between two
// buttons side by side.
class AlertCard : public QWidget {
 public:
  explicit AlertCard(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("alertCard"));
  }
  static constexpr qreal kRadius = 12;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // Opaque: the page's text must not show through the card.
    drawPlate(this, p, rgb(248, 248, 248), kRadius);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(rgb(0, 0, 0, 0.2), 0));
    // The lines are read from the children's current geometry, so they follow whatever layoutBox()
    // has placed.
    for (const QObject* o : children()) {
      // Text fields get a hairline frame, so a white field shows on the light card.
      if (const auto* f = qobject_cast<const TextField*>(o); f && f->isVisible()) {
        // drawRect() draws its right and bottom lines one pixel past the rectangle's size, so
        // growing the rectangle only to the left and top puts the frame one pixel outside the
        // field on all four sides.
        p.drawRect(f->geometry().adjusted(-1, -1, 0, 0));
        continue;
      }
      const auto* b = qobject_cast<const Button*>(o);
      if (!b || !b->isVisible()) continue;
      const QRect g = b->geometry();
      p.drawLine(g.left(), g.top(), g.right(), g.top());
      // Only a button that starts away from the left edge, the second of a pair, gets the upright
      // line.
      if (g.left() > 0) p.drawLine(g.left(), g.top(), g.left(), g.bottom());
    }
  }
};

Button* makeSheetButton(QWidget* parent, const QString& title, const QColor& color, bool bold) {
  auto* b = new Button(parent, Button::System);
  b->setTitle(title);
  b->setTitleColor(color);
  b->setTitleFont(systemFont(bold ? 17 : 17, bold));
  // The title doubles as the object name, by which a button can be found.
  b->setObjectName(title);
  return b;
}

}  // namespace

// --- AlertView ---------------------------------------------------------------

AlertView::AlertView(const QString& title, const QString& message, const QString& cancelTitle,
                     const QStringList& otherTitles)
    : QWidget(nullptr), title_(title), message_(message) {
  // The cancel button, when there is one, has index 0 and the others follow: cancel "No" with
  // "Yes" and "Later" gives 0, 1 and 2. The callbacks, the delays and buttonAtIndex() use these
  // indexes.
  hasCancel_ = !cancelTitle.isEmpty();
  if (hasCancel_) titles_ << cancelTitle;
  titles_ << otherTitles;
  setObjectName(QStringLiteral("alertView"));
  // It takes the keyboard when it shows (keyPressEvent).
  setFocusPolicy(Qt::StrongFocus);
  box_ = new AlertCard(this);
  titleLabel_ = new Label(title, box_);
  titleLabel_->setFont(systemFont(17, true));
  titleLabel_->setTextAlignment(Qt::AlignCenter);
  titleLabel_->setNumberOfLines(0);
  titleLabel_->setVisible(!title.isEmpty());
  messageLabel_ = new Label(message, box_);
  messageLabel_->setFont(systemFont(13));
  messageLabel_->setTextAlignment(Qt::AlignCenter);
  messageLabel_->setNumberOfLines(0);
  messageLabel_->setVisible(!message.isEmpty());
  field_ = new TextField(box_);
  field_->setObjectName(QStringLiteral("alertTextField"));
  setBackgroundColor(field_, Qt::white);
  field_->setFont(systemFont(13));
  field_->setTextMargins(4, 0, 4, 0);
  field_->hide();
  passwordField_ = new TextField(box_);
  passwordField_->setObjectName(QStringLiteral("alertPasswordField"));
  setBackgroundColor(passwordField_, Qt::white);
  passwordField_->setFont(systemFont(13));
  passwordField_->setTextMargins(4, 0, 4, 0);
  passwordField_->setSecureTextEntry(true);
  passwordField_->hide();
  for (int i = 0; i < titles_.size(); ++i) {
    auto* b = makeSheetButton(box_, titles_[i], QColor(0, 122, 255), hasCancel_ && i == 0);
    connect(b, &Control::touchDown, this, [this, i] {
      // Whether a tap counts is settled when the press begins, not when it ends. With a delay of
      // 500 ms, a press at 300 ms released at 900 ms does nothing.
      pressCounts_[i] = core::clock().elapsedMs() - shownAtMs_ >= pressDelayMs_.value(i, 0);
    });
    connect(b, &Control::touchUpInside, this, [this, i] {
      if (takesRelease(i)) clicked(i);
    });
    buttons_ << b;
  }
}

int AlertView::defaultButtonIndex() const {
  if (titles_.isEmpty()) return -1;
  // An alert with a text field answers with the first button after cancel, since Return there
  // confirms what was typed; a plain alert answers with its first button, which is cancel if it
  // has one.
  if (style_ != Style::Default && titles_.size() > 1) return hasCancel_ ? 1 : 0;
  return 0;
}

void AlertView::setButtonAcceptsPressesAfter(int index, qint64 delayMs) {
  // The delay runs from the moment the alert shows, for taps and for the Return key alike.
  pressDelayMs_[index] = delayMs;
}

bool AlertView::takesRelease(int index) {
  // A release whose press the key never saw (it began before the alert showed) or saw
  // too early does nothing.
  if (!pressDelayMs_.contains(index)) return true;
  const bool counts = pressCounts_.value(index, false);
  // The record is used up, so each release needs a press of its own.
  pressCounts_.remove(index);
  return counts;
}

void AlertView::answerReturnKey() {
  const int index = defaultButtonIndex();
  if (!shown_ || index < 0) return;
  // A key has no separate press record, so the moment it arrives is measured against the delay.
  if (core::clock().elapsedMs() - shownAtMs_ < pressDelayMs_.value(index, 0)) return;
  clicked(index);
}

void AlertView::keyPressEvent(QKeyEvent* e) {
  // Return (from the alert or its field, which lets it through) answers the default key;
  // no other key does anything, and none goes on to the page under the alert.
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !e->isAutoRepeat()) {
    // Repeats of a held key are left out, so a Return still down from the page before does not
    // answer the alert.
    answerReturnKey();
  }
  e->accept();
}

// Called once this alert has left the shared list. The keyboard goes to the latest alert still
// open in the same window, or else back to the widget that had it before.
void AlertView::giveBackKeyboard() {
  QWidget* win = window();
  AlertView* front = nullptr;
  for (AlertView* a : visibleAlerts()) {
    // The list is in order of showing, so the last match is the front one.
    if (a != this && a->window() == win) front = a;
  }
  if (front) {
    // An alert with an input field gets the keyboard in that field; a plain one takes it itself so
    // that Return works.
    QWidget* to = front->style_ != Style::Default ? front->field_ : static_cast<QWidget*>(front);
    to->setFocus(Qt::OtherFocusReason);
    return;
  }
  // The earlier widget may have been hidden or moved to another window while the alert was up; it
  // is left alone then.
  if (keyboardBefore_ && keyboardBefore_->isVisible() && keyboardBefore_->window() == win) {
    keyboardBefore_->setFocus(Qt::OtherFocusReason);
  }
}

void AlertView::setMessage(const QString& message) {
  message_ = message;
  messageLabel_->setText(message);
  messageLabel_->setVisible(!message.isEmpty());
  layoutBox();
}

void AlertView::setAlertViewStyle(Style s) {
  style_ = s;
  field_->setVisible(s != Style::Default);
  // The same field serves as the plain, the secret and the login input. The second field appears
  // for login and password together.
  field_->setSecureTextEntry(s == Style::SecureTextInput);
  passwordField_->setVisible(s == Style::LoginAndPasswordInput);
  layoutBox();
}

TextField* AlertView::textFieldAtIndex(int i) const {
  // Index 1 exists for the login style alone; other indexes, and a plain alert, give null.
  if (style_ == Style::Default) return nullptr;
  if (i == 0) return field_;
  return style_ == Style::LoginAndPasswordInput && i == 1 ? passwordField_ : nullptr;
}

Button* AlertView::buttonAtIndex(int i) const { return buttons_.value(i); }

QList<AlertView*> AlertView::visibleAlerts() {
  QList<AlertView*> out;
  for (auto& a : alerts()) {
    // A deleted alert leaves a null entry in the list, which is skipped.
    if (a && a->shown_) out << a.data();
  }
  return out;
}

void AlertView::show() {
  if (shown_) return;
  shown_ = true;
  shownAtMs_ = core::clock().elapsedMs();
  QWidget* host = hostWindow(nullptr);
  // Read before the alert moves the focus, or it would remember itself. A widget in another window
  // is not remembered, as the keyboard is given back within one window.
  QWidget* had = QApplication::focusWidget();
  if (had && had->window() == host) keyboardBefore_ = had;
  alerts().append(this);
  attach(this, host);
  // Runs after attach(), since centring the card needs the size of the host.
  layoutBox();
  if (style_ != Style::Default) {
    // The field takes the keyboard at once, as the alert appears.
    if (!window()->isActiveWindow()) QApplication::setActiveWindow(window());
    field_->setFocus(Qt::OtherFocusReason);
  } else {
    // The alert itself has the keys (Return answers it), not the page under it.
    setFocus(Qt::OtherFocusReason);
  }
}

// y runs down the card and ends as its height. A title 20 high and a message 16 high over two
// buttons give 20 + 24 + 20 + 16 + 44 = 124. Empty texts take no space.
void AlertView::layoutBox() {
  const int w = 270;
  int y = 20;
  const int inner = w - 32;
  if (!title_.isEmpty()) {
    // Rounded up, as a fraction cut off could clip the last line.
    const int h = int(std::ceil(titleLabel_->sizeThatFits(QSizeF(inner, 1e4)).height()));
    titleLabel_->setGeometry(16, y, inner, h);
    y += h + 4;
  }
  if (!message_.isEmpty()) {
    const int h = int(std::ceil(messageLabel_->sizeThatFits(QSizeF(inner, 1e4)).height()));
    messageLabel_->setGeometry(16, y, inner, h);
    y += h + 4;
  }
  if (style_ != Style::Default) {
    // The field ends at y + 34 and y moves on by 38, which leaves 4 points before a password
    // field.
    field_->setGeometry(16, y + 8, inner, 26);
    y += 38;
  }
  if (style_ == Style::LoginAndPasswordInput) {
    passwordField_->setGeometry(16, y, inner, 26);
    y += 30;
  }
  y += 16;
  if (buttons_.size() == 2) {
    buttons_[0]->setGeometry(0, y, w / 2, 44);
    // The second button takes the remainder, so an odd width would leave no gap at the right edge.
    buttons_[1]->setGeometry(w / 2, y, w - w / 2, 44);
    y += 44;
  } else {
    // Stacked: other buttons first, the cancel button last.
    for (int i = hasCancel_ ? 1 : 0; i < buttons_.size(); ++i, y += 44) {
      buttons_[i]->setGeometry(0, y, w, 44);
    }
    if (hasCancel_) {
      buttons_[0]->setGeometry(0, y, w, 44);
      y += 44;
    }
  }
  box_->setGeometry((width() - w) / 2, (height() - y) / 2, w, y);
}

void AlertView::resizeEvent(QResizeEvent*) { layoutBox(); }
// Accepting the press keeps a tap beside the card from reaching the page under it; the alert
// closes by its buttons or by code.
void AlertView::mousePressEvent(QMouseEvent* e) { e->accept(); }

void AlertView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0, 0, 0, 102));
}

void AlertView::clicked(int index) {
  // The first answer wins: a second tap, or Return after a tap, finds done_ set.
  if (done_) return;
  done_ = true;
  QPointer<AlertView> self(this);
  // Dismissed before the callback runs, so a handler that shows another alert finds this one out
  // of the list and the keyboard already given back. The deletion is only queued, so the object
  // outlives the call.
  dismissWithClickedButtonIndex(index, true);
  if (onClickedButtonAtIndex) onClickedButtonAtIndex(index);
}

void AlertView::dismissWithClickedButtonIndex(int, bool) {
  // Remembered before the flag is cleared, because an alert that never showed has no keyboard to
  // return.
  const bool wasShown = shown_;
  done_ = true;
  shown_ = false;
  // Has to precede giveBackKeyboard(), which picks the front alert from this list.
  alerts().removeAll(this);
  // The keyboard goes back before the alert hides: hiding the widget that has it makes Qt
  // hand it to the next field in the window's chain, and a web page given the keys that
  // way moves its own focus to its first field and scrolls to it.
  if (wasShown) giveBackKeyboard();
  QWidget* focus = QApplication::focusWidget();
  // Covers the case where no other widget took the keyboard.
  if (focus && (focus == this || isAncestorOf(focus))) focus->clearFocus();
  hide();
  deleteLater();
}

// Closes without a click: onCancel is called, not onClickedButtonAtIndex.
void AlertView::cancel() {
  if (done_) return;
  done_ = true;
  dismissWithClickedButtonIndex(cancelButtonIndex(), false);
  if (onCancel) onCancel();
}

// --- ActionSheet -------------------------------------------------------------

ActionSheet::ActionSheet(const QString& title, const QString& cancelTitle,
                         const QString& destructiveTitle, const QStringList& otherTitles) {
  setObjectName(QStringLiteral("actionSheet"));
  sheet_ = new QWidget(this);
  setBackgroundColor(sheet_, rgb(248, 248, 248));
  // The order is destructive, others, cancel, and a button's place is the index reported.
  // "Delete", "Share" and "Cancel" become 0, 1 and 2; without a destructive title, "Share" is 0.
  if (!destructiveTitle.isEmpty()) {
    destructive_ = static_cast<int>(titles_.size());
    titles_ << destructiveTitle;
  }
  titles_ << otherTitles;
  if (!cancelTitle.isEmpty()) {
    cancel_ = static_cast<int>(titles_.size());
    titles_ << cancelTitle;
  }
  int y = 0;
  if (!title.isEmpty()) {
    auto* l = new Label(title, sheet_);
    l->setFont(systemFont(13));
    l->setTextColor(rgb(143, 143, 143));
    l->setTextAlignment(Qt::AlignCenter);
    // The width is not known before the sheet has a host; show() sets it, along with the places of
    // the buttons.
    l->setGeometry(0, 0, 0, 44);
    y = 44;
  }
  for (int i = 0; i < titles_.size(); ++i) {
    const QColor c = i == destructive_ ? QColor(255, 59, 48) : QColor(0, 122, 255);
    auto* b = makeSheetButton(sheet_, titles_[i], c, i == cancel_);
    connect(b, &Control::touchUpInside, this, [this, i] { clicked(i); });
    buttons_ << b;
  }
  Q_UNUSED(y);
}

void ActionSheet::show() {
  QWidget* host = hostWindow(nullptr);
  attach(this, host);
  // Escape is the tap beside the sheet: cancel; a sheet without one stays (and keeps the
  // page under it where it is).
  setEscapeAction(this, [this] {
    if (cancel_ >= 0) clicked(cancel_);
  });
  const int w = width();
  int y = 0;
  // The title label is not kept as a member, so it is looked up among the children. Without one
  // the buttons start at the top.
  for (QObject* o : sheet_->children()) {
    if (auto* l = qobject_cast<Label*>(o)) {
      l->setGeometry(0, 0, w, 44);
      y = 44;
    }
  }
  for (int i = 0; i < buttons_.size(); ++i) {
    // Cancel stands apart by 8 points. A title and three buttons, cancel among them, give 44 + 57
    // + 57 + 8 + 57 = 223 points, and the sheet is set on the bottom edge at that height.
    if (i == cancel_) y += 8;
    buttons_[i]->setGeometry(0, y, w, 57);
    y += 57;
  }
  sheet_->setGeometry(0, height() - y, w, y);
}

void ActionSheet::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0, 0, 0, 102));
}

// The sheet's panel is a plain widget that lets mouse events through to its parent, so a release
// on the gap above cancel can arrive here too; the geometry test keeps it from cancelling.
void ActionSheet::mouseReleaseEvent(QMouseEvent* e) {
  // A tap outside the sheet counts as cancel.
  if (!sheet_->geometry().contains(e->position().toPoint()) && cancel_ >= 0) clicked(cancel_);
}

void ActionSheet::clicked(int index) {
  hide();
  // The deletion waits for the event loop, so the callback can still be read and called on the
  // next line.
  deleteLater();
  if (onClickedButtonAtIndex) onClickedButtonAtIndex(index);
}

// --- ProgressHud -------------------------------------------------------------

ProgressHud* ProgressHud::showHUDAddedTo(QWidget* view, bool animated) {
  auto* hud = new ProgressHud(view);
  hud->showAnimated(animated);
  return hud;
}

ProgressHud* ProgressHud::hudForView(QWidget* view) {
  const auto huds = view->findChildren<ProgressHud*>(Qt::FindDirectChildrenOnly);
  // Searched from the newest child back. Hidden ones are passed over: a box may have been hidden
  // but kept, or be waiting for its deletion.
  for (auto it = huds.rbegin(); it != huds.rend(); ++it) {
    if ((*it)->isVisible()) return *it;
  }
  return nullptr;
}

bool ProgressHud::hideHUDForView(QWidget* view, bool animated) {
  ProgressHud* hud = hudForView(view);
  if (!hud) return false;
  hud->hideAnimated(animated);
  return true;
}

ProgressHud::ProgressHud(QWidget* view) : QWidget(view) {
  setObjectName(QStringLiteral("progressHud"));
  // The box covers the view it belongs to, not the window. Its size is taken here and again at
  // each showAnimated().
  markOverlay(this);
  setGeometry(view->rect());
}

void ProgressHud::setMode(Mode m) {
  mode_ = m;
  update();
}
void ProgressHud::setLabelText(const QString& t) {
  text_ = t;
  update();
}
void ProgressHud::setDetailsLabelText(const QString& t) {
  details_ = t;
  update();
}
void ProgressHud::setProgress(float p) {
  // Clamped so that the pie in paintEvent() never passes a full turn.
  progress_ = std::clamp(p, 0.0f, 1.0f);
  update();
}

void ProgressHud::setCustomView(QWidget* v) {
  // The box owns its custom view: a replaced one is deleted, while setting the same one again
  // keeps it.
  if (custom_ && custom_ != v) custom_->deleteLater();
  custom_ = v;
  if (v) v->setParent(this);
  update();
}

void ProgressHud::showAnimated(bool) {
  // A pending delayed hide and a running fade are both called off, so a box shown again stays. A
  // fade cut short may have left it half transparent, hence the alpha set next.
  hideTimer_.stop();
  Animator::stopAll(this, false);
  setAlpha(this, 1.0);
  if (QWidget* host = parentWidget()) setGeometry(host->rect());
  show();
  raise();
  QPointer<ProgressHud> self(this);
  spinner_.startRepeating(100, [self] {
    if (!self) return;
    // Twelve steps of 100 ms make one turn in 1.2 seconds.
    self->spin_ = (self->spin_ + 1) % 12;
    self->update();
  });
}

// Runs in two steps: go stops the spinner and starts the fade, now or after the delay, and gone
// hides the box and reports. Both test the weak pointer, as the box may be deleted in between.
void ProgressHud::hideAnimated(bool animated, qint64 delayMs) {
  QPointer<ProgressHud> self(this);
  auto go = [self, animated] {
    if (!self) return;
    self->spinner_.stop();
    auto gone = [self](bool finished) {
      // A fade that did not finish must not hide a box that showAnimated() has just brought back.
      if (!self || !finished) return;
      self->hide();
      // Moved out and cleared before the call, so one block runs at most once and may set a new
      // one. The box is not touched after done(), which is therefore free to delete it.
      std::function<void()> done = std::move(self->completionBlock);
      self->completionBlock = nullptr;
      if (self->removeFromSuperViewOnHide) self->deleteLater();
      if (done) done();
    };
    if (animated) {
      Animator::animate(self, ViewTarget{.alpha = 0.0}, {300, 0, Curve::EaseOut}, gone);
    } else {
      gone(true);
    }
  };
  if (delayMs > 0) {
    hideTimer_.startOnce(delayMs, go);
  } else {
    go();
  }
}

QRectF ProgressHud::boxRect() const {
  QFontMetricsF fm(systemFont(16, true));
  QFontMetricsF dm(systemFont(12, true));
  const qreal textW = text_.isEmpty() ? 0 : fm.horizontalAdvance(text_);
  // Long details wrap instead of widening the box without end: with a margin of 20 in a view 320
  // wide they get 240 points, which leaves a margin inside and outside the box on each side.
  const qreal detailW = details_.isEmpty()
                            ? 0
                            : std::min<qreal>(dm.horizontalAdvance(details_), width() - 4 * margin);
  // A custom mode with no view set is laid out as text. paintEvent() uses the same test, and the
  // two must agree or the text would miss its box.
  const bool textOnly = mode_ == Mode::Text || (mode_ == Mode::CustomView && !custom_);
  const QSizeF custom = mode_ == Mode::CustomView && custom_ ? QSizeF(custom_->size()) : QSizeF();
  qreal w = std::max({textW, detailW, custom.width()}) + 2 * margin;
  if (!textOnly && !custom_) w = std::max<qreal>(w, 100);
  qreal h;
  if (textOnly) {
    // The height of 1000 is only a generous limit for measuring the wrapped details.
    h = 2 * margin + (text_.isEmpty() ? 0 : fm.height()) +
        (details_.isEmpty()
             ? 0
             : dm.boundingRect(QRectF(0, 0, detailW, 1000), Qt::TextWordWrap, details_).height());
  } else if (mode_ == Mode::CustomView) {
    h = custom.height() + 2 * margin + (text_.isEmpty() ? 0 : fm.height() + 4);
  } else {
    // With a label the box is 120 high: the indicator reaches from 27 to 63 below the top, and the
    // text strip from 80 to 110.
    h = text_.isEmpty() ? 100 : 120;
  }
  return QRectF((width() - w) / 2, (height() - h) / 2 + yOffset, w, h);
}

void ProgressHud::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = boxRect();
  const qreal w = box.width();
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawRoundedRect(box, cornerRadius, cornerRadius);
  const QPointF c(box.center().x(), box.top() + 45);
  if (mode_ == Mode::Indeterminate) {
    overlay::drawSpinner(p, c, spin_);
  } else if (mode_ == Mode::Determinate) {
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 18, 18);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    // Qt counts pie angles in sixteenths of a degree, anticlockwise from three o'clock. The start
    // of 90 degrees is twelve o'clock and the minus sign runs it clockwise: progress 0.25 gives
    // -1440, a quarter turn.
    p.drawPie(QRectF(c.x() - 16, c.y() - 16, 32, 32), 90 * 16, int(-progress_ * 360 * 16));
  }
  if (mode_ == Mode::CustomView && custom_) {
    // Placed while painting, because the box depends on the texts and on the view's own size at
    // that moment.
    custom_->move(int(box.center().x() - custom_->width() / 2.0), int(box.top() + margin));
    custom_->show();
  }
  p.setPen(Qt::white);
  p.setFont(systemFont(16, true));
  const bool textOnly = mode_ == Mode::Text || (mode_ == Mode::CustomView && !custom_);
  if (textOnly) {
    QRectF inner = box.adjusted(margin, margin, -margin, -margin);
    if (!text_.isEmpty()) {
      const qreal th = QFontMetricsF(p.font()).height();
      p.drawText(QRectF(inner.left(), inner.top(), inner.width(), th), Qt::AlignCenter, text_);
      // The details take what is left below the label line.
      inner.setTop(inner.top() + th);
    }
    if (!details_.isEmpty()) {
      p.setFont(systemFont(12, true));
      p.drawText(inner, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, details_);
    }
  } else if (!text_.isEmpty()) {
    const QRectF tr = QRectF(box.left(), box.bottom() - 40, w, 30);
    p.drawText(tr, Qt::AlignCenter, text_);
  }
}

// --- EditMenu ----------------------------------------------------------------

EditMenu& EditMenu::shared() { return core::AppContext::current().service<EditMenu>(); }

void EditMenu::setTargetRect(const QRect& rect, QWidget* in) {
  // The rectangle is in the coordinates of in and is mapped to the window when the menu opens; a
  // menu already open does not move.
  rect_ = rect;
  in_ = in;
}

bool EditMenu::isMenuVisible() const { return menu_ && menu_->isVisible(); }

namespace {
// This order is the order on the menu, and the titles are also the keys by which performItem()
// finds an action.
const QList<std::pair<EditAction, QString>>& actionTitles() {
  static const QList<std::pair<EditAction, QString>> t{
      {EditAction::Cut, QStringLiteral("Cut")},
      {EditAction::Copy, QStringLiteral("Copy")},
      {EditAction::Paste, QStringLiteral("Paste")},
      {EditAction::Select, QStringLiteral("Select")},
      {EditAction::SelectAll, QStringLiteral("Select All")}};
  return t;
}
}  // namespace

QStringList EditMenu::itemTitles() const {
  QStringList out;
  auto* t = dynamic_cast<EditMenuTarget*>(target_.data());
  if (!isMenuVisible()) return out;
  for (const auto& [a, title] : actionTitles()) {
    // The target is asked afresh, so the answer follows its present state, not the one at opening.
    if (t && t->canPerformEditAction(a)) out << title;
  }
  for (const EditMenuItem& item : items_) out << item.title;
  return out;
}

bool EditMenu::performItem(const QString& title) {
  auto* t = dynamic_cast<EditMenuTarget*>(target_.data());
  for (const auto& [a, name] : actionTitles()) {
    // Standard actions are tried first and do not need an open menu, whereas added items do. An
    // added item with the same title as an available standard action is not reached.
    if (t && name == title && t->canPerformEditAction(a)) {
      setMenuVisible(false, false);
      t->performEditAction(a);
      return true;
    }
  }
  if (!isMenuVisible()) return false;
  for (const EditMenuItem& item : items_) {
    if (item.title != title) continue;
    const auto action = item.action;  // the action may replace the items
    setMenuVisible(false, false);
    if (action) action();
    return true;
  }
  return false;
}

void EditMenu::setMenuVisible(bool visible, bool) {
  // An open menu is dropped in either case, so showing again builds a new one from the current
  // items. deleteLater() matters because the call may come from a tap on one of the menu's own
  // buttons.
  if (menu_) {
    menu_->hide();
    menu_->deleteLater();
    menu_ = nullptr;
  }
  if (!visible) return;
  // The target is fixed at opening: the widget with the focus in that window, which later receives
  // the action.
  target_ = in_ ? in_->window()->focusWidget() : QApplication::focusWidget();
  auto* t = dynamic_cast<EditMenuTarget*>(target_.data());
  // Nothing opens without a widget to place the menu by, or when there is neither an edit target
  // nor an added item.
  if ((!t && items_.isEmpty()) || !in_) return;
  QWidget* host = in_->window();
  auto* menu = new QWidget(host);
  menu->setObjectName(QStringLiteral("editMenu"));
  markOverlay(menu);
  setBackgroundColor(menu, QColor(34, 34, 34));
  int x = 0;
  QStringList titles;
  for (const auto& [a, title] : actionTitles()) {
    if (t && t->canPerformEditAction(a)) titles << title;
  }
  for (const EditMenuItem& item : items_) titles << item.title;
  for (const QString& title : titles) {
    auto* b = new Button(menu);
    b->setTitle(title);
    b->setObjectName(title);
    b->setTitleFont(systemFont(14));
    const int w = b->sizeHint().width() + 24;
    b->setGeometry(x, 0, w, 36);
    // After the loop x is the sum of the button widths, and so the width of the menu.
    x += w;
    // A copy: not every compiler lets a lambda capture a structured binding.
    QObject::connect(b, &Control::touchUpInside, b,
                     [item = QString(title)] { EditMenu::shared().performItem(item); });
  }
  const QRect r(in_->mapTo(host, rect_.topLeft()), rect_.size());
  // The menu is 36 high and keeps 4 points from the rectangle. A top of 100 puts it at 60, ending
  // at 96; a top under 46 leaves too little room, so it goes below.
  const int y = r.top() >= 46 ? r.top() - 40 : r.bottom() + 4;
  // Centred on the rectangle but kept inside the window: a menu 200 wide centred on 300 in a
  // window of 320 would start at 200 and is moved to 120. A menu wider than the window starts at
  // 0, since std::clamp needs its upper bound not below the lower.
  menu->setGeometry(std::clamp(r.center().x() - x / 2, 0, std::max(0, host->width() - x)), y, x,
                    36);
  // Escape puts the menu away (the page under it stays).
  setEscapeAction(menu, [menu] {
    menu->hide();
    menu->deleteLater();
  });
  menu->show();
  menu->raise();
  menu_ = menu;
}

// --- Pasteboard --------------------------------------------------------------

Pasteboard& Pasteboard::general() { return core::AppContext::current().service<Pasteboard>(); }

// The text lives in the system clipboard and nothing is kept here, so a copy made in another
// program is seen too.
QString Pasteboard::string() const { return QGuiApplication::clipboard()->text(); }
void Pasteboard::setString(const QString& s) { QGuiApplication::clipboard()->setText(s); }

}  // namespace platform::ui
