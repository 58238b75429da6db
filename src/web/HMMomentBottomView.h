#pragma once
// The like-and-share bar of the article page: 49 points high across the bottom, a like
// half (icon and count) and a share half (icon and count) under a thin top rule. It
// slides off the bottom edge (hideBase) and back (showBase) in 0.4 s. Main thread.

#include <QPointer>
#include <QWidget>

#include "platform/core/WeakDelegate.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

class HMMomentBottomViewDelegate {
 public:
  virtual ~HMMomentBottomViewDelegate() = default;
  virtual void onGoodClicked() {}
  virtual void onShareClicked() {}
  virtual void bottomViewHidden(bool hidden) { Q_UNUSED(hidden); }
};

class HMMomentBottomView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 49;
  static constexpr qint64 kSlideMs = 400;
  explicit HMMomentBottomView(QWidget* parent = nullptr);

  void setDelegate(HMMomentBottomViewDelegate* d) { delegate_.set(d); }
  HMMomentBottomViewDelegate* delegate() const { return delegate_.get(); }

  void initViewsWithGood_Share(qint64 good, qint64 share);
  void setGoodStatus_count(bool liked, qint64 count);
  void setShareCount(qint64 count);
  // Slide to the shown place (bottom edge of the parent) or just below it.
  void showBase();
  void hideBase();
  // The place for the state, in the parent (after a layout change).
  void placeFor(bool hidden);

  void onGoodClicked();
  void onShareCliked();

  platform::ui::Label* labelGood() const { return labelGood_; }
  platform::ui::Label* labelShare() const { return labelShare_; }
  platform::ui::ImageView* imageGood() const { return imageGood_; }
  platform::ui::ImageView* imageShare() const { return imageShare_; }
  platform::ui::Button* goodButton() const { return goodButton_; }
  platform::ui::Button* shareButton() const { return shareButton_; }
  bool isLiked() const { return liked_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void slideTo(bool hidden);
  void layoutBar();

  platform::core::WeakDelegate<HMMomentBottomViewDelegate> delegate_;
  QPointer<QWidget> rule_;
  QPointer<platform::ui::Button> goodButton_, shareButton_;
  QPointer<platform::ui::ImageView> imageGood_, imageShare_;
  QPointer<platform::ui::Label> labelGood_, labelShare_;
  bool liked_ = false;
};
