#pragma once
// The lottery overlay over the main screen: a dimmed layer (black at 0.4) holding the
// lottery web view (HMLotteryView, 0.7 of the screen's width wide and 1.5 times that
// high, centred, until the page asks for another size, always inside the screen) and a
// close key centred on the web view's top-left corner, so always on the screen. The close
// key and Escape close the overlay whatever the page does. Closing hides the layer (it is
// kept), tells the delegate onLotteryCancelClicked and logs "id_lottory_enter_clicked".
// The delegate hears onLotteryShowed after each resize the page asks for.

#include <QPointer>
#include <QWidget>

#include "HMLotteryView.h"
#include "platform/core/WeakDelegate.h"
#include "platform/ui/Control.h"
#include "platform/ui/ViewController.h"

class HMLotteryBaseViewDelegate {
 public:
  virtual ~HMLotteryBaseViewDelegate() = default;
  virtual void onLotteryCancelClicked() {}
  virtual void onLotteryShowed() {}
  virtual void lotteryView_didReceiveWebActionWithID_args_jsCallBack(qint64 actionId,
                                                                     const QString& args,
                                                                     const QString& jsCallBack) {
    Q_UNUSED(actionId);
    Q_UNUSED(args);
    Q_UNUSED(jsCallBack);
  }
};

class HMLotteryBaseView : public QWidget, public HMLotteryViewDelegate {
  Q_OBJECT
 public:
  static constexpr double kCloseSize = 22.454308;
  // initWithFrame_url_viewController
  HMLotteryBaseView(const QRect& frame, const QString& url,
                    platform::ui::ViewController* viewController, QWidget* parent = nullptr);

  void setDelegate(HMLotteryBaseViewDelegate* d) { delegate_.set(d); }
  void setDelegate(const std::shared_ptr<HMLotteryBaseViewDelegate>& d) { delegate_.set(d); }
  QString url() const { return url_; }
  platform::ui::ViewController* currentVC() const { return currentVC_; }
  HMLotteryView* lotteryView() const { return lotteryView_; }
  platform::ui::Button* btnCancel() const { return btnCancel_; }

  void onCancelClicked();

  // HMLotteryViewDelegate
  void changeLotteryWidth_Height(qint64 width, qint64 height) override;
  void lotteryClosed() override { onCancelClicked(); }
  void lotteryViewDidReceiveWebActionWithID_args_jsCallBack(qint64 actionId, const QString& args,
                                                            const QString& jsCallBack) override;

 private:
  void placeCancel();
  QString url_;
  QPointer<platform::ui::ViewController> currentVC_;
  QPointer<HMLotteryView> lotteryView_;
  QPointer<platform::ui::Button> btnCancel_;
  platform::core::WeakDelegate<HMLotteryBaseViewDelegate> delegate_;
};
