/*
 * Exports a local video or song into the media server's folder and pushes its address to the TV. A
 * Begin call starts the export and a 500 ms progress timer; the export's callback publishes the
 * file and calls startPush, or ends in exportFailed. Each export takes a new number from job_, and
 * a callback whose number is no longer current does nothing more than log. The delegate hears of
 * the start, each progress tick and the end, always with the row in indexPath_.
 */
#include "ZEVLocalManager.h"

#include <QDir>
#include <QFile>

#include "ZEVAppTool.h"
#include "ZEVCurState.h"
#include "ZEVUdpSocket.h"
#include "ZEVUnityClass.h"
#include "platform/core/AppContext.h"
#include "platform/core/Log.h"
#include "platform/kits/Analytics.h"
#include "platform/kits/MotionKit.h"
#include "platform/media/MediaExporter.h"

namespace core = platform::core;
using platform::media::MediaExporter;

namespace {
const QString kLog = QStringLiteral("media");

void logStatus(MediaExporter::Status s) {
  if (s == MediaExporter::Status::Cancelled) {
    core::Log::info(kLog,
                    QStringLiteral("exportSession.status AVAsse tExportSessionStatusCancelled"));
    return;
  }
  core::Log::info(kLog, QStringLiteral("exportSession.status AVAssetExportSessionStatus%1")
                            .arg(QString::fromLatin1(MediaExporter::statusName(s))));
}
}  // namespace

ZEVLocalManager::ZEVLocalManager() = default;

// Gives the idle timer back and cancels both exports, but unlike stopLoadingResouce it tells the
// delegate nothing and leaves the exported files in place.
ZEVLocalManager::~ZEVLocalManager() {
  *alive_ = false;
  releaseIdleTimer();
  if (videoExportSession_) videoExportSession_->cancelExport();
  if (audioExportSession_) audioExportSession_->cancelExport();
}

QString ZEVLocalManager::videoExportPath() const {
  return QDir(ZEVUnityClass::getServerPath()).filePath(kVideoFile);
}

QString ZEVLocalManager::audioExportPath() const {
  return QDir(ZEVUnityClass::getServerPath()).filePath(kAudioFile);
}

void ZEVLocalManager::beginLoadingResourceWithIndexPath_localURL(platform::ui::IndexPath indexPath,
                                                                 QUrl url) {
  // Has to come before indexPath_ is replaced, so that the delegate hears the stop for the old
  // row.
  if (isSaveing_) stopLoadingResouce();
  releaseIdleTimer();
  indexPath_ = indexPath;
  localURL_ = std::move(url);
  progress_ = 0;
  lastPushSent_ = false;
  delegate_.with([&](ZEVLocalManagerDelegate& d) {
    d.zevLocalManagerBeginLoadingResource_withIndexPath(*this, indexPath_);
  });
  if (type_ == 0)
    saveVideoToServer();
  else if (type_ == 1)
    saveAudioToServer();
  updateTimer_.startRepeating(500, [this] { updateProgress(); });
}

void ZEVLocalManager::saveVideoToServer() {
  isSaveing_ = true;
  const quint64 job = ++job_;
  QDir().mkpath(ZEVUnityClass::getServerPath());
  const QString out = videoExportPath();
  // The output name is the same for each video, so the file of an earlier export is removed before
  // the new one is written.
  QFile::remove(out);
  auto session = MediaExporter::create(localURL_, MediaExporter::Preset::MediumQuality);
  session->setOutputURL(QUrl::fromLocalFile(out));
  session->setOutputFileType(MediaExporter::FileType::Mpeg4);
  session->setShouldOptimizeForNetworkUse(true);
  videoExportSession_ = session;
  std::weak_ptr<bool> alive = alive_;
  // The callback holds its own session, so it reads the status of the export that ended even when
  // videoExportSession_ already points to a later one.
  session->exportAsynchronously([this, alive, job, session] {
    // Must stay ahead of any use of a member: once the manager is gone, even reading job_ would
    // touch freed memory.
    if (alive.expired()) return;
    logStatus(session->status());
    if (job != job_) return;  // cancelled by a later Begin or a stop
    if (session->status() == MediaExporter::Status::Completed) {
      isSaveing_ = false;
      ZEVAppTool::sharedManager().publishExportedFile(kVideoFile);
      startPush();
    } else if (session->status() == MediaExporter::Status::Failed) {
      core::Log::warn(kLog, QStringLiteral("error:%1").arg(session->error()));
      exportFailed(job);
    }
  });
}

void ZEVLocalManager::saveAudioToServer() {
  isSaveing_ = true;
  const quint64 job = ++job_;
  QDir().mkpath(ZEVUnityClass::getServerPath());
  const QString out = audioExportPath();
  QFile::remove(out);
  auto session = MediaExporter::create(localURL_, MediaExporter::Preset::LowQuality);
  session->setOutputURL(QUrl::fromLocalFile(out));
  session->setOutputFileType(MediaExporter::FileType::QuickTime);
  audioExportSession_ = session;
  std::weak_ptr<bool> alive = alive_;
  session->exportAsynchronously([this, alive, job, session, out] {
    if (alive.expired()) return;
    logStatus(session->status());
    if (job != job_) return;
    if (session->status() == MediaExporter::Status::Completed) {
      isSaveing_ = false;
      QFile f(out);
      if (!f.open(QIODevice::ReadOnly)) return exportFailed(job);
      // The song is read back whole and published under kAudioServedFile, the name startPush puts
      // into the address; the exported file itself is not what the TV is sent to.
      const QByteArray bytes = f.readAll();
      core::Log::info(kLog, QStringLiteral("datasize:%1").arg(bytes.size()));
      if (!ZEVAppTool::sharedManager().publishFile(kAudioServedFile, bytes))
        return exportFailed(job);
      startPush();
    } else if (session->status() == MediaExporter::Status::Failed) {
      core::Log::warn(kLog, QStringLiteral("error:%1").arg(session->error()));
      exportFailed(job);
    }
  });
}

// Ends the job with the same delegate call as a cancel. The timer stops first, so no progress tick
// follows the stop.
void ZEVLocalManager::exportFailed(quint64 job) {
  if (job != job_) return;
  updateTimer_.stop();
  isSaveing_ = false;
  delegate_.with([&](ZEVLocalManagerDelegate& d) {
    d.zevLocalManagerStopLoadingResource_withIndexPath(*this, indexPath_);
  });
}

void ZEVLocalManager::updateProgress() {
  // The tick that finds the value at 0.999 or more stops the timer but still reports once, so
  // after startPush sets 1.0 a running timer delivers that 1.0 and ends.
  if (progress_ >= 0.999) {
    updateTimer_.stop();
  } else {
    const auto& s = type_ == 0 ? videoExportSession_ : audioExportSession_;
    if (s) progress_ = s->progress();
  }
  delegate_.with(
      [&](ZEVLocalManagerDelegate& d) { d.zevLocalManager_updateProgress(*this, progress_); });
}

void ZEVLocalManager::startPush() {
  // The export is done: the ring fills on the next ticks.
  progress_ = 1.0;
  lastPushSent_ = false;
  auto& state = ZEVCurState::sharedManager();
  const auto base = ZEVUnityClass::getIPAddress();
  // Without a connected TV or an address nothing is sent, yet the delegate is still told that
  // loading finished; lastPushSent_ tells the two outcomes apart and is set before that call.
  if ((type_ == 0 || type_ == 1) && state.m_isConnected() && base) {
    if (state.getUserSetByKey("USERSET_SHIN_SWITCH")) platform::kits::Haptics::shared().vibrate();
    holdIdleTimer();
    const int dt = state.m_deviceType();
    const bool legacy = dt == 0 || dt == 1 || dt == 2 || dt == 5;
    // The two parts are joined as they are, so the base address has to bring its own trailing
    // separator.
    const QString url = *base + (type_ == 0 ? kVideoFile : kAudioServedFile);
    if (type_ == 0)
      core::Log::info(
          kLog, QStringLiteral("------本地视频地址名：%1 -----地址：%2").arg(mediaTitle_, url));
    // Media type 22 goes with a video and 23 with a song. Device types 0, 1, 2 and 5 get the text
    // "null" as the last argument, the others the address again.
    ZEVUdpSocket::sharedManager().zevPushLocalMedia_mediaType_name_url_preURL(
        "1", type_ == 0 ? 22 : 23, mediaTitle_, url, legacy ? QStringLiteral("null") : url);
    lastPushSent_ = true;
  }
  delegate_.with([&](ZEVLocalManagerDelegate& d) {
    d.zevLocalManagerFinisedLoadingResource_withIndexPath(*this, indexPath_);
  });
}

void ZEVLocalManager::holdIdleTimer() {
  // A second hold must not read the setting again: it would save our own true as the earlier
  // value, and the release could never restore false.
  if (holdsIdleTimer_) return;
  auto& idle = platform::kits::IdleTimer::shared();
  idleTimerWasDisabled_ = idle.isIdleTimerDisabled();
  idle.setIdleTimerDisabled(true);
  holdsIdleTimer_ = true;
}

void ZEVLocalManager::releaseIdleTimer() {
  if (!holdsIdleTimer_) return;
  holdsIdleTimer_ = false;
  // The destructor also comes through here, possibly after the application context has gone; the
  // setting is then left alone.
  if (!platform::core::AppContext::exists()) return;
  platform::kits::IdleTimer::shared().setIdleTimerDisabled(idleTimerWasDisabled_);
}

void ZEVLocalManager::stopLoadingResouce() {
  // Raised before cancelExport, so a callback caused by the cancel no longer matches job_ and can
  // neither push nor report a failure.
  ++job_;  // whatever is under way is no longer the current job
  releaseIdleTimer();
  if (videoExportSession_) videoExportSession_->cancelExport();
  if (audioExportSession_) audioExportSession_->cancelExport();
  QFile::remove(videoExportPath());
  QFile::remove(audioExportPath());
  updateTimer_.stop();
  delegate_.with([&](ZEVLocalManagerDelegate& d) {
    d.zevLocalManagerStopLoadingResource_withIndexPath(*this, indexPath_);
  });
}
