#include "platform/media/FrameGrabber.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "platform/core/Dispatch.h"

namespace platform::media {

std::optional<QImage> FrameGrabber::grab(const QString& path, double seconds, QString* error) {
  auto fail = [&](const char* why) -> std::optional<QImage> {
    if (error) *error = QString::fromUtf8(why);
    return std::nullopt;
  };
  av_log_set_level(AV_LOG_QUIET);
  AVFormatContext* fmt = nullptr;
  if (avformat_open_input(&fmt, path.toUtf8().constData(), nullptr, nullptr) < 0)
    return fail("cannot open the file");
  AVCodecContext* dec = nullptr;
  AVFrame* frame = av_frame_alloc();
  AVPacket* pkt = av_packet_alloc();
  struct Cleanup {
    AVFormatContext** f;
    AVCodecContext** d;
    AVFrame** fr;
    AVPacket** p;
    ~Cleanup() {
      av_packet_free(p);
      av_frame_free(fr);
      avcodec_free_context(d);
      avformat_close_input(f);
    }
  } cleanup{&fmt, &dec, &frame, &pkt};
  if (avformat_find_stream_info(fmt, nullptr) < 0) return fail("no stream information");
  const AVCodec* codec = nullptr;
  const int index = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (index < 0 || !codec) return fail("no video track");
  AVStream* st = fmt->streams[index];
  dec = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(dec, st->codecpar);
  if (avcodec_open2(dec, codec, nullptr) < 0) return fail("cannot open the decoder");
  const int64_t target = int64_t(seconds / av_q2d(st->time_base));
  if (seconds > 0) av_seek_frame(fmt, index, target, AVSEEK_FLAG_BACKWARD);

  auto toImage = [&](AVFrame* f) -> QImage {
    SwsContext* sws =
        sws_getContext(f->width, f->height, AVPixelFormat(f->format), f->width, f->height,
                       AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
    QImage img(f->width, f->height, QImage::Format_RGB32);
    uint8_t* dst[4] = {img.bits(), nullptr, nullptr, nullptr};
    int lines[4] = {int(img.bytesPerLine()), 0, 0, 0};
    sws_scale(sws, f->data, f->linesize, 0, f->height, dst, lines);
    sws_freeContext(sws);
    return img;
  };
  std::optional<QImage> first;
  bool eof = false;
  while (true) {
    if (!eof) {
      const int r = av_read_frame(fmt, pkt);
      if (r < 0) {
        eof = true;
        avcodec_send_packet(dec, nullptr);
      } else {
        if (pkt->stream_index == index) avcodec_send_packet(dec, pkt);
        av_packet_unref(pkt);
      }
    }
    while (true) {
      const int r = avcodec_receive_frame(dec, frame);
      if (r == AVERROR(EAGAIN)) break;
      if (r < 0) {
        if (first) return first;
        return fail("no frame decoded");
      }
      const int64_t pts = frame->best_effort_timestamp;
      const bool reached = pts == AV_NOPTS_VALUE || pts >= target || seconds <= 0;
      if (reached) return toImage(frame);
      if (!first) first = toImage(frame);
      av_frame_unref(frame);
    }
  }
}

void FrameGrabber::generateImageAsync(double seconds, Handler handler) const {
  const QString path = asset_.isLocalFile() ? asset_.toLocalFile() : asset_.toString();
  core::dispatchGlobal(core::QueuePriority::Default, [path, seconds, handler = std::move(handler)] {
    QString error;
    std::optional<QImage> image = grab(path, seconds, &error);
    core::dispatchMain([image = std::move(image), error, handler] { handler(image, error); });
  });
}

}  // namespace platform::media
