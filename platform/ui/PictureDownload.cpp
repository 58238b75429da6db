#include "platform/ui/PictureDownload.h"

#include "platform/core/Dispatch.h"
#include "platform/ui/ImageCache.h"

namespace platform::ui {

PictureDecoder::AskId downloadPicture(net::HttpRequest request, const QString& source,
                                      PictureDownloaded done) {
  return PictureDecoder::shared().askRoom(
      {}, source, ImageCache::maxDownloadBytes(),
      [request = std::move(request), done = std::move(done)](PictureDecoder::RoomPtr room) mutable {
        request.maxBytes = room->bytes();
        std::weak_ptr<PictureDecoder::Room> announced = room;
        request.downloadProgress = [announced, progress = std::move(request.downloadProgress)](
                                       qint64 received, qint64 total) {
          if (const auto r = announced.lock(); r && total >= 0) r->shrinkTo(total);
          if (progress) progress(received, total);
        };
        net::HttpClient::shared().send(
            std::move(request), core::mainQueue(),
            // The room goes back with the last copy of its pointer, unless `done` hands
            // it to a read with the body.
            [done, room](const net::HttpResponse& response) { done(response, room); });
      });
}

}  // namespace platform::ui
