#pragma once
// A picture's download within the picture decoder's one bound, for the image cache and
// for the pictures downloaded outside it (the user record's avatar, the TV's pictures,
// UIImage::loadImageFromUrl): it waits for its room (PictureDecoder::askRoom, in its
// source's turn) before its first byte, asks for no more than the room
// (ImageCache::maxDownloadBytes(), lowered to the length the server announces unless the
// caller keeps it whole), and hands the answer with its room to `done` on the main
// thread. The room goes back when `done` lets it go, or becomes the body's when handed
// with it to PictureDecoder::runWithBytes.
//
// A download that holds room is bounded in time, so a slow server cannot keep its room:
// it ends as timed out at its deadline ("images.downloadDeadlineMs", from when its room
// was given), or at a check (every "images.downloadRateWindowMs") that finds fewer bytes
// come than the rate floor ("images.downloadMinBytesPerSecond") asks for the time it has
// held its room. Either way its room goes back at once. Cancelled, it ends (or its ask
// is withdrawn) and `done` never runs. Any thread for the start; the handle's cancel on
// the main thread.

#include <QString>
#include <functional>
#include <memory>

#include "platform/net/HttpClient.h"
#include "platform/ui/PictureDecoder.h"

namespace platform::ui {

using PictureDownloaded =
    std::function<void(const net::HttpResponse& response, PictureDecoder::RoomPtr room)>;

class PictureDownload {
 public:
  // Withdraws the ask while it waits, else ends the download; its room goes back and
  // `done` never runs.
  virtual void cancel() = 0;
  virtual ~PictureDownload() = default;
};
using PictureDownloadPtr = std::shared_ptr<PictureDownload>;

struct PictureDownloadOptions {
  // Answers false once nobody wants the room any more (it goes back unused).
  std::function<bool()> alive;
  // False: the room is not lowered to the length the server announces.
  bool shrinkToAnnounced = true;
};

// The bounds of a download's time, from the settings.
struct DownloadPace {
  qint64 deadlineMs = 30000;
  qint64 windowMs = 2000;
  qint64 minBytesPerSecond = 4096;
  static DownloadPace fromSettings();
  // Whether `received` bytes `elapsedMs` after the room was given keep to the floor.
  bool keepsTo(qint64 received, qint64 elapsedMs) const {
    return received * 1000 >= minBytesPerSecond * elapsedMs;
  }
};

PictureDownloadPtr downloadPicture(net::HttpRequest request, const QString& source,
                                   PictureDownloaded done, PictureDownloadOptions options = {});

}  // namespace platform::ui
