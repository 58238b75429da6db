/*
 * Adds a pull-down header and a load-more footer to a scroll view. Scroll signals reach
 * offsetChanged() and dragEnded(), which place the component and move it between Idle, Pulling and
 * Refreshing. Entering Refreshing makes room through the content inset where needed and starts a
 * short timer that runs the caller's block; the caller then ends the refresh. Subclasses extend
 * setState() by calling the base first, then updating texts or pictures from the new state.
 * originalTop_ and originalBottom_ hold the insets without the component's own share, so that it
 * can be taken back.
 */
#include "platform/ui/Refresh.h"

#include <QDateTime>
#include <cmath>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace platform::ui {

RefreshComponent::RefreshComponent(std::function<void()> block, int height)
    : refreshingBlock(std::move(block)) {
  resize(320, height);
}

void RefreshComponent::attachTo(ScrollView* sv) {
  // Drops all connections from the former view, the footer's dragging one included, so that it no
  // longer drives this component. With a null `sv` the component is left detached.
  if (scrollView_) disconnect(scrollView_, nullptr, this, nullptr);
  scrollView_ = sv;
  if (!sv) return;
  setParent(sv);
  // prepare() is virtual, so a call from the base constructor would not reach the subclass. It
  // waits for the first attach, and the flag keeps a later attach from making the child views
  // twice.
  if (!prepared_) {
    prepared_ = true;
    prepare();
  }
  connect(sv, &ScrollView::contentOffsetChanged, this, [this] { offsetChanged(); });
  connect(sv, &ScrollView::contentSizeChanged, this, [this] { contentSizeChanged(); });
  connect(sv, &ScrollView::frameChanged, this, [this] { offsetChanged(); });
  connect(sv, &ScrollView::dragEnded, this, [this] { dragEnded(); });
  // setParent() hides a widget, so it has to be shown again, and with it the children that
  // prepare() made.
  show();
  offsetChanged();
}

void RefreshComponent::setState(RefreshState s) {
  if (s == state_) return;
  state_ = s;
  emit stateChanged(s);
}

void RefreshComponent::setPullingPercent(qreal p) {
  if (p == percent_) return;
  percent_ = p;
  pullingPercentChanged();
}

void RefreshComponent::executeRefreshingCallback() {
  // Runs once the inset animation has settled, as the list expects to be in view.
  callbackTimer_.startOnce(kFastAnimationMs, [this] {
    // A refresh may end during the wait. setState() stops the timer then, but not once the
    // component is detached, so the state is checked again here.
    if (refreshingBlock && isRefreshing()) refreshingBlock();
  });
}

void RefreshComponent::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  placeSubviews();
}

// ---------------------------------------------------------------------------

RefreshHeader::RefreshHeader(std::function<void()> block)
    : RefreshComponent(std::move(block), kHeight) {
  setObjectName(QStringLiteral("refreshHeader"));
}

void RefreshHeader::place() {
  if (!scrollView_) return;
  // Follows the scrolling by hand: at offset 0 the header lies just above the visible area, at
  // -kHeight its top meets the view's top edge.
  setGeometry(0, int(std::lround(-scrollView_->contentOffset().y())) - kHeight,
              scrollView_->width(), kHeight);
}

void RefreshHeader::offsetChanged() {
  if (!scrollView_) return;
  place();
  if (isRefreshing()) return;
  // Read only outside a refresh, because during one the inset already includes kHeight.
  originalTop_ = scrollView_->contentInset().top;
  const qreal y = scrollView_->contentOffset().y();
  const qreal happen = -originalTop_;
  if (y > happen) {
    setPullingPercent(0);
    return;
  }
  const qreal pulling = happen - kHeight;
  // With a top inset of 64 the list rests at -64; an offset of -64 - kHeight / 2 gives 0.5. The
  // value passes 1 on a longer pull.
  setPullingPercent((happen - y) / kHeight);
  // The state follows the finger alone. Once it lifts, Pulling stays put through the bounce back,
  // which lets dragEnded() see it and start the refresh.
  if (scrollView_->isDragging()) {
    if (state_ == RefreshState::Idle && y < pulling) {
      setState(RefreshState::Pulling);
    } else if (state_ == RefreshState::Pulling && y >= pulling) {
      setState(RefreshState::Idle);
    }
  }
}

void RefreshHeader::dragEnded() {
  if (state_ == RefreshState::Pulling) beginRefreshing();
}

void RefreshHeader::beginRefreshing() {
  if (isRefreshing()) return;
  setPullingPercent(1.0);
  setState(RefreshState::Refreshing);
}

void RefreshHeader::endRefreshing() {
  if (!isRefreshing()) return;
  setState(RefreshState::Idle);
}

void RefreshHeader::setState(RefreshState s) {
  const RefreshState old = state_;
  if (s == old) return;
  RefreshComponent::setState(s);
  if (!scrollView_) return;
  if (s == RefreshState::Refreshing) {
    EdgeInsets in = scrollView_->contentInset();
    originalTop_ = in.top;
    in.top += kHeight;
    // Tells a refresh started by code from a released pull. With no inset and the list at rest, 0
    // > -kHeight, so the list is scrolled to bring the header into view; a list pulled beyond the
    // header needs no such scroll.
    const bool fromCode = !scrollView_->isDragging() && scrollView_->contentOffset().y() > -in.top;
    scrollView_->setContentInset(in, true, kFastAnimationMs);
    if (fromCode) {
      scrollView_->setContentOffset(QPointF(scrollView_->contentOffset().x(), -in.top), true);
    }
    executeRefreshingCallback();
  } else if (s == RefreshState::Idle && old == RefreshState::Refreshing) {
    // Ending before the delay is over must keep the block from running.
    callbackTimer_.stop();
    EdgeInsets in = scrollView_->contentInset();
    in.top = originalTop_;
    scrollView_->setContentInset(in, true, kSlowAnimationMs);
    setPullingPercent(0);
  }
}

// ---------------------------------------------------------------------------

RefreshStateHeader::RefreshStateHeader(std::function<void()> block)
    : RefreshHeader(std::move(block)) {
  titles_[RefreshState::Idle] = QStringLiteral("Pull down to refresh");
  titles_[RefreshState::Pulling] = QStringLiteral("Release to refresh");
  titles_[RefreshState::Refreshing] = QStringLiteral("Loading...");
}

void RefreshStateHeader::prepare() {
  stateLabel_ = new Label(this);
  stateLabel_->setObjectName(QStringLiteral("refreshStateLabel"));
  stateLabel_->setFont(systemFont(14, true));
  stateLabel_->setTextColor(QColor(90, 90, 90));
  stateLabel_->setTextAlignment(Qt::AlignCenter);
  stateLabel_->setText(titles_.value(state_));
  timeLabel_ = new Label(this);
  timeLabel_->setObjectName(QStringLiteral("refreshTimeLabel"));
  timeLabel_->setFont(systemFont(12));
  timeLabel_->setTextColor(QColor(90, 90, 90));
  timeLabel_->setTextAlignment(Qt::AlignCenter);
  showLastUpdated();
  placeSubviews();
}

void RefreshStateHeader::placeSubviews() {
  // Layout may be asked for before prepare() has made the labels.
  if (!stateLabel_) return;
  if (timeLabel_->isHidden()) {
    stateLabel_->setGeometry(0, 0, width(), height());
  } else {
    stateLabel_->setGeometry(0, 0, width(), height() / 2);
    // The lower label takes the odd pixel: a height of 55 splits into 27 and 28.
    timeLabel_->setGeometry(0, height() / 2, width(), height() - height() / 2);
  }
}

void RefreshStateHeader::setTitle(const QString& title, RefreshState s) {
  titles_[s] = title;
  // Before prepare() the title is just stored; the label picks it up when it is made.
  if (stateLabel_ && s == state_) stateLabel_->setText(title);
}

void RefreshStateHeader::setLastUpdatedTexts(const QString& format, const QString& never) {
  lastUpdatedFormat_ = format;
  neverUpdated_ = never;
  showLastUpdated();
}

void RefreshStateHeader::showLastUpdated() {
  if (!timeLabel_) return;
  // Zero stands for no refresh finished yet.
  if (lastUpdated_ == 0) {
    timeLabel_->setText(neverUpdated_);
    return;
  }
  // The format needs a place marker such as %1 for the time, which is given in the platform
  // clock's zone.
  timeLabel_->setText(
      lastUpdatedFormat_.arg(QDateTime::fromMSecsSinceEpoch(lastUpdated_, core::clock().timeZone())
                                 .toString(QStringLiteral("HH:mm"))));
}

void RefreshStateHeader::setState(RefreshState s) {
  const RefreshState old = state_;
  RefreshHeader::setState(s);
  if (stateLabel_) stateLabel_->setText(titles_.value(state_));
  // Any return from Refreshing to Idle sets the time, whatever the load brought. `old` has to be
  // read before the base call changes state_.
  if (old == RefreshState::Refreshing && s == RefreshState::Idle) {
    lastUpdated_ = core::clock().nowMs();
    showLastUpdated();
  }
}

// ---------------------------------------------------------------------------

RefreshGifHeader::RefreshGifHeader(std::function<void()> block)
    : RefreshStateHeader(std::move(block)) {}

void RefreshGifHeader::prepare() {
  RefreshStateHeader::prepare();
  gif_ = new ImageView(this);
  gif_->setObjectName(QStringLiteral("refreshGifView"));
  gif_->setContentMode(ContentMode::Center);
  // The base prepare() has already called placeSubviews(), but before gif_ existed, so the layout
  // is done again with the picture in it.
  placeSubviews();
}

void RefreshGifHeader::placeSubviews() {
  RefreshStateHeader::placeSubviews();
  if (!gif_) return;
  if (stateLabel()->isHidden() && lastUpdatedTimeLabel()->isHidden()) {
    gif_->setContentMode(ContentMode::Center);
    gif_->setGeometry(rect());
  } else {
    gif_->setContentMode(ContentMode::ScaleAspectFit);
    // Left of the centred texts: at a width of 320 the picture spans x 50 to 90.
    gif_->setGeometry(width() / 2 - 110, 0, 40, height());
  }
}

void RefreshGifHeader::setImages(const QList<Image>& images, qint64 durationMs,
                                 RefreshState state) {
  images_[state] = images;
  durations_[state] = durationMs;
  // Lists for other states wait in images_ until setState() asks for them. Idle shows a still
  // picture, as its frames follow the pull and not a timer.
  if (gif_ && !images.isEmpty() && state == state_) {
    if (state == RefreshState::Idle) {
      gif_->setImage(images.first());
    } else {
      animate(images, durationMs);
    }
  }
}

void RefreshGifHeader::showOnlyFrames(const QList<Image>& frames) {
  setImages(frames, RefreshState::Idle);
  setImages(frames, RefreshState::Pulling);
  setImages(frames, RefreshState::Refreshing);
  // prepare() makes these labels, so the header must be attached before this call. With both
  // hidden, placeSubviews() gives the picture the whole header.
  lastUpdatedTimeLabel()->hide();
  stateLabel()->hide();
  placeSubviews();
}

void RefreshGifHeader::setImages(const QList<Image>& images, RefreshState state) {
  // Allows 100 ms a frame: 12 images make a cycle of 1200 ms.
  setImages(images, qint64(images.size()) * 100, state);
}

void RefreshGifHeader::pullingPercentChanged() {
  const QList<Image> idle = images_.value(RefreshState::Idle);
  if (!gif_ || state_ != RefreshState::Idle || idle.isEmpty()) return;
  frameTimer_.stop();
  // Ten frames at 0.35 show index 3; at 1.0 the product is 10, which the clamp brings back to the
  // last index, 9.
  const int i = std::clamp(int(idle.size() * percent_), 0, int(idle.size()) - 1);
  gif_->setImage(idle[i]);
}

void RefreshGifHeader::animate(const QList<Image>& frames, qint64 durationMs) {
  frameTimer_.stop();
  if (!gif_ || frames.isEmpty()) return;
  frame_ = 0;
  gif_->setImage(frames.first());
  if (frames.size() == 1) return;
  // Frames change at most once in 16 ms, so 20 frames meant for 200 ms take 320. The timer keeps
  // its own copy of the list, which a later setImages() does not alter.
  const qint64 step = std::max<qint64>(16, durationMs / frames.size());
  frameTimer_.startRepeating(step, [this, frames] {
    frame_ = (frame_ + 1) % int(frames.size());
    gif_->setImage(frames[frame_]);
  });
}

void RefreshGifHeader::setState(RefreshState s) {
  RefreshStateHeader::setState(s);
  if (s == RefreshState::Pulling || s == RefreshState::Refreshing) {
    animate(images_.value(s), durations_.value(s, images_.value(s).size() * 100));
  } else if (s == RefreshState::Idle) {
    frameTimer_.stop();
    // When a pull eases back, the percentage changes while the state is still Pulling and the hook
    // ignores it, so the idle frame is redrawn here.
    pullingPercentChanged();
  }
}

// ---------------------------------------------------------------------------

RefreshFooter::RefreshFooter(std::function<void()> block, Kind kind)
    : RefreshComponent(std::move(block), kHeight), kind_(kind) {
  setObjectName(QStringLiteral("refreshFooter"));
  titles_[RefreshState::Idle] = kind == Kind::Automatic ? QStringLiteral("Load more")
                                                        : QStringLiteral("Pull up to load more");
  titles_[RefreshState::Pulling] = QStringLiteral("Release to load more");
  titles_[RefreshState::Refreshing] = QStringLiteral("Loading more...");
  titles_[RefreshState::NoMoreData] = QStringLiteral("No more data");
  label_ = new Label(this);
  label_->setObjectName(QStringLiteral("refreshFooterLabel"));
  label_->setFont(systemFont(14, true));
  label_->setTextColor(QColor(90, 90, 90));
  label_->setTextAlignment(Qt::AlignCenter);
  label_->setText(titles_.value(state_));
}

void RefreshFooter::attachTo(ScrollView* sv) {
  // An automatic footer keeps its room at the end of the list for good; a back footer gets it just
  // while refreshing. originalBottom_ must be set before the base call, which runs
  // offsetChanged().
  if (sv && kind_ == Kind::Automatic) {
    EdgeInsets in = sv->contentInset();
    originalBottom_ = in.bottom;
    in.bottom += kHeight;
    sv->setContentInset(in);
  } else if (sv) {
    originalBottom_ = sv->contentInset().bottom;
  }
  RefreshComponent::attachTo(sv);
  // A new drag arms the footer for one more load. Connected after the base call, which clears the
  // old connections.
  connect(sv, &ScrollView::draggingChanged, this, [this](bool d) {
    if (d) armed_ = true;
  });
}

void RefreshFooter::placeSubviews() { label_->setGeometry(rect()); }

void RefreshFooter::setTitle(const QString& title, RefreshState s) {
  titles_[s] = title;
  if (s == state_) label_->setText(title);
}

qreal RefreshFooter::contentBottom() const {
  const qreal h = scrollView_->contentSize().height();
  if (kind_ == Kind::Automatic) return h;
  const EdgeInsets in = scrollView_->contentInset();
  // Keeps a back footer out of sight under a short list: view 600, content 200, top inset 64 and
  // no bottom inset give 536, which at the resting offset of -64 places it at 600, the view's
  // lower edge.
  return std::max(h, scrollView_->height() - in.top - originalBottom_);
}

void RefreshFooter::place() {
  if (!scrollView_) return;
  setGeometry(0, int(std::lround(contentBottom() - scrollView_->contentOffset().y())),
              scrollView_->width(), kHeight);
}

// New content moves the footer and can itself bring the end within reach, so the load check runs
// too.
void RefreshFooter::contentSizeChanged() { offsetChanged(); }

void RefreshFooter::offsetChanged() {
  if (!scrollView_) return;
  place();
  if (state_ != RefreshState::Idle && state_ != RefreshState::Pulling) return;
  const ScrollView& sv = *scrollView_;
  const qreal y = sv.contentOffset().y();
  const EdgeInsets in = sv.contentInset();
  if (kind_ == Kind::Automatic) {
    if (!automaticallyRefresh || !armed_ || isHidden()) return;
    const qreal contentH = sv.contentSize().height();
    // Content that does not fill the view would meet the test below at rest, so dragEnded()
    // handles it.
    if (contentH <= 0 || in.top + contentH + originalBottom_ < sv.height()) return;
    // With content 1000, view 600, no bottom inset and a percent of 1, loading starts at offset
    // 400 + kHeight, when the whole footer shows; a percent of 0 starts it at 400.
    if (y + sv.height() >=
        contentH + originalBottom_ + kHeight * triggerAutomaticallyRefreshPercent) {
      beginRefreshing();
    }
    return;
  }
  // Back footer: pulled up past its height below the content.
  const qreal maxY = std::max(-in.top, contentBottom() + originalBottom_ - sv.height());
  // Counted from the furthest resting offset: with contentBottom() 1000, view 600 and no bottom
  // inset that is 400, so 400 + kHeight / 2 gives a percentage of 0.5.
  const qreal over = y - maxY;
  setPullingPercent(std::max<qreal>(0, over / kHeight));
  if (sv.isDragging()) {
    if (state_ == RefreshState::Idle && over > kHeight) {
      setState(RefreshState::Pulling);
    } else if (state_ == RefreshState::Pulling && over <= kHeight) {
      setState(RefreshState::Idle);
    }
  }
}

void RefreshFooter::dragEnded() {
  if (!scrollView_) return;
  if (kind_ == Kind::Back) {
    if (state_ == RefreshState::Pulling) beginRefreshing();
    return;
  }
  // A list shorter than the view: pulling it up asks for more.
  const ScrollView& sv = *scrollView_;
  const EdgeInsets in = sv.contentInset();
  // An offset above -in.top means the list was pulled up: with a top inset of 64, -50 asks for
  // more and -70, a pull down, does not.
  if (state_ == RefreshState::Idle && automaticallyRefresh && armed_ && !isHidden() &&
      in.top + sv.contentSize().height() + originalBottom_ < sv.height() &&
      sv.contentOffset().y() > -in.top) {
    beginRefreshing();
  }
}

void RefreshFooter::beginRefreshing() {
  if (isRefreshing() || state_ == RefreshState::NoMoreData) return;
  // Without this, an automatic footer still in view after a load would start the next one by
  // itself.
  armed_ = false;
  setState(RefreshState::Refreshing);
}

void RefreshFooter::endRefreshing() {
  if (isRefreshing()) setState(RefreshState::Idle);
}

void RefreshFooter::endRefreshingWithNoMoreData() { setState(RefreshState::NoMoreData); }

void RefreshFooter::endRefreshingUnlessLoading(bool loading) {
  // An active timer means the block has not run yet, so `loading` being false says nothing so far,
  // and ending now would cancel the load.
  if (!isRefreshing() || loading || callbackTimer_.isActive()) return;
  endRefreshing();
}

void RefreshFooter::resetNoMoreData() {
  if (state_ == RefreshState::NoMoreData) setState(RefreshState::Idle);
}

void RefreshFooter::setState(RefreshState s) {
  const RefreshState old = state_;
  if (s == old) return;
  RefreshComponent::setState(s);
  label_->setText(titles_.value(s));
  if (!scrollView_) return;
  if (s == RefreshState::Refreshing) {
    if (kind_ == Kind::Back) {
      EdgeInsets in = scrollView_->contentInset();
      in.bottom = originalBottom_ + kHeight;
      scrollView_->setContentInset(in, true, kFastAnimationMs);
    }
    // An automatic footer comes straight here, as attachTo() has already made its room.
    executeRefreshingCallback();
  } else if (old == RefreshState::Refreshing) {
    // Covers the way out to NoMoreData as well as to Idle: a waiting block is dropped and a back
    // footer gives up its room.
    callbackTimer_.stop();
    if (kind_ == Kind::Back) {
      EdgeInsets in = scrollView_->contentInset();
      in.bottom = originalBottom_;
      scrollView_->setContentInset(in, true, kSlowAnimationMs);
    }
  }
}

}  // namespace platform::ui
