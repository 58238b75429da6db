#pragma once
// The navigation stack and its bar. The bar spans the status-bar strip and the 44-point
// bar (64 points); it shows the top controller's navigation item: title or title view
// centred, left and right items, and the platform's back button when the page has no
// left item.

#include <QSet>

#include "platform/ui/Animation.h"
#include "platform/ui/Control.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {

class Label;

class NavigationBar : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kStatusHeight = 20;
  static constexpr int kBarHeight = 44;
  static constexpr int kHeight = kStatusHeight + kBarHeight;

  explicit NavigationBar(QWidget* parent = nullptr);
  ~NavigationBar() override;

  QColor barTintColor() const { return barTint_; }
  void setBarTintColor(const QColor& c);
  QColor tintColor() const { return tint_; }
  void setTintColor(const QColor& c);
  bool isTranslucent() const { return translucent_; }
  void setTranslucent(bool t);
  void setBackgroundImage(const Image& i);
  Image backgroundImage() const { return background_; }
  void setShadowImage(const Image& i);
  enum class Style { Default, Black };
  Style barStyle = Style::Default;
  void setTitleTextColor(const QColor& c);
  void setTitleFont(const QFont& f);
  // The status-bar style that reads on the bar as it is drawn: dark on a light bar, white
  // on a dark one.
  StatusBarStyle statusBarStyleForBar() const;

  // The item on show and the one below it (for the back button).
  void setItems(NavigationItem* top, NavigationItem* back);
  NavigationItem* topItem() const { return top_; }
  // The platform's back button (hidden while the item has left items).
  Button* backButton() const { return back_; }
  Label* titleLabel() const { return title_; }
  void relayout();

 signals:
  void backTapped();
  void translucencyChanged();

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void adopt(QWidget* w, QObject* owner);
  QColor barTint_ = QColor(247, 247, 247);
  QColor tint_ = QColor(0, 122, 255);
  bool translucent_ = true;
  Image background_, shadow_;
  bool shadowSet_ = false;
  QPointer<NavigationItem> top_, backItem_;
  Button* back_;
  Label* title_;
  QHash<QWidget*, QPointer<QObject>> adopted_;  // view -> the item it belongs to
};

class NavigationController : public ViewController {
  Q_OBJECT
 public:
  static constexpr qint64 kPushDurationMs = 350;
  static constexpr qint64 kBarHideDurationMs = 200;

  explicit NavigationController(ViewController* root = nullptr, QObject* parent = nullptr);

  void pushViewController(ViewController* vc, bool animated);
  // Popped controllers are deleted once the transition ended.
  ViewController* popViewControllerAnimated(bool animated);
  QList<ViewController*> popToRootViewControllerAnimated(bool animated);
  QList<ViewController*> popToViewController(ViewController* vc, bool animated);
  QList<ViewController*> viewControllers() const;
  void setViewControllers(const QList<ViewController*>& vcs, bool animated = false);
  ViewController* topViewController() const;
  ViewController* visibleViewController() const;
  bool isTransitioning() const { return transition_ != 0; }
  // Ends a running push or pop at once.
  void finishTransition();

  NavigationBar* navigationBar();
  bool isNavigationBarHidden() const { return barHidden_; }
  void setNavigationBarHidden(bool hidden, bool animated);
  // The platform's edge swipe that pops a page with the platform back button. It acts
  // only when the page shows that button (no left items of its own) and while enabled.
  ScreenEdgePanGestureRecognizer* interactivePopGestureRecognizer();

  // Called when the top controller changes (after the transition).
  std::function<void(ViewController*)> didShowViewController;

 protected:
  void loadView() override;
  QList<ViewController*> appearingChildren() const override;

 private:
  void layout();
  QRect contentRect() const;
  void transition(ViewController* from, ViewController* to, bool push, bool animated,
                  QList<ViewController*> removed);
  QList<QPointer<ViewController>> stack_;
  NavigationBar* bar_ = nullptr;
  ScreenEdgePanGestureRecognizer* pop_ = nullptr;
  bool barHidden_ = false;
  AnimationId transition_ = 0;
  AnimationId barAnimation_ = 0;
};

}  // namespace platform::ui
