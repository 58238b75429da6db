#pragma once
// The lottery overlay over the main screen. STAND-IN until the lottery page is built: a
// darkened cover with a card naming the page's address and a close button. Showing it
// tells the delegate onLotteryShowed; closing hides it and then tells
// onLotteryCancelClicked. The page's actions would come through
// lotteryView_didReceiveWebActionWithID_args_jsCallBack.

#include <QPointer>
#include <QWidget>

#include "platform/core/WeakDelegate.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

class HMLotteryBaseViewDelegate {
 public:
  virtual ~HMLotteryBaseViewDelegate() = default;
  virtual void onLotteryShowed() {}
  virtual void onLotteryCancelClicked() {}
  virtual void lotteryView_didReceiveWebActionWithID_args_jsCallBack(qint64 actionId,
                                                                     const QString& args,
                                                                     const QString& jsCallBack) {
    Q_UNUSED(actionId);
    Q_UNUSED(args);
    Q_UNUSED(jsCallBack);
  }
};

class HMLotteryBaseView : public QWidget {
  Q_OBJECT
 public:
  // initWithFrame_url_viewController
  HMLotteryBaseView(const QRect& frame, const QString& url,
                    platform::ui::ViewController* viewController, QWidget* parent = nullptr);

  void setDelegate(HMLotteryBaseViewDelegate* d) { delegate_.set(d); }
  void setDelegate(const std::shared_ptr<HMLotteryBaseViewDelegate>& d) { delegate_.set(d); }
  QString url() const { return url_; }
  platform::ui::ViewController* viewController() const { return viewController_; }

  // Shows the overlay (the page "shows").
  void showLottery();
  // The close button.
  void onCloseClicked();
  // An action the page asks for.
  void receiveWebAction(qint64 actionId, const QString& args, const QString& jsCallBack);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QString url_;
  QPointer<platform::ui::ViewController> viewController_;
  platform::core::WeakDelegate<HMLotteryBaseViewDelegate> delegate_;
  QPointer<QWidget> card_;
  QPointer<platform::ui::Label> address_;
  QPointer<platform::ui::Button> close_;
};
