#pragma once
// One item of the phone's music library as the app reads it: title, artist, playing time
// and the address of its asset (a file the song export copies). The library loader that
// fills these is part of the media library kit to come; until then items are made by
// whoever lists songs (tests, local runs).

#include <QString>
#include <QUrl>

namespace platform::kits {

struct MediaItem {
  QString title;
  QString artist;
  double playbackDuration = 0;  // seconds
  QUrl assetURL;

  bool operator==(const MediaItem&) const = default;
};

}  // namespace platform::kits
