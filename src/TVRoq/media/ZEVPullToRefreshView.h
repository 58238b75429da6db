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

#include "platform/core/Clock.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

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

class ZEVPullToRefreshView : public QWidget {
  Q_OBJECT
 public:
  enum State : unsigned { Stopped = 0, Triggered = 1, Loading = 2, Finished = 3, All = 10 };
  static constexpr double kHeight = 40;
  static constexpr qint64 kFinishDelayMs = 500;
  static constexpr qint64 kFinishSlideMs = 700;
  static constexpr qint64 kInsetMs = 300;

  explicit ZEVPullToRefreshView(const QRect& frame, QWidget* parent = nullptr);
  ~ZEVPullToRefreshView() override;

  void startAnimating();
  void stopAnimating();
  void loadingFinished();
  void triggerRefresh();

  void setTitle_forState(const std::optional<QString>& title, unsigned state);
  void setSubtitle_forState(const std::optional<QString>& subtitle, unsigned state);
  void setCustomView_forState(QWidget* view, unsigned state);

  QColor textColor() const { return textColor_; }
  void setTextColor(const QColor& c);
  QColor arrowColor() const;
  void setArrowColor(const QColor& c);
  QColor activityIndicatorViewColor() const { return spinnerColor_; }
  void setActivityIndicatorViewColor(const QColor& c) { spinnerColor_ = c; }
  platform::ui::ActivityIndicatorView::Style activityIndicatorViewStyle() const;
  void setActivityIndicatorViewStyle(platform::ui::ActivityIndicatorView::Style s);
  void setLastUpdatedDate(const std::optional<QDateTime>& date);
  std::optional<QDateTime> lastUpdatedDate() const { return lastUpdated_; }
  void setDateFormatter(const QString& format);
  void setArrowWithImage(const platform::ui::Image& image);
  void rotateArrow_hide(float degreesRadians, bool hide);

  unsigned state() const { return state_; }
  void setState(unsigned s);
  void scrollViewDidScroll(QPointF offset);
  void layoutSubviews();

  std::function<void()> pullToRefreshActionHandler;
  platform::ui::ScrollView* scrollView() const { return scrollView_; }
  void setScrollView(platform::ui::ScrollView* s) { scrollView_ = s; }
  double originalTopInset() const { return originalTopInset_; }
  void setOriginalTopInset(double v) { originalTopInset_ = v; }
  bool wasTriggeredByUser() const { return wasTriggeredByUser_; }
  bool showsPullToRefresh = true;
  bool showsDateLabel() const { return showsDateLabel_; }
  bool isObserving() const { return isObserving_; }
  void setIsObserving(bool v) { isObserving_ = v; }
  platform::ui::Label* titleLabel();
  platform::ui::Label* subtitleLabel();
  platform::ui::Label* dateLabel() { return showsDateLabel_ ? subtitleLabel() : nullptr; }
  platform::ui::ImageView* arrow();
  platform::ui::ActivityIndicatorView* activityIndicatorView();
  const QStringList& titles() const { return titles_; }

  void resetScrollViewContentInset();
  void setScrollViewContentInsetForLoading();
  void setScrollViewContentInset(const platform::ui::EdgeInsets& insets);
  // Keeps the header 40 pt above the content's top.
  void placeInScrollView();
  // Follows the scroll view's offset, drag state, content size and frame.
  void startObserving();
  void stopObserving();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void writeDateLabel();
  QPointer<platform::ui::ScrollView> scrollView_;
  double originalTopInset_ = 0;
  unsigned state_ = Stopped;
  bool wasTriggeredByUser_ = true;
  bool showsDateLabel_ = false;
  bool isObserving_ = false;
  QStringList titles_;
  QStringList subtitles_;
  QList<QPointer<QWidget>> viewForState_;
  QColor textColor_;
  QColor spinnerColor_;
  std::optional<QDateTime> lastUpdated_;
  QString dateFormat_;
  QPointer<platform::ui::ImageView> arrow_;
  QPointer<platform::ui::ActivityIndicatorView> spinner_;
  QPointer<platform::ui::Label> titleLabel_;
  QPointer<platform::ui::Label> subtitleLabel_;
  platform::core::Timer finishTimer_;
  QList<QMetaObject::Connection> observations_;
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
