#include "HMPromptBar.h"

#include "ACLanguageUtil.h"
#include "HMNotificationNames.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/View.h"

using namespace platform::ui;

HMPromptBar::HMPromptBar(QWidget* parent) : Button(parent) {
  setObjectName(QStringLiteral("promptBar"));
  setBackgroundColor(this, rgb(255, 240, 190));
  setTitleColor(rgb(120, 80, 0));
  setTitleFont(platform::ui::font(QStringLiteral("Helvetica"), 13));
  connect(this, &Control::touchUpInside, this, [this] {
    if (block_) block_();
  });
  platform::core::NotificationCenter::defaultCenter().addObserver(
      this, NOTIFICATION_LANGUAGE_CHANGED, [this](const auto&) { applyTexts(); });
  applyTexts();
}

void HMPromptBar::onTouchBar(std::function<void()> block) { block_ = std::move(block); }

void HMPromptBar::applyTexts() {
  setTitle(ACLanguageUtil::sharedInstance().localizedStringForKey(
      QStringLiteral("TOLVEK_PROMPT_BAR")));
}
