#pragma once
// A stand-alone navigation bar in the TV module's look, with its own navigation item,
// title label, buttons and bottom hairline.

#include <functional>

#include "ZEVAlphaButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/Navigation.h"

class ZEVNavigationBar : public platform::ui::NavigationBar {
  Q_OBJECT
 public:
  static constexpr int kHairlineTag = 10241;
  static constexpr int kRightButtonBaseTag = 10000;

  // init: white, opaque, 64 points high across the screen, with hairline and title label.
  explicit ZEVNavigationBar(QWidget* parent = nullptr);
  // initWithFrame: only the navigation item.
  ZEVNavigationBar(const QRect& frame, QWidget* parent);

  void setTitle(const QString& title);
  void addDefaultBackBtn();
  void addDefaultRightBtn();
  void setBackBtn_rightBtns(QWidget* backView, const QList<platform::ui::Button*>& buttons);
  void backBtnClick();
  void rightButtonClick();
  void backButtonCallBack(std::function<void()> block) { m_backBolck = std::move(block); }
  void rightButtonCallBack(std::function<void()> block) { m_rightBolck = std::move(block); }
  void setNavigationBarWithColor(const QColor& color);
  static platform::ui::Image imageWithColor(const QColor& color);

 private:
  friend struct ZEVNavigationBarTestApi;
  void showItem();
  QPointer<ZEVAlphaButton> m_backButton;
  QPointer<ZEVAlphaButton> m_rightButton;
  QPointer<platform::ui::Label> m_titleLabel;
  std::function<void()> m_backBolck;
  std::function<void()> m_rightBolck;
  platform::ui::NavigationItem* m_navItem;
};
