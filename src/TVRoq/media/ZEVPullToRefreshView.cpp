/*
 * Drives a refresh header that sits above a scroll view's content. Drags reach
 * scrollViewDidScroll, code reaches startAnimating, and both end in setState, which changes the
 * look through layoutSubviews, adjusts the top inset and runs the refresh action on entering
 * Loading. The owner then calls stopAnimating, or loadingFinished to show success for a while
 * first. The UIScrollView functions attach the header, find it again among the scroll view's
 * children and switch it on or off.
 */
#include "ZEVPullToRefreshView.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "ACLanguageUtil.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
QString pullToRefreshViewLocalized(const char* key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(QString::fromUtf8(key));
}
// Empty text measures zero in height too, which is how layoutSubviews knows that there is no
// subtitle line.
QSizeF textSize(const QString& text, const QFont& f, double maxWidth) {
  if (text.isEmpty()) return {0, 0};
  const QFontMetricsF fm(f);
  return {std::min(maxWidth, fm.horizontalAdvance(text)), fm.height()};
}
}  // namespace

void ZEVPullToRefreshArrow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  // Six bars of height 4 start every 6 points, so the last ends at 5 * 6 + 4 = 34, exactly where
  // the arrow head begins.
  for (int i = 0; i < 6; ++i) path.addRect(5, i * 6, 12, 4);
  QPolygonF tri;
  tri << QPointF(0, 34) << QPointF(11, 48) << QPointF(22, 34);
  path.addPolygon(tri);
  QLinearGradient g(0, 0, 0, height());
  QColor top = arrowColor(), bottom = arrowColor();
  top.setAlphaF(0);
  bottom.setAlphaF(1);
  g.setColorAt(0, top);
  // The fill goes from clear at the top to solid at 80 percent of the height, so the shaft fades
  // out upwards.
  g.setColorAt(0.8, bottom);
  p.fillPath(path, g);
}

ZEVPullToRefreshView::ZEVPullToRefreshView(const QRect& frame, QWidget* parent)
    : ZEVScrollEdgeView(frame, parent) {
  // The position in the list is the numeric value of the state, since layoutSubviews uses state_
  // as the index; the order must not change.
  titles_ = {pullToRefreshViewLocalized("下拉刷新..."), pullToRefreshViewLocalized("松开更新..."),
             pullToRefreshViewLocalized("更新中..."), pullToRefreshViewLocalized("刷新成功")};
  subtitles_ = {QString(), QString(), QString(), QString()};
}

QString ZEVPullToRefreshView::arrowImageName() const { return QStringLiteral("arrow_down_ico"); }

int ZEVPullToRefreshView::arrowTop(const QSizeF& imageSize) const {
  return int(height() - imageSize.height()) / 2;
}

QString ZEVPullToRefreshView::initialTitle() const {
  return pullToRefreshViewLocalized("下拉刷新");
}

// Created on first use with the current textColor_, so a colour set earlier is not lost.
Label* ZEVPullToRefreshView::subtitleLabel() {
  if (!subtitleLabel_) {
    subtitleLabel_ = new Label(this);
    subtitleLabel_->setGeometry(0, 0, 210, 20);
    subtitleLabel_->setFont(platform::ui::font(QStringLiteral("STHeitiSC-Light"), 12));
    subtitleLabel_->setTextColor(textColor_);
  }
  return subtitleLabel_;
}

void ZEVPullToRefreshView::setTextColor(const QColor& c) {
  textColor_ = c;
  titleLabel()->setTextColor(c);
  subtitleLabel()->setTextColor(c);
}

QColor ZEVPullToRefreshView::arrowColor() const { return QColor(); }
void ZEVPullToRefreshView::setArrowColor(const QColor& c) { Q_UNUSED(c); }  // picture arrow

void ZEVPullToRefreshView::setLastUpdatedDate(const std::optional<QDateTime>& date) {
  lastUpdated_ = date;
  // From here on the subtitle line belongs to the date, and layoutSubviews no longer writes the
  // subtitle of each state into it.
  showsDateLabel_ = true;
  writeDateLabel();
}

void ZEVPullToRefreshView::setDateFormatter(const QString& format) {
  dateFormat_ = format;
  writeDateLabel();
}

// A missing date reads as the localized "Never", and an empty format falls back to the locale's
// short one. The template's "%@" marks where the date goes.
void ZEVPullToRefreshView::writeDateLabel() {
  if (!showsDateLabel_) return;
  const QString when =
      lastUpdated_
          ? QLocale().toString(*lastUpdated_, dateFormat_.isEmpty()
                                                  ? QLocale().dateTimeFormat(QLocale::ShortFormat)
                                                  : dateFormat_)
          : pullToRefreshViewLocalized("Never");
  subtitleLabel()->setText(
      pullToRefreshViewLocalized("Last Updated: %@").replace(QLatin1String("%@"), when));
}

void ZEVPullToRefreshView::setArrowWithImage(const Image& image) { arrow()->setImage(image); }

void ZEVPullToRefreshView::setSubtitle_forState(const std::optional<QString>& subtitle,
                                                unsigned s) {
  assignForState(subtitles_, subtitle.value_or(QString("")), s);
  layoutSubviews();
}

void ZEVPullToRefreshView::setCustomView_forState(QWidget* view, unsigned s) {
  ZEVScrollEdgeView::setCustomView_forState(view, s);
  layoutSubviews();
}

// Moves the content only when the header is hidden at offset zero or partly shown with no drag
// going on. wasTriggeredByUser_ records whether the position was left alone, and stopAnimating
// relies on it.
void ZEVPullToRefreshView::startAnimating() {
  if (scrollView_ && std::fabs(scrollView_->contentOffset().y()) < 1.1920928955078125e-7) {
    scrollView_->setContentOffset(QPointF(scrollView_->contentOffset().x(), -height()));
    wasTriggeredByUser_ = false;
  } else if (scrollView_ && !scrollView_->isDragging() &&
             scrollView_->contentOffset().y() < -originalTopInset_ &&
             scrollView_->contentOffset().y() > -originalTopInset_ - height()) {
    // The header shows only in part (the success state's slide left it there): a load
    // shows it whole, and its stop takes it back as it would from the top.
    scrollView_->setContentOffset(
        QPointF(scrollView_->contentOffset().x(), -originalTopInset_ - height()));
    wasTriggeredByUser_ = false;
  } else {
    wasTriggeredByUser_ = true;
  }
  // Comes after the move because the loading inset is taken from the current offset. If the move
  // already led to Loading through scrollViewDidScroll, this call does nothing.
  setState(Loading);
}

void ZEVPullToRefreshView::stopAnimating() {
  setState(Stopped);
  // Scrolls back only if startAnimating had moved the content; otherwise the user's position is
  // kept.
  if (!wasTriggeredByUser_ && scrollView_) {
    scrollView_->setContentOffset(QPointF(scrollView_->contentOffset().x(), -originalTopInset_),
                                  true);
  }
}

void ZEVPullToRefreshView::loadingFinished() { setState(Finished); }

void ZEVPullToRefreshView::triggerRefresh() { UIScrollView::triggerPullToRefresh(scrollView_); }

void ZEVPullToRefreshView::resetScrollViewContentInset() {
  setContentInsetEdge(&EdgeInsets::top, originalTopInset_);
}

void ZEVPullToRefreshView::setScrollViewContentInsetForLoading() {
  if (!scrollView_) return;
  // The inset follows the pull, within limits. With no original inset, an offset of -25 gives 25
  // if kHeight is at least that, a deeper pull stops at kHeight, and an offset of 40 gives 0.
  setContentInsetEdge(&EdgeInsets::top, std::min(std::max(-scrollView_->contentOffset().y(), 0.0),
                                                 originalTopInset_ + kHeight));
}

void ZEVPullToRefreshView::scrollViewDidScroll(QPointF offset) {
  if (!scrollView_) return;
  const double y = offset.y();
  if (state_ == Loading) {
    EdgeInsets e = scrollView_->contentInset();
    e.top = std::min(std::max(-y, 0.0), originalTopInset_ + kHeight);
    // Set only when it differs, so scrolling far down the list during a load does not keep setting
    // the same inset.
    if (!(e == scrollView_->contentInset())) scrollView_->setContentInset(e);
    return;
  }
  const double threshold = -kHeight - originalTopInset_;
  const bool dragging = scrollView_->isDragging();
  // Letting go after a full pull starts the load. This is tested first, since the content may
  // already be back above the threshold by then and the last branch would cancel it.
  if (!dragging && state_ == Triggered) {
    setState(Loading);
  } else if (y < threshold && dragging && state_ == Stopped) {
    setState(Triggered);
  } else if (y >= threshold && state_ != Stopped && state_ != Finished) {
    setState(Stopped);
  }
}

void ZEVPullToRefreshView::setState(unsigned s) {
  if (s == state_) return;
  const unsigned previous = state_;
  // Stored before the layout, the inset change and the action, as each of them may lead back here
  // and must find the new state.
  state_ = s;
  if (previous == Finished) {
    // Left before the success state slid away (a load started again): its slide stops
    // where it is, and its end no longer stops the new state.
    finishTimer_.stop();
    if (sliding_ && scrollView_) scrollView_->stopScrolling();
    sliding_ = false;
  }
  layoutSubviews();
  switch (s) {
    case All:
    case Stopped:
      resetScrollViewContentInset();
      break;
    case Triggered:
      break;
    case Loading:
      setScrollViewContentInsetForLoading();
      // Entering Loading from Finished changes the look and inset without asking for data again.
      if ((previous == Stopped || previous == Triggered) && pullToRefreshActionHandler) {
        pullToRefreshActionHandler();
      }
      break;
    case Finished: {
      if (!scrollView_) break;
      EdgeInsets e = scrollView_->contentInset();
      e.top = 0;
      QPointer<ZEVPullToRefreshView> self(this);
      // Success shows for kFinishDelayMs, then the inset slides shut during kFinishSlideMs, and
      // the same timer, now free, marks the end of the slide. Both callbacks check that the header
      // and scroll view still exist.
      finishTimer_.startOnce(kFinishDelayMs, [self, e] {
        if (!self || !self->scrollView_) return;
        self->sliding_ = true;
        self->scrollView_->setContentInset(e, true, kFinishSlideMs);
        self->finishTimer_.startOnce(kFinishSlideMs, [self, e] {
          if (!self || !self->scrollView_) return;
          // Cleared before setState, which on leaving Finished would otherwise call stopScrolling.
          self->sliding_ = false;
          self->setState(Stopped);
          self->scrollView_->setContentInset(e);
        });
      });
      break;
    }
    default:
      break;
  }
}

void ZEVPullToRefreshView::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  layoutSubviews();
}

void ZEVPullToRefreshView::layoutSubviews() {
  // Detaches the custom views of all states, so that the previous state's view does not remain on
  // screen.
  for (const auto& v : viewForState_) {
    if (v) v->setParent(nullptr), v->hide();
  }
  // A state with no entry of its own, such as All, uses the first title, subtitle and custom view.
  const int idx = state_ < 4 ? int(state_) : 0;
  if (QWidget* custom = viewForState_.value(idx)) {
    titleLabel()->hide();
    subtitleLabel()->hide();
    arrow()->hide();
    showCentred(custom);
    return;
  }
  titleLabel()->show();
  subtitleLabel()->show();
  arrow()->show();
  switch (state_) {
    case All:
    case Stopped: {
      setAlpha(arrow(), 1);
      activityIndicatorView()->stopAnimating();
      rotateArrow_hide(0, false);
      // Finished put the success picture into the arrow, so the arrow picture has to be loaded
      // again.
      const Image img = Image::named(QStringLiteral("arrow_down_ico.png"));
      arrow()->setImage(img);
      arrow()->resize(img.size().toSize());
      break;
    }
    case Triggered:
      rotateArrow_hide(float(M_PI), false);
      break;
    case Loading:
      activityIndicatorView()->startAnimating();
      rotateArrow_hide(0, true);
      break;
    case Finished: {
      activityIndicatorView()->stopAnimating();
      setAlpha(arrow(), 1);
      const Image img = Image::named(QStringLiteral("loading_success_icon"));
      arrow()->setImage(img);
      arrow()->resize(img.size().toSize());
      break;
    }
    default:
      break;
  }
  const double w = width(), h = height();
  const double l = indicatorWidth();
  const double maxW = w - 12 - l;
  const QString title = titles_.value(idx);
  const QString subtitle = subtitles_.value(idx);
  titleLabel()->setText(title);
  if (!showsDateLabel_) subtitleLabel()->setText(subtitle);
  const QSizeF ts = textSize(title, titleLabel()->font(), maxW);
  // Measures the label's own text and not the state's subtitle, because the label may hold the
  // date.
  const QSizeF ss = textSize(subtitleLabel()->text(), subtitleLabel()->font(), maxW);
  const double m = std::max(ts.width(), ss.width());
  // Centres indicator, gap of 12 and text as one group. With width 320, indicator 22 and text 80
  // the total is 114: the group starts at 103, the text at 137, and it ends at 217. Without text
  // only the indicator counts.
  const double total = m != 0 ? m + l + 12 : l;
  const double lx = l + w / 2 - total / 2 + 12;
  // Two lines are centred together with 2 points between them: at height 60, lines of 18 and 14
  // start at 13 and 33.
  const double ty =
      ss.height() > 0 ? h / 2 - (ts.height() + ss.height() + 2) / 2 : h / 2 - ts.height() / 2;
  titleLabel()->setGeometry(QRectF(lx, ty, ts.width(), ts.height()).toAlignedRect());
  subtitleLabel()->setGeometry(
      QRectF(lx, ty + ts.height() + 2, ss.width(), ss.height()).toAlignedRect());
  placeArrowAndSpinner(w / 2 - total / 2, l);
}

// As a child of the scroll view itself the header does not move with the content, so its place
// follows the offset: y is -kHeight at offset 0 and 0 when pulled down by kHeight.
void ZEVPullToRefreshView::placeInScrollView() {
  if (!scrollView_) return;
  const QPointF o = scrollView_->contentOffset();
  setGeometry(int(-o.x()), int(std::lround(-kHeight - o.y())), scrollView_->width(), int(kHeight));
  raise();
}

void ZEVPullToRefreshView::startObserving() {
  ZEVScrollEdgeView::startObserving();
  ScrollView* s = scrollView_;
  if (!s) return;
  QPointer<ZEVPullToRefreshView> h(this);
  observations_.append(connect(s, &ScrollView::frameChanged, this, [h] {
    h->placeInScrollView();
    h->layoutSubviews();
  }));
  placeInScrollView();
}

namespace UIScrollView {

ZEVPullToRefreshView* pullToRefreshView(const ScrollView* s) {
  if (!s) return nullptr;
  // Looks at direct children only, so the header of a scroll view nested inside this one is not
  // taken for its own.
  return s->findChild<ZEVPullToRefreshView*>(QString(), Qt::FindDirectChildrenOnly);
}

// The header lives among the scroll view's own children, which keep it.
void setPullToRefreshView(ScrollView* s, ZEVPullToRefreshView* header) {
  if (!s || !header || header->parentWidget() == s) return;
  header->setParent(s);
}

void addPullToRefreshWithActionHandler(ScrollView* s, std::function<void()> handler) {
  // A second call changes nothing, so the first handler stays in place.
  if (!s || pullToRefreshView(s)) return;
  auto* header = new ZEVPullToRefreshView(
      QRect(0, -int(ZEVPullToRefreshView::kHeight), s->width(), int(ZEVPullToRefreshView::kHeight)),
      s);
  header->pullToRefreshActionHandler = std::move(handler);
  header->setScrollView(s);
  // Recorded before any load changes the inset, as this is the value that stopping returns to.
  header->setOriginalTopInset(s->contentInset().top);
  setPullToRefreshView(s, header);
  setShowsPullToRefresh(s, true);
}

void setShowsPullToRefresh(ScrollView* s, bool shows) {
  ZEVPullToRefreshView* header = pullToRefreshView(s);
  if (!header) return;
  header->setVisible(shows);
  if (shows && !header->isObserving()) {
    header->startObserving();
  } else if (!shows && header->isObserving()) {
    header->stopObserving();
    // With observing off no scroll would correct the inset, so hiding during a load has to restore
    // it here.
    header->resetScrollViewContentInset();
  }
}

bool showsPullToRefresh(const ScrollView* s) {
  ZEVPullToRefreshView* header = pullToRefreshView(s);
  // isHidden reflects the header's own setting, so the answer holds even while the scroll view is
  // not on screen.
  return header && !header->isHidden();
}

void triggerPullToRefresh(ScrollView* s) {
  ZEVPullToRefreshView* header = pullToRefreshView(s);
  if (!header) return;
  // Passing through Triggered makes the step to Loading run the action even from Finished, from
  // where a direct step would not.
  header->setState(ZEVPullToRefreshView::Triggered);
  header->startAnimating();
}

}  // namespace UIScrollView
