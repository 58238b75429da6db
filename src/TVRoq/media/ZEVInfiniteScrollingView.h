#pragma once
// The load-more footer any scroll view can carry below its content (the UIScrollView
// functions below add and drive it): pull the content up past its end, let go, and the
// owner's action runs while a spinner turns; the owner stops it with stopAnimating.
// Three states, no change of insets on state changes; while shown the scroll view gets
// 60 pt more bottom inset so the footer stays reachable.
//
// A child of the scroll view kept at max(content height, frame height) in content
// coordinates as the content moves. Main thread.

#include <functional>

#include "ZEVScrollEdgeView.h"

class ZEVInfiniteScrollingView : public ZEVScrollEdgeView {
  Q_OBJECT
 public:
  enum State : unsigned { Stopped = 0, Triggered = 1, Loading = 2, All = kAllStates };
  static constexpr double kHeight = 60;

  explicit ZEVInfiniteScrollingView(const QRect& frame, QWidget* parent = nullptr);

  void startAnimating() { setState(Loading); }
  void stopAnimating() { setState(Stopped); }
  void triggerRefresh();
  void setTextColor(const QColor& c) { textColor_ = c; }
  QColor arrowColor() const { return arrowColor_; }
  void setArrowColor(const QColor& c) { arrowColor_ = c; }

  void resetScrollViewContentInset();
  void setScrollViewContentInsetForInfiniteScrolling();
  void scrollViewDidScroll(QPointF offset) override;
  void setState(unsigned s);
  void layoutSubviews() override;
  void placeInScrollView() override;

  std::function<void()> infiniteScrollingHandler;
  double originalBottomInset() const { return originalBottomInset_; }
  void setOriginalBottomInset(double v) { originalBottomInset_ = v; }
  unsigned position = 0;
  bool enabled = true;
  bool wasTriggeredByUser = false;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  QString arrowImageName() const override;
  int arrowTop(const QSizeF& imageSize) const override;
  QString initialTitle() const override;

 private:
  double originalBottomInset_ = 0;
  QColor arrowColor_;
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
