/*
 * Builds the frame list from zero-padded names (i = 3 gives "home_loading_03") and installs it
 * after the base class has prepared itself.
 */
#include "HMHomeGifHeader.h"

#include "platform/ui/Label.h"

using namespace platform::ui;

HMHomeGifHeader::HMHomeGifHeader(std::function<void()> block)
    : RefreshGifHeader(std::move(block)) {}

QList<Image> HMHomeGifHeader::loadingImages() {
  QList<Image> images;
  for (int i = 1; i <= 12; ++i) {
    images << Image::named(QString::asprintf("home_loading_%02d", i));
  }
  return images;
}

void HMHomeGifHeader::prepare() {
  RefreshGifHeader::prepare();
  showOnlyFrames(loadingImages());
}
