#pragma once
// What a media file holds, read from its container headers with FFmpeg's libraries:
// duration, title and artist tags, each track's kind, codec and estimated data rate, and
// the picture size of the first video track. Nothing of the media data is decoded. A
// path that is not a media file, or not a regular file, answers none. Any thread.

#include <QString>
#include <optional>
#include <vector>

namespace platform::media {

struct MediaTrackInfo {
  enum class Kind { Video, Audio, Other };
  Kind kind = Kind::Other;
  QString codec;                 // FFmpeg's codec name ("h264", "aac", "mp3", …)
  double estimatedDataRate = 0;  // bits per second
  double duration = 0;           // seconds of the track's time range
};

struct MediaFileInfo {
  double duration = 0;  // seconds
  QString title;
  QString artist;
  int width = 0, height = 0;  // first video track, 0 without one
  std::vector<MediaTrackInfo> tracks;
  bool hasVideo() const;
  bool hasAudio() const;
  // Sum over the tracks of data rate × 0.125 × duration: the size estimate in bytes.
  double estimatedBytes() const;
};

std::optional<MediaFileInfo> probeMediaFile(const QString& path);

// Whether `path` names a regular file (after symbolic links), the only kind of file the
// probe, the frame grab, the export and the players open: opening a named pipe that has
// no writer waits for one for ever, a device or a socket may never end or never answer,
// and a folder is no media. Reads the file's metadata only; never opens it.
bool isRegularFile(const QString& path);

}  // namespace platform::media
