#pragma once
// The pull-down header of the TV search list: twelve looping frames ("roq_loading_01" …
// "roq_loading_12") in place of the state texts.

#include "platform/ui/Refresh.h"

class HMRoqSearchGifHeader : public platform::ui::RefreshGifHeader {
  Q_OBJECT
 public:
  explicit HMRoqSearchGifHeader(std::function<void()> refreshingBlock = {});
  static QList<platform::ui::Image> loadingImages();

 protected:
  void prepare() override;
};
