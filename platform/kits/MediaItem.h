#pragma once
// One item of the phone's media library as the app reads it: title, artist, playing time,
// the address of its asset (the file an export copies), a persistent id that stays the
// same for the same file across runs, its media type (1 music, 256 movie) and the sum of
// its tracks' estimated data rates. The device media library (platform/media) fills
// these from the folders in the settings; tests may make items by hand.

#include <QString>
#include <QUrl>
#include <QtGlobal>

namespace platform::kits {

struct MediaItem {
  QString title;
  QString artist;
  double playbackDuration = 0;  // seconds
  QUrl assetURL;
  quint64 persistentID = 0;
  int mediaType = 0;            // 1 music, 256 movie
  double estimatedDataRate = 0; // bits per second, summed over the tracks

  bool operator==(const MediaItem&) const = default;
};

}  // namespace platform::kits
