/*
 * Lays out and draws a row of text buttons built from items that outline title, action and enabled
 * state. setItems creates the buttons, relayout places them and runs again on each resize, and a
 * tap goes from the button to the item's trigger. Bar, items and buttons refer to each other
 * through QPointer, so a deleted item simply drops out of items().
 */
#include "platform/ui/Toolbar.h"

#include <QFontMetrics>
#include <QPainter>

#include "platform/ui/Animation.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace platform::ui {

ToolbarItem::ToolbarItem(const QString& title, std::function<void()> action, QObject* parent)
    : QObject(parent), title_(title), action_(std::move(action)) {}

ToolbarItem* ToolbarItem::flexibleSpace(QObject* parent) {
  auto* item = new ToolbarItem;
  item->setParent(parent);
  item->flexible_ = true;
  return item;
}

void ToolbarItem::setEnabled(bool enabled) {
  enabled_ = enabled;
  if (button_) button_->setEnabled(enabled);
}

void ToolbarItem::trigger() {
  // Checked here too, since trigger is public and can be called without a button.
  if (enabled_ && !flexible_ && action_) action_();
}

Toolbar::Toolbar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("toolbar"));
  resize(parent ? parent->width() : 320, kHeight);
}

QList<ToolbarItem*> Toolbar::items() const {
  QList<ToolbarItem*> out;
  for (const auto& i : items_) {
    if (i) out << i;
  }
  return out;
}

QStringList Toolbar::layoutTitles() const {
  QStringList out;
  for (ToolbarItem* i : items()) out << (i->isFlexibleSpace() ? QStringLiteral("|") : i->title());
  return out;
}

void Toolbar::setItems(const QList<ToolbarItem*>& items, bool animated) {
  for (const auto& old : items_) {
    // Deferred deletion lets a button's own action replace the row while its tap signal is still
    // being delivered.
    if (old && old->button_ && !items.contains(old.data())) old->button_->deleteLater();
  }
  items_.clear();
  for (ToolbarItem* item : items) {
    items_ << item;
    // Items staying in the row keep their button; flexible spaces get none. The list must hold no
    // null pointers.
    if (item->flexible_ || item->button_) continue;
    auto* button = new Button(this, Button::System);
    button->setObjectName(item->title_);
    button->setTitle(item->title_, StateNormal);
    button->setTitleColor(tint_, StateNormal);
    button->setTitleColor(QColor(tint_.red(), tint_.green(), tint_.blue(), 90), StateDisabled);
    button->setTitleFont(platform::ui::font(QString(), 17));
    button->setEnabled(item->enabled_);
    // The button belongs to the bar and can outlive its item, so the tap checks the item first.
    QPointer<ToolbarItem> guard(item);
    connect(button, &Control::touchUpInside, this, [guard] {
      if (guard) guard->trigger();
    });
    item->button_ = button;
  }
  relayout();
  for (ToolbarItem* item : items) {
    // Children added to a bar already on screen stay hidden until shown; by now they have their
    // geometry.
    if (item->button_) item->button_->show();
  }
  if (animated) {
    setAlpha(this, 0.3);
    Animator::animate(this, ViewTarget{std::nullopt, 1.0, std::nullopt}, AnimationOptions{kFadeMs});
  }
}

void Toolbar::setTranslucent(bool t) {
  translucent_ = t;
  update();
}

void Toolbar::setTintColor(const QColor& c) {
  // Kept for buttons that a later setItems creates.
  tint_ = c;
  for (ToolbarItem* i : items()) {
    if (i->button_) i->button_->setTitleColor(c, StateNormal);
  }
}

void Toolbar::resizeEvent(QResizeEvent*) { relayout(); }

void Toolbar::relayout() {
  // Buttons keep their text's width plus margins; flexible spaces share what is left.
  const QList<ToolbarItem*> all = items();
  int fixed = 0, spaces = 0;
  QFontMetrics fm(platform::ui::font(QString(), 17));
  QList<int> widths;
  for (ToolbarItem* i : all) {
    const int w = i->flexible_ ? 0 : fm.horizontalAdvance(i->title_) + 20;
    widths << w;
    fixed += w;
    if (i->flexible_) ++spaces;
  }
  const int margin = 6;
  // With width 320 and buttons of 60 and 80, 168 is left: one space between them puts the second
  // at x 234, ending at 314, the margin's edge. Two spaces would get 84 each. When the buttons are
  // too wide, spaces shrink to 0 and the row runs past the right edge.
  const int left = std::max(0, width() - fixed - 2 * margin);
  int x = margin;
  for (int k = 0; k < all.size(); ++k) {
    ToolbarItem* i = all[k];
    if (i->flexible_) {
      x += spaces ? left / spaces : 0;
      continue;
    }
    if (i->button_) i->button_->setGeometry(x, 0, widths[k], kHeight);
    x += widths[k];
  }
}

void Toolbar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), translucent_ ? QColor(247, 247, 247, 235) : QColor(247, 247, 247));
  // Drawn after the fill, which covers the whole bar and would hide this top hairline.
  p.fillRect(QRectF(0, 0, width(), 0.5), QColor(0, 0, 0, 76));
}

}  // namespace platform::ui
