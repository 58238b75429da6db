#include "HMPromptView.h"

#include "ACLanguageUtil.h"
#include "HMNotificationNames.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
QString L(const QString& key) { return ACLanguageUtil::sharedInstance().localizedStringForKey(key); }
}  // namespace

HMPromptView::HMPromptView(const QRect& frame, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("promptView"));
  setGeometry(frame);
  setAttribute(Qt::WA_StyledBackground, false);
  setBackgroundColor(this, rgb(0, 0, 0, 0.5));

  card_ = new View(this);
  setBackgroundColor(card_, Qt::white);
  title_ = new Label(card_);
  title_->setFont(platform::ui::font(QStringLiteral("Helvetica"), 18));
  title_->setTextColor(rgb(58, 58, 58));
  title_->setTextAlignment(Qt::AlignCenter);
  message_ = new Label(card_);
  message_->setNumberOfLines(0);
  message_->setFont(platform::ui::font(QStringLiteral("Helvetica"), 14));
  message_->setTextColor(rgb(100, 100, 100));
  message_->setTextAlignment(Qt::AlignCenter);
  buy_ = new Button(card_);
  buy_->setObjectName(QStringLiteral("promptBuy"));
  setBackgroundColor(buy_, rgb(182, 18, 26));
  buy_->setTitleColor(Qt::white);
  buy_->setTitleFont(platform::ui::font(QStringLiteral("Helvetica"), 16));
  close_ = new Button(card_);
  close_->setObjectName(QStringLiteral("promptClose"));
  close_->setTitleColor(rgb(120, 120, 120));
  close_->setTitleFont(platform::ui::font(QStringLiteral("Helvetica"), 16));
  connect(buy_, &Control::touchUpInside, this,
          [this] { delegate_.with([](HMPromptViewDelegate& d) { d.onBuyClicked(); }); });
  connect(close_, &Control::touchUpInside, this,
          [this] { delegate_.with([](HMPromptViewDelegate& d) { d.onCancelClicked(); }); });
  platform::core::NotificationCenter::defaultCenter().addObserver(
      this, NOTIFICATION_LANGUAGE_CHANGED, [this](const auto&) { applyTexts(); });
  applyTexts();
}

void HMPromptView::applyTexts() {
  title_->setText(L(QStringLiteral("TOLVEK_PROMPT_TITLE")));
  message_->setText(L(QStringLiteral("TOLVEK_PROMPT_MESSAGE")));
  buy_->setTitle(L(QStringLiteral("TOLVEK_PROMPT_BUY")));
  close_->setTitle(L(QStringLiteral("TOLVEK_PROMPT_CLOSE")));
}

void HMPromptView::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const int cw = qMin(width() - 40, 280), ch = 200;
  card_->setGeometry((width() - cw) / 2, (height() - ch) / 2, cw, ch);
  title_->setGeometry(10, 16, cw - 20, 24);
  message_->setGeometry(16, 48, cw - 32, 70);
  buy_->setGeometry(20, 126, cw - 40, 36);
  close_->setGeometry(20, 164, cw - 40, 30);
}
