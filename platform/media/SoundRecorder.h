#pragma once
// Voice recording and playback for the audio page, and the audio session's category.
//
// SoundRecorder records AAC (44100 Hz, one channel by default) into a file: samples come
// from the input in force (SoundInput::install; the machine's microphone through Qt
// Multimedia when it has one, else silence; tests install a scripted one), time runs on
// the platform clock, and the file is encoded by FFmpeg (MediaCodecs) when the recording
// ends (stop, or the limit of recordForDuration). A recording lasts as long as the clock
// ran while recording; what the input did not deliver is silence.
//
// SoundPlayer plays a file or bytes (decoded by FFmpeg) through an AudioOutput, its time
// following the slices the output pulls.
//
// AudioSession keeps the category ("ambient", "record", "playback" …) the app set last.
// Main thread.

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "platform/core/Clock.h"

namespace platform::media {

class AudioOutput;

class AudioSession {
 public:
  static AudioSession& shared();
  QString category() const { return category_; }
  void setCategory(const QString& category) { category_ = category; }

 private:
  QString category_ = QStringLiteral("soloambient");
};

// Where recorded samples come from: interleaved signed 16-bit samples at the rate and
// channel count asked for, handed to `sink` on the main thread.
class SoundInput {
 public:
  using Sink = std::function<void(const QByteArray& pcm16)>;
  virtual ~SoundInput() = default;
  virtual bool start(int rate, int channels, Sink sink) = 0;
  virtual void pause() = 0;
  virtual void stop() = 0;

  using Factory = std::function<std::unique_ptr<SoundInput>()>;
  // The input recorders use: the installed factory's, else the microphone, else silence.
  static std::unique_ptr<SoundInput> create();
  static void install(Factory factory);
};

// Hands queued samples over as soon as recording starts (tests).
class ScriptedSoundInput : public SoundInput {
 public:
  explicit ScriptedSoundInput(QByteArray pcm16) : pcm_(std::move(pcm16)) {}
  bool start(int rate, int channels, Sink sink) override;
  void pause() override {}
  void stop() override {}

 private:
  QByteArray pcm_;
};

class SoundRecorder {
 public:
  struct Format {
    int sampleRate = 44100;
    int channels = 1;
    int bitRate = 32000;  // the "low" encoder quality
  };
  explicit SoundRecorder(const QString& path);
  SoundRecorder(const QString& path, Format format);
  ~SoundRecorder();

  QString path() const { return path_; }
  bool prepareToRecord();
  bool record();
  // Records and stops by itself after `seconds` of recording time.
  bool recordForDuration(double seconds);
  void pause();
  void stop();
  bool isRecording() const { return recording_; }
  // Seconds recorded so far (pauses do not count).
  double currentTime() const;
  void setMeteringEnabled(bool on) { metering_ = on; }
  void updateMeters();
  // The last metered level in decibels (-160 silence, 0 full scale).
  double averagePowerForChannel(int channel) const;
  bool deleteRecording();

  // The recording ended (stop or the limit) and was encoded, or failed to.
  std::function<void(bool successfully)> onFinish;

 private:
  void finish();
  QString path_;
  Format format_;
  std::unique_ptr<SoundInput> input_;
  QByteArray pcm_;
  bool recording_ = false, started_ = false, metering_ = false;
  qint64 recordedMs_ = 0, sinceMs_ = 0;  // sinceMs_ on the clock's elapsed time
  std::optional<qint64> limitMs_;
  double power_ = -160;
  core::Timer limit_;
};

class SoundPlayer {
 public:
  static constexpr int kRate = 44100;
  // Plays at most this long.
  static constexpr double kMaxSeconds = 600;
  // From a file, or from bytes of a file; none when nothing decodes.
  static std::unique_ptr<SoundPlayer> fromFile(const QString& path, QString* error = nullptr);
  static std::unique_ptr<SoundPlayer> fromData(const QByteArray& data, QString* error = nullptr);
  ~SoundPlayer();

  bool prepareToPlay();
  bool play();
  void pause();
  void stop();
  bool isPlaying() const { return playing_; }
  double duration() const;
  double currentTime() const;
  void setMeteringEnabled(bool on) { metering_ = on; }
  void updateMeters() {}
  // Playback reached the end.
  std::function<void(bool successfully)> onFinish;

 private:
  explicit SoundPlayer(QByteArray pcm);
  void render(int frames, std::int32_t* left, std::int32_t* right);
  QByteArray pcm_;                   // stereo 16-bit at kRate
  std::atomic<qint64> position_{0};  // frames
  bool playing_ = false, metering_ = false;
  std::atomic<bool> ended_{false};
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::unique_ptr<AudioOutput> output_;
};

}  // namespace platform::media
