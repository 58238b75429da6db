#pragma once
// The one reader of pictures that come from outside the app (network answers, the files
// cached from them, page data): bytes are decoded only when they are few enough and the
// picture's header announces a pixel count within the cap, so a small file that claims
// a huge picture is refused before anything is allocated for it. The decoder's own
// allocation limit is kept in step. Only PNG, JPEG, GIF, WebP and BMP are read, told by
// their first bytes (never by a name or a served type): an SVG from outside is no
// picture, as a few kilobytes of it can take seconds and hundreds of megabytes to draw.
// Any thread; screens that wait for a picture read it through PictureDecoder.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace platform::ui {

struct PictureLimits {
  qint64 maxPixels = 100'000'000;  // width × height the header announces
  qint64 maxBytes = 16 << 20;      // encoded bytes

  // "photos.maxImagePixels" (the cap of every picture the app decodes) and
  // "images.maxPictureBytes".
  static PictureLimits fromSettings();
};

// The picture, or a null image for bytes that are no picture or pass the limits.
QImage readPicture(const QByteArray& bytes);
QImage readPicture(const QByteArray& bytes, const PictureLimits& limits);
// The same, each side scaled down on its own to at most that side of `within` as it is
// read (for a picture drawn stretched over an area of that many pixels): what stays in
// memory is at most `within`, whatever the picture's own size.
QImage readPictureScaledWithin(const QByteArray& bytes, const PictureLimits& limits, QSize within);
// The size the picture's header announces, when the bytes and that size are within the
// limits; an invalid size otherwise. Nothing is decoded.
QSize readPictureSize(const QByteArray& bytes, const PictureLimits& limits);
// The same for a file (a cached copy): a file larger than the byte limit is not read.
QImage readPictureFile(const QString& path);
QImage readPictureFile(const QString& path, const PictureLimits& limits);

}  // namespace platform::ui
