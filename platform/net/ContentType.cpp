/*
 * Works out a file's media type by matching its first bytes against fixed signatures, then by its
 * extension, then with a general default. An empty QByteArray means "not known" and is what passes
 * the question on to the next step. The signature tests run from top to bottom and the first match
 * wins, with ISO media files handed on to be told apart by brand.
 */
#include "platform/net/ContentType.h"

#include <QHash>

namespace platform::net {

namespace {

// The length test comes first because sliced() must stay within the view: a 4-byte magic at offset
// 8 needs 12 bytes, and a shorter head simply does not match.
bool at(QByteArrayView head, qsizetype offset, QByteArrayView magic) {
  return head.size() >= offset + magic.size() && head.sliced(offset, magic.size()) == magic;
}

// The MP4 family: the brand of the "ftyp" box.
QByteArray isoMediaType(QByteArrayView head) {
  // The brand is bytes 8 to 11, after the box's size and "ftyp". With fewer than 12 bytes it stays
  // empty, matches nothing below and ends as "video/mp4".
  const QByteArrayView brand = head.size() >= 12 ? head.sliced(8, 4) : QByteArrayView();
  if (brand == "M4A " || brand == "M4B " || brand == "M4P ") return "audio/mp4";
  if (brand == "qt  ") return "video/quicktime";
  // Only the prefix counts, so "3gp4" and "3gp5" both match.
  if (brand.startsWith("3gp") || brand.startsWith("3g2")) return "video/3gpp";
  if (brand == "heic" || brand == "heix" || brand == "mif1" || brand == "msf1") {
    return "image/heic";
  }
  if (brand == "avif") return "image/avif";
  return "video/mp4";
}

}  // namespace

QByteArray sniffedContentType(QByteArrayView head) {
  if (at(head, 0, "\xFF\xD8\xFF")) return "image/jpeg";
  if (at(head, 0, "\x89PNG\r\n\x1A\n")) return "image/png";
  if (at(head, 0, "GIF87a") || at(head, 0, "GIF89a")) return "image/gif";
  // "BM", then the file size, then four reserved zero bytes.
  if (at(head, 0, "BM") && at(head, 6, QByteArrayView("\0\0\0\0", 4))) return "image/bmp";
  // Bytes 4 to 7 hold the RIFF chunk's size, so the form type is read at 8; another form type
  // falls through to the empty result.
  if (at(head, 0, "RIFF") && at(head, 8, "WEBP")) return "image/webp";
  if (at(head, 0, "RIFF") && at(head, 8, "WAVE")) return "audio/wav";
  if (at(head, 0, "RIFF") && at(head, 8, "AVI ")) return "video/x-msvideo";
  if (at(head, 4, "ftyp")) return isoMediaType(head);
  if (at(head, 0, "\x1A\x45\xDF\xA3")) {
    // The document type has no fixed offset, so it is searched for in all of head; if it lies past
    // the end, the answer is Matroska.
    return head.indexOf("webm") >= 0 ? "video/webm" : "video/x-matroska";
  }
  if (at(head, 0, "ID3")) return "audio/mpeg";
  if (at(head, 0, "fLaC")) return "audio/flac";
  if (at(head, 0, "OggS")) return "audio/ogg";
  if (at(head, 0, "#!AMR")) return "audio/amr";
  // ADTS: twelve sync bits, MPEG layer 0.
  if (head.size() >= 2 && static_cast<unsigned char>(head[0]) == 0xFF &&
      (static_cast<unsigned char>(head[1]) & 0xF6) == 0xF0) {
    // The mask drops the version and protection bits: FF F1 and FF F9 both give F0. An untagged
    // MP3's FF FB gives F2, so it is left to the extension.
    return "audio/aac";
  }
  return QByteArray();
}

QByteArray contentTypeForName(const QString& fileName) {
  static const QHash<QString, QByteArray> byExtension = {{"jpg", "image/jpeg"},
                                                         {"jpeg", "image/jpeg"},
                                                         {"png", "image/png"},
                                                         {"gif", "image/gif"},
                                                         {"bmp", "image/bmp"},
                                                         {"webp", "image/webp"},
                                                         {"heic", "image/heic"},
                                                         {"mp4", "video/mp4"},
                                                         {"m4v", "video/mp4"},
                                                         {"mov", "video/quicktime"},
                                                         {"3gp", "video/3gpp"},
                                                         {"mkv", "video/x-matroska"},
                                                         {"webm", "video/webm"},
                                                         {"avi", "video/x-msvideo"},
                                                         {"ts", "video/mp2t"},
                                                         {"mp3", "audio/mpeg"},
                                                         {"m4a", "audio/mp4"},
                                                         {"aac", "audio/aac"},
                                                         {"wav", "audio/wav"},
                                                         {"flac", "audio/flac"},
                                                         {"ogg", "audio/ogg"},
                                                         {"amr", "audio/amr"},
                                                         {"txt", "text/plain; charset=utf-8"},
                                                         {"json", "application/json"}};
  // The last dot counts: "a.b.JPG" gives "jpg". A name ending in a dot gives an empty key, which
  // the table lacks.
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return QByteArray();
  return byExtension.value(fileName.mid(dot + 1).toLower());
}

QByteArray contentTypeFor(const QString& fileName, QByteArrayView head) {
  QByteArray type = sniffedContentType(head.first(std::min(head.size(), kContentSniffBytes)));
  if (type.isEmpty()) type = contentTypeForName(fileName);
  if (type.isEmpty()) type = "application/octet-stream";
  return type;
}

}  // namespace platform::net
