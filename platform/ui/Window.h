#pragma once
// The app's one top-level window, sized by the device profile, with a replaceable root
// (a widget or a view controller), the status-bar strip on top, and the layer that
// alerts, toasts and the HUD are shown in. Escape closes a sheet in front or goes back
// from a pushed page; Tab moves among the fields of what is in front.

#include <QColor>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/ui/ViewController.h"

namespace platform::ui {

// What Escape does while `sheet` (an overlay over the pages: a share sheet, a picker, a
// preview, a picture viewer) shows in its window: its own way out, as a tap beside it,
// its close key or its cancel takes it. Every such view registers one when it shows.
// The window runs it before going back from the page under the sheet, wherever the keys
// are (a field, a web page); the front-most sheet's runs when several show; an alert on
// show keeps the key. An empty action removes it. The action lives as long as the sheet
// (platform/core/EscapeAction.h, where views of lower modules register theirs).
void setEscapeAction(QWidget* sheet, std::function<void()> action);

class Window : public QWidget {
  Q_OBJECT
 public:
  static Window& shared();
  explicit Window(QWidget* parent = nullptr);
  ~Window() override;

  // Takes ownership of `root` and shows it filling the window; the old root is
  // deleted.
  void setRootWidget(QWidget* root);
  QWidget* rootWidget() const { return root_; }
  // Takes ownership of `vc`; runs the appearance calls of the old and the new root
  // (when the window is shown) and deletes the old root controller.
  void setRootViewController(ViewController* vc);
  ViewController* rootViewController() const { return rootVC_; }
  // Applies the profile in force (size in points).
  void applyProfile();

  // The window overlays are shown in: the most recently shown window, else shared().
  static Window* keyWindow();
  void makeKeyWindow();

  static StatusBarStyle statusBarStyle();
  static void setStatusBarStyle(StatusBarStyle s, bool animated = false);
  // Hides or shows the status-bar strip of every window (the app's global state).
  static bool statusBarHidden();
  static void setStatusBarHidden(bool hidden);
  // The navigation bar appearance's bar tint (invalid: none); white until changed.
  static QColor navigationBarAppearanceTint();
  static void setNavigationBarAppearanceTint(const QColor& tint);
  QWidget* statusBar() const { return statusBar_; }
  // Puts overlays (alerts, toasts, HUD, status bar) above everything else.
  void raiseOverlays();
  // The way back from what is in front, as Escape takes it: first a sheet over the pages
  // that has a way out of its own (setEscapeAction, below); else the page's own back key
  // (its bar's left key), else a pop of its navigation stack; at a stack's root or on a
  // page without a stack, the page's `escapeAction`. Nothing (false) where there is none,
  // or while an alert shows.
  bool goBack();

  // Runs `task` once the window has painted its first frame, each task on a turn of the
  // event loop of its own, in the order given; at once (on the next turn) when it has
  // painted already. For launch work the first screen does not need. A window that is
  // never shown runs none, nor does one whose app has quit.
  void afterFirstFrame(std::function<void()> task);
  bool hasPaintedFirstFrame() const { return firstFramePainted_; }

 signals:
  // A tap on the status-bar strip (the page on show scrolls to its top).
  void statusBarTapped();
  // The window has painted its first frame (sent while it paints, before the tasks of
  // afterFirstFrame run).
  void firstFramePainted();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  // Tab and Shift+Tab move among the fields of a shown alert, else of the page in front,
  // in reading order (top to bottom, then left to right), round and round.
  bool focusNextPrevChild(bool next) override;
  // On activation without a field to give the keys back to, the first field in front
  // takes them.
  void changeEvent(QEvent* e) override;

 private:
  // The field Tab (`next`) or Shift+Tab moves to from the focus; null when nothing in
  // front takes the keys.
  QWidget* nextField(bool next) const;
  // Whether an alert keeps `key` from `receiver` (a key meant for what lies under it,
  // or the release of a key pressed while one showed); Return reaches the alert.
  bool alertKeeps(QWidget* receiver, const QKeyEvent* key);
  void postAfterFirstFrame(std::function<void()> task);

  QPointer<QWidget> root_;
  QPointer<ViewController> rootVC_;
  QWidget* statusBar_ = nullptr;
  bool statusBarPressed_ = false;
  bool firstFramePainted_ = false;
  bool quitting_ = false;
  std::vector<std::function<void()>> afterFirstFrame_;
  QSet<int> keysTakenByAlerts_;
};

// Marks `w` as an overlay of its window (kept above pages and presented screens).
void markOverlay(QWidget* w);

}  // namespace platform::ui
