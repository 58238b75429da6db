#pragma once
// Uploads a picture chosen on a web plug-in or ad page to the file server and hands back
// the address the server keeps it under. Each upload reports its result, and its
// progress when asked for, only to its own caller, however uploads overlap.
//
// A service of the application context; use it on the main thread.

#include <QImage>
#include <QString>
#include <functional>

class HMWebActivityHandler {
 public:
  // (true, the stored file's address, null when the answer had none) or (false, null);
  // (false, "image==nil") at once for no picture.
  using ResultBlock = std::function<void(bool ok, const QString& url)>;
  using ProgressBlock = std::function<void(const QString& text)>;

  static HMWebActivityHandler& sharedInstance();

  // JPEG at quality 0.5, field "webad_picture". Nothing is sent without a picture.
  void requestUpdatePicture_withBlock(const QImage& picture, ResultBlock block);
  // As above, with progress texts ("40% completed") for this upload.
  void requestUpdatePicture_withBlock_withProgress(const QImage& picture, ResultBlock block,
                                                   ProgressBlock progress);

  // The blocks of the latest upload (the progress block is none when it asked for none).
  ResultBlock resultBlock() const { return resultBlock_; }
  void setResultBlock(ResultBlock block) { resultBlock_ = std::move(block); }
  ProgressBlock progressBlock() const { return progressBlock_; }
  void setProgressBlock(ProgressBlock block) { progressBlock_ = std::move(block); }

 private:
  void upload(const QImage& picture, ResultBlock block, ProgressBlock progress);

  ResultBlock resultBlock_;
  ProgressBlock progressBlock_;
};
