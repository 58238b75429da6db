/*
 * Checks that there is a picture or a readable audio file, then passes its bytes, a generated file
 * name and the caller's block to the shared uploader. Input that fails the check is answered
 * before the method returns.
 */
#include "HMInstallMaintenceHandler.h"

#include <QFile>
#include <QFileInfo>

#include "HMFileUpload.h"
#include "UIImage.h"
#include "platform/core/AppContext.h"
#include "platform/core/Log.h"

HMInstallMaintenceHandler& HMInstallMaintenceHandler::sharedInstance() {
  return platform::core::AppContext::current().service<HMInstallMaintenceHandler>();
}

void HMInstallMaintenceHandler::uploadPicture_withBlock(const QImage& picture, Block block) {
  if (picture.isNull()) {
    // Calling an empty std::function throws, so the block is tested first.
    if (block) block(false, QString());
    return;
  }
  HMFileUpload::upload("maintence_picture", UIImage::jpegData(picture, 0.5),
                       HMFileUpload::fileName("jpg"), "image/jpeg", std::move(block), nullptr);
}

void HMInstallMaintenceHandler::uploadAudio_withBlock(const QString& filePath, Block block) {
  QFile file(filePath);
  // The isFile test also turns away directories.
  if (!QFileInfo(filePath).isFile() || !file.open(QIODevice::ReadOnly)) {
    platform::core::Log::warn("net", "audio upload: no readable file at the given path");
    if (block) block(false, QString());
    return;
  }
  // The whole recording is read into memory before the upload starts.
  HMFileUpload::upload("maintence_audio", file.readAll(), HMFileUpload::fileName("aac"),
                       "audio/mpeg", std::move(block), nullptr);
}
