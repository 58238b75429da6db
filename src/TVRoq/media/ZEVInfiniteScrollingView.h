#pragma once
// The load-more footer any scroll view can carry below its content (the UIScrollView
// functions below add and drive it): pull the content up past its end, let go, and the
// owner's action runs while a spinner turns; the owner stops it with stopAnimating.
// Three states, no change of insets on state changes; while shown the scroll view gets
// 60 pt more bottom inset so the footer stays reachable.
//
// A child of the scroll view kept at max(content height, frame height) in content
// coordinates as the content moves. Main thread.

#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

class ZEVInfiniteScrollingView : public QWidget {
  Q_OBJECT
 public:
  enum State : unsigned { Stopped = 0, Triggered = 1, Loading = 2, All = 10 };
  static constexpr double kHeight = 60;
  static constexpr qint64 kInsetMs = 300;

  explicit ZEVInfiniteScrollingView(const QRect& frame, QWidget* parent = nullptr);
  ~ZEVInfiniteScrollingView() override;

  void startAnimating() { setState(Loading); }
  void stopAnimating() { setState(Stopped); }
  void triggerRefresh();
  void setTitle_forState(const std::optional<QString>& title, unsigned state);
  void setCustomView_forState(QWidget* view, unsigned state);
  platform::ui::ActivityIndicatorView::Style activityIndicatorViewStyle() const;
  void setActivityIndicatorViewStyle(platform::ui::ActivityIndicatorView::Style s);
  QColor textColor() const { return textColor_; }
  void setTextColor(const QColor& c) { textColor_ = c; }
  QColor arrowColor() const { return arrowColor_; }
  void setArrowColor(const QColor& c) { arrowColor_ = c; }
  QColor activityIndicatorViewColor() const { return spinnerColor_; }
  void setActivityIndicatorViewColor(const QColor& c) { spinnerColor_ = c; }

  void resetScrollViewContentInset();
  void setScrollViewContentInsetForInfiniteScrolling();
  void setScrollViewContentInset(const platform::ui::EdgeInsets& insets);
  void rotateArrow_hide(float radians, bool hide);
  void scrollViewDidScroll(QPointF offset);
  void setState(unsigned s);
  unsigned state() const { return state_; }
  void layoutSubviews();
  void placeInScrollView();
  void startObserving();
  void stopObserving();

  std::function<void()> infiniteScrollingHandler;
  platform::ui::ScrollView* scrollView() const { return scrollView_; }
  void setScrollView(platform::ui::ScrollView* s) { scrollView_ = s; }
  double originalBottomInset() const { return originalBottomInset_; }
  void setOriginalBottomInset(double v) { originalBottomInset_ = v; }
  unsigned position = 0;
  bool enabled = true;
  bool wasTriggeredByUser = false;
  bool isObserving() const { return isObserving_; }
  platform::ui::ImageView* arrow();
  platform::ui::ActivityIndicatorView* activityIndicatorView();
  platform::ui::Label* titleLabel();
  const QStringList& titles() const { return titles_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QPointer<platform::ui::ScrollView> scrollView_;
  double originalBottomInset_ = 0;
  unsigned state_ = Stopped;
  bool isObserving_ = false;
  QStringList titles_;
  QList<QPointer<QWidget>> viewForState_;
  QColor textColor_, arrowColor_, spinnerColor_;
  QPointer<platform::ui::ImageView> arrow_;
  QPointer<platform::ui::ActivityIndicatorView> spinner_;
  QPointer<platform::ui::Label> titleLabel_;
  QList<QMetaObject::Connection> observations_;
};

namespace UIScrollView {
// Adds a footer with `handler` when the scroll view has none (a second call keeps the
// first footer and action).
void addInfiniteScrollingWithActionHandler(platform::ui::ScrollView* scrollView,
                                           std::function<void()> handler);
ZEVInfiniteScrollingView* infiniteScrollingView(const platform::ui::ScrollView* scrollView);
void setInfiniteScrollingView(platform::ui::ScrollView* scrollView,
                              ZEVInfiniteScrollingView* footer);
void setShowsInfiniteScrolling(platform::ui::ScrollView* scrollView, bool shows);
bool showsInfiniteScrolling(const platform::ui::ScrollView* scrollView);
void triggerInfiniteScrolling(platform::ui::ScrollView* scrollView);
}  // namespace UIScrollView
