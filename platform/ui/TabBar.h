#pragma once
// The tab bar (49 points at the bottom) and its controller. Pages lie under the bar at
// full height; hiding the bar uncovers them. Callers may add their own subviews to the
// bar (red dots and the like).

#include <QWidget>

#include "platform/ui/ViewController.h"

namespace platform::ui {

class TabBar : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 49;
  explicit TabBar(QWidget* parent = nullptr);
  void setItems(const QList<TabBarItem*>& items);
  QList<TabBarItem*> items() const;
  int selectedIndex() const { return selected_; }
  void setSelectedIndex(int i);
  QColor barTintColor = QColor(247, 247, 247);
  Image backgroundImage;
  // The area of item `i` in the bar.
  QRect itemRect(int i) const;

 signals:
  void itemTapped(int index);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  QList<QPointer<TabBarItem>> items_;
  int selected_ = -1;
};

class TabBarController : public ViewController {
  Q_OBJECT
 public:
  explicit TabBarController(QObject* parent = nullptr);

  void setViewControllers(const QList<ViewController*>& vcs);
  QList<ViewController*> viewControllers() const;
  int selectedIndex() const { return selected_; }
  // Selects without asking or telling the delegate hooks.
  void setSelectedIndex(int i);
  ViewController* selectedViewController() const;
  void setSelectedViewController(ViewController* vc);
  TabBar* tabBar();
  bool isTabBarHidden() const;
  void setTabBarHidden(bool hidden);

  // Delegate hooks for the user's taps.
  std::function<bool(ViewController*)> shouldSelectViewController;
  std::function<void(ViewController*)> didSelectViewController;

 protected:
  void loadView() override;
  QList<ViewController*> appearingChildren() const override;

 private:
  void layout();
  void select(int i);
  QList<QPointer<ViewController>> vcs_;
  int selected_ = -1;
  TabBar* bar_ = nullptr;
};

}  // namespace platform::ui
