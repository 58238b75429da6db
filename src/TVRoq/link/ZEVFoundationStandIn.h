#pragma once
// STAND-IN, private to the TV link: the foundation's gzip, Base64, text escape and safe
// collection helpers are being built elsewhere. Until they land, these few functions
// take their place; this is the one file to swap when they do.

#include <QByteArray>
#include <QString>

namespace zev_standin {

// gzip format (zlib, default level). Answers an empty array on failure.
QByteArray gzip(const QByteArray& data);
// Inflates gzip data; answers false on anything that is not a complete gzip stream.
bool gunzip(const QByteArray& data, QByteArray* out);

// Standard Base64 with "=" padding, and its strict decoder.
QByteArray base64(const QByteArray& data);
bool fromBase64(const QByteArray& text, QByteArray* out);

// The record escape: "%", ";", "[", "]", "," and "=" as %25 %3B %5B %5D %2C %3D, in
// this order.
QString encodeString(const QString& text);

}  // namespace zev_standin
