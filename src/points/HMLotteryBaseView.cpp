#include "HMLotteryBaseView.h"

#include "ACLanguageUtil.h"
#include "platform/ui/View.h"

using namespace platform::ui;

HMLotteryBaseView::HMLotteryBaseView(const QRect& frame, const QString& url,
                                     ViewController* viewController, QWidget* parent)
    : QWidget(parent), url_(url), viewController_(viewController) {
  setObjectName(QStringLiteral("lotteryView"));
  setGeometry(frame);
  setBackgroundColor(this, rgb(0, 0, 0, 0.6));
  card_ = new View(this);
  setBackgroundColor(card_, Qt::white);
  address_ = new Label(url, card_);
  address_->setNumberOfLines(0);
  address_->setFont(platform::ui::font(QStringLiteral("Helvetica"), 14));
  address_->setTextColor(rgb(58, 58, 58));
  address_->setTextAlignment(Qt::AlignCenter);
  close_ = new Button(card_);
  close_->setObjectName(QStringLiteral("lotteryClose"));
  close_->setTitle(ACLanguageUtil::sharedInstance().localizedStringForKey(
      QStringLiteral("LOTTERY_CLOSE")));
  close_->setTitleColor(rgb(182, 18, 26));
  close_->setTitleFont(platform::ui::font(QStringLiteral("Helvetica"), 16));
  connect(close_, &Control::touchUpInside, this, &HMLotteryBaseView::onCloseClicked);
  hide();
}

void HMLotteryBaseView::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const int cw = qMin(width() - 40, 280), ch = 180;
  card_->setGeometry((width() - cw) / 2, (height() - ch) / 2, cw, ch);
  address_->setGeometry(12, 16, cw - 24, 110);
  close_->setGeometry(12, 134, cw - 24, 36);
}

void HMLotteryBaseView::showLottery() {
  show();
  raise();
  delegate_.with([](HMLotteryBaseViewDelegate& d) { d.onLotteryShowed(); });
}

void HMLotteryBaseView::onCloseClicked() {
  hide();
  delegate_.with([](HMLotteryBaseViewDelegate& d) { d.onLotteryCancelClicked(); });
}

void HMLotteryBaseView::receiveWebAction(qint64 actionId, const QString& args,
                                         const QString& jsCallBack) {
  delegate_.with([&](HMLotteryBaseViewDelegate& d) {
    d.lotteryView_didReceiveWebActionWithID_args_jsCallBack(actionId, args, jsCallBack);
  });
}
