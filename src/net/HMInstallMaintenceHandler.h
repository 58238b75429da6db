#pragma once
// Uploads a picture or a recorded audio file of a repair or installation order to the
// file server and hands back the address the server keeps it under. Each upload keeps
// its caller's block with its own request.
//
// A service of the application context; use it on the main thread.

#include <QImage>
#include <QString>
#include <functional>

class HMInstallMaintenceHandler {
 public:
  // (true, the stored file's address, null when the answer had none) or (false, null).
  using Block = std::function<void(bool ok, const QString& url)>;

  static HMInstallMaintenceHandler& sharedInstance();

  // JPEG at quality 0.5, field "maintence_picture". No picture: (false, null) at once,
  // nothing sent.
  void uploadPicture_withBlock(const QImage& picture, Block block);
  // The file's bytes, field "maintence_audio", type "audio/mpeg". A path that names no
  // readable file: (false, null) at once, nothing sent.
  void uploadAudio_withBlock(const QString& filePath, Block block);
};
