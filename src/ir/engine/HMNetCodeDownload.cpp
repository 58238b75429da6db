#include "HMNetCodeDownload.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUuid>
#include <utility>

#include "HMDBDao.h"
#include "HMDownloadBounds.h"
#include "HMFile.h"
#include "HMGainIrData.h"
#include "platform/core/AppContext.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Settings.h"

namespace {
// The shared downloader is held by the context; requests in flight hold it too. So is
// the queue the downloaded files are imported on, one at a time.
struct SharedDownloader {
  std::once_flag made;
  std::shared_ptr<HMNetCodeDownload> instance;
  platform::core::QueuePtr imports =
      platform::core::makeSerialQueue(QStringLiteral("ir.codeSetImports"));
  // The code ids being downloaded, with the askers that came while it was under way.
  std::shared_ptr<HMNetCodeDownload::Waiting> inFlight =
      std::make_shared<HMNetCodeDownload::Waiting>();
};
}  // namespace

std::shared_ptr<HMNetCodeDownload> HMNetCodeDownload::sharedInstance() {
  auto& holder = platform::core::AppContext::current().service<SharedDownloader>();
  std::call_once(holder.made, [&] { holder.instance = std::make_shared<HMNetCodeDownload>(Token{}); });
  return holder.instance;
}

platform::core::QueuePtr HMNetCodeDownload::importQueue() {
  return platform::core::AppContext::current().service<SharedDownloader>().imports;
}

bool HMNetCodeDownload::isValidCodeId(const QString& codeId) {
  static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
  return pattern.match(codeId).hasMatch();
}

QString HMNetCodeDownload::downloadedFilePath(const QString& codeId) {
  return HMFile::sharedInstance().getDocumentDirectoryPath() + QStringLiteral("/ir_code_set_") +
         codeId + QStringLiteral(".dat");
}

void HMNetCodeDownload::requestCodeDownload_withBlock(const QString& codeId, ResultBlock block) {
  auto request = std::make_shared<HMNetCodeDownload>(Token{});
  request->codeId_ = codeId;
  request->resultOfDownloadBlock_ = std::move(block);
  if (!isValidCodeId(codeId)) {
    platform::core::dispatchMain([request] { request->finish(false); });
    return;
  }
  // One download of a code id at a time: a later asker waits for the one under way and
  // hears its result.
  const std::shared_ptr<Waiting> inFlight =
      platform::core::AppContext::current().service<SharedDownloader>().inFlight;
  if (const auto it = inFlight->find(codeId); it != inFlight->end()) {
    it->append(std::move(request->resultOfDownloadBlock_));
    return;
  }
  inFlight->insert(codeId, {});
  request->inFlight_ = inFlight;
  request->folder_ = platform::core::paths::tmp() + QStringLiteral("/ir_code_download/") +
                     QUuid::createUuid().toString(QUuid::Id128);
  QDir().mkpath(request->folder_);
  const QString server =
      platform::core::Settings::shared().string(QStringLiteral("servers.irDownload"));
  platform::net::HttpRequest http;
  http.url = QUrl(server + QStringLiteral("/duro/code_set/") + codeId);
  http.timeoutMs = 60000;
  // No more than the import reads.
  http.maxBytes = HMDBDao::maxCodeSetBytes();
  // Its askers wait for it: a server trickling its answer does not hold them longer than
  // the download's deadline and pace floor allow.
  const auto bounds = HMDownloadBounds::make();
  bounds->watch(http);
  const platform::net::HttpTaskPtr task = platform::net::HttpClient::shared().download(
      std::move(http), request->folder_, platform::core::mainQueue(),
      [request, bounds](const platform::net::HttpResponse& response) {
        bounds->stop();
        if (response.failed()) {
          request->downloadError_filePath(
              *response.error,
              response.filePath.isEmpty() ? QUrl() : QUrl::fromLocalFile(response.filePath));
        } else {
          request->downloadComplete(QUrl::fromLocalFile(response.filePath));
        }
      });
  bounds->start(task);
}

QString HMNetCodeDownload::getDownloadPositionPath() { return folder_; }

void HMNetCodeDownload::downloadComplete(const QUrl& file) {
  const QString target = downloadedFilePath(codeId_);
  QFile::remove(target);  // left by an earlier failed import: the new download replaces it
  if (!QFile::rename(file.toLocalFile(), target)) {
    finish(false);
    return;
  }
  // Unsealing, checking and resealing what a server sent is work the size of its
  // bytes: never on the main thread. The request is held until its answer is given there.
  auto self = std::static_pointer_cast<HMNetCodeDownload>(shared_from_this());
  importQueue()->async([self, target] {
    auto& gain = HMGainIrData::sharedInstance();
    const bool ok = gain.databaseCodeValueInsertWithFilePath(target, self->codeId_) &&
                    gain.isCodeExistWithCodeId(self->codeId_);
    platform::core::dispatchMain([self, ok] { self->finish(ok); });
  });
}

void HMNetCodeDownload::downloadError_filePath(const platform::net::HttpError&, const QUrl&) {
  finish(false);
}

void HMNetCodeDownload::finish(bool ok) {
  if (!folder_.isEmpty()) QDir(folder_).removeRecursively();
  QList<ResultBlock> blocks{std::move(resultOfDownloadBlock_)};
  resultOfDownloadBlock_ = nullptr;
  if (const std::shared_ptr<Waiting> inFlight = std::exchange(inFlight_, nullptr)) {
    blocks += inFlight->take(codeId_);
  }
  for (const ResultBlock& block : blocks) {
    if (block) block(ok);
  }
}
