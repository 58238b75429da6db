#pragma once
// The counts of the local media home list. Each block gets the count as decimal text.
// Photos: every photo of every album, reported on the main thread as the count goes up
// (a photo in two albums counts twice). Videos: the device library's movies plus the
// photo library's videos, reported as the photo-library videos count up and always once
// more at the end, so a phone whose videos are all in the device library also gets its
// count. Music: once, before the call returns. A refused photo library reports no photo
// count, and a video count of the device library's movies only.

#include <QString>
#include <functional>

class HMLocalMediaHandler {
 public:
  using CountBlock = std::function<void(const QString& count)>;
  static void scanLocalAlbumNumber(CountBlock block);
  static void scanLocalVideoNumber(CountBlock block);
  static void scanLocalMusicNumber(CountBlock block);
};
