#pragma once
// The full-screen poster page of the TV remote, presented modally: the picture "poster"
// at full width in a vertical scroll view and a close button in the top-left corner
// (Escape closes it too).
// The status bar is hidden while the page lives; going, the page shows it again and
// gives the navigation bar appearance its white tint back.

#include "ZEVAlphaButton.h"
#include "ZEVBaseViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"

class ZEVTVAdvertisement : public ZEVBaseViewController {
  Q_OBJECT
 public:
  explicit ZEVTVAdvertisement(QObject* parent = nullptr);
  ~ZEVTVAdvertisement() override;

  void closeBtnClick(QObject* sender = nullptr);

  platform::ui::ScrollView* scrollView() const { return scroll_; }
  platform::ui::ImageView* posterView() const { return poster_; }
  ZEVAlphaButton* closeButton() const { return close_; }

 protected:
  void viewDidLoad() override;

 private:
  platform::ui::ScrollView* scroll_ = nullptr;
  platform::ui::ImageView* poster_ = nullptr;
  ZEVAlphaButton* close_ = nullptr;
};
