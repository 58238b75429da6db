/*
 * Sends text, pictures, voice, videos and places to the current chat and follows each message
 * until it is delivered or refused. A send builds a body, wraps it with outgoing, gives it to the
 * kit, and passes the message the kit returns to addMessageToDataSource_progress, which shows it.
 * Progress and results come back later and find their row by message id, so they do nothing to the
 * table when the row is not there. Picked pictures and movies are first written to the outbox
 * folder and sent from there. The toolbar and panel handlers lead into these sends, to the
 * delegate, or to a notification.
 */
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPointer>
#include <QRandomGenerator>
#include <QUuid>
#include <cmath>

#include "HMLocationData.h"
#include "HMStoreLocalVC.h"
#include "LumoMessageInternals.h"
#include "LumoMessageViewController.h"
#include "platform/core/AppPaths.h"
#include "platform/core/NotificationCenter.h"
#include "platform/kits/SpeechKit.h"
#include "platform/media/MediaExporter.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"

using namespace lumo_message;
using namespace platform::ui;

// ---- Sending

namespace {

// Leaves the message id unset. What goes into the list is the message asyncSendMessage returns,
// not this one.
ChatMessage outgoing(const QString& to, int type, const ChatMessageBody& body,
                     const QVariantMap& ext) {
  ChatMessage m;
  m.to = to;
  m.conversationChatter = to;
  m.messageType = type;
  m.isSender = true;
  m.bodies << body;
  m.ext = ext;
  return m;
}

}  // namespace

void LumoMessageViewController::onSendClicked() {
  if (!bottomBar_) return;
  const QString text = bottomBar_->inputText()->text();
  if (text.isEmpty()) return;
  sendTextMessage(text);
  bottomBar_->inputText()->setText(QString());
}

void LumoMessageViewController::sendTextMessage(const QString& text) {
  sendTextMessage_withExt(text, {});
}

void LumoMessageViewController::sendTextMessage_withExt(const QString& text,
                                                        const QVariantMap& ext) {
  ChatMessageBody body;
  body.type = ChatMessageBody::Text;
  body.text = text;
  // The returned message is kept because later results are matched by its messageId.
  const ChatMessage sent = kit_->asyncSendMessage(
      outgoing(chatter_, _messageTypeFromConversationType(), body, ext), {}, {});
  addMessageToDataSource_progress(sent, nullptr);
}

// The data source may name a receiver for a body type; without one the screen itself takes the
// progress and draws it into the cell.
LumoMessageProgressReceiver* LumoMessageViewController::progressReceiverFor(int bodyType) {
  LumoMessageProgressReceiver* receiver = nullptr;
  if (dataSource_) {
    receiver =
        dataSource_->messageViewController_progressDelegateForMessageBodyType(this, bodyType);
  }
  return receiver ? receiver : this;
}

void LumoMessageViewController::sendWithProgress(const ChatMessageBody& body) {
  LumoMessageProgressReceiver* receiver = progressReceiverFor(body.type);
  QPointer<LumoMessageViewController> self(this);
  auto alive = alive_;
  // The progress callback has to be made before asyncSendMessage returns the message it speaks of,
  // so both share this holder. It is filled right after the call; progress reported before that
  // finds an empty messageId and is dropped.
  auto sentId = std::make_shared<ChatMessage>();
  const ChatMessage sent =
      kit_->asyncSendMessage(outgoing(chatter_, _messageTypeFromConversationType(), body, {}),
                             [self, alive, receiver, sentId](double progress) {
                               if (!self || !*alive || sentId->messageId.isEmpty()) return;
                               receiver->setProgress_forMessage_forMessageBody(
                                   float(progress), *sentId, sentId->bodies.value(0));
                             },
                             {});
  *sentId = sent;
  addMessageToDataSource_progress(sent, receiver);
}

// Writes the picture as a JPEG into the outbox and sends that file. The random name keeps two
// pictures apart on disk, though both carry the same display name. A null image or a failed write
// ends here with a log line, and no message appears in the list.
void LumoMessageViewController::sendImageMessage(const QImage& image) {
  const QString dir = platform::core::paths::ensureDir(outboxDirectory(), true);
  const QString path =
      dir + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces) + ".jpg";
  QImageWriter writer(path, "jpeg");
  writer.setQuality(60);
  if (image.isNull() || !writer.write(image)) {
    logLine(QStringLiteral("the picture could not be written: %1").arg(writer.errorString()));
    return;
  }
  ChatMessageBody body;
  body.type = ChatMessageBody::Image;
  body.localPath = path;
  body.displayName = QStringLiteral("image.jpg");
  body.width = image.width();
  body.height = image.height();
  // Read after the write, so it is the size of the compressed file and not of the picture in
  // memory.
  body.fileLength = QFileInfo(path).size();
  sendWithProgress(body);
}

void LumoMessageViewController::sendVoiceMessageWithLocalPath_duration(const QString& path,
                                                                       int duration) {
  ChatMessageBody body;
  body.type = ChatMessageBody::Voice;
  body.localPath = path;
  body.displayName = QStringLiteral("audio");
  body.duration = duration;
  sendWithProgress(body);
}

void LumoMessageViewController::sendVideoMessageWithURL(const QUrl& url) {
  ChatMessageBody body;
  body.type = ChatMessageBody::Video;
  // Expects a file URL: toLocalFile gives an empty path for other schemes, and the size would then
  // be 0. The picker's way in passes the file written by _convert2Mp4.
  body.localPath = url.toLocalFile();
  body.displayName = QStringLiteral("video.mp4");
  body.fileLength = QFileInfo(body.localPath).size();
  sendWithProgress(body);
}

void LumoMessageViewController::sendLocationMessageLatitude_longitude_andAddress(
    double latitude, double longitude, const QString& address) {
  ChatMessageBody body;
  body.type = ChatMessageBody::Location;
  body.latitude = latitude;
  body.longitude = longitude;
  body.address = address;
  // There is no file to upload, so no progress callback is passed and no receiver is named.
  const ChatMessage sent = kit_->asyncSendMessage(
      outgoing(chatter_, _messageTypeFromConversationType(), body, {}), {}, {});
  addMessageToDataSource_progress(sent, nullptr);
}

void LumoMessageViewController::onImageClicked() {
  dismissKeyboard();
  presentPicker(ImagePicker::SourceType::PhotoLibrary);
}

void LumoMessageViewController::presentPicker(ImagePicker::SourceType wanted) {
  if (pickerOpen_) return;
  // A machine without a camera takes the photo from the album folder; with neither there
  // is no picker (and nothing waits for one).
  const std::optional<ImagePicker::SourceType> source =
      ImagePicker::shared().availableSource(wanted);
  if (!source) return;
  // Set only once there is a source to present, because only the picker's answer clears it; set
  // earlier, a machine with no source could not open a picker again.
  pickerOpen_ = true;
  // No read receipts while the picker covers the screen.
  isViewDidAppear_ = false;
  QPointer<LumoMessageViewController> self(this);
  ImagePicker::shared().present(
      this, *source, QString(), [self](const std::optional<PickedMedia>& media) {
        if (!self) return;
        // Cleared before the answer is handled, since converting a movie runs an event loop in
        // which the user can reach the picker buttons again.
        self->pickerOpen_ = false;
        if (media) {
          self->imagePickerController_didFinishPickingMediaWithInfo(*media);
        } else {
          self->imagePickerControllerDidCancel();
        }
      });
}

void LumoMessageViewController::imagePickerController_didFinishPickingMediaWithInfo(
    const PickedMedia& media) {
  if (media.mediaType == QLatin1String(PickedMedia::kMovieType)) {
    // The conversion waits in an event loop of its own, in which the user may leave and
    // the screen go: after it, only a screen that is still there sends the movie.
    QPointer<LumoMessageViewController> self(this);
    const QUrl mp4 = _convert2Mp4(media.mediaURL);
    const QString picked = media.mediaURL.toLocalFile();
    // The picked file is removed whether or not the conversion worked, and only after it, as the
    // exporter reads from it. A failed removal is logged and does not stop the send.
    if (!picked.isEmpty() && QFileInfo::exists(picked)) {
      QFile file(picked);
      if (!file.remove()) {
        logLine(QStringLiteral("failed to remove file, error:%1.").arg(file.errorString()));
      }
    }
    // Past this check members may be used again; before it, the code keeps to locals and free or
    // static functions.
    if (!self) {
      if (!mp4.isEmpty()) QFile::remove(mp4.toLocalFile());  // nobody sends it
      return;
    }
    // A movie that did not convert has no file to send.
    if (!mp4.isEmpty()) sendVideoMessageWithURL(mp4);
  } else {
    // The original picture is preferred, the edited one only fills in when there is no original.
    sendImageMessage(media.originalImage.isNull() ? media.editedImage : media.originalImage);
  }
  // Undoes what presentPicker did to isViewDidAppear_. It comes after the send, and the cancel
  // handler does the same, so both answers of the picker bring read receipts back.
  setIsViewDidAppear(true);
}

void LumoMessageViewController::imagePickerControllerDidCancel() { setIsViewDidAppear(true); }

// Converts a local movie and returns the new file's URL, or an empty URL when nothing usable came
// out. The caller is held until the export ends, but events go on being handled meanwhile, so the
// screen may be deleted before this returns; nothing after the wait touches a member.
QUrl LumoMessageViewController::_convert2Mp4(const QUrl& movie) {
  if (!movie.isLocalFile()) {
    logLine(QStringLiteral("others."));
    return {};
  }
  // Into the outbox, the one folder sent files are opened from, under a name of its own:
  // the picked file, which may be an MP4 already, is removed once converted.
  const QString dir = platform::core::paths::ensureDir(outboxDirectory(), true);
  const QUrl out = QUrl::fromLocalFile(dir + QLatin1Char('/') +
                                       QUuid::createUuid().toString(QUuid::WithoutBraces) + ".mp4");
  auto exporter = platform::media::MediaExporter::create(
      movie, platform::media::MediaExporter::Preset::MediumQuality);
  exporter->setOutputURL(out);
  exporter->setShouldOptimizeForNetworkUse(true);
  exporter->setOutputFileType(platform::media::MediaExporter::FileType::Mpeg4);
  QEventLoop wait;
  bool done = false;
  // Captures locals by reference, which holds because the function does not go on until this has
  // run.
  exporter->exportAsynchronously([&] {
    done = true;
    wait.quit();
  });
  // The export may finish before the loop starts. quit has no effect on a loop that is not
  // running, so without the flag exec would then wait for an end that has already come.
  if (!done) wait.exec();
  using S = platform::media::MediaExporter::Status;
  // Only Completed returns the file. The other outcomes fall through to the empty URL, which the
  // caller takes as nothing to send.
  switch (exporter->status()) {
    case S::Completed:
      logLine(QStringLiteral("completed."));
      return out;
    case S::Cancelled:
      logLine(QStringLiteral("cancelled."));
      break;
    case S::Failed:
      logLine(QStringLiteral("failed, error:%1.").arg(exporter->error()));
      break;
    default:
      logLine(QStringLiteral("others."));
      break;
  }
  return {};
}

// The progress is stored in the row's shared model first, so a cell that is off the screen gets it
// when it is next built. A data source that answers true has drawn it itself. Otherwise the
// visible cell is given the model again, and a missing cell or one of another type is passed over.
void LumoMessageViewController::setProgress_forMessage_forMessageBody(float progress,
                                                                      const ChatMessage& message,
                                                                      const ChatMessageBody& body) {
  if (message.conversationChatter != chatter_) return;
  const int row = rowOfMessageId(message.messageId);
  if (row < 0) return;
  Model model = dataArray.at(row).model;
  model->progress = progress;
  if (dataSource_ && dataSource_->messageViewController_updateProgress_messageModel_messageBody(
                         this, model, body, progress)) {
    return;
  }
  if (auto* cell = qobject_cast<ChatMessageCell*>(tableView()->cellForRowAtIndexPath({0, row}))) {
    cell->setModel(model);
  }
}

void LumoMessageViewController::didSendMessage(const ChatMessage& message,
                                               const std::optional<ChatError>& error) {
  if (message.conversationChatter != chatter_) return;
  // The server's refusal of a message's content is a rejection.
  if (error && error->code == platform::kits::ChatErrorCode::MessageRejected) {
    didReceiveMessageId_chatter_error(message.messageId, message.conversationChatter, *error);
    return;
  }
  // The list's copy is updated before the row is looked for. A quick result can arrive while the
  // row is still being made on the queue, and addMessageToDataSource_progress then takes the state
  // from this copy.
  for (ChatMessage& own : messsagesSource) {
    if (own.messageId == message.messageId) own.deliveryState = message.deliveryState;
  }
  const int row = rowOfMessageId(message.messageId);
  if (row < 0) return;
  Model model = dataArray.at(row).model;
  model->message.deliveryState = message.deliveryState;
  // A delegate that returns true takes over showing the result, and the table is not reloaded. The
  // model already has the new state by then.
  if (error) {
    if (delegate_ &&
        delegate_->messageViewController_didFailSendingMessageModel_error(this, model, *error)) {
      return;
    }
  } else if (delegate_ && delegate_->messageViewController_didSendMessageModel(this, model)) {
    return;
  }
  tableView()->reloadData();
}

// Marks the message as failed in the list and in its row, then lets the delegate decide: true from
// it leaves out both the row's redraw and the hint.
void LumoMessageViewController::didReceiveMessageId_chatter_error(const QString& messageId,
                                                                  const QString& chatter,
                                                                  const ChatError& error) {
  if (chatter != chatter_) return;
  for (ChatMessage& own : messsagesSource) {
    if (own.messageId == messageId) own.deliveryState = ChatDeliveryState::Failed;
  }
  const int row = rowOfMessageId(messageId);
  if (row < 0) return;
  Model model = dataArray.at(row).model;
  model->message.deliveryState = ChatDeliveryState::Failed;
  if (delegate_ &&
      delegate_->messageViewController_didFailSendingMessageModel_error(this, model, error)) {
    return;
  }
  QPointer<LumoMessageViewController> self(this);
  platform::core::mainQueue()->async([self, messageId] {
    if (!self) return;
    // The row is looked up again, because the list may have changed between posting this job and
    // running it.
    const int r = self->rowOfMessageId(messageId);
    if (r >= 0) self->tableView()->reloadRowsAtIndexPaths({{0, r}}, RowAnimation::None);
  });
  if (error.code == platform::kits::ChatErrorCode::MessageRejected) {
    // The offset shrinks with the input bar: a bar 46 high gives 50 - 46 = 4, no bar gives 50, and
    // a bar higher than 50 gives a negative one.
    const qreal bar = bottomBar_ ? bottomBar_->height() : 0;
    ChatHud::showHint(lumoMessageText(QStringLiteral("message.forbiddenWords")), 50 - bar);
  }
}

void LumoMessageViewController::statusButtonSelcted_withMessageCell(const Model& model,
                                                                    ChatMessageCell* cell) {
  if (!model) return;
  const ChatDeliveryState state = model->messageStatus();
  // Only failed or pending messages are sent again. The state turns to Delivering below, so a
  // second tap on the same model ends here until a result changes it.
  if (state != ChatDeliveryState::Failed && state != ChatDeliveryState::Pending) return;
  kit_->asyncResendMessage(model->messageId(), {}, {});
  // Set before the reload, so that the redrawn row already shows the new state.
  model->message.deliveryState = ChatDeliveryState::Delivering;
  TableView* t = tableView();
  const int row = rowOfMessageId(model->messageId());
  if (row < 0) return;
  t->beginUpdates();
  t->reloadRowsAtIndexPaths({{0, row}}, RowAnimation::None);
  t->endUpdates();
  Q_UNUSED(cell);
}

// ---- The kit's toolbar and panels

void LumoMessageViewController::didSendText(const QString& text) {
  if (!text.isEmpty()) sendTextMessage(text);
}

void LumoMessageViewController::didSendText_withExt(const QString& text, const QVariantMap& ext) {
  if (!text.isEmpty()) sendTextMessage_withExt(text, ext);
}

void LumoMessageViewController::chatToolbarDidChangeFrameToHeight(qreal toHeight) {
  TableView* t = tableView();
  QRect r = t->geometry();
  // The table gets what the toolbar leaves: 600 less 46 is 554. A toolbar higher than the view
  // gives 0 and not a negative height. The scroll comes after this, as it has to work with the new
  // height.
  r.setHeight(std::max(0, view()->height() - int(toHeight)));
  t->setGeometry(r);
  _scrollViewToBottom(false);
}

void LumoMessageViewController::inputTextViewWillBeginEditing() {
  menuController().setMenuItems({});
}

// Joins the seconds of the clock and a random number below 100000, without padding: 1700000000 and
// 42 give "170000000042". Names made within one second differ only by the random part.
QString LumoMessageViewController::recordingFileName() {
  const qint64 secs = platform::core::clock().nowSeconds();
  return QString::asprintf("%lld%d", static_cast<long long>(secs),
                           int(QRandomGenerator::global()->bounded(100000)));
}

void LumoMessageViewController::_canRecord(std::function<void(bool)> answer) {
  platform::kits::SpeechKit::shared().requestRecordPermission(std::move(answer));
}

// The handlers for the record view tell the delegate what happened by number: 0 for start, 1 for
// finish, 2 for cancel, 3 for a drag inside and 4 for a drag outside.
void LumoMessageViewController::didStartRecordingVoiceAction(QWidget* recordView) {
  if (!(delegate_ &&
        delegate_->messageViewController_didSelectRecordView_withEvenType(this, recordView, 0))) {
    // The kit's record view has no touch-down look of its own here.
  }
  QPointer<LumoMessageViewController> self(this);
  QPointer<QWidget> record(recordView);
  _canRecord([self, record](bool allowed) {
    // The permission may be answered later, when the screen or the record view is already gone.
    if (!self || !allowed || !record) return;
    QWidget* v = self->view();
    // Qt hides a widget when its parent changes, so show has to follow; raise then puts it above
    // its siblings in the view. The position is worked out in the new parent's coordinates and
    // centres it.
    record->setParent(v);
    record->move((v->width() - record->width()) / 2, (v->height() - record->height()) / 2);
    record->show();
    record->raise();
    // No recorder stands behind the kit's toolbar here: nothing is recorded.
    logLine(QStringLiteral("recording into %1").arg(recordingFileName()));
  });
}

void LumoMessageViewController::didCancelRecordingVoiceAction(QWidget* recordView) {
  if (delegate_ &&
      delegate_->messageViewController_didSelectRecordView_withEvenType(this, recordView, 2)) {
    return;
  }
  if (recordView) recordView->hide();
}

void LumoMessageViewController::didFinishRecoingVoiceAction(QWidget* recordView) {
  // Unlike in the cancel handler, the delegate's answer only decides about hiding the record view;
  // the hint below appears either way.
  if (!(delegate_ &&
        delegate_->messageViewController_didSelectRecordView_withEvenType(this, recordView, 1))) {
    if (recordView) recordView->hide();
  }
  // Nothing was recorded (see above): the recorder's answer is "too short".
  ChatHud::showHudInView(view(), lumoMessageText(QStringLiteral("media.timeShort")));
  QPointer<LumoMessageViewController> self(this);
  // The screen may be closed before the timer fires, hence the check before its view is used.
  platform::core::clock().schedule(1000, 0, [self] {
    if (self) ChatHud::hideHud(self->view());
  });
}

void LumoMessageViewController::didDragInsideAction(QWidget* recordView) {
  if (delegate_)
    delegate_->messageViewController_didSelectRecordView_withEvenType(this, recordView, 3);
}

void LumoMessageViewController::didDragOutsideAction(QWidget* recordView) {
  if (delegate_)
    delegate_->messageViewController_didSelectRecordView_withEvenType(this, recordView, 4);
}

void LumoMessageViewController::moreView_didItemInMoreViewAtIndex(QWidget* moreView, int index) {
  if (delegate_) delegate_->messageViewController_didSelectMoreView_AtIndex(this, moreView, index);
}

void LumoMessageViewController::moreViewPhotoAction() {
  presentPicker(ImagePicker::SourceType::PhotoLibrary);
}

void LumoMessageViewController::moreViewTakePicAction() {
  presentPicker(ImagePicker::SourceType::Camera);
}

namespace {
// Hands the place picker's answer to the screen as a location message.
class LocationAnswer : public QObject, public HMStoreLocalVCDelegate {
 public:
  // The screen is the parent, so this object goes with it and nobody else has to delete it.
  explicit LocationAnswer(LumoMessageViewController* screen) : QObject(screen), screen_(screen) {}
  void onResultOfChooseCoordinate(const platform::kits::GeoPosition& c) override {
    // The picker gives coordinates only, so the message is sent with no address.
    if (screen_) screen_->sendLocationLatitude_longitude_andAddress(c.latitude, c.longitude, {});
  }

 private:
  QPointer<LumoMessageViewController> screen_;
};
}  // namespace

void LumoMessageViewController::moreViewLocationAction() {
  NavigationController* nav = navigationController();
  // Checked before anything is created, so that no picker is left without an owner.
  if (!nav) return;
  auto* picker = new HMStoreLocalVC(HMLocationData::sharedInstance().coordinate());
  // Each opening makes its own answer object, which stays a child of the screen after the picker
  // has closed.
  auto* answer = new LocationAnswer(this);
  picker->setDelegate(answer, answer);
  nav->pushViewController(picker, true);
}

void LumoMessageViewController::sendLocationLatitude_longitude_andAddress(double latitude,
                                                                          double longitude,
                                                                          const QString& address) {
  sendLocationMessageLatitude_longitude_andAddress(latitude, longitude, address);
}

void LumoMessageViewController::moreViewAudioCallAction() {
  // No call is placed here: the notification carries the chat and the kind of call to whoever
  // listens for that name. Type 0 stands for audio and 1 for video, the only difference between
  // this and the video action.
  platform::core::NotificationCenter::defaultCenter().post(
      QStringLiteral("callOutWithChatter"), QVariant(),
      {{QStringLiteral("chatter"), chatter_}, {QStringLiteral("type"), 0}});
}

void LumoMessageViewController::moreViewVideoCallAction() {
  platform::core::NotificationCenter::defaultCenter().post(
      QStringLiteral("callOutWithChatter"), QVariant(),
      {{QStringLiteral("chatter"), chatter_}, {QStringLiteral("type"), 1}});
}
