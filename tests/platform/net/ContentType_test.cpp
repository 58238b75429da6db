// The media type the file server announces: the bytes' signature first (photos are PNG
// data under ".jpg" names), the name's extension only for bytes without one.

#include "platform/net/ContentType.h"

#include <gtest/gtest.h>

using namespace platform::net;

namespace {

// The first bytes of a file: `head` (NUL bytes included), then filler.
QByteArray withTail(const QByteArray& head) { return head + QByteArray(40, '\x11'); }
template <std::size_t N>
QByteArray withTail(const char (&head)[N]) {
  return withTail(QByteArray(head, N - 1));
}

}  // namespace

TEST(ContentType, BytesDecideBeforeTheName) {
  struct Case {
    const char* name;
    QByteArray head;
    const char* type;
  };
  const QByteArray png("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
  const QByteArray jpeg("\xFF\xD8\xFF\xE0\0\x10JFIF", 10);
  const std::vector<Case> cases = {
      {"IMG_0001_tvrq.jpg", withTail(png), "image/png"},
      {"IMG_0001_tvrq_4k.jpg", withTail(png), "image/png"},
      {"IMG_0001_tvrq_thumb.jpg", withTail(jpeg), "image/jpeg"},
      {"picture.png", withTail(jpeg), "image/jpeg"},
      {"a.jpg", withTail("GIF89a"), "image/gif"},
      {"a.jpg", withTail(QByteArray("BM\x46\0\0\0\0\0\0\0", 10)), "image/bmp"},
      {"a.jpg", withTail("RIFF\x10\0\0\0WEBPVP8 "), "image/webp"},
      {"local_video.mp4",
       withTail(QByteArray("\0\0\0\x18"
                           "ftypisom",
                           12)),
       "video/mp4"},
      {"local_video.mp4",
       withTail(QByteArray("\0\0\0\x14"
                           "ftypqt  ",
                           12)),
       "video/quicktime"},
      {"local_music.mp3",
       withTail(QByteArray("\0\0\0\x20"
                           "ftypM4A ",
                           12)),
       "audio/mp4"},
      {"a.jpg",
       withTail(QByteArray("\0\0\0\x18"
                           "ftypheic",
                           12)),
       "image/heic"},
      {"local_music.mp3", withTail("ID3\x04"), "audio/mpeg"},
      {"local_music.mp3", withTail("fLaC"), "audio/flac"},
      {"local_music.mp3", withTail("OggS"), "audio/ogg"},
      {"local_music.mp3", withTail("RIFF\x10\0\0\0WAVEfmt "), "audio/wav"},
      {"local_music.mp3", withTail("\xFF\xF1\x50\x80"), "audio/aac"},
      {"local_video.mp4", withTail("\x1A\x45\xDF\xA3\x42\x82\x84webm"), "video/webm"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(contentTypeFor(c.name, c.head), c.type) << c.name << " " << c.type;
  }
}

TEST(ContentType, NamesDecideForBytesWithoutASignature) {
  struct Case {
    const char* name;
    QByteArray head;
    const char* type;
  };
  const std::vector<Case> cases = {
      // An MP3 frame without a tag: its sync word is no signature here.
      {"local_music.mp3", withTail("\xFF\xFB\x90\x00"), "audio/mpeg"},
      {"LOCAL_VIDEO.MP4", withTail("plain"), "video/mp4"},
      {"IMG_0001_tvrq.jpg", QByteArray(), "image/jpeg"},
      {"notes.txt", withTail("hello"), "text/plain; charset=utf-8"},
      {"blob.bin", withTail("plain"), "application/octet-stream"},
      {"no_extension", withTail("plain"), "application/octet-stream"},
      // "BM" alone is too weak a signature.
      {"a.txt", withTail("BMW is a car"), "text/plain; charset=utf-8"},
  };
  for (const Case& c : cases) EXPECT_EQ(contentTypeFor(c.name, c.head), c.type) << c.name;
}
