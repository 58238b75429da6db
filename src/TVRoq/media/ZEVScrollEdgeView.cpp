/*
 * Provides the common parts of a view attached to an edge of a scroll view: arrow, spinner, title,
 * inset changes and the watching of the scroll view. The subclass supplies the arrow's picture and
 * top and the first title through virtual methods, which are asked when a part is first needed.
 * Once startObserving has run, scroll, drag and size signals are passed on to placeInScrollView,
 * scrollViewDidScroll and layoutSubviews until stopObserving.
 */
#include "ZEVScrollEdgeView.h"

#include <cmath>

#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

using namespace platform::ui;

ZEVScrollEdgeView::ZEVScrollEdgeView(const QRect& frame, QWidget* parent) : QWidget(parent) {
  setGeometry(frame);
  textColor_ = rgb(151, 151, 151);
  viewForState_ = {nullptr, nullptr, nullptr, nullptr};
  // Touches pass through to what lies beneath, so a drag that starts on this view is not swallowed
  // by it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Qt would drop the connections only in QObject's destructor; doing it here keeps signals from
// reaching a half-destroyed view.
ZEVScrollEdgeView::~ZEVScrollEdgeView() { stopObserving(); }

// Created on first use. The virtual calls need the finished subclass, so this must not be called
// from the base constructor.
ImageView* ZEVScrollEdgeView::arrow() {
  if (!arrow_) {
    arrow_ = new ImageView(Image::named(arrowImageName()), this);
    const QSizeF s = arrow_->image().size();
    arrow_->setGeometry(0, arrowTop(s), int(s.width()), int(s.height()));
    setBackgroundColor(arrow_, Qt::transparent);
  }
  return arrow_;
}

ActivityIndicatorView* ZEVScrollEdgeView::activityIndicatorView() {
  if (!spinner_) {
    spinner_ = new ActivityIndicatorView(ActivityIndicatorView::Style::Gray, this);
    spinner_->setHidesWhenStopped(true);
  }
  return spinner_;
}

Label* ZEVScrollEdgeView::titleLabel() {
  if (!titleLabel_) {
    titleLabel_ = new Label(initialTitle(), this);
    titleLabel_->setGeometry(0, 0, 210, 20);
    titleLabel_->setFont(platform::ui::font(QStringLiteral("STHeitiSC-Medium"), 13));
    titleLabel_->setTextColor(textColor_);
  }
  return titleLabel_;
}

// Reading the style does not create the spinner, whereas setting it does.
ActivityIndicatorView::Style ZEVScrollEdgeView::activityIndicatorViewStyle() const {
  return spinner_ ? spinner_->style() : ActivityIndicatorView::Style::Gray;
}

void ZEVScrollEdgeView::setActivityIndicatorViewStyle(ActivityIndicatorView::Style s) {
  activityIndicatorView()->setStyle(s);
}

void ZEVScrollEdgeView::setTitle_forState(const std::optional<QString>& title, unsigned s) {
  assignForState(titles_, title.value_or(QString("")), s);
  // Lays out at once, which setCustomView_forState in this class does not do.
  layoutSubviews();
}

void ZEVScrollEdgeView::setCustomView_forState(QWidget* view, unsigned s) {
  assignForState(viewForState_, QPointer<QWidget>(view), s);
}

void ZEVScrollEdgeView::setScrollViewContentInset(const EdgeInsets& insets) {
  if (scrollView_) scrollView_->setContentInset(insets, true, kInsetMs);
}

void ZEVScrollEdgeView::setContentInsetEdge(qreal EdgeInsets::*edge, double value) {
  if (!scrollView_) return;
  // Reads all the insets and writes them back with one changed, so the other edges keep their
  // values.
  EdgeInsets e = scrollView_->contentInset();
  e.*edge = value;
  setScrollViewContentInset(e);
}

// The turn and the fade share one 200 ms animation. Calling this creates the arrow if there is
// none yet.
void ZEVScrollEdgeView::rotateArrow_hide(float radians, bool hide) {
  Animator::animate(arrow(), ViewTarget{{}, hide ? 0.0 : 1.0, double(radians)},
                    AnimationOptions{200, 0, Curve::EaseInOut});
}

void ZEVScrollEdgeView::showCentred(QWidget* custom) {
  custom->setParent(this);
  // Rounds to whole points: a 101-point view in a width of 320 lands at 110, from 109.5.
  custom->move(int(std::round((width() - custom->width()) / 2.0)),
               int(std::round((height() - custom->height()) / 2.0)));
  custom->show();
}

// The wider of the two, so a slot of this width holds either the arrow or the spinner.
double ZEVScrollEdgeView::indicatorWidth() {
  return std::max(arrow()->width(), activityIndicatorView()->width());
}

void ZEVScrollEdgeView::placeArrowAndSpinner(double left, double slotWidth) {
  const QSize as = arrow()->size();
  // Centres the arrow in its slot: left 10, a slot of 40 and an arrow 20 wide give x = 20. The
  // spinner is then centred on the arrow's new frame, so the arrow must move first.
  arrow()->move(int(left + (slotWidth - as.width()) / 2), int(height() / 2.0 - as.height() / 2.0));
  activityIndicatorView()->move(
      arrow()->geometry().center() -
      QPoint(activityIndicatorView()->width() / 2, activityIndicatorView()->height() / 2));
}

// Does nothing without a scroll view. Call stopObserving before starting again, because the list
// of connections is replaced here without being disconnected.
void ZEVScrollEdgeView::startObserving() {
  ScrollView* s = scrollView_;
  if (!s) return;
  QPointer<ZEVScrollEdgeView> v(this);
  observations_ = {connect(s, &ScrollView::contentOffsetChanged, this,
                           [v](QPointF o) {
                             // The view is moved to its place before the subclass reacts to the
                             // new offset.
                             v->placeInScrollView();
                             v->scrollViewDidScroll(o);
                           }),
                   connect(s, &ScrollView::draggingChanged, this,
                           [v](bool dragging) {
                             // Letting go need not change the offset, so the present one is sent
                             // again to let the subclass notice the release.
                             if (!dragging && v->scrollView_) {
                               v->scrollViewDidScroll(v->scrollView_->contentOffset());
                             }
                           }),
                   connect(s, &ScrollView::contentSizeChanged, this, [v] {
                     v->layoutSubviews();
                     v->placeInScrollView();
                   })};
  isObserving_ = true;
}

// Can be called repeatedly: with an empty list there is nothing to disconnect.
void ZEVScrollEdgeView::stopObserving() {
  for (const auto& c : observations_) disconnect(c);
  observations_.clear();
  isObserving_ = false;
}
