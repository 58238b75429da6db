/*
 * Sends a picture to the file server as a JPEG form field. Both public calls record their blocks
 * as the latest ones, then hand the same blocks to one private upload step.
 */
#include "HMWebActivityHandler.h"

#include "HMFileUpload.h"
#include "UIImage.h"
#include "platform/core/AppContext.h"

HMWebActivityHandler& HMWebActivityHandler::sharedInstance() {
  return platform::core::AppContext::current().service<HMWebActivityHandler>();
}

void HMWebActivityHandler::requestUpdatePicture_withBlock(const QImage& picture,
                                                          ResultBlock block) {
  // Copied here and moved only afterwards; moving first would leave an empty block to store.
  setResultBlock(block);
  setProgressBlock(nullptr);
  upload(picture, std::move(block), nullptr);
}

void HMWebActivityHandler::requestUpdatePicture_withBlock_withProgress(const QImage& picture,
                                                                       ResultBlock block,
                                                                       ProgressBlock progress) {
  setResultBlock(block);
  setProgressBlock(progress);
  upload(picture, std::move(block), std::move(progress));
}

void HMWebActivityHandler::upload(const QImage& picture, ResultBlock block,
                                  ProgressBlock progress) {
  // Without a picture the block runs before the call returns, so callers must be ready for an
  // immediate answer.
  if (picture.isNull()) {
    if (block) block(false, QStringLiteral("image==nil"));
    return;
  }
  HMFileUpload::upload("webad_picture", UIImage::jpegData(picture, 0.5),
                       HMFileUpload::fileName("jpg"), "image/jpeg", std::move(block),
                       std::move(progress));
}
