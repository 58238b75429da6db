/*
 * Turns incoming samples into an AAC file, and plays decoded audio back from memory. A recorder
 * obtains its input on first use, gathers the samples that arrive while it is recording, and on
 * stop() fits them to the elapsed clock time before encoding. A player decodes its whole source up
 * front; the output then pulls slices through render() on its own thread, which shares the atomic
 * position_ and ended_ with the main thread and posts the end of playback back to it.
 */
#include "platform/media/SoundRecorder.h"

#include <QFile>
#include <QIODevice>
#include <QPointer>
#include <QTemporaryFile>
#include <cmath>

#include "platform/core/AppContext.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/MediaCodecs.h"
#include "platform/media/MultimediaBackend.h"

namespace platform::media {

namespace {
const QString kLog = QStringLiteral("sound");

struct InputFactorySlot {
  SoundInput::Factory factory;
};

// No input device: the recording is silence.
class SilentSoundInput : public SoundInput {
 public:
  bool start(int, int, Sink) override { return true; }
  void pause() override {}
  void stop() override {}
};

// The machine's default microphone.
class MicrophoneSoundInput : public SoundInput {
 public:
  explicit MicrophoneSoundInput(MultimediaBackend& backend) : backend_(backend) {}
  bool start(int rate, int channels, Sink sink) override {
    // An open stream means a resume after pause(): the sink given the first time stays in use and
    // the new one is ignored. stop() drops the stream, so a later start opens another.
    if (stream_) {
      stream_->resume();
      return true;
    }
    stream_ = backend_.recordAudio(rate, channels, [sink](const QByteArray& pcm) { sink(pcm); });
    return stream_ != nullptr;
  }
  void pause() override {
    if (stream_) stream_->suspend();
  }
  void stop() override {
    if (stream_) stream_->stop();
    stream_.reset();
  }

 private:
  MultimediaBackend& backend_;
  std::unique_ptr<AudioStream> stream_;
};

// Root mean square of the block in decibels relative to 32768: a constant 16384 gives 0.5, about
// -6 dB. Empty or all-zero blocks return the floor of -160, which also keeps zero out of log10.
double levelOf(const QByteArray& pcm16) {
  const auto* s = reinterpret_cast<const int16_t*>(pcm16.constData());
  const qsizetype n = pcm16.size() / 2;
  if (n == 0) return -160;
  double sum = 0;
  for (qsizetype i = 0; i < n; ++i) sum += double(s[i]) * s[i];
  const double rms = std::sqrt(sum / double(n)) / 32768.0;
  return rms > 0 ? std::max(-160.0, 20 * std::log10(rms)) : -160;
}
}  // namespace

AudioSession& AudioSession::shared() { return core::AppContext::current().service<AudioSession>(); }

// An installed factory's answer is final, even a null one, which makes prepareToRecord() return
// false.
std::unique_ptr<SoundInput> SoundInput::create() {
  const Factory& factory = core::AppContext::current().service<InputFactorySlot>().factory;
  if (factory) return factory();
  MultimediaBackend* backend = MultimediaBackend::shared();
  if (backend && backend->hasAudioInput()) return std::make_unique<MicrophoneSoundInput>(*backend);
  return std::make_unique<SilentSoundInput>();
}

// Affects only inputs created afterwards; a recorder keeps the one it already has.
void SoundInput::install(Factory factory) {
  core::AppContext::current().service<InputFactorySlot>().factory = std::move(factory);
}

bool ScriptedSoundInput::start(int, int, Sink sink) {
  if (!pcm_.isEmpty() && sink) sink(std::exchange(pcm_, {}));
  return true;
}

// ---- Recorder

SoundRecorder::SoundRecorder(const QString& path) : path_(path) {}

SoundRecorder::SoundRecorder(const QString& path, Format format) : path_(path), format_(format) {}

// The input's sink captures this recorder, so the input is stopped first. An unfinished recording
// is dropped: nothing is encoded and onFinish is not called.
SoundRecorder::~SoundRecorder() {
  if (input_) input_->stop();
}

bool SoundRecorder::prepareToRecord() {
  if (!input_) input_ = SoundInput::create();
  return input_ != nullptr;
}

bool SoundRecorder::record() {
  // A call while already recording returns true and changes nothing; without an input it returns
  // false.
  if (recording_ || !prepareToRecord()) return recording_;
  // started_ stays set through a pause, so resuming keeps the samples and time gathered so far.
  if (!started_) {
    pcm_.clear();
    recordedMs_ = 0;
    started_ = true;
  }
  const bool ok =
      input_->start(format_.sampleRate, format_.channels, [this](const QByteArray& pcm) {
        if (!recording_) return;
        pcm_.append(pcm);
        if (metering_) power_ = levelOf(pcm);
      });
  if (!ok) {
    // The microphone refused: record silence rather than nothing.
    core::Log::warn(kLog, QStringLiteral("no sound input; recording silence"));
  }
  recording_ = true;
  sinceMs_ = core::clock().elapsedMs();
  if (limitMs_) {
    // Only the remaining time is armed: with a 60 s limit and 20 s recorded before a pause,
    // resuming sets 40 s.
    limit_.startOnce(std::max<qint64>(0, *limitMs_ - recordedMs_), [this] { stop(); });
  }
  return true;
}

bool SoundRecorder::recordForDuration(double seconds) {
  limitMs_ = qint64(std::llround(seconds * 1000));
  return record();
}

void SoundRecorder::pause() {
  if (!recording_) return;
  recordedMs_ += core::clock().elapsedMs() - sinceMs_;
  recording_ = false;
  limit_.stop();
  if (input_) input_->pause();
}

double SoundRecorder::currentTime() const {
  const qint64 ms = recordedMs_ + (recording_ ? core::clock().elapsedMs() - sinceMs_ : 0);
  return double(ms) / 1000.0;
}

void SoundRecorder::updateMeters() {
  if (!metering_) return;
  if (pcm_.isEmpty()) power_ = -160;
}

double SoundRecorder::averagePowerForChannel(int) const { return power_; }

// Testing started_ rather than recording_ lets a paused recording be finished too, and makes a
// second stop() do nothing. Both flags are cleared before finish(), so onFinish already sees a
// stopped recorder.
void SoundRecorder::stop() {
  if (!started_) return;
  if (recording_) recordedMs_ += core::clock().elapsedMs() - sinceMs_;
  recording_ = false;
  started_ = false;
  limit_.stop();
  if (input_) input_->stop();
  finish();
}

void SoundRecorder::finish() {
  // As long as the clock ran: what the input did not deliver is silence.
  const qsizetype frameBytes = qsizetype(format_.channels) * 2;
  // Whole frames are counted before converting to bytes, so truncation cannot split a sample: 1500
  // ms at 44100 Hz mono is 66150 frames, 132300 bytes.
  const qsizetype want = qsizetype(recordedMs_ * format_.sampleRate / 1000) * frameBytes;
  if (pcm_.size() > want) pcm_.truncate(want);
  if (pcm_.size() < want) pcm_.append(QByteArray(want - pcm_.size(), '\0'));
  QString error;
  MediaCodecs* codecs = MediaCodecs::shared();
  const bool ok = codecs && codecs->encodeAac(pcm_, format_.sampleRate, format_.channels,
                                              format_.bitRate, path_, &error);
  if (!ok) core::Log::warn(kLog, QStringLiteral("recording not written: %1").arg(error));
  pcm_.clear();
  if (onFinish) onFinish(ok);
}

bool SoundRecorder::deleteRecording() { return QFile::remove(path_); }

// ---- Player

SoundPlayer::SoundPlayer(QByteArray pcm) : pcm_(std::move(pcm)) {}

SoundPlayer::~SoundPlayer() {
  *alive_ = false;
  if (output_) output_->stop();
}

std::unique_ptr<SoundPlayer> SoundPlayer::fromFile(const QString& path, QString* error) {
  MediaCodecs* codecs = MediaCodecs::shared();
  if (!codecs) {
    if (error) *error = QStringLiteral("no codecs");
    return nullptr;
  }
  // The whole sound is held in memory, at four bytes a frame; the full 600 s takes 105,840,000
  // bytes.
  std::optional<QByteArray> pcm = codecs->decodeAudio(path, kRate, kMaxSeconds, error);
  if (!pcm) return nullptr;
  return std::unique_ptr<SoundPlayer>(new SoundPlayer(std::move(*pcm)));
}

std::unique_ptr<SoundPlayer> SoundPlayer::fromData(const QByteArray& data, QString* error) {
  QTemporaryFile file;
  // The decoder opens the file by name, so buffered bytes must be flushed first. The temporary
  // file goes away on return, when the samples are already in memory.
  if (!file.open() || file.write(data) != data.size() || !file.flush()) {
    if (error) *error = QStringLiteral("cannot keep the bytes");
    return nullptr;
  }
  return fromFile(file.fileName(), error);
}

bool SoundPlayer::prepareToPlay() {
  if (output_) return true;
  output_ = createDefaultAudioOutput();
  if (!output_) return false;
  output_->setRequestedSampleRate(kRate);
  output_->setRenderCallback(
      [this](int frames, std::int32_t* left, std::int32_t* right) { render(frames, left, right); });
  return true;
}

bool SoundPlayer::play() {
  if (!prepareToPlay()) return false;
  // position_ counts frames of four bytes; at the end, playing starts over, otherwise it resumes.
  if (position_ * 4 >= pcm_.size()) position_ = 0;
  ended_ = false;
  playing_ = true;
  return output_->isRunning() || output_->start();
}

void SoundPlayer::pause() {
  playing_ = false;
  if (output_) output_->stop();
}

void SoundPlayer::stop() {
  pause();
  // Reset after the output is stopped, because render() writes its own position back after each
  // slice.
  position_ = 0;
}

double SoundPlayer::duration() const { return double(pcm_.size() / 4) / kRate; }

double SoundPlayer::currentTime() const { return double(position_.load()) / kRate; }

// On the output's thread.
void SoundPlayer::render(int frames, std::int32_t* left, std::int32_t* right) {
  const auto* s = reinterpret_cast<const int16_t*>(pcm_.constData());
  const qint64 total = pcm_.size() / 4;
  qint64 at = position_.load();
  for (int i = 0; i < frames; ++i) {
    if (at < total && !ended_) {
      // Widens the 16-bit sample by nine bits: 16384 becomes 8388608.
      left[i] = std::int32_t(s[at * 2]) << 9;
      right[i] = std::int32_t(s[at * 2 + 1]) << 9;
      ++at;
    } else {
      left[i] = right[i] = 0;
    }
  }
  position_ = at;
  // exchange lets just the first slice that reaches the end post the notice; later slices are
  // silent.
  if (at >= total && !ended_.exchange(true)) {
    std::weak_ptr<bool> alive = alive_;
    core::dispatchMain([this, alive] {
      // alive_ dies with the player, so a notice still queued then touches nothing.
      if (alive.expired()) return;
      playing_ = false;
      if (output_) output_->stop();
      if (onFinish) onFinish(true);
    });
  }
}

}  // namespace platform::media
