#pragma once
// The panel of the other logins: the TV-brand account (1), WeChat (2), QQ (3) and Weibo
// (4), four tiles under a title and a subtitle. It rises from the bottom over a dimmed
// screen (a new HMPickerViewController per showing; shown again while the last showing
// slides out, the panel moves to the new one at once), reports the chosen tile to its
// delegate and then closes; a tap outside closes it and reports nothing.

#include <QPointer>
#include <functional>

#include "HMHudView.h"
#include "HMPickerViewController.h"
#include "platform/core/WeakDelegate.h"
#include "platform/ui/Label.h"

class HMThirdLoginView;

class HMThirdLoginViewDelegate {
 public:
  virtual ~HMThirdLoginViewDelegate() = default;
  virtual void thirdLoginView_didLoginByType(HMThirdLoginView* view, int type) = 0;
};

class HMThirdLoginView : public QWidget,
                         public HMHudViewDelegate,
                         public HMPickerViewControllerDelegate {
  Q_OBJECT
 public:
  // initWithFrame_subTitle
  HMThirdLoginView(const QRect& frame, const QString& subTitle, QWidget* parent = nullptr);
  ~HMThirdLoginView() override;

  void setDelegate(HMThirdLoginViewDelegate* d) { delegate_.set(d); }
  QString subTitle() const { return subTitle_; }
  HMPickerViewController* pickViewController() const { return pickViewController_; }
  QList<HMHudView*> tiles() const { return tiles_; }

  void show() { showWithCompletion({}); }
  void showWithCompletion(std::function<void()> completion);
  void dismiss() { dismissWithCompletion({}); }
  void dismissWithCompletion(std::function<void()> completion);

  void hudView_loginByType(HMHudView* view, int loginType) override;
  void pickerViewControllerBackgroundTapped(HMPickerViewController* controller) override;

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void layoutCaptions();
  QList<platform::ui::Label*> captions_;
  void setupViews();
  QString subTitle_;
  QPointer<HMPickerViewController> pickViewController_;
  platform::core::WeakDelegate<HMThirdLoginViewDelegate> delegate_;
  QPointer<platform::ui::Label> title_, subTitleLabel_;
  QList<HMHudView*> tiles_;
};
