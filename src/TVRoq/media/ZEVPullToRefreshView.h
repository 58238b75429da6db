#pragma once
// The pull-to-refresh header any scroll view can carry above its content (the
// UIScrollView functions below add and drive it): pull past the header, let go, and the
// owner's reload runs while a spinner turns; the owner reports the end with
// loadingFinished (a success state, then the header slides away) or stopAnimating.
//
// The header is a child of the scroll view (not of its content) kept 40 pt above the
// content's top as the content moves; it follows the scroll view's offset, content size,
// frame and drag state. Main thread.

#include <QDateTime>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

#include "ZEVScrollEdgeView.h"
#include "platform/core/Clock.h"
#include "platform/ui/Image.h"

// The vector arrow: six bars and a triangle under a gradient of the arrow colour.
class ZEVPullToRefreshArrow : public QWidget {
  Q_OBJECT
 public:
  explicit ZEVPullToRefreshArrow(QWidget* parent = nullptr) : QWidget(parent) {}
  QColor arrowColor() const { return color_.isValid() ? color_ : QColor(Qt::gray); }
  void setArrowColor(const QColor& c) {
    color_ = c;
    update();
  }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QColor color_;
};

class ZEVPullToRefreshView : public ZEVScrollEdgeView {
  Q_OBJECT
 public:
  enum State : unsigned { Stopped = 0, Triggered = 1, Loading = 2, Finished = 3, All = kAllStates };
  static constexpr double kHeight = 40;
  static constexpr qint64 kFinishDelayMs = 500;
  static constexpr qint64 kFinishSlideMs = 700;

  explicit ZEVPullToRefreshView(const QRect& frame, QWidget* parent = nullptr);

  void startAnimating();
  void stopAnimating();
  void loadingFinished();
  void triggerRefresh();

  void setSubtitle_forState(const std::optional<QString>& subtitle, unsigned state);
  void setCustomView_forState(QWidget* view, unsigned state) override;

  void setTextColor(const QColor& c);
  QColor arrowColor() const;
  void setArrowColor(const QColor& c);
  void setLastUpdatedDate(const std::optional<QDateTime>& date);
  std::optional<QDateTime> lastUpdatedDate() const { return lastUpdated_; }
  void setDateFormatter(const QString& format);
  void setArrowWithImage(const platform::ui::Image& image);

  void setState(unsigned s);
  void scrollViewDidScroll(QPointF offset) override;
  void layoutSubviews() override;

  std::function<void()> pullToRefreshActionHandler;
  double originalTopInset() const { return originalTopInset_; }
  void setOriginalTopInset(double v) { originalTopInset_ = v; }
  bool wasTriggeredByUser() const { return wasTriggeredByUser_; }
  bool showsPullToRefresh = true;
  bool showsDateLabel() const { return showsDateLabel_; }
  void setIsObserving(bool v) { isObserving_ = v; }
  platform::ui::Label* subtitleLabel();
  platform::ui::Label* dateLabel() { return showsDateLabel_ ? subtitleLabel() : nullptr; }

  void resetScrollViewContentInset();
  void setScrollViewContentInsetForLoading();
  // Keeps the header 40 pt above the content's top.
  void placeInScrollView() override;
  // Also follows the scroll view's frame.
  void startObserving() override;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  QString arrowImageName() const override;
  int arrowTop(const QSizeF& imageSize) const override;
  QString initialTitle() const override;

 private:
  void writeDateLabel();
  double originalTopInset_ = 0;
  bool wasTriggeredByUser_ = true;
  bool showsDateLabel_ = false;
  QStringList subtitles_;
  std::optional<QDateTime> lastUpdated_;
  QString dateFormat_;
  QPointer<platform::ui::Label> subtitleLabel_;
  platform::core::Timer finishTimer_;
  bool sliding_ = false;  // the success state's slide is running
};

// The header's operations on a scroll view.
namespace UIScrollView {
// Adds a header with `handler` when the scroll view has none (a second call keeps the
// first header and handler).
void addPullToRefreshWithActionHandler(platform::ui::ScrollView* scrollView,
                                       std::function<void()> handler);
ZEVPullToRefreshView* pullToRefreshView(const platform::ui::ScrollView* scrollView);
void setPullToRefreshView(platform::ui::ScrollView* scrollView, ZEVPullToRefreshView* header);
void setShowsPullToRefresh(platform::ui::ScrollView* scrollView, bool shows);
bool showsPullToRefresh(const platform::ui::ScrollView* scrollView);
void triggerPullToRefresh(platform::ui::ScrollView* scrollView);
}  // namespace UIScrollView
