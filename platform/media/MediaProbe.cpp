#include "platform/media/MediaProbe.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace platform::media {

bool MediaFileInfo::hasVideo() const {
  for (const auto& t : tracks)
    if (t.kind == MediaTrackInfo::Kind::Video) return true;
  return false;
}

bool MediaFileInfo::hasAudio() const {
  for (const auto& t : tracks)
    if (t.kind == MediaTrackInfo::Kind::Audio) return true;
  return false;
}

double MediaFileInfo::estimatedBytes() const {
  float sum = 0;
  for (const auto& t : tracks) sum += float(t.estimatedDataRate * 0.125 * t.duration);
  return sum;
}

std::optional<MediaFileInfo> probeMediaFile(const QString& path) {
  av_log_set_level(AV_LOG_QUIET);
  AVFormatContext* fmt = nullptr;
  const QByteArray p = path.toUtf8();
  if (avformat_open_input(&fmt, p.constData(), nullptr, nullptr) < 0) return std::nullopt;
  struct Closer {
    AVFormatContext** f;
    ~Closer() { avformat_close_input(f); }
  } closer{&fmt};
  if (avformat_find_stream_info(fmt, nullptr) < 0) return std::nullopt;
  MediaFileInfo info;
  if (fmt->duration > 0) info.duration = double(fmt->duration) / AV_TIME_BASE;
  auto tag = [&](AVDictionary* d, const char* key) -> QString {
    const AVDictionaryEntry* e = av_dict_get(d, key, nullptr, AV_DICT_IGNORE_SUFFIX);
    return e ? QString::fromUtf8(e->value) : QString();
  };
  info.title = tag(fmt->metadata, "title");
  info.artist = tag(fmt->metadata, "artist");
  bool any = false;
  for (unsigned i = 0; i < fmt->nb_streams; ++i) {
    const AVStream* s = fmt->streams[i];
    const AVCodecParameters* par = s->codecpar;
    if (par->codec_type == AVMEDIA_TYPE_VIDEO && (s->disposition & AV_DISPOSITION_ATTACHED_PIC))
      continue;  // cover art is not a track
    MediaTrackInfo t;
    if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
      t.kind = MediaTrackInfo::Kind::Video;
      if (info.width == 0) {
        info.width = par->width;
        info.height = par->height;
      }
    } else if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
      t.kind = MediaTrackInfo::Kind::Audio;
    } else {
      continue;
    }
    any = true;
    t.codec = QString::fromUtf8(avcodec_get_name(par->codec_id));
    t.duration = s->duration > 0 ? double(s->duration) * av_q2d(s->time_base) : info.duration;
    t.estimatedDataRate = double(par->bit_rate);
    if (t.estimatedDataRate <= 0 && fmt->bit_rate > 0) t.estimatedDataRate = double(fmt->bit_rate);
    info.tracks.push_back(t);
  }
  if (!any) return std::nullopt;
  return info;
}

}  // namespace platform::media
