#pragma once
// The pull-to-refresh header of the service list: a looping frame animation of twelve
// pictures in place of the state texts.

#include "platform/ui/Refresh.h"

class HMHomeGifHeader : public platform::ui::RefreshGifHeader {
  Q_OBJECT
 public:
  explicit HMHomeGifHeader(std::function<void()> refreshingBlock = {});
  // "home_loading_01" … "home_loading_12".
  static QList<platform::ui::Image> loadingImages();

 protected:
  void prepare() override;
};
