#pragma once
// View controllers: a lazily built root view, the appearance lifecycle, containment,
// and modal presentation. Containers (navigation, tab bar, slide-out) and the window
// drive the lifecycle; screens override the hooks and call the base's version.

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "platform/ui/Image.h"

namespace platform::ui {

class NavigationController;
class TabBarController;
class Button;

// An item of a navigation bar: a custom view (owned by the item until a bar shows it,
// then by the bar) or a title with an action.
class BarButtonItem : public QObject {
  Q_OBJECT
 public:
  explicit BarButtonItem(QWidget* customView, QObject* parent = nullptr);
  BarButtonItem(const QString& title, std::function<void()> action, QObject* parent = nullptr);
  ~BarButtonItem() override;
  QWidget* customView() const { return view_; }
  QString title() const { return title_; }

 private:
  QPointer<QWidget> view_;
  QString title_;
};

// What a navigation bar shows while its controller is on top.
class NavigationItem : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~NavigationItem() override;
  QString title() const { return title_; }
  void setTitle(const QString& t);
  QWidget* titleView() const { return titleView_; }
  // The item keeps `v` (its bar shows it).
  void setTitleView(QWidget* v);
  QList<BarButtonItem*> leftBarButtonItems() const;
  QList<BarButtonItem*> rightBarButtonItems() const;
  BarButtonItem* leftBarButtonItem() const { return leftBarButtonItems().value(0); }
  BarButtonItem* rightBarButtonItem() const { return rightBarButtonItems().value(0); }
  // Items without a parent become the navigation item's.
  void setLeftBarButtonItem(BarButtonItem* item, bool animated = false);
  void setRightBarButtonItem(BarButtonItem* item, bool animated = false);
  void setLeftBarButtonItems(const QList<BarButtonItem*>& items, bool animated = false);
  // The first item is placed outermost (rightmost).
  void setRightBarButtonItems(const QList<BarButtonItem*>& items, bool animated = false);
  bool hidesBackButton() const { return hidesBack_; }
  void setHidesBackButton(bool h, bool animated = false);
  // What the back button shows while a page pushed over this one is on top (its title);
  // an item without a parent becomes the navigation item's.
  BarButtonItem* backBarButtonItem() const { return backItem_; }
  void setBackBarButtonItem(BarButtonItem* item);

 signals:
  void changed();

 private:
  QString title_;
  QPointer<QWidget> titleView_;
  QList<QPointer<BarButtonItem>> left_, right_;
  QPointer<BarButtonItem> backItem_;
  bool hidesBack_ = false;
};

class TabBarItem : public QObject {
  Q_OBJECT
 public:
  explicit TabBarItem(const QString& title = {}, const Image& image = {},
                      const Image& selectedImage = {}, QObject* parent = nullptr);
  QString title() const { return title_; }
  void setTitle(const QString& t);
  Image image() const { return image_; }
  void setImage(const Image& i);
  Image selectedImage() const { return selected_; }
  void setSelectedImage(const Image& i);
  int tag() const { return tag_; }
  void setTag(int t) { tag_ = t; }
  QString badgeValue() const { return badge_; }
  void setBadgeValue(const QString& b);
  QColor titleColor = QColor(146, 146, 146);
  QColor selectedTitleColor = QColor(182, 18, 26);

 signals:
  void changed();

 private:
  QString title_, badge_;
  Image image_, selected_;
  int tag_ = 0;
};

enum class StatusBarStyle { Default, LightContent };

class ViewController : public QObject {
  Q_OBJECT
 public:
  enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

  explicit ViewController(QObject* parent = nullptr);
  ~ViewController() override;

  // The root view, built on first use (loadView, then viewDidLoad).
  QWidget* view();
  bool isViewLoaded() const { return view_ != nullptr; }

  QString title() const { return title_; }
  virtual void setTitle(const QString& t);
  NavigationItem* navigationItem();
  TabBarItem* tabBarItem();

  ViewController* parentViewController() const { return parent_; }
  QList<ViewController*> childViewControllers() const;
  NavigationController* navigationController() const;
  TabBarController* tabBarController() const;
  // The controller that presented this one or one of its ancestors.
  ViewController* presentingViewController() const;
  ViewController* presentedViewController() const { return presented_; }

  // Shows `vc` over the whole window (from the root of this controller's tree); the
  // presenter keeps it until it is dismissed.
  void presentViewController(ViewController* vc, bool animated,
                             std::function<void()> completion = {});
  // Dismisses the controller this one presented (or asked its root to present), else the
  // presented controller this one belongs to; the dismissed controller and everything it
  // presented are deleted.
  void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});

  // What Escape does on this page when the window has no page under it to go back to (a
  // page presented in a stack of its own, a stack's root): the page's own way out, as its
  // edge swipe or cancel key takes it. None: Escape does nothing there.
  std::function<void()> escapeAction;

  Appearance appearance() const { return appearance_; }
  bool isVisible() const { return appearance_ == Appearance::Appeared; }

  // Containment, for containers.
  void addChildViewController(ViewController* child);
  void removeFromParentViewController();
  // Appearance, for containers and the window.
  void beginAppearanceTransition(bool appearing, bool animated);
  void endAppearanceTransition();

  // Presentation duration (ms) of animated present and dismiss.
  static constexpr qint64 kPresentDurationMs = 300;

 protected:
  virtual void loadView();
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool animated) { Q_UNUSED(animated); }
  virtual void viewDidAppear(bool animated) { Q_UNUSED(animated); }
  virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated); }
  virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated); }
  // Children that appear and disappear with this controller (containers override).
  virtual QList<ViewController*> appearingChildren() const { return {}; }
  // `child` is leaving this controller (removeFromParentViewController, or added to
  // another): a container takes back what it attached to the child's view, whose owner
  // may keep it after the container is gone.
  virtual void childWillLeave(ViewController* child) { Q_UNUSED(child); }
  void setView(QWidget* v);

 private:
  ViewController* rootAncestor();
  void startPresentation(ViewController* vc, bool animated, std::function<void()> completion);
  void startDismissal(bool animated, std::function<void()> completion);
  void finishDismiss(std::function<void()> completion);
  QPointer<QWidget> view_;
  QString title_;
  NavigationItem* navItem_ = nullptr;
  TabBarItem* tabItem_ = nullptr;
  QPointer<ViewController> parent_;
  QList<QPointer<ViewController>> children_;
  QPointer<ViewController> presented_;
  QPointer<ViewController> presenting_;
  QPointer<ViewController> requester_;  // the controller that asked for this presentation
  Appearance appearance_ = Appearance::Disappeared;
  bool transitionAnimated_ = false;
  bool loading_ = false;
};

}  // namespace platform::ui
