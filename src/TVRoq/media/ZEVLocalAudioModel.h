#pragma once
// One row of the phone's music list: the song (an item of the music library, shared with
// the library's list) and a flag the local media page resets and nothing reads.

#include <memory>

#include "platform/kits/MediaItem.h"

class ZEVLocalAudioModel {
 public:
  ZEVLocalAudioModel() = default;

  const std::shared_ptr<platform::kits::MediaItem>& m_mediaItem() const { return mediaItem_; }
  void setM_mediaItem(std::shared_ptr<platform::kits::MediaItem> item) {
    mediaItem_ = std::move(item);
  }
  bool m_showAnimate() const { return showAnimate_; }
  void setM_showAnimate(bool show) { showAnimate_ = show; }

 private:
  std::shared_ptr<platform::kits::MediaItem> mediaItem_;  // none when made
  bool showAnimate_ = false;
};
