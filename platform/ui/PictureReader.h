#pragma once
// The one reader of pictures that come from outside the app (network answers, the files
// cached from them, page data): bytes are decoded only when they are few enough and the
// picture's header announces a pixel count within the cap (about a screen's worth), so a
// small file that claims a huge picture is refused before anything is allocated for it
// (a GIF by its logical screen, on which every frame is drawn). A JPEG over the cap is
// read scaled down instead, by the decoder's own 1/8 steps, to the largest size within
// the cap, when it is one scan (a progressive or multi-scan JPEG keeps every
// coefficient of the whole picture while it is read, so the cap is its bound too); the
// GIF, BMP and WebP readers cannot read scaled. The decoder's own allocation limit is
// kept in step. Only PNG, JPEG, GIF, WebP and BMP are read, told by their first bytes
// (never by a name or a served type): an SVG from outside is no picture, as a few
// kilobytes of it can take seconds and hundreds of megabytes to draw.
// Any thread; screens read pictures from outside through PictureDecoder, off the main
// thread.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace platform::ui {

struct PictureLimits {
  qint64 maxPixels = 16'000'000;  // width × height of the picture read
  qint64 maxBytes = 16 << 20;     // encoded bytes

  // "images.maxPicturePixels" and "images.maxPictureBytes"; a value that is not
  // positive takes the default.
  static PictureLimits fromSettings();
};

// The picture, or a null image for bytes that are no picture or pass the limits.
QImage readPicture(const QByteArray& bytes);
QImage readPicture(const QByteArray& bytes, const PictureLimits& limits);
// The same, each side scaled down on its own to at most that side of `within` as it is
// read (for a picture drawn stretched over an area of that many pixels): what stays in
// memory is at most `within`, whatever the picture's own size.
QImage readPictureScaledWithin(const QByteArray& bytes, const PictureLimits& limits, QSize within);
// The size the picture will be read at (the header's, or a large JPEG's scaled size),
// when the bytes and that size are within the limits; an invalid size otherwise.
// Nothing is decoded.
QSize readPictureSize(const QByteArray& bytes, const PictureLimits& limits);
// Base64 text of a picture (characters outside the alphabet skipped) read as
// readPicture does; text longer than the longest a picture within the byte limit takes
// (twice its bytes, and some room: line breaks and spaces) is refused undecoded.
QImage readPictureBase64(const QByteArray& text, const PictureLimits& limits);
// The same for a file (a cached copy): a file larger than the byte limit is not read.
QImage readPictureFile(const QString& path);
QImage readPictureFile(const QString& path, const PictureLimits& limits);
QImage readPictureFileScaledWithin(const QString& path, const PictureLimits& limits, QSize within);
// From the picture's header alone: the head of the file is read, never the whole of it.
QSize readPictureFileSize(const QString& path, const PictureLimits& limits);

}  // namespace platform::ui
