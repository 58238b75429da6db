// The media codecs plugin: MediaCodecs on FFmpeg's libraries (container probes, frame
// grabs, exports). Loaded on the first use (platform/media/MediaCodecs.cpp); links Qt and
// FFmpeg alone.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/dict.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <QtPlugin>
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/media/MediaCodecs.h"

namespace hc_ffmpeg {

using platform::media::MediaCodecs;
using platform::media::MediaFileInfo;
using platform::media::MediaTrackInfo;

// One output track: copied, or re-encoded through its decoder and encoder.
struct Track {
  // Stream indexes in the source and in the output. They differ as soon as a source stream is left
  // out, so packets are renumbered before writing.
  int in = -1, out = -1;
  bool copy = true;
  // The pointers from here to `fifo` stay null for a copied track; the last two are used for audio
  // alone.
  AVCodecContext* dec = nullptr;
  AVCodecContext* enc = nullptr;
  SwsContext* sws = nullptr;
  SwrContext* swr = nullptr;
  AVAudioFifo* fifo = nullptr;
  // Timestamp of the next audio frame for the encoder, counted in samples because the audio
  // encoder's time base is 1/sample_rate.
  int64_t nextAudioPts = 0;
  ~Track() {
    // These free functions accept null, so a copied track or one abandoned halfway through its
    // setup is released the same way.
    avcodec_free_context(&dec);
    avcodec_free_context(&enc);
    sws_freeContext(sws);
    swr_free(&swr);
    if (fifo) av_audio_fifo_free(fifo);
  }
};

QString avError(int code) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, buf, sizeof buf);
  return QString::fromUtf8(buf);
}

// Reads only the container and stream headers plus what FFmpeg needs to find the stream
// parameters. Answers nullopt when the file does not open or holds no audio or video track.
std::optional<MediaFileInfo> probeFile(const QString& path) {
  av_log_set_level(AV_LOG_QUIET);
  AVFormatContext* fmt = nullptr;
  const QByteArray p = path.toUtf8();
  if (avformat_open_input(&fmt, p.constData(), nullptr, nullptr) < 0) return std::nullopt;
  // Closes the input on every return below. A failed avformat_open_input() has already freed the
  // context, so the return above needs no closer.
  struct Closer {
    AVFormatContext** f;
    ~Closer() { avformat_close_input(f); }
  } closer{&fmt};
  if (avformat_find_stream_info(fmt, nullptr) < 0) return std::nullopt;
  MediaFileInfo info;
  // The container's duration is in microseconds: 2500000 gives 2.5 s. An unknown duration is a
  // negative marker and leaves the default in place.
  if (fmt->duration > 0) info.duration = double(fmt->duration) / AV_TIME_BASE;
  auto tag = [&](AVDictionary* d, const char* key) -> QString {
    // With this flag the key is a prefix, so an entry such as `title-eng` also answers for
    // `title`.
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
      // The first video track that has a width sets the size of the whole file.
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
    // Stream durations count in the stream's own time base: 450000 ticks of 1/90000 s are 5 s. A
    // stream without one takes the container's duration.
    t.duration = s->duration > 0 ? double(s->duration) * av_q2d(s->time_base) : info.duration;
    t.estimatedDataRate = double(par->bit_rate);
    // The fallback is the rate of the whole file, so it also covers the other streams.
    if (t.estimatedDataRate <= 0 && fmt->bit_rate > 0) t.estimatedDataRate = double(fmt->bit_rate);
    info.tracks.push_back(t);
  }
  if (!any) return std::nullopt;
  return info;
}

// Seeks to a key frame at or before `seconds`, then decodes forward to the first frame at or after
// that time. If the stream ends earlier, the first frame decoded after the seek is returned
// instead.
std::optional<QImage> grabFrame(const QString& path, double seconds, QString* error) {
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
  // Holds the addresses of the pointers, not their values, so the decoder allocated further down
  // is freed too.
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
  // The time in ticks of the stream: 2 s at 1/90000 s per tick is 180000.
  const int64_t target = int64_t(seconds / av_q2d(st->time_base));
  // Decoding can only start cleanly at a key frame, so the seek must land before the target, not
  // after it.
  if (seconds > 0) av_seek_frame(fmt, index, target, AVSEEK_FLAG_BACKWARD);

  auto toImage = [&](AVFrame* f) -> QImage {
    // The scaler converts pixel format only, the size stays. It is built per call, which happens
    // at most twice in one grab: for the fallback and for the wanted frame.
    SwsContext* sws =
        sws_getContext(f->width, f->height, AVPixelFormat(f->format), f->width, f->height,
                       AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
    QImage img(f->width, f->height, QImage::Format_RGB32);
    uint8_t* dst[4] = {img.bits(), nullptr, nullptr, nullptr};
    // QImage may pad its rows, so the real row length is passed and not width * 4.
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
        // A null packet puts the decoder into draining mode, which releases the frames it held
        // back for reordering. A read error is treated like the end of the file here.
        avcodec_send_packet(dec, nullptr);
      } else {
        // The result is not checked, so a packet the decoder refuses is passed over and reading
        // goes on.
        if (pkt->stream_index == index) avcodec_send_packet(dec, pkt);
        av_packet_unref(pkt);
      }
    }
    while (true) {
      const int r = avcodec_receive_frame(dec, frame);
      // The decoder wants more input. Emptying it completely before each new packet keeps
      // avcodec_send_packet() from refusing one because output is waiting.
      if (r == AVERROR(EAGAIN)) break;
      // Reached after draining, or on a decoding error; both settle for the fallback frame if
      // there is one.
      if (r < 0) {
        if (first) return first;
        return fail("no frame decoded");
      }
      const int64_t pts = frame->best_effort_timestamp;
      // A frame without a timestamp cannot be compared, so it is accepted at once. For `seconds`
      // of 0 or less the first decoded frame will do.
      const bool reached = pts == AV_NOPTS_VALUE || pts >= target || seconds <= 0;
      if (reached) return toImage(frame);
      if (!first) first = toImage(frame);
      av_frame_unref(frame);
    }
  }
}

// Works in four stages: set up one Track per audio or video stream, write the header, pass each
// source packet through by copying or re-encoding, then flush the codecs and write the trailer.
// `cancel` is polled before the start, before each packet and before the trailer.
MediaCodecs::ExportOutcome exportFile(const MediaCodecs::ExportJob& job, QString* error) {
  using Status = MediaCodecs::ExportOutcome;
  av_log_set_level(AV_LOG_QUIET);
  if (job.cancel && *job.cancel) return Status::Cancelled;
  const QString& inPath = job.source;
  const QString& outPath = job.output;
  AVFormatContext* in = nullptr;
  AVFormatContext* out = nullptr;
  std::vector<std::unique_ptr<Track>> tracks;
  AVPacket* pkt = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  AVFrame* conv = av_frame_alloc();
  bool opened = false;
  // The single way out once something is allocated: it releases everything and passes the status
  // through, so each later return has to go through it. It leaves a partly written output file on
  // disk.
  auto finish = [&](Status s, const QString& err) {
    if (!err.isEmpty() && error) *error = err;
    tracks.clear();
    if (out) {
      // The output's I/O context exists only after avio_open() succeeded, which `opened` records.
      if (opened) avio_closep(&out->pb);
      avformat_free_context(out);
    }
    avformat_close_input(&in);
    av_packet_free(&pkt);
    av_frame_free(&frame);
    av_frame_free(&conv);
    return s;
  };
  int r = avformat_open_input(&in, inPath.toUtf8().constData(), nullptr, nullptr);
  if (r < 0) return finish(Status::Failed, "cannot open the source: " + avError(r));
  if ((r = avformat_find_stream_info(in, nullptr)) < 0)
    return finish(Status::Failed, "cannot read the source: " + avError(r));
  const char* muxer = job.mpeg4 ? "mp4" : "mov";
  if ((r = avformat_alloc_output_context2(&out, nullptr, muxer, outPath.toUtf8().constData())) < 0)
    return finish(Status::Failed, "cannot make the output: " + avError(r));
  const bool medium = job.mediumQuality;
  bool allCopied = true;
  for (unsigned i = 0; i < in->nb_streams; ++i) {
    AVStream* is = in->streams[i];
    const AVMediaType kind = is->codecpar->codec_type;
    if (kind != AVMEDIA_TYPE_VIDEO && kind != AVMEDIA_TYPE_AUDIO) continue;
    // Cover art is stored as a video stream with one picture; it is left out of the export.
    if (kind == AVMEDIA_TYPE_VIDEO && (is->disposition & AV_DISPOSITION_ATTACHED_PIC)) continue;
    auto t = std::make_unique<Track>();
    t->in = int(i);
    // Only a definite yes from the muxer allows copying. Both "no" and "unknown" (a negative
    // answer) lead to re-encoding.
    t->copy = avformat_query_codec(out->oformat, is->codecpar->codec_id, FF_COMPLIANCE_NORMAL) == 1;
    AVStream* os = avformat_new_stream(out, nullptr);
    t->out = os->index;
    if (t->copy) {
      avcodec_parameters_copy(os->codecpar, is->codecpar);
      // The tag comes from the source container and may be invalid in the output; 0 lets the muxer
      // choose its own.
      os->codecpar->codec_tag = 0;
      // This is only a wish: the muxer may pick another time base in avformat_write_header(), so
      // packets are rescaled to the value found there afterwards.
      os->time_base = is->time_base;
    } else {
      allCopied = false;
      const AVCodec* dc = avcodec_find_decoder(is->codecpar->codec_id);
      const AVCodec* ec =
          avcodec_find_encoder(kind == AVMEDIA_TYPE_VIDEO ? AV_CODEC_ID_MPEG4 : AV_CODEC_ID_AAC);
      if (!dc || !ec) return finish(Status::Failed, "no codec for a track");
      t->dec = avcodec_alloc_context3(dc);
      avcodec_parameters_to_context(t->dec, is->codecpar);
      // Without the time base of its packets the decoder cannot interpret their timestamps
      // properly.
      t->dec->pkt_timebase = is->time_base;
      if ((r = avcodec_open2(t->dec, dc, nullptr)) < 0)
        return finish(Status::Failed, "cannot decode a track: " + avError(r));
      t->enc = avcodec_alloc_context3(ec);
      if (kind == AVMEDIA_TYPE_VIDEO) {
        t->enc->width = t->dec->width;
        t->enc->height = t->dec->height;
        t->enc->pix_fmt = AV_PIX_FMT_YUV420P;
        AVRational fr = av_guess_frame_rate(in, is, nullptr);
        // An unknown frame rate counts as 25 per second, which makes one encoder tick 1/25 s.
        if (fr.num <= 0) fr = {25, 1};
        t->enc->time_base = av_inv_q(fr);
        t->enc->framerate = fr;
        t->enc->bit_rate = medium ? 2000000 : 700000;
        t->enc->sample_aspect_ratio = t->dec->sample_aspect_ratio;
      } else {
        t->enc->sample_rate = t->dec->sample_rate > 0 ? t->dec->sample_rate : 44100;
        av_channel_layout_default(&t->enc->ch_layout, t->dec->ch_layout.nb_channels > 0
                                                          ? t->dec->ch_layout.nb_channels
                                                          : 2);
        t->enc->sample_fmt = AV_SAMPLE_FMT_FLTP;
        // One tick is one sample, which lets drainFifo() use a running sample count as the
        // timestamp.
        t->enc->time_base = {1, t->enc->sample_rate};
        t->enc->bit_rate = medium ? 128000 : 64000;
      }
      // Such containers keep the codec configuration in the file header and not in the packets.
      // The encoder has to know this before it is opened.
      if (out->oformat->flags & AVFMT_GLOBALHEADER) t->enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
      if ((r = avcodec_open2(t->enc, ec, nullptr)) < 0)
        return finish(Status::Failed, "cannot encode a track: " + avError(r));
      // Copied after avcodec_open2(), because opening the encoder fills in the configuration data
      // that the header needs.
      avcodec_parameters_from_context(os->codecpar, t->enc);
      os->time_base = t->enc->time_base;
      if (kind == AVMEDIA_TYPE_AUDIO) {
        swr_alloc_set_opts2(&t->swr, &t->enc->ch_layout, t->enc->sample_fmt, t->enc->sample_rate,
                            &t->dec->ch_layout, t->dec->sample_fmt, t->dec->sample_rate, 0,
                            nullptr);
        if (!t->swr || swr_init(t->swr) < 0) return finish(Status::Failed, "cannot resample");
        // Decoded frames and encoder frames rarely have the same length, so samples collect here
        // in between. The initial size of 1 does not matter, as the FIFO grows when written to.
        t->fifo = av_audio_fifo_alloc(t->enc->sample_fmt, t->enc->ch_layout.nb_channels, 1);
      }
    }
    tracks.push_back(std::move(t));
  }
  if (tracks.empty()) return finish(Status::Failed, "the source holds no audio or video");
  // True only if no track needs re-encoding. It is reported before any output is written, so it is
  // set even when the export fails later.
  if (job.remuxed) *job.remuxed = allCopied;
  // Opened only after the tracks are set up, so a source that cannot be exported does not
  // overwrite an existing file.
  if ((r = avio_open(&out->pb, outPath.toUtf8().constData(), AVIO_FLAG_WRITE)) < 0)
    return finish(Status::Failed, "cannot write the output: " + avError(r));
  opened = true;
  AVDictionary* opts = nullptr;
  // Makes the muxer move the index to the front of the file while finishing, so playback can start
  // before the whole file has arrived.
  if (job.optimizeForNetwork) av_dict_set(&opts, "movflags", "+faststart", 0);
  r = avformat_write_header(out, &opts);
  av_dict_free(&opts);
  if (r < 0) return finish(Status::Failed, "cannot write the header: " + avError(r));

  // 0 stands for an unknown duration; progress then stays untouched until the final 1.0.
  const double total = in->duration > 0 ? double(in->duration) / AV_TIME_BASE : 0;
  auto trackFor = [&](int index) -> Track* {
    for (auto& t : tracks)
      if (t->in == index) return t.get();
    return nullptr;
  };
  // Writes out each packet the encoder has ready. "Needs more input" and "fully flushed" are the
  // normal ends and count as 0; other negative codes are failures.
  auto writeEncoded = [&](Track& t) -> int {
    AVPacket* op = av_packet_alloc();
    int rr;
    while ((rr = avcodec_receive_packet(t.enc, op)) == 0) {
      op->stream_index = t.out;
      // Converts ticks to the muxer's: with 1/25 s in the encoder and 1/12800 s in the output, 3
      // becomes 1536.
      av_packet_rescale_ts(op, t.enc->time_base, out->streams[t.out]->time_base);
      // The write call takes over the packet's data and leaves `op` blank, ready for the next
      // round.
      if ((rr = av_interleaved_write_frame(out, op)) < 0) break;
    }
    av_packet_free(&op);
    return rr == AVERROR(EAGAIN) || rr == AVERROR_EOF ? 0 : rr;
  };
  // Cuts the collected samples into frames of the size the encoder expects. With 1024 per frame,
  // 2500 samples give two frames and leave 452 waiting; only `flush` sends those, as a shorter
  // last frame.
  auto drainFifo = [&](Track& t, bool flush) -> int {
    const int size = t.enc->frame_size > 0 ? t.enc->frame_size : 1024;
    while (av_audio_fifo_size(t.fifo) >= size || (flush && av_audio_fifo_size(t.fifo) > 0)) {
      const int n = std::min(size, av_audio_fifo_size(t.fifo));
      AVFrame* f = av_frame_alloc();
      f->nb_samples = n;
      av_channel_layout_copy(&f->ch_layout, &t.enc->ch_layout);
      f->format = t.enc->sample_fmt;
      f->sample_rate = t.enc->sample_rate;
      av_frame_get_buffer(f, 0);
      av_audio_fifo_read(t.fifo, reinterpret_cast<void**>(f->data), n);
      // Timestamps come from the running count and not from the source, so audio starts at 0 and
      // has no gaps: 0, 1024, 2048 and so on.
      f->pts = t.nextAudioPts;
      t.nextAudioPts += n;
      int rr = avcodec_send_frame(t.enc, f);
      av_frame_free(&f);
      if (rr < 0) return rr;
      if ((rr = writeEncoded(t)) < 0) return rr;
    }
    return 0;
  };
  // Takes one decoded frame to the encoder: video is converted and sent directly, audio is
  // resampled into the FIFO and leaves through drainFifo().
  auto encodeDecoded = [&](Track& t, AVFrame* f) -> int {
    if (t.dec->codec_type == AVMEDIA_TYPE_VIDEO) {
      if (!t.sws)
        t.sws =
            sws_getContext(f->width, f->height, AVPixelFormat(f->format), t.enc->width,
                           t.enc->height, t.enc->pix_fmt, SWS_BILINEAR, nullptr, nullptr, nullptr);
      // The encoder may still hold a reference to the previous picture, so each frame gets a new
      // buffer instead of overwriting the old one.
      av_frame_unref(conv);
      conv->format = t.enc->pix_fmt;
      conv->width = t.enc->width;
      conv->height = t.enc->height;
      av_frame_get_buffer(conv, 0);
      sws_scale(t.sws, f->data, f->linesize, 0, f->height, conv->data, conv->linesize);
      const int64_t ts = f->best_effort_timestamp;
      conv->pts = ts == AV_NOPTS_VALUE
                      ? AV_NOPTS_VALUE
                      : av_rescale_q(ts, in->streams[t.in]->time_base, t.enc->time_base);
      int rr = avcodec_send_frame(t.enc, conv);
      // EINVAL costs only this frame; any other error ends the export.
      if (rr < 0 && rr != AVERROR(EINVAL)) return rr;
      return writeEncoded(t);
    }
    // An upper bound that includes samples still inside the resampler; `got` below is the number
    // really produced.
    const int outSamples = int(swr_get_out_samples(t.swr, f->nb_samples));
    uint8_t** buf = nullptr;
    av_samples_alloc_array_and_samples(&buf, nullptr, t.enc->ch_layout.nb_channels, outSamples,
                                       t.enc->sample_fmt, 0);
    const int got = swr_convert(t.swr, buf, outSamples,
                                const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
    if (got > 0) av_audio_fifo_write(t.fifo, reinterpret_cast<void**>(buf), got);
    // Two allocations: the sample block, which the first plane's pointer owns, and the array of
    // plane pointers.
    av_freep(&buf[0]);
    av_freep(&buf);
    return drainFifo(t, false);
  };
  // Feeds one packet and handles each frame that comes out. A null packet drains the decoder at
  // the end of the source. Only encoding and writing errors are returned; a decoding error just
  // ends the loop.
  auto decodeAndEncode = [&](Track& t, AVPacket* p) -> int {
    int rr = avcodec_send_packet(t.dec, p);
    if (rr < 0 && rr != AVERROR_EOF) return 0;  // a damaged packet is skipped
    while ((rr = avcodec_receive_frame(t.dec, frame)) == 0) {
      rr = encodeDecoded(t, frame);
      av_frame_unref(frame);
      if (rr < 0) return rr;
    }
    return 0;
  };

  while (true) {
    if (job.cancel && *job.cancel) return finish(Status::Cancelled, {});
    r = av_read_frame(in, pkt);
    // Only a true end of file finishes the loop normally. Another read error fails the export, so
    // a truncated read is not reported as complete.
    if (r == AVERROR_EOF) break;
    if (r < 0) return finish(Status::Failed, "cannot read the source: " + avError(r));
    Track* t = trackFor(pkt->stream_index);
    if (!t) {
      av_packet_unref(pkt);
      continue;
    }
    // Must run before the copy branch rescales the packet, since the calculation uses the source's
    // time base.
    if (total > 0 && pkt->pts != AV_NOPTS_VALUE) {
      const double at = double(pkt->pts) * av_q2d(in->streams[t->in]->time_base);
      // At 5 s of 20 s this is 0.25. The cap of 0.99 keeps 1.0 for a finished file, because
      // flushing and the trailer still follow.
      if (job.progress) *job.progress = float(std::clamp(at / total, 0.0, 0.99));
    }
    if (t->copy) {
      av_packet_rescale_ts(pkt, in->streams[t->in]->time_base, out->streams[t->out]->time_base);
      pkt->stream_index = t->out;
      // The byte position refers to the source file and means nothing in the output; -1 marks it
      // unknown.
      pkt->pos = -1;
      r = av_interleaved_write_frame(out, pkt);
    } else {
      r = decodeAndEncode(*t, pkt);
    }
    // Needed for the re-encoding branch. After a copy the packet is already blank and this changes
    // nothing.
    av_packet_unref(pkt);
    if (r < 0) return finish(Status::Failed, "cannot write the output: " + avError(r));
  }
  // The order follows the data: the decoder's held frames first, then the rest of the FIFO, then
  // the encoder. An encoder that got its null frame accepts no more input, so flushing it earlier
  // would lose the tail.
  for (auto& t : tracks) {
    if (t->copy) continue;
    decodeAndEncode(*t, nullptr);
    if (t->fifo && (r = drainFifo(*t, true)) < 0)
      return finish(Status::Failed, "cannot encode: " + avError(r));
    avcodec_send_frame(t->enc, nullptr);
    if ((r = writeEncoded(*t)) < 0) return finish(Status::Failed, "cannot encode: " + avError(r));
  }
  if (job.cancel && *job.cancel) return finish(Status::Cancelled, {});
  // Writes the packets still queued for interleaving and the index, without which the file cannot
  // be played.
  if ((r = av_write_trailer(out)) < 0)
    return finish(Status::Failed, "cannot finish the output: " + avError(r));
  if (job.progress) *job.progress = 1.0f;
  return finish(Status::Completed, {});
}

// Encodes interleaved 16-bit samples, mono or stereo, into an AAC stream with ADTS headers.
// Answers false with a reason in `error` on the first step that fails.
bool encodeAac(const QByteArray& pcm16, int rate, int channels, int bitRate, const QString& path,
               QString* error) {
  auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (rate <= 0 || channels < 1 || channels > 2) return fail(QStringLiteral("bad format"));
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
  if (!codec) return fail(QStringLiteral("no AAC encoder"));
  AVFormatContext* out = nullptr;
  const QByteArray p = path.toUtf8();
  if (avformat_alloc_output_context2(&out, nullptr, "adts", p.constData()) < 0 || !out)
    return fail(QStringLiteral("no ADTS muxer"));
  AVCodecContext* enc = avcodec_alloc_context3(codec);
  AVFrame* frame = av_frame_alloc();
  AVPacket* pkt = av_packet_alloc();
  // Holds references, so it sees the pointers as they are on return, including an output file
  // opened later.
  struct Cleanup {
    AVFormatContext*& out;
    AVCodecContext*& enc;
    AVFrame*& frame;
    AVPacket*& pkt;
    ~Cleanup() {
      av_packet_free(&pkt);
      av_frame_free(&frame);
      avcodec_free_context(&enc);
      if (out && out->pb) avio_closep(&out->pb);
      avformat_free_context(out);
    }
  } cleanup{out, enc, frame, pkt};
  if (!enc || !frame || !pkt) return fail(QStringLiteral("out of memory"));
  enc->sample_rate = rate;
  av_channel_layout_default(&enc->ch_layout, channels);
  // Planar float: each channel has its own plane, so the input is separated by channel below.
  enc->sample_fmt = AV_SAMPLE_FMT_FLTP;
  enc->bit_rate = bitRate;
  enc->time_base = AVRational{1, rate};
  if (out->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  int r = avcodec_open2(enc, codec, nullptr);
  if (r < 0) return fail("cannot open the encoder: " + avError(r));
  AVStream* st = avformat_new_stream(out, nullptr);
  if (!st) return fail(QStringLiteral("no stream"));
  avcodec_parameters_from_context(st->codecpar, enc);
  st->time_base = enc->time_base;
  if ((r = avio_open(&out->pb, p.constData(), AVIO_FLAG_WRITE)) < 0)
    return fail("cannot open the file: " + avError(r));
  if ((r = avformat_write_header(out, nullptr)) < 0) return fail("cannot write: " + avError(r));
  auto drain = [&]() -> int {
    int rr;
    while ((rr = avcodec_receive_packet(enc, pkt)) >= 0) {
      av_packet_rescale_ts(pkt, enc->time_base, st->time_base);
      pkt->stream_index = st->index;
      if ((rr = av_interleaved_write_frame(out, pkt)) < 0) return rr;
    }
    return rr == AVERROR(EAGAIN) || rr == AVERROR_EOF ? 0 : rr;
  };
  const int frameSize = enc->frame_size > 0 ? enc->frame_size : 1024;
  const auto* samples = reinterpret_cast<const int16_t*>(pcm16.constData());
  // Samples per channel: 4096 bytes of stereo are 1024. An incomplete sample at the end is
  // ignored.
  const qsizetype total = pcm16.size() / qsizetype(sizeof(int16_t) * channels);
  int64_t pts = 0;
  for (qsizetype at = 0; at < total; at += frameSize) {
    // With 2500 samples and frames of 1024, the blocks start at 0, 1024 and 2048; the last one has
    // 452 real samples and 572 of silence.
    const int n = int(std::min<qsizetype>(frameSize, total - at));
    // The encoder may keep the previous buffer, so the frame lets go of it and gets a new one.
    av_frame_unref(frame);
    frame->nb_samples = frameSize;
    frame->format = enc->sample_fmt;
    frame->sample_rate = rate;
    av_channel_layout_copy(&frame->ch_layout, &enc->ch_layout);
    if ((r = av_frame_get_buffer(frame, 0)) < 0) return fail("no frame: " + avError(r));
    for (int c = 0; c < channels; ++c) {
      auto* dst = reinterpret_cast<float*>(frame->data[c]);
      for (int i = 0; i < frameSize; ++i) {
        // Picks channel `c` from the interleaved input and scales it to -1.0 up to just under 1.0:
        // 16384 becomes 0.5.
        dst[i] = i < n ? samples[(at + i) * channels + c] / 32768.0f : 0.0f;
      }
    }
    frame->pts = pts;
    pts += frameSize;
    if ((r = avcodec_send_frame(enc, frame)) < 0 || (r = drain()) < 0)
      return fail("cannot encode: " + avError(r));
  }
  // The null frame makes the encoder release its delayed packets, which must be written before the
  // trailer.
  if ((r = avcodec_send_frame(enc, nullptr)) < 0 || (r = drain()) < 0)
    return fail("cannot finish: " + avError(r));
  if ((r = av_write_trailer(out)) < 0) return fail("cannot finish the file: " + avError(r));
  return true;
}

// Decodes the file's best audio stream to interleaved 16-bit stereo at `rate`, whatever its own
// layout and rate, and stops at `maxSeconds`.
std::optional<QByteArray> decodeAudio(const QString& path, int rate, double maxSeconds,
                                      QString* error) {
  auto fail = [error](const QString& why) -> std::optional<QByteArray> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (rate <= 0) return fail(QStringLiteral("bad rate"));
  AVFormatContext* fmt = nullptr;
  const QByteArray p = path.toUtf8();
  if (avformat_open_input(&fmt, p.constData(), nullptr, nullptr) < 0)
    return fail(QStringLiteral("cannot open"));
  AVCodecContext* dec = nullptr;
  SwrContext* swr = nullptr;
  AVFrame* frame = av_frame_alloc();
  AVPacket* pkt = av_packet_alloc();
  struct Cleanup {
    AVFormatContext*& fmt;
    AVCodecContext*& dec;
    SwrContext*& swr;
    AVFrame*& frame;
    AVPacket*& pkt;
    ~Cleanup() {
      av_packet_free(&pkt);
      av_frame_free(&frame);
      swr_free(&swr);
      avcodec_free_context(&dec);
      avformat_close_input(&fmt);
    }
  } cleanup{fmt, dec, swr, frame, pkt};
  if (!frame || !pkt) return fail(QStringLiteral("out of memory"));
  if (avformat_find_stream_info(fmt, nullptr) < 0) return fail(QStringLiteral("no streams"));
  const int index = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (index < 0) return fail(QStringLiteral("no audio"));
  const AVCodec* codec = avcodec_find_decoder(fmt->streams[index]->codecpar->codec_id);
  if (!codec) return fail(QStringLiteral("no decoder"));
  dec = avcodec_alloc_context3(codec);
  if (!dec || avcodec_parameters_to_context(dec, fmt->streams[index]->codecpar) < 0 ||
      avcodec_open2(dec, codec, nullptr) < 0)
    return fail(QStringLiteral("cannot open the decoder"));
  AVChannelLayout stereo;
  av_channel_layout_default(&stereo, 2);
  QByteArray pcm;
  // Four bytes per stereo sample: 2 s at 44100 Hz are 352800 bytes. A limit of 0 or less gives 0,
  // so nothing is decoded and the call fails with "no samples".
  const qsizetype cap = qsizetype(std::max(0.0, maxSeconds) * rate) * 4;
  auto take = [&]() -> bool {
    // Built from the first decoded frame, where the actual sample format, layout and rate are
    // known.
    if (!swr) {
      if (swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, rate, &frame->ch_layout,
                              AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr) < 0 ||
          swr_init(swr) < 0)
        return false;
    }
    const int room = swr_get_out_samples(swr, frame->nb_samples);
    if (room <= 0) return true;
    const qsizetype at = pcm.size();
    // Grows by the upper bound, then shrinks to what was really converted. The write pointer is
    // taken after the resize, which may move the data.
    pcm.resize(at + qsizetype(room) * 4);
    auto* dst = reinterpret_cast<uint8_t*>(pcm.data() + at);
    const int got = swr_convert(swr, &dst, room, const_cast<const uint8_t**>(frame->extended_data),
                                frame->nb_samples);
    if (got < 0) return false;
    pcm.resize(at + qsizetype(got) * 4);
    return true;
  };
  bool ok = true;
  while (ok && pcm.size() < cap && av_read_frame(fmt, pkt) >= 0) {
    if (pkt->stream_index == index && avcodec_send_packet(dec, pkt) >= 0) {
      while (ok && avcodec_receive_frame(dec, frame) >= 0) ok = take();
    }
    av_packet_unref(pkt);
  }
  // Drains the decoder's delayed frames, which is pointless once the limit is reached.
  if (ok && pcm.size() < cap && avcodec_send_packet(dec, nullptr) >= 0) {
    while (ok && avcodec_receive_frame(dec, frame) >= 0) ok = take();
  }
  if (!ok && pcm.isEmpty()) return fail(QStringLiteral("cannot convert"));
  // The last frame may run past the limit. The limit is a multiple of 4, so the cut never splits a
  // stereo sample.
  if (pcm.size() > cap) pcm.truncate(cap);
  if (pcm.isEmpty()) return fail(QStringLiteral("no samples"));
  return pcm;
}

// The object Qt's plugin loader creates. It holds no state of its own and forwards each call to
// the free function of the same name.
class Codecs : public QObject, public MediaCodecs {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID HC_MEDIA_CODECS_IID)
  Q_INTERFACES(platform::media::MediaCodecs)

 public:
  // FFmpeg's log level is global to the process; setting it here also covers encodeAac() and
  // decodeAudio(), which do not set it themselves.
  Codecs() { av_log_set_level(AV_LOG_QUIET); }
  std::optional<MediaFileInfo> probe(const QString& path) override { return probeFile(path); }
  std::optional<QImage> grabFrame(const QString& path, double seconds, QString* error) override {
    // The namespace is required: the bare name would find this member first and call itself
    // forever. The same holds for the forwards below.
    return hc_ffmpeg::grabFrame(path, seconds, error);
  }
  ExportOutcome exportFile(const ExportJob& job, QString* error) override {
    return hc_ffmpeg::exportFile(job, error);
  }
  bool encodeAac(const QByteArray& pcm16, int rate, int channels, int bitRate, const QString& path,
                 QString* error) override {
    return hc_ffmpeg::encodeAac(pcm16, rate, channels, bitRate, path, error);
  }
  std::optional<QByteArray> decodeAudio(const QString& path, int rate, double maxSeconds,
                                        QString* error) override {
    return hc_ffmpeg::decodeAudio(path, rate, maxSeconds, error);
  }
};

}  // namespace hc_ffmpeg

#include "FfmpegPlugin.moc"
