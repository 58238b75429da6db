#pragma once
// The phone's media library of songs and movies: the media files under the folders the
// settings name ("media.musicFolders" for songs, "media.movieFolders" for movies; a
// leading "~/" is the user's home folder, a relative path lies under the app home). Each
// file becomes a MediaItem: its title tag (else the file name without its extension), its
// artist tag, its duration, its file address, a persistent id made from its path (the
// same in every run) and the sum of its tracks' data rates. Files are listed in path
// order; a file FFmpeg cannot read is not an item. A query reads the folders anew. Any
// thread.

#include <memory>
#include <vector>

#include "platform/kits/MediaItem.h"

namespace platform::core {
class AppContext;
}

namespace platform::media {

class DeviceMediaLibrary {
 public:
  // Media types of a query (a bit mask, as the phone's library keeps them).
  enum MediaType : int { Music = 1, AnyAudio = 0xff, Movie = 0x100, AnyVideo = 0xff00 };

  static DeviceMediaLibrary& shared();
  DeviceMediaLibrary() = default;

  // Items whose type is in `mask`.
  std::vector<std::shared_ptr<kits::MediaItem>> items(int mask) const;
  // The number of items whose type is in `mask`.
  int count(int mask) const { return int(items(mask).size()); }

  // The stable id of the file at `path`.
  static quint64 persistentIdForPath(const QString& path);
  // The folders of a setting, as absolute paths.
  static QStringList folders(const QString& settingPath);
};

}  // namespace platform::media
