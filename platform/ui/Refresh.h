#pragma once
// Pull-to-refresh header and load-more footer on a scroll view's offset and inset.
//
// Header: pulled down past its height while dragging it turns Pulling; released there it
// turns Refreshing, widens the top inset by its height (so it stays in view) and runs
// the refreshing block once; endRefreshing() restores the inset. Footer: Automatic
// starts when it comes fully into view (or when a short list is pulled up); Back works
// like the header at the bottom. NoMoreData stops it until resetNoMoreData().

#include <QMap>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "platform/core/Clock.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

namespace platform::ui {

class Label;
class ImageView;

enum class RefreshState { Idle = 1, Pulling, Refreshing, WillRefresh, NoMoreData };

class RefreshComponent : public QWidget {
  Q_OBJECT
 public:
  explicit RefreshComponent(std::function<void()> refreshingBlock, int height);
  // Places the component on `scrollView` (it becomes its child).
  virtual void attachTo(ScrollView* scrollView);
  ScrollView* scrollView() const { return scrollView_; }

  RefreshState state() const { return state_; }
  virtual void setState(RefreshState s);
  bool isRefreshing() const {
    return state_ == RefreshState::Refreshing || state_ == RefreshState::WillRefresh;
  }
  virtual void beginRefreshing() = 0;
  virtual void endRefreshing() = 0;
  std::function<void()> refreshingBlock;
  // Between 0 (hidden) and 1 (pulled to the full height) and beyond.
  qreal pullingPercent() const { return percent_; }

  static constexpr qint64 kFastAnimationMs = 250;
  static constexpr qint64 kSlowAnimationMs = 400;

 signals:
  void stateChanged(platform::ui::RefreshState state);

 protected:
  // Set-up hook: subclasses build their views here (called once, when attached).
  virtual void prepare() {}
  virtual void placeSubviews() {}
  virtual void offsetChanged() = 0;
  virtual void contentSizeChanged() {}
  virtual void dragEnded() {}
  virtual void pullingPercentChanged() {}
  void setPullingPercent(qreal p);
  void executeRefreshingCallback();
  void resizeEvent(QResizeEvent* e) override;

  QPointer<ScrollView> scrollView_;
  RefreshState state_ = RefreshState::Idle;
  qreal percent_ = 0;
  core::Timer callbackTimer_;
  bool prepared_ = false;
};

class RefreshHeader : public RefreshComponent {
  Q_OBJECT
 public:
  static constexpr int kHeight = 54;
  explicit RefreshHeader(std::function<void()> refreshingBlock = {});
  void beginRefreshing() override;
  void endRefreshing() override;
  void setState(RefreshState s) override;
  // The top inset the scroll view had before refreshing.
  qreal originalInsetTop() const { return originalTop_; }

 protected:
  void offsetChanged() override;
  void dragEnded() override;

 private:
  void place();
  qreal originalTop_ = 0;
};

// The header with a state text and the time of the last refresh.
class RefreshStateHeader : public RefreshHeader {
  Q_OBJECT
 public:
  explicit RefreshStateHeader(std::function<void()> refreshingBlock = {});
  Label* stateLabel() const { return stateLabel_; }
  Label* lastUpdatedTimeLabel() const { return timeLabel_; }
  void setTitle(const QString& title, RefreshState state);
  // The time line's texts: `format` with "%1" for the time of the last refresh (HH:mm),
  // and the text before any refresh.
  void setLastUpdatedTexts(const QString& format, const QString& never);
  void setState(RefreshState s) override;
  // Clock milliseconds of the last refresh (0: never).
  qint64 lastUpdatedTime() const { return lastUpdated_; }

 protected:
  void prepare() override;
  void placeSubviews() override;

 private:
  Label* stateLabel_ = nullptr;
  Label* timeLabel_ = nullptr;
  void showLastUpdated();
  QMap<RefreshState, QString> titles_;
  QString lastUpdatedFormat_ = QStringLiteral("Last updated: %1");
  QString neverUpdated_ = QStringLiteral("Last updated: never");
  qint64 lastUpdated_ = 0;
};

// The header showing frame sequences per state (idle: the frame for the pull; pulling
// and refreshing: the frames looping).
class RefreshGifHeader : public RefreshStateHeader {
  Q_OBJECT
 public:
  explicit RefreshGifHeader(std::function<void()> refreshingBlock = {});
  void setImages(const QList<Image>& images, RefreshState state);
  void setImages(const QList<Image>& images, qint64 durationMs, RefreshState state);
  QList<Image> images(RefreshState state) const { return images_.value(state); }
  ImageView* gifView() const { return gif_; }
  void setState(RefreshState s) override;
  bool isAnimating() const { return frameTimer_.isActive(); }
  // One frame sequence for every state, without the state and time texts: a header that
  // shows only its picture.
  void showOnlyFrames(const QList<Image>& frames);

 protected:
  void prepare() override;
  void placeSubviews() override;
  void pullingPercentChanged() override;

 private:
  void animate(const QList<Image>& frames, qint64 durationMs);
  ImageView* gif_ = nullptr;
  QMap<RefreshState, QList<Image>> images_;
  QMap<RefreshState, qint64> durations_;
  core::Timer frameTimer_;
  int frame_ = 0;
};

class RefreshFooter : public RefreshComponent {
  Q_OBJECT
 public:
  enum class Kind { Automatic, Back };
  static constexpr int kHeight = 44;
  explicit RefreshFooter(std::function<void()> refreshingBlock = {}, Kind kind = Kind::Automatic);
  Kind kind() const { return kind_; }
  void attachTo(ScrollView* scrollView) override;
  void beginRefreshing() override;
  void endRefreshing() override;
  void endRefreshingWithNoMoreData();
  // Ends a pull-up whose block has run once nothing it asked for is `loading` any more. A
  // pull-up whose block has not run yet (its slide is not over) goes on and asks then: a
  // list whose refresh answers during that slide ended the footer before its block ran,
  // and the user's pull-up was lost.
  void endRefreshingUnlessLoading(bool loading);
  void resetNoMoreData();
  void setState(RefreshState s) override;
  Label* stateLabel() const { return label_; }
  void setTitle(const QString& title, RefreshState state);
  // The automatic footer starts when this share of its height is in view.
  qreal triggerAutomaticallyRefreshPercent = 1.0;
  bool automaticallyRefresh = true;

 protected:
  void offsetChanged() override;
  void contentSizeChanged() override;
  void dragEnded() override;
  void placeSubviews() override;

 private:
  void place();
  qreal contentBottom() const;
  Kind kind_;
  Label* label_ = nullptr;
  QMap<RefreshState, QString> titles_;
  qreal originalBottom_ = 0;
  bool armed_ = true;
};

}  // namespace platform::ui
