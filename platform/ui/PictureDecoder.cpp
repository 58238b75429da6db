#include "platform/ui/PictureDecoder.h"

#include <QPointer>

#include "platform/core/AppContext.h"

namespace platform::ui {

PictureDecoder& PictureDecoder::shared() {
  return core::AppContext::current().service<PictureDecoder>();
}

PictureDecoder::PictureDecoder() : queue_(core::makeSerialQueue(QStringLiteral("pictures"))) {}

void PictureDecoder::run(const QObject* owner, Read read, Done done) {
  QPointer<QObject> guard(const_cast<QObject*>(owner));
  start([guard] { return !guard.isNull(); }, std::move(read), std::move(done));
}

void PictureDecoder::run(std::weak_ptr<void> alive, Read read, Done done) {
  start([alive = std::move(alive)] { return !alive.expired(); }, std::move(read), std::move(done));
}

void PictureDecoder::run(Read read, Done done) {
  start([] { return true; }, std::move(read), std::move(done));
}

void PictureDecoder::decode(const QObject* owner, QByteArray bytes, PictureLimits limits,
                            QSize within, Done done) {
  run(
      owner,
      [bytes = std::move(bytes), limits, within] {
        return readPictureScaledWithin(bytes, limits, within);
      },
      std::move(done));
}

void PictureDecoder::start(std::function<bool()> alive, Read read, Done done) {
  ++*inFlight_;
  // The job holds no pointer to the decoder: the context may go while it runs.
  queue_->async([alive = std::move(alive), read = std::move(read), done = std::move(done),
                 before = beforeRead_, count = inFlight_]() mutable {
    if (before) before();
    QImage image = read();
    core::dispatchMain([alive = std::move(alive), done = std::move(done), count,
                        image = std::move(image)] {
      --*count;
      if (alive() && done) done(image);
    });
  });
}

}  // namespace platform::ui
