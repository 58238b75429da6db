#pragma once
// A picture's download within the picture decoder's one bound, for the image cache and
// for the pictures downloaded outside it (the user record's avatar, the TV's pictures,
// UIImage::loadImageFromUrl, the launch ad's pictures): it waits for its room
// (PictureDecoder::askRoom, in its source's turn) before its first byte, asks for no more
// than the room (ImageCache::maxDownloadBytes(), or the request's own `maxBytes` when
// lower; lowered to the length the server announces unless the caller keeps it whole),
// and hands the answer with its room to `done` on the main thread. The room goes back
// when `done` lets it go, or becomes the body's when handed with it to
// PictureDecoder::runWithBytes.
//
// A download that holds room is bounded in time by the one download bound
// (net::DownloadBounds with the settings "images.download…"): a floor on its pace over a
// rate window counted from its body's first byte, and a deadline from when the request was
// sent (not while it waits in the HTTP client's queue) grown by the time what its server
// announced, or what came when more, takes at the floor, so a picture that keeps to the
// floor always arrives, its length announced or not. The wait for the first byte is the
// request's idle time-out's (HttpRequest::timeoutMs). Either end gives its room back at
// once; the answer says so (endedForPace). The room is lowered to the length the answer's
// own headers announce (never a redirect's).
//
// Its room may be taken back (PictureDecoder::Room::whenTakenBack) once it has held it a
// rate window without being sent, or a rate window after it was sent: the download ends
// and asks for room again (in its old place), to start anew when it has it; `done` runs
// once, for the last attempt. Cancelled, it ends (or its ask is withdrawn) and `done` never
// runs. Any thread for the start and the cancel (a pass of the launch ads cancels an
// earlier pass's on its own thread); what they start runs on the main thread.

#include <QString>
#include <functional>
#include <memory>

#include "platform/net/DownloadPace.h"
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

// The bounds of a picture's download, from the settings ("images.download…").
net::DownloadPace picturePace();

// Whether `response` is a download ended for its pace (under the floor, or past its
// deadline) rather than one its server or the network failed.
bool endedForPace(const net::HttpResponse& response);

PictureDownloadPtr downloadPicture(net::HttpRequest request, const QString& source,
                                   PictureDownloaded done, PictureDownloadOptions options = {});

}  // namespace platform::ui
