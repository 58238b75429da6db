/*
 * Builds a bar with an inner button and an arrow, and sends a tap on either the bar or the button
 * to one stored block. Text and layout belong together: the button's width is measured from its
 * title, so applyTexts ends with a new layout, while a resize repeats the layout alone.
 */
#include "HMPromptBar.h"

#include <QFontMetricsF>
#include <cmath>

#include "ACLanguageUtil.h"
#include "HMNotificationNames.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

using namespace platform::ui;

HMPromptBar::HMPromptBar(QWidget* parent) : Button(parent) {
  setObjectName(QStringLiteral("promptBar"));
  setBackgroundColor(this, rgb(250, 154, 29, 0.8));
  btnGo_ = new Button(this);
  btnGo_->setObjectName(QStringLiteral("promptBarGo"));
  btnGo_->setTitleFont(platform::ui::font(QStringLiteral("Helvetica"), 16));
  btnGo_->setTitleColor(rgb(79, 3, 3), StateNormal);
  btnGo_->setTitleColor(rgb(79, 3, 3, 0.6), StateHighlighted);
  arrow_ = new ImageView(Image::named(QStringLiteral("tolvekpop_access")), this);
  connect(btnGo_, &Control::touchUpInside, this, &HMPromptBar::onBtnGoClicked);
  connect(this, &Control::touchUpInside, this, &HMPromptBar::onBtnGoClicked);
  platform::core::NotificationCenter::defaultCenter().addObserver(
      this, NOTIFICATION_LANGUAGE_CHANGED, [this](const auto&) { applyTexts(); });
  applyTexts();
}

void HMPromptBar::onTouchBar(std::function<void()> block) { touchBarBlock = std::move(block); }

void HMPromptBar::onBtnGoClicked() {
  if (touchBarBlock) touchBarBlock();
}

void HMPromptBar::applyTexts() {
  btnGo_->setTitle(ACLanguageUtil::sharedInstance().localizedStringForKey(QStringLiteral("REMOTE_ACCESSORY_TIP")));
  layoutInner();
}

void HMPromptBar::resizeEvent(QResizeEvent* e) {
  Button::resizeEvent(e);
  layoutInner();
}

void HMPromptBar::layoutInner() {
  // 150 points, wider only when the text needs it (the arrow stays beside the button).
  const qreal text = QFontMetricsF(btnGo_->titleFont()).horizontalAdvance(btnGo_->title()) + 8;
  // The limit of the bar's width less 30 leaves 15 on each side, enough for the arrow. On a bar
  // 320 wide a text of 180.4 gives w = 181 and x = 69.
  const int w = std::min(std::max(kButtonWidth, int(std::ceil(text))), std::max(kButtonWidth, width() - 30));
  btnGo_->setGeometry((width() - w) / 2, 0, w, height());
  // QRect::right() is x + width - 1, hence the + 1.
  arrow_->setGeometry(btnGo_->geometry().right() + 1, (height() - 10) / 2, 10, 10);
}
