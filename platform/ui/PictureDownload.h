#pragma once
// A picture's download outside the image cache (the user record's avatar, the TV's
// pictures, UIImage::loadImageFromUrl) within the picture decoder's one bound: it waits
// for its room (PictureDecoder::askRoom, in its source's turn) before its first byte,
// asks for no more than the room (ImageCache::maxDownloadBytes(), lowered to the length
// the server announces), and hands the answer with its room to `done` on the main thread.
// The room goes back when `done` lets it go, or becomes the body's when handed with it to
// PictureDecoder::runWithBytes. Any thread.

#include <QString>
#include <functional>

#include "platform/net/HttpClient.h"
#include "platform/ui/PictureDecoder.h"

namespace platform::ui {

using PictureDownloaded =
    std::function<void(const net::HttpResponse& response, PictureDecoder::RoomPtr room)>;

// Answers the ask (PictureDecoder::withdrawAsk) while it waits; 0 once the download began.
PictureDecoder::AskId downloadPicture(net::HttpRequest request, const QString& source,
                                      PictureDownloaded done);

}  // namespace platform::ui
