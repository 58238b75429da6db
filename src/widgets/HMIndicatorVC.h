/*
 * Declares the guide, which is its own scroll view's delegate and so learns when a swipe ends. The
 * widgets are created in viewDidLoad, and the accessors return null, or an empty list, until then.
 * The way out is the delegate's single method, called when the start button is tapped.
 */
#pragma once
// The first-launch guide: three full-screen picture pages swiped sideways; the last page
// shows a link-style button that tells the delegate to go on.

#include "HMHyperlinkButton.h"
#include "platform/core/WeakDelegate.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

// Must be implemented by whoever shows the guide, since replacing it with the main screen is left
// to the delegate.
class HMIndicatorVCDelegate {
 public:
  virtual ~HMIndicatorVCDelegate() = default;
  virtual void showMainVCFromIndicator() = 0;
};

class HMIndicatorVC : public platform::ui::ViewController, public platform::ui::ScrollViewDelegate {
  Q_OBJECT
 public:
  explicit HMIndicatorVC(QObject* parent = nullptr);
  void setDelegate(HMIndicatorVCDelegate* d) { delegate_.set(d); }
  HMIndicatorVCDelegate* delegate() const { return delegate_.get(); }

  platform::ui::ScrollView* scrollview() const { return scrollview_; }
  platform::ui::PageControl* pageControl() const { return pageControl_; }
  HMHyperlinkButton* startButton() const { return startButton_; }
  platform::ui::Button* buyButton() const { return buyButton_; }
  QList<platform::ui::ImageView*> pages() const { return pages_; }

  void scrollViewDidEndDecelerating(platform::ui::ScrollView& s) override;
  void onButtonClicked();

 protected:
  void viewDidLoad() override;

 private:
  void initViews();
  platform::core::WeakDelegate<HMIndicatorVCDelegate> delegate_;
  platform::ui::ScrollView* scrollview_ = nullptr;
  platform::ui::PageControl* pageControl_ = nullptr;
  HMHyperlinkButton* startButton_ = nullptr;
  platform::ui::Button* buyButton_ = nullptr;
  // In swipe order, with page i placed at i times the screen width.
  QList<platform::ui::ImageView*> pages_;
};
