/*
 * Turns pulls on a scroll view into load-more requests and draws the footer to match. Scroll
 * reports reach scrollViewDidScroll, which picks the next state; setState then redraws through
 * layoutSubviews and runs the handler only on a step from Triggered to Loading. Reports are
 * ignored during Loading, so the owner has to end it with stopAnimating. The UIScrollView
 * functions keep no record of their own: they find the footer among the scroll view's direct
 * children.
 */
#include "ZEVInfiniteScrollingView.h"

#include <QFontMetricsF>
#include <cmath>

#include "ACLanguageUtil.h"
#include "platform/core/Log.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
QString infiniteScrollingViewLocalized(const char* key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(QString::fromUtf8(key));
}
}  // namespace

ZEVInfiniteScrollingView::ZEVInfiniteScrollingView(const QRect& frame, QWidget* parent)
    : ZEVScrollEdgeView(frame, parent) {
  // The order follows the state numbers (Stopped 0, Triggered 1, Loading 2), because
  // layoutSubviews picks the title by state_.
  titles_ = {infiniteScrollingViewLocalized("上拉加载更多..."),
             infiniteScrollingViewLocalized("释放加载更多..."),
             infiniteScrollingViewLocalized("加载中...")};
}

QString ZEVInfiniteScrollingView::arrowImageName() const { return QStringLiteral("arrow_up_ico"); }

int ZEVInfiniteScrollingView::arrowTop(const QSizeF&) const { return int(kHeight - 54); }

QString ZEVInfiniteScrollingView::initialTitle() const {
  return infiniteScrollingViewLocalized("Pull to refresh...");
}

// Passes through Triggered because setState runs the handler only when Loading follows it;
// startAnimating alone would just turn the spinner.
void ZEVInfiniteScrollingView::triggerRefresh() {
  setState(Triggered);
  setState(Loading);
}

void ZEVInfiniteScrollingView::resetScrollViewContentInset() {
  setContentInsetEdge(&EdgeInsets::bottom, originalBottomInset_);
}

// Computes the edge from the stored original instead of adding to the current value, so repeated
// calls do not pile up: an original of 20 gives 80 each time.
void ZEVInfiniteScrollingView::setScrollViewContentInsetForInfiniteScrolling() {
  setContentInsetEdge(&EdgeInsets::bottom, originalBottomInset_ + kHeight);
}

void ZEVInfiniteScrollingView::scrollViewDidScroll(QPointF offset) {
  if (!scrollView_ || state_ == Loading) return;
  const double y = offset.y();
  // The pull has to pass the end of the content plus the footer: content of 1000 in a frame of
  // 600, no original inset and a 60 high footer give 0 + 400 + 60 = 460. Content shorter than the
  // frame counts as 0.
  const double threshold =
      originalBottomInset_ +
      std::max(scrollView_->contentSize().height() - scrollView_->height(), 0.0) + height();
  const bool dragging = scrollView_->isDragging();
  // Tested first, so letting go while Triggered loads even if this report already has the offset
  // back under the threshold; falling back while still dragging cancels instead.
  if (!dragging && state_ == Triggered) {
    setState(Loading);
  } else if (y > threshold && dragging && state_ == Stopped) {
    setState(Triggered);
  } else if (y <= threshold && state_ != Stopped) {
    setState(Stopped);
  }
}

void ZEVInfiniteScrollingView::setState(unsigned s) {
  if (s == state_) return;
  const unsigned previous = state_;
  state_ = s;
  layoutSubviews();
  for (const auto& v : viewForState_) {
    if (v) v->hide();
  }
  if (s < 4) {
    if (QWidget* custom = viewForState_.value(int(s))) {
      showCentred(custom);
      return;
    }
  }
  static const char* const kLines[] = {"停止", "拖动", "加载中。。。"};
  if (s < 3) platform::core::Log::debug(QStringLiteral("tvmedia"), QString::fromUtf8(kLines[s]));
  // state_ is already Loading here, so a handler may call stopAnimating before it returns.
  if (s == Loading && previous == Triggered && infiniteScrollingHandler && enabled) {
    infiniteScrollingHandler();
  }
}

void ZEVInfiniteScrollingView::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  layoutSubviews();
}

void ZEVInfiniteScrollingView::layoutSubviews() {
  for (const auto& v : viewForState_) {
    if (v) v->hide();
  }
  if (state_ < 4) {
    if (QWidget* custom = viewForState_.value(int(state_))) {
      titleLabel()->hide();
      arrow()->hide();
      showCentred(custom);
      return;
    }
  }
  titleLabel()->show();
  arrow()->show();
  const bool p1 = position == 1;
  switch (state_) {
    case All:
    case Stopped:
      setAlpha(arrow(), 1);
      activityIndicatorView()->stopAnimating();
      rotateArrow_hide(p1 ? float(M_PI) : 0, false);
      break;
    case Triggered:
      rotateArrow_hide(p1 ? 0 : float(M_PI), false);
      break;
    case Loading:
      activityIndicatorView()->startAnimating();
      rotateArrow_hide(p1 ? float(M_PI) : 0, true);
      break;
    default:
      break;
  }
  const double w = width(), h = height();
  const double l = indicatorWidth();
  const QString title = titles_.value(state_ < 3 ? int(state_) : 0);
  titleLabel()->setText(title);
  const QFontMetricsF fm(titleLabel()->font());
  const double tw = title.isEmpty() ? 0 : std::min(w - 10 - l, fm.horizontalAdvance(title));
  const double th = title.isEmpty() ? 0 : fm.height();
  // Half the width of indicator, 10 pt gap and title, which centres them as one group: w 320, l 20
  // and tw 100 give j 65, so the indicator is placed at 95 and the title spans 125 to 225.
  const double j = tw != 0 ? (tw + l + 10) / 2 : l / 2;
  titleLabel()->setGeometry(QRectF(l + w / 2 - j + 10, h / 2 - th / 2, tw, th).toAlignedRect());
  placeArrowAndSpinner(w / 2 - j, l);
}

void ZEVInfiniteScrollingView::placeInScrollView() {
  if (!scrollView_) return;
  const double y = std::max(scrollView_->contentSize().height(), double(scrollView_->height()));
  const QPointF o = scrollView_->contentOffset();
  // The footer is a plain child widget, so the content offset is subtracted by hand: content
  // height 1000 scrolled by 300 puts it at 700.
  setGeometry(int(-o.x()), int(std::lround(y - o.y())), width(), int(kHeight));
  raise();
}

namespace UIScrollView {

ZEVInfiniteScrollingView* infiniteScrollingView(const ScrollView* s) {
  if (!s) return nullptr;
  return s->findChild<ZEVInfiniteScrollingView*>(QString(), Qt::FindDirectChildrenOnly);
}

void setInfiniteScrollingView(ScrollView* s, ZEVInfiniteScrollingView* footer) {
  if (!s || !footer || footer->parentWidget() == s) return;
  footer->setParent(s);
}

void addInfiniteScrollingWithActionHandler(ScrollView* s, std::function<void()> handler) {
  if (!s || infiniteScrollingView(s)) return;
  const int y = int(std::max(s->contentSize().height(), double(s->height())));
  auto* footer = new ZEVInfiniteScrollingView(
      QRect(0, y, s->width(), int(ZEVInfiniteScrollingView::kHeight)), s);
  footer->infiniteScrollingHandler = std::move(handler);
  footer->setScrollView(s);
  // Must be read before setShowsInfiniteScrolling adds the footer's 60, or hiding the footer would
  // leave that extra space behind.
  footer->setOriginalBottomInset(s->contentInset().bottom);
  setInfiniteScrollingView(s, footer);
  setShowsInfiniteScrolling(s, true);
}

void setShowsInfiniteScrolling(ScrollView* s, bool shows) {
  ZEVInfiniteScrollingView* footer = infiniteScrollingView(s);
  if (!footer) return;
  footer->setVisible(shows);
  // Observing doubles as the mark that the inset has been widened, so showing or hiding twice
  // changes nothing more.
  if (shows && !footer->isObserving()) {
    footer->startObserving();
    footer->setScrollViewContentInsetForInfiniteScrolling();
    footer->placeInScrollView();
    footer->layoutSubviews();
  } else if (!shows && footer->isObserving()) {
    footer->stopObserving();
    footer->resetScrollViewContentInset();
  }
}

bool showsInfiniteScrolling(const ScrollView* s) {
  ZEVInfiniteScrollingView* footer = infiniteScrollingView(s);
  // isHidden rather than isVisible: a footer in a window that is not on screen yet still counts as
  // shown.
  return footer && !footer->isHidden();
}

void triggerInfiniteScrolling(ScrollView* s) {
  ZEVInfiniteScrollingView* footer = infiniteScrollingView(s);
  if (!footer) return;
  footer->setState(ZEVInfiniteScrollingView::Triggered);
  footer->startAnimating();
}

}  // namespace UIScrollView
