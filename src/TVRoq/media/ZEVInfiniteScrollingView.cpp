#include "ZEVInfiniteScrollingView.h"

#include <QFontMetricsF>
#include <cmath>

#include "ACLanguageUtil.h"
#include "platform/core/Log.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
QString localized(const char* key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(QString::fromUtf8(key));
}
}  // namespace

ZEVInfiniteScrollingView::ZEVInfiniteScrollingView(const QRect& frame, QWidget* parent)
    : QWidget(parent) {
  setGeometry(frame);
  textColor_ = rgb(151, 151, 151);
  titles_ = {localized("上拉加载更多..."), localized("释放加载更多..."), localized("加载中...")};
  viewForState_ = {nullptr, nullptr, nullptr, nullptr};
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

ZEVInfiniteScrollingView::~ZEVInfiniteScrollingView() { stopObserving(); }

ImageView* ZEVInfiniteScrollingView::arrow() {
  if (!arrow_) {
    arrow_ = new ImageView(Image::named(QStringLiteral("arrow_up_ico")), this);
    const QSizeF s = arrow_->image().size();
    arrow_->setGeometry(0, int(kHeight - 54), int(s.width()), int(s.height()));
    setBackgroundColor(arrow_, Qt::transparent);
  }
  return arrow_;
}

ActivityIndicatorView* ZEVInfiniteScrollingView::activityIndicatorView() {
  if (!spinner_) {
    spinner_ = new ActivityIndicatorView(ActivityIndicatorView::Style::Gray, this);
    spinner_->setHidesWhenStopped(true);
  }
  return spinner_;
}

Label* ZEVInfiniteScrollingView::titleLabel() {
  if (!titleLabel_) {
    titleLabel_ = new Label(localized("Pull to refresh..."), this);
    titleLabel_->setGeometry(0, 0, 210, 20);
    titleLabel_->setFont(platform::ui::font(QStringLiteral("STHeitiSC-Medium"), 13));
    titleLabel_->setTextColor(textColor_);
  }
  return titleLabel_;
}

ActivityIndicatorView::Style ZEVInfiniteScrollingView::activityIndicatorViewStyle() const {
  return spinner_ ? spinner_->style() : ActivityIndicatorView::Style::Gray;
}
void ZEVInfiniteScrollingView::setActivityIndicatorViewStyle(ActivityIndicatorView::Style s) {
  activityIndicatorView()->setStyle(s);
}

void ZEVInfiniteScrollingView::triggerRefresh() {
  setState(Triggered);
  setState(Loading);
}

void ZEVInfiniteScrollingView::setTitle_forState(const std::optional<QString>& title, unsigned s) {
  const QString t = title.value_or(QString(""));
  if (s == All) {
    for (int i = 0; i < 3; ++i) titles_[i] = t;
  } else if (s < 3) {
    titles_[int(s)] = t;
  }
  layoutSubviews();
}

void ZEVInfiniteScrollingView::setCustomView_forState(QWidget* view, unsigned s) {
  if (s == All) {
    for (int i = 0; i < 3; ++i) viewForState_[i] = view;
  } else if (s < 4) {
    viewForState_[int(s)] = view;
  }
}

void ZEVInfiniteScrollingView::resetScrollViewContentInset() {
  if (!scrollView_) return;
  EdgeInsets e = scrollView_->contentInset();
  e.bottom = originalBottomInset_;
  setScrollViewContentInset(e);
}

void ZEVInfiniteScrollingView::setScrollViewContentInsetForInfiniteScrolling() {
  if (!scrollView_) return;
  EdgeInsets e = scrollView_->contentInset();
  e.bottom = originalBottomInset_ + kHeight;
  setScrollViewContentInset(e);
}

void ZEVInfiniteScrollingView::setScrollViewContentInset(const EdgeInsets& insets) {
  if (scrollView_) scrollView_->setContentInset(insets, true, kInsetMs);
}

void ZEVInfiniteScrollingView::rotateArrow_hide(float radians, bool hide) {
  Animator::animate(arrow(), ViewTarget{{}, hide ? 0.0 : 1.0, double(radians)},
                    AnimationOptions{200, 0, Curve::EaseInOut});
}

void ZEVInfiniteScrollingView::scrollViewDidScroll(QPointF offset) {
  if (!scrollView_ || state_ == Loading) return;
  const double y = offset.y();
  const double threshold =
      originalBottomInset_ +
      std::max(scrollView_->contentSize().height() - scrollView_->height(), 0.0) + height();
  const bool dragging = scrollView_->isDragging();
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
      custom->setParent(this);
      custom->move(int(std::round((width() - custom->width()) / 2.0)),
                   int(std::round((height() - custom->height()) / 2.0)));
      custom->show();
      return;
    }
  }
  static const char* const kLines[] = {"停止", "拖动", "加载中。。。"};
  if (s < 3) platform::core::Log::debug(QStringLiteral("tvmedia"), QString::fromUtf8(kLines[s]));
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
      custom->setParent(this);
      custom->move(int(std::round((width() - custom->width()) / 2.0)),
                   int(std::round((height() - custom->height()) / 2.0)));
      custom->show();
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
  const double l = std::max(arrow()->width(), activityIndicatorView()->width());
  const QString title = titles_.value(state_ < 3 ? int(state_) : 0);
  titleLabel()->setText(title);
  const QFontMetricsF fm(titleLabel()->font());
  const double tw = title.isEmpty() ? 0 : std::min(w - 10 - l, fm.horizontalAdvance(title));
  const double th = title.isEmpty() ? 0 : fm.height();
  const double j = tw != 0 ? (tw + l + 10) / 2 : l / 2;
  titleLabel()->setGeometry(QRectF(l + w / 2 - j + 10, h / 2 - th / 2, tw, th).toAlignedRect());
  const QSize as = arrow()->size();
  arrow()->move(int(w / 2 - j + (l - as.width()) / 2), int(h / 2 - as.height() / 2.0));
  activityIndicatorView()->move(
      arrow()->geometry().center() -
      QPoint(activityIndicatorView()->width() / 2, activityIndicatorView()->height() / 2));
}

void ZEVInfiniteScrollingView::placeInScrollView() {
  if (!scrollView_) return;
  const double y = std::max(scrollView_->contentSize().height(), double(scrollView_->height()));
  const QPointF o = scrollView_->contentOffset();
  setGeometry(int(-o.x()), int(std::lround(y - o.y())), width(), int(kHeight));
  raise();
}

void ZEVInfiniteScrollingView::startObserving() {
  ScrollView* s = scrollView_;
  if (!s) return;
  QPointer<ZEVInfiniteScrollingView> f(this);
  observations_ = {connect(s, &ScrollView::contentOffsetChanged, this,
                           [f](QPointF o) {
                             f->placeInScrollView();
                             f->scrollViewDidScroll(o);
                           }),
                   connect(s, &ScrollView::draggingChanged, this,
                           [f](bool dragging) {
                             if (!dragging && f->scrollView_) {
                               f->scrollViewDidScroll(f->scrollView_->contentOffset());
                             }
                           }),
                   connect(s, &ScrollView::contentSizeChanged, this, [f] {
                     f->layoutSubviews();
                     f->placeInScrollView();
                   })};
  isObserving_ = true;
}

void ZEVInfiniteScrollingView::stopObserving() {
  for (const auto& c : observations_) disconnect(c);
  observations_.clear();
  isObserving_ = false;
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
  footer->setOriginalBottomInset(s->contentInset().bottom);
  setInfiniteScrollingView(s, footer);
  setShowsInfiniteScrolling(s, true);
}

void setShowsInfiniteScrolling(ScrollView* s, bool shows) {
  ZEVInfiniteScrollingView* footer = infiniteScrollingView(s);
  if (!footer) return;
  footer->setVisible(shows);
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
  return footer && !footer->isHidden();
}

void triggerInfiniteScrolling(ScrollView* s) {
  ZEVInfiniteScrollingView* footer = infiniteScrollingView(s);
  if (!footer) return;
  footer->setState(ZEVInfiniteScrollingView::Triggered);
  footer->startAnimating();
}

}  // namespace UIScrollView
