#pragma once
// A picture's download within the picture decoder's connections and bound, for the image
// cache and for the pictures downloaded outside it (the user record's avatar, the TV's
// pictures, UIImage::loadImageFromUrl, the launch ad's pictures): it waits for a
// connection in its source's turn (PictureDecoder::askConnection) before its request goes
// out, reads its answer a slice at a time as the bound allows (Connection::mayRead, the
// HTTP client's flow control: at the bound its reading pauses), takes at most the picture
// byte cap (ImageCache::maxDownloadBytes(), or the request's own `maxBytes` when lower,
// enforced as the bytes arrive), and hands the answer with its connection to `done` on the
// main thread. The bytes go back when `done` lets the connection go, or become the body's
// when handed with it to PictureDecoder::runWithBytes.
//
// It is bounded in time by the one download bound (net::DownloadBounds with the settings
// "images.download…"): a floor on its pace over a rate window counted from its body's
// first byte, and a deadline from when the request was sent (not while it waits in the
// HTTP client's queue) grown by the time what its server announced, or what came when
// more, takes at the floor, so a picture that keeps to the floor always arrives, its
// length announced or not; time its reading is paused for the bound is not counted. The
// wait for the first byte is the request's idle time-out's (HttpRequest::timeoutMs), and
// it counts across the attempts below while no body byte comes. Ended for its pace, the
// answer says so (endedForPace).
//
// Its connection may be taken back (held past its slice while a source with none waits,
// or for the bound): the attempt ends and the download asks again at the head of its
// source's asks, to start anew when its turn comes; `done` runs once, for the last
// attempt. Cancelled, it ends (or its ask is withdrawn) and `done` never runs. Any thread
// for the start and the cancel (a pass of the launch ads cancels an earlier pass's on its
// own thread); what they start runs on the main thread.

#include <QString>
#include <functional>
#include <memory>

#include "platform/net/DownloadPace.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/PictureDecoder.h"

namespace platform::ui {

using PictureDownloaded = std::function<void(const net::HttpResponse& response,
                                             PictureDecoder::ConnectionPtr connection)>;

class PictureDownload {
 public:
  // Withdraws the ask while it waits, else ends the download; its bytes go back and
  // `done` never runs.
  virtual void cancel() = 0;
  virtual ~PictureDownload() = default;
};
using PictureDownloadPtr = std::shared_ptr<PictureDownload>;

struct PictureDownloadOptions {
  // Answers false once nobody wants the connection any more (it goes back unused).
  std::function<bool()> alive;
};

// The bounds of a picture's download, from the settings ("images.download…").
net::DownloadPace picturePace();

// Whether `response` is a download ended for its pace (under the floor, or past its
// deadline) rather than one its server or the network failed.
bool endedForPace(const net::HttpResponse& response);

PictureDownloadPtr downloadPicture(net::HttpRequest request, const QString& source,
                                   PictureDownloaded done, PictureDownloadOptions options = {});

}  // namespace platform::ui
