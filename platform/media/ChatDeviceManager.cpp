/*
 * Turns a voice file into a playable WAV and runs one playback at a time through the VoiceOutput
 * picked in the constructor or set later. A request first ends the playback under way, converts a
 * file not named .wav, then keeps the completion in playing_, which doubles as the playing flag.
 * The output's callback, a refused start and stopPlaying() each empty playing_ before calling the
 * completion, so a completion that starts another playback finds the manager idle. Proximity
 * reports take a separate path to the delegate.
 */
#include "platform/media/ChatDeviceManager.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QtEndian>

#include "platform/core/AppContext.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Log.h"
#include "platform/media/AmrDecoder.h"
#include "platform/media/MultimediaBackend.h"

namespace platform::media {

namespace {

// A player on the default audio output.
class PlayerVoiceOutput : public VoiceOutput {
 public:
  explicit PlayerVoiceOutput(MultimediaBackend& backend) : player_(backend.createPlayback()) {}
  bool play(const QString& wavPath, std::function<void(bool ok)> finished) override {
    // Both handlers share this one callback, and the first to run empties it through
    // std::exchange, so an error followed by an end reports once.
    auto done = std::make_shared<std::function<void(bool)>>(std::move(finished));
    player_->setHandlers(
        [done] {
          if (*done) std::exchange(*done, nullptr)(true);
        },
        [done](const QString&) {
          if (*done) std::exchange(*done, nullptr)(false);
        });
    player_->setSource(QUrl::fromLocalFile(wavPath));
    player_->play();
    return true;
  }
  void stop() override {
    // The handlers go first, so nothing the player signals while stopping reaches the old
    // callback.
    player_->setHandlers(nullptr, nullptr);
    player_->stop();
  }

 private:
  std::unique_ptr<MediaPlayback> player_;
};

}  // namespace

ClockVoiceOutput::~ClockVoiceOutput() { stop(); }

std::optional<qint64> ClockVoiceOutput::durationMs(const QString& wavPath) {
  QFile f(wavPath);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray head = f.read(44);
  if (head.size() < 44 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE") return std::nullopt;
  const quint32 rate = qFromLittleEndian<quint32>(head.constData() + 24);
  const quint16 channels = qFromLittleEndian<quint16>(head.constData() + 22);
  const quint16 bits = qFromLittleEndian<quint16>(head.constData() + 34);
  if (rate == 0 || channels == 0 || bits != 16) return std::nullopt;
  const qint64 bytes = f.size() - 44;
  // Everything after the 44-byte header counts as samples of two bytes: 16000 bytes at 8000 Hz
  // mono give 16000 * 1000 / (8000 * 1 * 2) = 1000 ms.
  return bytes * 1000 / (qint64(rate) * channels * 2);
}

bool ClockVoiceOutput::play(const QString& wavPath, std::function<void(bool ok)> finished) {
  stop();
  const auto ms = durationMs(wavPath);
  if (!ms) return false;
  timer_ = core::clock().schedule(*ms, 0, [this, finished = std::move(finished)] {
    // Cleared before the callback, which may call play() again; clearing afterwards would wipe the
    // new timer's id and leave stop() unable to cancel it.
    timer_ = 0;
    if (finished) finished(true);
  });
  return true;
}

void ClockVoiceOutput::stop() {
  if (timer_) core::clock().cancel(timer_);
  timer_ = 0;
}

ChatDeviceManager& ChatDeviceManager::shared() {
  return core::AppContext::current().service<ChatDeviceManager>();
}

ChatDeviceManager::ChatDeviceManager() {
  MultimediaBackend* backend = MultimediaBackend::shared();
  if (backend && backend->hasAudioOutput()) {
    output_ = std::make_unique<PlayerVoiceOutput>(*backend);
  } else {
    output_ = std::make_unique<ClockVoiceOutput>();
  }
}

ChatDeviceManager::~ChatDeviceManager() {
  if (output_) output_->stop();
}

void ChatDeviceManager::setOutput(std::unique_ptr<VoiceOutput> output) {
  // Ends playback while the old output still exists, so its completion hears "stopped" before the
  // output is replaced.
  stopPlaying();
  output_ = std::move(output);
}

void ChatDeviceManager::asyncPlayingWithPath(const QString& path, Completion completion) {
  stopPlaying();
  auto fail = [&completion](const QString& why) {
    if (completion) completion(why);
  };
  QString wav = path;
  if (!path.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive)) {
    // Decoded once into the caches, named by the source's path.
    const QByteArray key = QCryptographicHash::hash(QFileInfo(path).absoluteFilePath().toUtf8(),
                                                    QCryptographicHash::Sha256)
                               .toHex();
    // The first 40 of the hash's 64 hex digits name the file, so a second request for the same
    // path finds the earlier conversion.
    wav = core::paths::ensureDir(core::paths::caches() + QStringLiteral("/voice")) +
          QLatin1Char('/') + QString::fromLatin1(key.left(40)) + QStringLiteral(".wav");
    if (!QFileInfo::exists(wav)) {
      QString error;
      if (!AmrDecoder::convertFile(path, wav, &error)) return fail(error);
    }
  }
  // A missing completion becomes a no-op, because an empty playing_ would read as idle and
  // stopPlaying() would leave the output running. It is set before play() so that the callback
  // finds it.
  playing_ = completion ? std::move(completion) : Completion([](const std::optional<QString>&) {});
  const bool started = output_ && output_->play(wav, [this](bool ok) {
    Completion done = std::move(playing_);
    playing_ = nullptr;
    if (done)
      done(ok ? std::nullopt
              : std::optional<QString>(QStringLiteral("the voice could not be played")));
  });
  if (!started) {
    Completion done = std::move(playing_);
    playing_ = nullptr;
    done(QStringLiteral("the voice could not be played"));
  }
}

void ChatDeviceManager::stopPlaying() {
  if (!playing_) return;
  // The output stops before the completion runs; the other way round, a playback started by the
  // completion would be stopped at once.
  if (output_) output_->stop();
  Completion done = std::move(playing_);
  playing_ = nullptr;
  done(QStringLiteral("stopped"));
}

bool ChatDeviceManager::enableProximitySensor() {
  proximityEnabled_ = true;
  return true;
}

bool ChatDeviceManager::disableProximitySensor() {
  proximityEnabled_ = false;
  // Forgets the nearness without telling the delegate, so after switching on again a report of
  // true counts as a change.
  close_ = false;
  return true;
}

void ChatDeviceManager::proximityChanged(bool isCloseToUser) {
  if (!proximityEnabled_ || close_ == isCloseToUser) return;
  close_ = isCloseToUser;
  delegate_.with(
      [isCloseToUser](ChatDeviceManagerDelegate& d) { d.proximitySensorChanged(isCloseToUser); });
}

}  // namespace platform::media
