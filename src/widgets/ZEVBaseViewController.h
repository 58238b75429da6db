#pragma once
// The TV module's light page: white bar, dark status text, a dark-grey title and an
// arrow back button; otherwise a second-level page.

#include <functional>

#include "HMMoreChildBase.h"
#include "ZEVAlphaButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

class ZEVBaseViewController : public HMMoreSecondBase {
  Q_OBJECT
 public:
  // initWithNibName_bundle (reached through the plain initialiser).
  explicit ZEVBaseViewController(QObject* parent = nullptr);
  ~ZEVBaseViewController() override;

  static QColor titleColor();  // 68, 68, 68

  // Installs the title label as the title view, sized to the measured title.
  void setTitle(const QString& title) override;
  void setTitleColor(const QColor& color);
  void addDefaultBackBtn();
  void addDefaultRightBtn();
  virtual void backBtnClick();
  virtual void rightButtonClick();
  void backButtonCallBack(std::function<void()> block) { m_backBolck = std::move(block); }
  void rightButtonCallBack(std::function<void()> block) { m_rightBolck = std::move(block); }
  void hideLeftBarItemView();
  void showLeftBarItemView();
  void hideRightBarItemView();
  void showRightBarItemView();

  bool m_isDefualtBackBtn = true;

 protected:
  friend struct ZEVBaseViewControllerTestApi;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  std::function<void()> m_backBolck;
  std::function<void()> m_rightBolck;
  QPointer<platform::ui::BarButtonItem> _rightItem;
  QPointer<platform::ui::BarButtonItem> _leftItem;
  QPointer<ZEVAlphaButton> m_backButton;
  QPointer<ZEVAlphaButton> m_rightButton;
  QPointer<QWidget> m_lineView;
  QPointer<platform::ui::Label> m_titleLabel;
};
