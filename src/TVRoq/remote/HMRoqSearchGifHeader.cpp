/*
 * Passes the refresh block to the base header and gives it numbered images to play.
 */
#include "HMRoqSearchGifHeader.h"

#include "platform/ui/Label.h"

using namespace platform::ui;

HMRoqSearchGifHeader::HMRoqSearchGifHeader(std::function<void()> block)
    : RefreshGifHeader(std::move(block)) {
  setObjectName(QStringLiteral("roqSearchGifHeader"));
}

QList<Image> HMRoqSearchGifHeader::loadingImages() {
  QList<Image> images;
  // %02d pads the number to two digits, so i = 3 asks for roq_loading_03.
  for (int i = 1; i <= 12; ++i) images << Image::named(QString::asprintf("roq_loading_%02d", i));
  return images;
}

void HMRoqSearchGifHeader::prepare() {
  RefreshGifHeader::prepare();
  showOnlyFrames(loadingImages());
}
