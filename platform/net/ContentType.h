#pragma once
// The media type the file server gives a file.
//
// The bytes decide first: a file whose first bytes carry a signature the server knows
// (JPEG, PNG, GIF, BMP, WebP, HEIF, the MP4 family, Matroska, MP3 with a tag, AAC, WAV,
// FLAC, Ogg, AMR) is announced as what it is, whatever its name says. Photos are written
// as PNG data under ".jpg" names, and a TV that believes the name hands PNG bytes to its
// JPEG decoder. Only bytes without a known signature fall back to the name's extension,
// and an unknown extension to "application/octet-stream". Pure functions, any thread.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace platform::net {

// How many leading bytes contentTypeFor looks at.
constexpr qsizetype kContentSniffBytes = 64;

// The media type of a file named `fileName` whose first bytes are `head`.
QByteArray contentTypeFor(const QString& fileName, QByteArrayView head);
// The media type the bytes' signature gives; empty when they carry none the server knows.
QByteArray sniffedContentType(QByteArrayView head);
// The media type of a file name's extension (case-insensitive); empty when unknown.
QByteArray contentTypeForName(const QString& fileName);

}  // namespace platform::net
