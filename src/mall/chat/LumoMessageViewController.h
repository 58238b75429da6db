#pragma once
// The chat screen of one conversation: the messages as rows with time rows between them,
// older pages on pulling the list down, new messages as they arrive, read receipts and
// read marks, the long-press menu (copy, delete), opening pictures, videos, locations and
// voice messages, and sending text and pictures from the input bar. It stands on the
// chat-screen kit (platform/ui/chat) and the chat kit in force; the user is logged in to
// the chat service by the screens that open it.
//
// Threads: messages are loaded and their rows and models made on the screen's serial
// message queue, which alone owns messageTimeIntervalTag; the message array, the row
// array and the table change on the main queue only. One load of the list runs at a time
// (a pull while one runs asks for nothing; offline messages reload the list once it has
// landed), and rows rebuilt for the whole list are applied only if the list is still the
// one they were made from. Read receipts are chosen on the message queue and sent from
// the main queue (the kit's connection lives there).
//
// The hooks of LumoMessageViewControllerDelegate and ...DataSource are all optional: a
// hook's default answer (null, 0, false, nullopt) says "not offered", and the screen then
// does its own. The data source's loadMessageFromTimestamp_count and modelForMessage run
// on the message queue.

#include <QDateTime>
#include <QPointer>
#include <QUrl>
#include <atomic>
#include <memory>
#include <optional>

#include "HMStoreMsgBottomBar.h"
#include "platform/core/Dispatch.h"
#include "platform/kits/ChatKit.h"
#include "platform/media/ChatDeviceManager.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/chat/ChatScreens.h"

namespace platform::ui {
class EditMenu;
}

class LumoMessageViewController;

// Told of a picture's, voice's or video's upload progress.
class LumoMessageProgressReceiver {
 public:
  virtual ~LumoMessageProgressReceiver() = default;
  virtual void setProgress_forMessage_forMessageBody(
      float progress, const platform::kits::ChatMessage& message,
      const platform::kits::ChatMessageBody& body) = 0;
};

class LumoMessageViewControllerDelegate {
 public:
  virtual ~LumoMessageViewControllerDelegate() = default;
  using Model = platform::ui::ChatMessageModelPtr;
  // A cell of the delegate's own for a message row; null for the default cell.
  virtual platform::ui::TableViewCell* messageViewController_cellForMessageModel(
      LumoMessageViewController* vc, const Model& model) {
    Q_UNUSED(vc);
    Q_UNUSED(model);
    return nullptr;
  }
  // The row's height; 0 for the default height.
  virtual qreal messageViewController_heightForMessageModel_withCellWidth(
      LumoMessageViewController* vc, const Model& model, qreal cellWidth) {
    Q_UNUSED(vc);
    Q_UNUSED(model);
    Q_UNUSED(cellWidth);
    return 0;
  }
  // The hooks below answer whether they are offered (false: the screen does its own).
  virtual bool messageViewController_didSendMessageModel(LumoMessageViewController* vc,
                                                         const Model& model) {
    Q_UNUSED(vc);
    Q_UNUSED(model);
    return false;
  }
  virtual bool messageViewController_didFailSendingMessageModel_error(
      LumoMessageViewController* vc, const Model& model, const platform::kits::ChatError& error) {
    Q_UNUSED(vc);
    Q_UNUSED(model);
    Q_UNUSED(error);
    return false;
  }
  virtual bool messageViewController_didReceiveHasReadAckForModel(LumoMessageViewController* vc,
                                                                  const Model& model) {
    Q_UNUSED(vc);
    Q_UNUSED(model);
    return false;
  }
  // A bubble was tapped: true when the delegate handled it; nullopt when not offered.
  virtual std::optional<bool> messageViewController_didSelectMessageModel(
      LumoMessageViewController* vc, const Model& model) {
    Q_UNUSED(vc);
    Q_UNUSED(model);
    return std::nullopt;
  }
  virtual bool messageViewController_didSelectAvatarMessageModel(LumoMessageViewController* vc,
                                                                 const Model& model) {
    Q_UNUSED(vc);
    Q_UNUSED(model);
    return false;
  }
  // The kit's extra-actions panel and voice recording (no screen attaches them).
  virtual bool messageViewController_didSelectMoreView_AtIndex(LumoMessageViewController* vc,
                                                               QWidget* moreView, int index) {
    Q_UNUSED(vc);
    Q_UNUSED(moreView);
    Q_UNUSED(index);
    return false;
  }
  // Events: 0 touch down, 1 up inside, 2 up outside, 3 drag inside, 4 drag outside.
  virtual bool messageViewController_didSelectRecordView_withEvenType(LumoMessageViewController* vc,
                                                                      QWidget* recordView,
                                                                      int type) {
    Q_UNUSED(vc);
    Q_UNUSED(recordView);
    Q_UNUSED(type);
    return false;
  }
};

class LumoMessageViewControllerDataSource {
 public:
  virtual ~LumoMessageViewControllerDataSource() = default;
  using Model = platform::ui::ChatMessageModelPtr;
  // The upload-progress receiver for a body kind; null: the screen itself.
  virtual LumoMessageProgressReceiver* messageViewController_progressDelegateForMessageBodyType(
      LumoMessageViewController* vc, int bodyType) {
    Q_UNUSED(vc);
    Q_UNUSED(bodyType);
    return nullptr;
  }
  // Told after a row's progress changed; false: not offered.
  virtual bool messageViewController_updateProgress_messageModel_messageBody(
      LumoMessageViewController* vc, const Model& model,
      const platform::kits::ChatMessageBody& body, float progress) {
    Q_UNUSED(vc);
    Q_UNUSED(model);
    Q_UNUSED(body);
    Q_UNUSED(progress);
    return false;
  }
  virtual std::optional<QString> messageViewController_stringForDate(LumoMessageViewController* vc,
                                                                     const QDateTime& date) {
    Q_UNUSED(vc);
    Q_UNUSED(date);
    return std::nullopt;
  }
  // Message queue.
  virtual std::optional<QList<platform::kits::ChatMessage>>
  messageViewController_loadMessageFromTimestamp_count(LumoMessageViewController* vc,
                                                       qint64 timestamp, int count) {
    Q_UNUSED(vc);
    Q_UNUSED(timestamp);
    Q_UNUSED(count);
    return std::nullopt;
  }
  // Message queue. An offered null model adds no row.
  virtual std::optional<Model> messageViewController_modelForMessage(
      LumoMessageViewController* vc, const platform::kits::ChatMessage& message) {
    Q_UNUSED(vc);
    Q_UNUSED(message);
    return std::nullopt;
  }
  virtual std::optional<bool> messageViewController_canLongPressRowAtIndexPath(
      LumoMessageViewController* vc, platform::ui::IndexPath p) {
    Q_UNUSED(vc);
    Q_UNUSED(p);
    return std::nullopt;
  }
  virtual std::optional<bool> messageViewController_didLongPressRowAtIndexPath(
      LumoMessageViewController* vc, platform::ui::IndexPath p) {
    Q_UNUSED(vc);
    Q_UNUSED(p);
    return std::nullopt;
  }
  virtual std::optional<bool> messageViewControllerShouldMarkMessagesAsRead(
      LumoMessageViewController* vc) {
    Q_UNUSED(vc);
    return std::nullopt;
  }
  virtual std::optional<bool> messageViewController_shouldSendHasReadAckForMessage_read(
      LumoMessageViewController* vc, const platform::kits::ChatMessage& message, bool read) {
    Q_UNUSED(vc);
    Q_UNUSED(message);
    Q_UNUSED(read);
    return std::nullopt;
  }
};

class LumoMessageViewController : public platform::ui::ChatRefreshTableViewController,
                                  public platform::kits::ChatManagerDelegate,
                                  public platform::media::ChatDeviceManagerDelegate,
                                  public LumoMessageProgressReceiver {
  Q_OBJECT
 public:
  using ChatMessage = platform::kits::ChatMessage;
  using Model = platform::ui::ChatMessageModelPtr;

  // Conversation type: 0 single chat, 1 group, 2 chat room. No screen for an empty chatter.
  static LumoMessageViewController* initWithConversationChatter_conversationType(
      const QString& chatter, int conversationType);
  ~LumoMessageViewController() override;

  QString chatter() const { return chatter_; }
  int conversationType() const { return conversationType_; }
  // The conversation as the kit has it now (empty when it has none).
  platform::kits::ChatConversation conversation() const;

  int messageCountOfPage = 10;
  bool deleteConversationIfNull = true;
  bool scrollToBottomWhenAppear = true;
  // The loaded messages, oldest first (main queue).
  QList<ChatMessage> messsagesSource;
  // Read on the message queue only; tests read it after the queue is idle.
  double messageTimeIntervalTag() const { return messageTimeIntervalTag_; }

  void setDelegate(LumoMessageViewControllerDelegate* d) { delegate_ = d; }
  LumoMessageViewControllerDelegate* delegate() const { return delegate_; }
  void setDataSource(LumoMessageViewControllerDataSource* d) { dataSource_ = d; }
  LumoMessageViewControllerDataSource* dataSource() const { return dataSource_; }
  HMStoreMsgBottomBar* bottomBar() const { return bottomBar_; }
  bool isViewDidAppear() const { return isViewDidAppear_; }
  void setIsViewDidAppear(bool appeared);
  // The long-press menu: the window's one edit menu.
  platform::ui::EditMenu& menuController() const;
  std::optional<platform::ui::IndexPath> menuIndexPath() const { return menuIndexPath_; }
  // Also notes the message on that row: copy and delete act on that message wherever
  // its row is by then (older pages loaded above it move it down), and on none once it
  // has gone.
  void setMenuIndexPath(std::optional<platform::ui::IndexPath> p);
  bool isPlayingAudio() const { return isPlayingAudio_; }
  // The queue rows are made on; tests wait on it.
  platform::core::QueuePtr messageQueue() const { return messageQueue_; }

  // --- The list
  void tableViewDidTriggerHeaderRefresh() override;
  // Message queue: the rows for messages (time rows and models).
  QList<platform::ui::ChatRow> formatMessages(const QList<ChatMessage>& messages);
  void addMessageToDataSource_progress(const ChatMessage& message,
                                       LumoMessageProgressReceiver* progress);
  void reloadTableViewDataWithMessage(const ChatMessage& message);
  void _loadMessagesBefore_count_append(qint64 timestamp, int count, bool append);
  bool _shouldSendHasReadAckForMessage_read(const ChatMessage& message, bool read);
  void _sendHasReadResponseForMessages_isRead(const QList<ChatMessage>& messages, bool read);
  bool _shouldMarkMessageAsRead();
  void _downloadMessageAttachments(const ChatMessage& message);
  void _scrollViewToBottom(bool animated);
  void dismissKeyboard();
  void keyBoardHidden();
  void didBecomeActive();
  int _messageTypeFromConversationType() const;
  // The default time-row text of a date, at `now`, on a 12- or 24-hour clock.
  static QString timeTextForDate(const QDateTime& date, const QDateTime& now, bool twelveHour);
  // Whether the locale's time pattern is a 12-hour one.
  static bool uses12HourClock(const QLocale& locale);
  // A time stamp above 140,000,000,000 counts as milliseconds, else as seconds.
  static QDateTime messageDate(qint64 timestamp);

  // --- Menu and taps
  void handleLongPress(platform::ui::GestureRecognizer& recognizer);
  // Runs the long-press handling for the row at an index path (what a press there does).
  void longPressRowAtIndexPath(platform::ui::IndexPath p);
  virtual void _showMenuViewController_andIndexPath_messageType(QWidget* bubble,
                                                                platform::ui::IndexPath p,
                                                                int messageType);
  virtual void copyMenuAction();
  virtual void deleteMenuAction();
  void messageCellSelected(const Model& model) override;
  void avatarViewSelected(const Model& model) override { avatarViewSelcted(model); }
  void avatarViewSelcted(const Model& model);
  void statusButtonSelected(const Model& model, platform::ui::ChatMessageCell* cell) override {
    statusButtonSelcted_withMessageCell(model, cell);
  }
  void statusButtonSelcted_withMessageCell(const Model& model, platform::ui::ChatMessageCell* cell);
  void _imageMessageCellSelected(const Model& model);
  void _videoMessageCellSelected(const Model& model);
  void _locationMessageCellSelected(const Model& model);
  void _audioMessageCellSelected(const Model& model);
  void proximitySensorChanged(bool isCloseToUser) override;

  // --- Sending
  void onSendClicked();
  void onImageClicked();
  void sendTextMessage(const QString& text);
  void sendTextMessage_withExt(const QString& text, const QVariantMap& ext);
  void sendImageMessage(const QImage& image);
  void sendVoiceMessageWithLocalPath_duration(const QString& path, int duration);
  void sendVideoMessageWithURL(const QUrl& url);
  void sendLocationMessageLatitude_longitude_andAddress(double latitude, double longitude,
                                                        const QString& address);
  // The image picker's answers.
  void imagePickerController_didFinishPickingMediaWithInfo(const platform::ui::PickedMedia& media);
  void imagePickerControllerDidCancel();
  void setProgress_forMessage_forMessageBody(float progress, const ChatMessage& message,
                                             const platform::kits::ChatMessageBody& body) override;
  // A refused message (the kit reports the server's refusal as a failed send).
  void didReceiveMessageId_chatter_error(const QString& messageId, const QString& chatter,
                                         const platform::kits::ChatError& error);
  // The movie as MP4 in the outbox (the exporter's best preset, optimised for the
  // network), waiting for the export; null when it is no local file or the export fails.
  static QUrl _convert2Mp4(const QUrl& movie);

  // --- The kit's input toolbar and panels (no screen attaches them)
  void didSendText(const QString& text);
  void didSendText_withExt(const QString& text, const QVariantMap& ext);
  void chatToolbarDidChangeFrameToHeight(qreal toHeight);
  void inputTextViewWillBeginEditing();
  void didStartRecordingVoiceAction(QWidget* recordView);
  void didCancelRecordingVoiceAction(QWidget* recordView);
  void didFinishRecoingVoiceAction(QWidget* recordView);
  void didDragInsideAction(QWidget* recordView);
  void didDragOutsideAction(QWidget* recordView);
  void moreView_didItemInMoreViewAtIndex(QWidget* moreView, int index);
  void moreViewPhotoAction();
  void moreViewTakePicAction();
  void moreViewLocationAction();
  void sendLocationLatitude_longitude_andAddress(double latitude, double longitude,
                                                 const QString& address);
  void moreViewAudioCallAction();
  void moreViewVideoCallAction();
  // Asks for the microphone; `answer` hears whether recording is allowed.
  void _canRecord(std::function<void(bool)> answer);
  // The file the next recording goes to ("%d%d": seconds since 1970, a number below 100000).
  static QString recordingFileName();

  // A group this screen shows was left (the kit reports none; for group conversations).
  void group_didLeave(const QString& groupId);

  // --- Chat events
  void didReceiveMessage(const ChatMessage& message) override;
  void didReceiveCmdMessage(const ChatMessage& message) override;
  void didReceiveOfflineMessages(const QList<ChatMessage>& messages) override;
  void didReceiveHasReadResponse(const ChatMessage& message) override;
  void didMessageAttachmentsStatusChanged(
      const ChatMessage& message, const std::optional<platform::kits::ChatError>& error) override;
  void didSendMessage(const ChatMessage& message,
                      const std::optional<platform::kits::ChatError>& error) override;

  // Rows.
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& t,
                                                     platform::ui::IndexPath p) override;
  qreal heightForRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;

  // The index of the row of a message id (message rows only), or -1.
  int rowOfMessageId(const QString& messageId) const;

  // Whether a local file is one of the kit's (its downloads, the files written for it).
  static bool isKitAttachment(const QString& path);
  // Where outgoing pictures and converted movies are written for the kit.
  static QString outboxDirectory();

 protected:
  LumoMessageViewController(const QString& chatter, int conversationType,
                            QObject* parent = nullptr);
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void layoutViews() override;
  // Makes a model as the data source or the default does (message queue).
  Model modelForMessage(const ChatMessage& message);
  // Ends the work of the message queue: what runs finishes, what waits does nothing.
  // Subclasses whose hooks the queue calls run it first in their destructor.
  void stopMessageQueue();
  platform::core::QueuePtr messageQueue_;

 private:
  void markAllRead();
  // The list again, its newest (loaded + added) messages: at once, or once the load under
  // way has landed (the batches asked for meanwhile added up).
  void reloadWholeList(int added);
  // A load of the list landed (or found nothing): the reload waiting for it starts.
  void listLoadEnded();
  void playVoice(const Model& model);
  // The row the menu's message stands on now; -1 when there is none.
  int menuRow() const;
  void presentPicker(platform::ui::ImagePicker::SourceType wanted);
  // The data source's receiver of a body kind's upload progress, else the screen.
  LumoMessageProgressReceiver* progressReceiverFor(int bodyType);
  // Sends a picture, voice or video message with its receiver told of the upload.
  void sendWithProgress(const platform::kits::ChatMessageBody& body);
  void showPicture(const Model& model, const QString& path);
  void playVideo(const Model& model, const QString& path);
  // Downloads a message's attachment under a progress text, then opens its local file.
  using Opener = void (LumoMessageViewController::*)(const Model&, const QString&);
  void fetchAttachmentThen(const Model& model, const QString& downloadingKey,
                           const QString& failKey, Opener open);
  void joinChatroom();
  QString chatter_;
  int conversationType_ = 0;
  platform::kits::ChatKit* kit_ = nullptr;
  // Main queue: a load of the list is under way (an older page, or the list again), and
  // the messages a reload of the list waiting for it adds.
  bool listLoading_ = false;
  std::optional<int> reloadWaiting_;
  // Owned by the message queue.
  double messageTimeIntervalTag_ = 0;
  qint64 queueNewestTimestamp_ = 0;
  LumoMessageViewControllerDelegate* delegate_ = nullptr;
  LumoMessageViewControllerDataSource* dataSource_ = nullptr;
  QPointer<HMStoreMsgBottomBar> bottomBar_;
  bool isViewDidAppear_ = false;
  std::optional<platform::ui::IndexPath> menuIndexPath_;
  QString menuMessageId_;
  bool isPlayingAudio_ = false;
  bool pickerOpen_ = false;
  QPointer<QObject> moviePlayer_;
  std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
};
