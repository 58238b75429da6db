#include "HMAudioVC.h"

#include <QFile>

#include "platform/core/AppPaths.h"
#include "platform/core/Log.h"
#include "platform/ui/View.h"

using namespace platform::ui;

HMAudioVC::HMAudioVC(int type, double length) : type_(type), length_(boundedLength(length)) {
  setObjectName(QStringLiteral("HMAudioVC"));
}

double HMAudioVC::boundedLength(double length) {
  return length > 0 && length <= kMaxLength ? length : kDefaultLength;
}

HMAudioVC* HMAudioVC::initWithType_length(int type, double length) {
  return new HMAudioVC(type, length);
}

void HMAudioVC::setPlayURL(const QString& url) {
  playURL_ = url;
  if (modeLabel_ && !isRecorder()) modeLabel_->setText(url);
}

void HMAudioVC::viewDidLoad() {
  ViewController::viewDidLoad();
  QWidget* root = view();
  setBackgroundColor(root, Qt::white);
  setTitle(isRecorder() ? QStringLiteral("录音") : QStringLiteral("播放"));
  auto* label = new Label(root);
  label->setObjectName(QStringLiteral("audioMode"));
  label->setNumberOfLines(0);
  label->setTextAlignment(Qt::AlignCenter);
  label->setText(isRecorder() ? QStringLiteral("最长 %1 秒").arg(length_) : playURL_);
  label->setGeometry(20, 120, root->width() - 40, 80);
  modeLabel_ = label;

  const QList<QPair<QString, QString>> keys = {
      {isRecorder() ? QStringLiteral("btnUpload") : QStringLiteral("btnStop"),
       isRecorder() ? QStringLiteral("上传") : QStringLiteral("停止")},
      {QStringLiteral("btnCancel"), QStringLiteral("取消")}};
  double y = 240;
  for (const auto& key : keys) {
    const QString name = key.first;
    const QString title = key.second;
    auto* button = new Button(root);
    button->setObjectName(name);
    button->setTitle(title);
    button->setTitleColor(Qt::white);
    setBackgroundColor(button, QColor(182, 18, 26));
    button->setGeometry(40, int(y), root->width() - 80, 40);
    y += 60;
    connect(button, &Control::touchUpInside, this, [this, name] {
      if (name == QLatin1String("btnUpload")) onUploadClicked();
      if (name == QLatin1String("btnStop")) onStopClicked();
      if (name == QLatin1String("btnCancel")) onCancelClicked();
    });
  }
}

void HMAudioVC::onUploadClicked() {
  if (!isRecorder()) return;
  // No sound input here: the recording is an empty file.
  recordingPath_ = platform::core::paths::tmp() + QStringLiteral("/hm_audio_record.aac");
  QFile file(recordingPath_);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    platform::core::Log::warn(QStringLiteral("audio"), QStringLiteral("no recording file"));
  }
  file.close();
  if (HMAudioVCDelegate* d = delegate_.get()) {
    d->hm_audioController_didFinishRecodingAudioWithPath(this, recordingPath_);
    return;
  }
  closeUnlessDelegated();
}

void HMAudioVC::onStopClicked() {
  if (HMAudioVCDelegate* d = delegate_.get()) {
    d->hm_audioControllerDidFinishPlayingAudio(this);
    return;
  }
  closeUnlessDelegated();
}

void HMAudioVC::onCancelClicked() {
  if (!recordingPath_.isEmpty()) QFile::remove(recordingPath_);
  recordingPath_.clear();
  if (HMAudioVCDelegate* d = delegate_.get()) {
    d->hm_audioControllerDidCancel(this);
    return;
  }
  closeUnlessDelegated();
}

void HMAudioVC::closeUnlessDelegated() { dismissViewControllerAnimated(true); }
