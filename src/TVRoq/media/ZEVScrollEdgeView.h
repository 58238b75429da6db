#pragma once
// What the pull-to-refresh header and the load-more footer have in common: a strip on one
// edge of a scroll view with an arrow, a spinner and a title, a title and an optional
// custom view per state, the scroll view's inset on that edge, and the observation of the
// scroll view. Each subclass supplies its own texts, arrow picture, geometry and thresholds.
// Main thread.

#include <QPointer>
#include <QStringList>
#include <optional>

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

class ZEVScrollEdgeView : public QWidget {
  Q_OBJECT
 public:
  // The state value that stands for "every state" in the per-state setters.
  static constexpr unsigned kAllStates = 10;
  static constexpr qint64 kInsetMs = 300;

  ~ZEVScrollEdgeView() override;

  void setTitle_forState(const std::optional<QString>& title, unsigned state);
  virtual void setCustomView_forState(QWidget* view, unsigned state);

  platform::ui::ActivityIndicatorView::Style activityIndicatorViewStyle() const;
  void setActivityIndicatorViewStyle(platform::ui::ActivityIndicatorView::Style s);
  QColor textColor() const { return textColor_; }
  QColor activityIndicatorViewColor() const { return spinnerColor_; }
  void setActivityIndicatorViewColor(const QColor& c) { spinnerColor_ = c; }

  void setScrollViewContentInset(const platform::ui::EdgeInsets& insets);
  void rotateArrow_hide(float radians, bool hide);

  unsigned state() const { return state_; }
  platform::ui::ScrollView* scrollView() const { return scrollView_; }
  void setScrollView(platform::ui::ScrollView* s) { scrollView_ = s; }
  bool isObserving() const { return isObserving_; }

  platform::ui::ImageView* arrow();
  platform::ui::ActivityIndicatorView* activityIndicatorView();
  platform::ui::Label* titleLabel();
  const QStringList& titles() const { return titles_; }

  virtual void scrollViewDidScroll(QPointF offset) = 0;
  virtual void layoutSubviews() = 0;
  virtual void placeInScrollView() = 0;
  // Follows the scroll view's offset, drag state and content size.
  virtual void startObserving();
  void stopObserving();

 protected:
  ZEVScrollEdgeView(const QRect& frame, QWidget* parent);

  // The arrow's picture and its top edge for a picture of `imageSize`.
  virtual QString arrowImageName() const = 0;
  virtual int arrowTop(const QSizeF& imageSize) const = 0;
  // The title label's text before any state has set one.
  virtual QString initialTitle() const = 0;

  // Stores `value` for `state` in `list`, or for the first three states when `state` is
  // kAllStates; states beyond the list are ignored.
  template <typename T>
  static void assignForState(QList<T>& list, const T& value, unsigned state) {
    if (state == kAllStates) {
      for (int i = 0; i < 3; ++i) list[i] = value;
    } else if (state < unsigned(list.size())) {
      list[int(state)] = value;
    }
  }
  // Sets one edge of the scroll view's inset (animated), the others kept.
  void setContentInsetEdge(qreal platform::ui::EdgeInsets::*edge, double value);
  // Shows `custom` centred in this view.
  void showCentred(QWidget* custom);
  // The width kept for the arrow or spinner, whichever is wider.
  double indicatorWidth();
  // Puts the arrow in a slot `slotWidth` wide starting at `left`, vertically centred, and
  // centres the spinner on it.
  void placeArrowAndSpinner(double left, double slotWidth);

  QPointer<platform::ui::ScrollView> scrollView_;
  unsigned state_ = 0;
  bool isObserving_ = false;
  QStringList titles_;
  QList<QPointer<QWidget>> viewForState_;
  QColor textColor_;
  QColor spinnerColor_;
  QList<QMetaObject::Connection> observations_;

 private:
  QPointer<platform::ui::ImageView> arrow_;
  QPointer<platform::ui::ActivityIndicatorView> spinner_;
  QPointer<platform::ui::Label> titleLabel_;
};
