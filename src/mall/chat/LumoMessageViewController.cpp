#include "LumoMessageViewController.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QLocale>
#include <QRandomGenerator>
#include <QUuid>
#include <cmath>

#include "ACLanguageUtil.h"
#include "HMLocationData.h"
#include "HMStoreLocalVC.h"
#include "HMStoreScreens.h"
#include "HMUserData.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Preferences.h"
#include "platform/kits/SpeechKit.h"
#include "platform/media/AudioRoute.h"
#include "platform/media/MediaExporter.h"
#include "platform/media/QueuePlayer.h"
#include "platform/ui/ApplicationLifecycle.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/PictureReader.h"
#include "platform/ui/Window.h"

using namespace platform::ui;
using platform::kits::ChatAttachmentState;
using platform::kits::ChatDeliveryState;
using platform::kits::ChatError;
using platform::kits::ChatKit;
using platform::kits::ChatMessage;
using platform::kits::ChatMessageBody;
using platform::media::ChatDeviceManager;

namespace {

QString lumoMessageText(const QString& key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(key);
}

qint64 nowMs() { return platform::core::clock().nowMs(); }

QDateTime nowDate() {
  return QDateTime::fromMSecsSinceEpoch(nowMs(), platform::core::clock().timeZone());
}

void logLine(const QString& line) {
  platform::core::Log::info(QStringLiteral("chat"), platform::core::Log::oneLine(line));
}

bool inBackground() {
  return ApplicationLifecycle::shared().state() == ApplicationLifecycle::Background;
}

bool isMediaKind(int type) {
  return type == ChatMessageBody::Image || type == ChatMessageBody::Video ||
         type == ChatMessageBody::Voice;
}

int bodyTypeOf(const ChatMessage& m) {
  return m.bodies.isEmpty() ? ChatMessageBody::Text : m.bodies.first().type;
}

}  // namespace

// ---- Opening

LumoMessageViewController* LumoMessageViewController::initWithConversationChatter_conversationType(
    const QString& chatter, int conversationType) {
  if (chatter.isEmpty()) return nullptr;
  return new LumoMessageViewController(chatter, conversationType);
}

LumoMessageViewController::LumoMessageViewController(const QString& chatter, int conversationType,
                                                     QObject* parent)
    : ChatRefreshTableViewController(parent),
      chatter_(chatter),
      conversationType_(conversationType),
      kit_(&ChatKit::shared()) {
  timeCellHeight = 30;
  kit_->markAllMessagesAsRead(chatter_);
}

void LumoMessageViewController::stopMessageQueue() {
  *alive_ = false;
  if (messageQueue_) messageQueue_->sync([] {});
}

LumoMessageViewController::~LumoMessageViewController() {
  stopMessageQueue();
  platform::core::NotificationCenter::defaultCenter().removeObserver(this);
  auto& device = ChatDeviceManager::shared();
  device.stopPlaying();
  device.setDelegate(static_cast<platform::media::ChatDeviceManagerDelegate*>(nullptr));
  if (ChatKit* kit = ChatKit::ifInForce()) {
    kit->removeDelegate(this);
    if (conversationType_ == 2) {
      const QString room = chatter_;
      kit->leaveChatroom(room, [room](const QString&, const std::optional<ChatError>&) {
        if (ChatKit* k = ChatKit::ifInForce()) k->removeConversation(room, true);
      });
    }
  }
}

platform::kits::ChatConversation LumoMessageViewController::conversation() const {
  if (auto c = kit_->conversationForChatter(chatter_)) return *c;
  platform::kits::ChatConversation empty;
  empty.chatter = chatter_;
  empty.conversationType = conversationType_;
  return empty;
}

int LumoMessageViewController::_messageTypeFromConversationType() const {
  return conversationType_ >= 0 && conversationType_ <= 2 ? conversationType_ : 0;
}

// ---- View set-up

void LumoMessageViewController::viewDidLoad() {
  ChatRefreshTableViewController::viewDidLoad();
  const Image pattern = Image::named(QStringLiteral("remote_back_ground"));
  setBackgroundPattern(view(), pattern);
  tableView()->setSeparatorStyle(SeparatorStyle::None);
  setBackgroundPattern(tableView(), pattern);

  bottomBar_ = new HMStoreMsgBottomBar(view());
  bottomBar_->setObjectName(QStringLiteral("chatBottomBar"));
  // The bar's blocks hold the screen weakly.
  QPointer<LumoMessageViewController> self(this);
  bottomBar_->onImageAction([self] {
    if (self) self->onImageClicked();
  });
  bottomBar_->onSendAction([self] {
    if (self) self->onSendClicked();
  });
  bottomBar_->onKeyboardAction([self] {
    if (!self) return;
    platform::core::mainQueue()->async([self] {
      if (!self) return;
      TableView* t = self->tableView();
      const int sections = t->numberOfSections();
      if (sections < 1) return;
      const int rows = t->numberOfRowsInSection(sections - 1);
      if (rows < 1) return;
      t->scrollToRowAtIndexPath({sections - 1, rows - 1}, ScrollPosition::Bottom, true);
    });
  });
  layoutViews();

  // A tap on the list hides the keyboard; taps on the input bar are the bar's own.
  auto* tap = new TapGestureRecognizer([self](GestureRecognizer& g) {
    if (!self) return;
    const QPoint at = g.locationInView(self->view()).toPoint();
    if (self->bottomBar_ && self->bottomBar_->geometry().contains(at)) return;
    self->keyBoardHidden();
  });
  tap->shouldRecognizeSimultaneously = [](GestureRecognizer&) { return true; };
  tap->addToView(view());
  auto* press = new LongPressGestureRecognizer([self](GestureRecognizer& g) {
    if (self) self->handleLongPress(g);
  });
  press->minimumPressDurationMs = 500;
  press->addToView(tableView());

  messageQueue_ =
      platform::core::makeSerialQueue(QStringLiteral("com.homecompanion.chat.messages"));
  ChatDeviceManager::shared().setDelegate(
      static_cast<platform::media::ChatDeviceManagerDelegate*>(this));
  kit_->removeDelegate(this);
  kit_->addDelegate(this);
  if (conversationType_ == 2) joinChatroom();
  connect(&ApplicationLifecycle::shared(), &ApplicationLifecycle::didBecomeActive, this,
          [this] { didBecomeActive(); });
}

void LumoMessageViewController::layoutViews() {
  if (!bottomBar_ || !view()) {
    ChatRefreshTableViewController::layoutViews();
    return;
  }
  const QRect r = view()->rect();
  const int barHeight = bottomBar_->sizeHint().height();
  bottomBar_->setGeometry(0, r.height() - barHeight, r.width(), barHeight);
  tableView()->setGeometry(0, 0, r.width(), std::max(0, r.height() - barHeight));
}

void LumoMessageViewController::joinChatroom() {
  ChatHud::showHudInView(view(), lumoMessageText(QStringLiteral("chatroom.joining")));
  QPointer<LumoMessageViewController> self(this);
  const QString room = chatter_;
  kit_->joinChatroom(room, [self, room](const QString&, const std::optional<ChatError>& error) {
    const bool joined = !error || error->code == platform::kits::ChatErrorCode::AlreadyJoined;
    if (!self) {
      // Gone meanwhile: leave again what was joined.
      if (!joined) return;
      if (ChatKit* kit = ChatKit::ifInForce()) {
        kit->leaveChatroom(room, [room](const QString&, const std::optional<ChatError>&) {
          if (ChatKit* k = ChatKit::ifInForce()) k->removeConversation(room, true);
        });
      }
      return;
    }
    ChatHud::hideHud(self->view());
    if (!joined) {
      ChatHud::showHint(lumoMessageText(QStringLiteral("chatroom.joinFailed")).arg(room));
      return;
    }
    auto& prefs = platform::core::Preferences::standard();
    const QString key =
        QStringLiteral("OnceJoinedChatrooms_%1").arg(HMUserData::sharedInstance().sh_hx_account());
    QVariantMap rooms = prefs.objectForKey(key).toMap();
    if (!rooms.contains(room)) {
      rooms.insert(room, QString());
      prefs.setObject(key, rooms);
      prefs.synchronize();
    }
  });
}

// ---- Appearing

void LumoMessageViewController::setIsViewDidAppear(bool appeared) {
  isViewDidAppear_ = appeared;
  if (!appeared) return;
  _sendHasReadResponseForMessages_isRead(messsagesSource, false);
  if (_shouldMarkMessageAsRead()) kit_->markAllMessagesAsRead(chatter_);
}

void LumoMessageViewController::viewDidAppear(bool animated) {
  ChatRefreshTableViewController::viewDidAppear(animated);
  setIsViewDidAppear(true);
  if (scrollToBottomWhenAppear) _scrollViewToBottom(false);
  scrollToBottomWhenAppear = true;
}

void LumoMessageViewController::viewWillDisappear(bool animated) {
  ChatRefreshTableViewController::viewWillDisappear(animated);
  isViewDidAppear_ = false;
  kit_->markAllMessagesAsRead(chatter_);
  ChatDeviceManager::shared().disableProximitySensor();
}

void LumoMessageViewController::_scrollViewToBottom(bool animated) {
  TableView* t = tableView();
  const qreal content = t->contentSize().height();
  if (content > t->height()) t->setContentOffset(QPointF(0, content - t->height()), animated);
}

void LumoMessageViewController::dismissKeyboard() {
  if (bottomBar_ && bottomBar_->inputText()->hasFocus()) bottomBar_->inputText()->clearFocus();
}

void LumoMessageViewController::keyBoardHidden() { dismissKeyboard(); }

void LumoMessageViewController::didBecomeActive() {
  if (!messageQueue_) return;
  const QList<ChatMessage> all = messsagesSource;
  QPointer<LumoMessageViewController> self(this);
  auto alive = alive_;
  messageQueue_->async([self, alive, all] {
    if (!*alive) return;
    // The rows start over: the first message gets its time row again.
    self->messageTimeIntervalTag_ = -1;
    const QList<ChatRow> rows = self->formatMessages(all);
    platform::core::mainQueue()->async([self, rows] {
      if (!self) return;
      self->dataArray = rows;
      self->tableView()->reloadData();
      if (self->isViewDidAppear_) {
        self->_sendHasReadResponseForMessages_isRead(self->messsagesSource, false);
        self->kit_->markAllMessagesAsRead(self->chatter_);
      }
    });
  });
}

// ---- Loading

void LumoMessageViewController::tableViewDidTriggerHeaderRefresh() {
  qint64 reference = 0;
  if (!messsagesSource.isEmpty()) {
    reference = messsagesSource.first().timestamp;
  } else if (auto latest = kit_->latestMessage(chatter_)) {
    reference = latest->timestamp + 1;
  } else {
    reference = nowMs() + 1;
  }
  if (messageQueue_) {
    // The queue owns the tag: it starts over for the older page.
    auto alive = alive_;
    QPointer<LumoMessageViewController> self(this);
    messageQueue_->async([self, alive] {
      if (*alive) self->messageTimeIntervalTag_ = -1;
    });
  }
  _loadMessagesBefore_count_append(reference, messageCountOfPage, true);
  tableViewDidFinishTriggerHeader(true);
}

void LumoMessageViewController::_loadMessagesBefore_count_append(qint64 timestamp, int count,
                                                                 bool append) {
  if (!messageQueue_) return;
  QPointer<LumoMessageViewController> self(this);
  auto alive = alive_;
  platform::kits::ChatKit* kit = kit_;
  const QString chatter = chatter_;
  messageQueue_->async([self, alive, kit, chatter, timestamp, count, append] {
    if (!*alive) return;
    QList<ChatMessage> messages;
    std::optional<QList<ChatMessage>> offered;
    if (self->dataSource_) {
      offered = self->dataSource_->messageViewController_loadMessageFromTimestamp_count(
          self, timestamp, count);
    }
    messages = offered ? *offered : kit->loadMessagesBefore(chatter, timestamp, count);
    if (messages.isEmpty()) return;
    const QList<ChatRow> rows = self->formatMessages(messages);
    // The tag ends at the newest message of the list.
    const qint64 newestLoaded = messages.last().timestamp;
    if (!append || self->queueNewestTimestamp_ == 0) self->queueNewestTimestamp_ = newestLoaded;
    self->queueNewestTimestamp_ = std::max(self->queueNewestTimestamp_, newestLoaded);
    self->messageTimeIntervalTag_ = double(self->queueNewestTimestamp_);
    platform::core::mainQueue()->async([self, messages, rows, append] {
      if (!self) return;
      int noted = 0;
      if (append) {
        self->messsagesSource = messages + self->messsagesSource;
        if (!self->dataArray.isEmpty() && self->dataArray.first().isTime()) {
          const QString heading = self->dataArray.first().time;
          for (int i = int(rows.size()) - 1; i >= 0; --i) {
            if (rows.at(i).isTime() && rows.at(i).time == heading) {
              self->dataArray.removeFirst();
              break;
            }
          }
        }
        noted = int(self->dataArray.size());
        self->dataArray = rows + self->dataArray;
      } else {
        self->messsagesSource = messages;
        self->dataArray = rows;
      }
      TableView* t = self->tableView();
      t->reloadData();
      const int target = int(self->dataArray.size()) - noted - 1;
      if (target >= 0) t->scrollToRowAtIndexPath({0, target}, ScrollPosition::Top, false);
      for (const ChatMessage& m : messages) self->_downloadMessageAttachments(m);
      self->_sendHasReadResponseForMessages_isRead(messages, false);
    });
  });
}

QString LumoMessageViewController::timeTextForDate(const QDateTime& date, const QDateTime& now,
                                                   bool twelveHour) {
  const QDateTime dayStart(now.date(), QTime(0, 0), now.timeZone());
  // Whole hours from the start of today, rounded down: 23:30 yesterday is hour −1.
  const qint64 secs = dayStart.secsTo(date);
  const int h = int(std::floor(double(secs) / 3600.0));
  QString pattern;
  bool periodPattern = false;
  if (h >= -24 && h <= -1) {
    pattern = lumoMessageText(twelveHour ? QStringLiteral("NSDateCategory.text13")
                                         : QStringLiteral("NSDateCategory.text8"));
  } else if (h >= 0 && h <= 24) {
    if (!twelveHour) {
      pattern = QStringLiteral("HH:mm");
    } else {
      periodPattern = true;
      pattern = lumoMessageText(h <= 6    ? QStringLiteral("NSDateCategory.text9")
                                : h <= 11 ? QStringLiteral("NSDateCategory.text10")
                                : h <= 17 ? QStringLiteral("NSDateCategory.text11")
                                          : QStringLiteral("NSDateCategory.text12"));
    }
  } else {
    pattern = QStringLiteral("yyyy-MM-dd HH:mm");
  }
  QDateTime shown = date;
  // The period patterns name the part of the day themselves and show the hour on a
  // 12-hour clock.
  if (periodPattern && !pattern.contains(QLatin1String("AP"), Qt::CaseInsensitive)) {
    const int hour12 = date.time().hour() % 12 == 0 ? 12 : date.time().hour() % 12;
    shown.setTime(QTime(hour12, date.time().minute(), date.time().second()));
  }
  return QLocale::c().toString(shown, pattern);
}

bool LumoMessageViewController::uses12HourClock(const QLocale& locale) {
  const QString f = locale.timeFormat(QLocale::ShortFormat);
  bool quoted = false;
  for (QChar c : f) {
    if (c == QLatin1Char('\'')) quoted = !quoted;
    if (!quoted && (c == QLatin1Char('a') || c == QLatin1Char('A'))) return true;
  }
  return false;
}

QDateTime LumoMessageViewController::messageDate(qint64 timestamp) {
  return timestamp > 140000000000LL ? QDateTime::fromMSecsSinceEpoch(timestamp)
                                    : QDateTime::fromSecsSinceEpoch(timestamp);
}

LumoMessageViewController::Model LumoMessageViewController::modelForMessage(
    const ChatMessage& message) {
  if (dataSource_) {
    if (auto offered = dataSource_->messageViewController_modelForMessage(this, message)) {
      return *offered;
    }
  }
  auto model = std::make_shared<ChatMessageModel>(message);
  model->avatarImageName = QStringLiteral("user");
  model->failImageName = QStringLiteral("imageDownloadFail");
  return model;
}

QList<ChatRow> LumoMessageViewController::formatMessages(const QList<ChatMessage>& messages) {
  QList<ChatRow> rows;
  const QDateTime now = nowDate();
  const bool twelveHour = uses12HourClock(QLocale::system());
  for (const ChatMessage& m : messages) {
    const double interval = (messageTimeIntervalTag_ - double(m.timestamp)) / 1000.0;
    if (interval < -60 || interval > 60 || messageTimeIntervalTag_ < 0) {
      const QDateTime date = messageDate(m.timestamp);
      std::optional<QString> text;
      if (dataSource_) text = dataSource_->messageViewController_stringForDate(this, date);
      rows << ChatRow::timeRow(text ? *text : timeTextForDate(date, now, twelveHour));
      messageTimeIntervalTag_ = double(m.timestamp);
    }
    if (Model model = modelForMessage(m)) rows << ChatRow::messageRow(model);
  }
  return rows;
}

void LumoMessageViewController::addMessageToDataSource_progress(const ChatMessage& message,
                                                                LumoMessageProgressReceiver*) {
  messsagesSource << message;
  if (!messageQueue_) return;
  QPointer<LumoMessageViewController> self(this);
  auto alive = alive_;
  messageQueue_->async([self, alive, message] {
    if (!*alive) return;
    const QList<ChatRow> rows = self->formatMessages({message});
    self->queueNewestTimestamp_ = std::max(self->queueNewestTimestamp_, message.timestamp);
    platform::core::mainQueue()->async([self, rows] {
      if (!self) return;
      // A send result may have come while the row was made: the list's copy has it.
      for (const ChatRow& row : rows) {
        if (row.isTime()) continue;
        for (const ChatMessage& own : self->messsagesSource) {
          if (own.messageId == row.model->messageId()) {
            row.model->message.deliveryState = own.deliveryState;
          }
        }
      }
      self->dataArray += rows;
      TableView* t = self->tableView();
      t->reloadData();
      if (!self->dataArray.isEmpty()) {
        t->scrollToRowAtIndexPath({0, int(self->dataArray.size()) - 1}, ScrollPosition::Bottom,
                                  true);
      }
    });
  });
}

int LumoMessageViewController::rowOfMessageId(const QString& messageId) const {
  for (int i = 0; i < dataArray.size(); ++i) {
    const ChatRow& row = dataArray.at(i);
    if (!row.isTime() && row.model->messageId() == messageId) return i;
  }
  return -1;
}

void LumoMessageViewController::reloadTableViewDataWithMessage(const ChatMessage& message) {
  if (message.conversationChatter != chatter_ || !messageQueue_) return;
  QPointer<LumoMessageViewController> self(this);
  auto alive = alive_;
  messageQueue_->async([self, alive, message] {
    if (!*alive) return;
    Model model = self->modelForMessage(message);
    platform::core::mainQueue()->async([self, model, message] {
      if (!self || !model) return;
      const int row = self->rowOfMessageId(message.messageId);
      if (row < 0) return;
      self->dataArray[row] = ChatRow::messageRow(model);
      self->tableView()->reloadRowsAtIndexPaths({{0, row}}, RowAnimation::None);
    });
  });
}

void LumoMessageViewController::_downloadMessageAttachments(const ChatMessage& message) {
  if (message.bodies.isEmpty()) return;
  const int type = message.bodies.first().type;
  const auto needs = [](ChatAttachmentState s) {
    return s == ChatAttachmentState::Failed || s == ChatAttachmentState::None;
  };
  if (type == ChatMessageBody::Image || type == ChatMessageBody::Video) {
    if (!needs(message.thumbnailState)) return;
    QPointer<LumoMessageViewController> self(this);
    kit_->asyncFetchMessage(message.messageId, true,
                            [self](const ChatMessage& m, const std::optional<ChatError>& error) {
                              if (!self) return;
                              if (!error) {
                                self->reloadTableViewDataWithMessage(m);
                              } else {
                                ChatHud::showHint(
                                    lumoMessageText(QStringLiteral("message.thumImageFail")));
                              }
                            });
  } else if (type == ChatMessageBody::Voice) {
    if (needs(message.attachmentState)) kit_->asyncFetchMessage(message.messageId, false);
  }
}

// ---- Read handling

bool LumoMessageViewController::_shouldSendHasReadAckForMessage_read(const ChatMessage& message,
                                                                     bool read) {
  if (message.messageType != 0 || message.isReadAcked || message.isSender) return false;
  if (inBackground() || !isViewDidAppear_) return false;
  if (isMediaKind(bodyTypeOf(message)) && !read) return false;
  return true;
}

void LumoMessageViewController::_sendHasReadResponseForMessages_isRead(
    const QList<ChatMessage>& messages, bool read) {
  QList<ChatMessage> picked;
  for (const ChatMessage& m : messages) {
    std::optional<bool> answer;
    if (dataSource_) {
      answer =
          dataSource_->messageViewController_shouldSendHasReadAckForMessage_read(this, m, read);
    }
    if (answer ? *answer : _shouldSendHasReadAckForMessage_read(m, read)) picked << m;
  }
  if (picked.isEmpty() || !messageQueue_) return;
  QPointer<LumoMessageViewController> self(this);
  messageQueue_->async([self, picked] {
    // The kit's connection lives on the main thread: the receipts leave from there.
    platform::core::mainQueue()->async([self, picked] {
      if (!self) return;
      for (const ChatMessage& m : picked) {
        self->kit_->sendReadAckForMessage(m);
        const int row = self->rowOfMessageId(m.messageId);
        if (row >= 0) self->dataArray[row].model->message.isReadAcked = true;
        for (ChatMessage& own : self->messsagesSource) {
          if (own.messageId == m.messageId) own.isReadAcked = true;
        }
      }
    });
  });
}

bool LumoMessageViewController::_shouldMarkMessageAsRead() {
  if (dataSource_) {
    if (auto answer = dataSource_->messageViewControllerShouldMarkMessagesAsRead(this)) {
      return *answer;
    }
  }
  return !inBackground() && isViewDidAppear_;
}

void LumoMessageViewController::markAllRead() { kit_->markAllMessagesAsRead(chatter_); }

// ---- Chat events

void LumoMessageViewController::didReceiveMessage(const ChatMessage& message) {
  if (message.conversationChatter != chatter_) return;
  addMessageToDataSource_progress(message, nullptr);
  _sendHasReadResponseForMessages_isRead({message}, false);
  if (_shouldMarkMessageAsRead()) kit_->markMessageAsRead(chatter_, message.messageId);
}

void LumoMessageViewController::didReceiveCmdMessage(const ChatMessage& message) {
  if (message.conversationChatter != chatter_) return;
  ChatHud::showHint(lumoMessageText(QStringLiteral("receiveCmd")));
}

void LumoMessageViewController::didReceiveOfflineMessages(const QList<ChatMessage>& messages) {
  if (messages.isEmpty()) return;
  if (_shouldMarkMessageAsRead()) markAllRead();
  qint64 reference = nowMs() + 1;
  if (auto latest = kit_->latestMessage(chatter_)) reference = latest->timestamp + 1;
  _loadMessagesBefore_count_append(reference, int(messsagesSource.size() + messages.size()), false);
}

void LumoMessageViewController::didReceiveHasReadResponse(const ChatMessage& message) {
  if (message.conversationChatter != chatter_) return;
  const int row = rowOfMessageId(message.messageId);
  if (row < 0) return;
  Model model = dataArray.at(row).model;
  model->message.isReadAcked = true;
  if (delegate_ && delegate_->messageViewController_didReceiveHasReadAckForModel(this, model)) {
    return;
  }
  tableView()->reloadData();
}

void LumoMessageViewController::didMessageAttachmentsStatusChanged(
    const ChatMessage& message, const std::optional<ChatError>& error) {
  if (error || message.bodies.isEmpty()) return;
  const int type = message.bodies.first().type;
  const bool thumbReady = (type == ChatMessageBody::Image || type == ChatMessageBody::Video) &&
                          message.thumbnailState == ChatAttachmentState::Downloaded;
  const bool voiceReady =
      type == ChatMessageBody::Voice && message.attachmentState == ChatAttachmentState::Downloaded;
  if (thumbReady || voiceReady) reloadTableViewDataWithMessage(message);
}

void LumoMessageViewController::group_didLeave(const QString& groupId) {
  if (conversationType_ == 0 || groupId != chatter_) return;
  NavigationController* nav = navigationController();
  if (!nav) return;
  QPointer<LumoMessageViewController> self(this);
  nav->popToViewController(this, false);
  if (self) nav->popViewControllerAnimated(false);
}

// ---- Cells

TableViewCell* LumoMessageViewController::cellForRowAtIndexPath(TableView& t, IndexPath p) {
  if (p.row < 0 || p.row >= dataArray.size()) return new TableViewCell();
  const ChatRow& row = dataArray.at(p.row);
  if (!row.isTime() && delegate_) {
    if (TableViewCell* own =
            delegate_->messageViewController_cellForMessageModel(this, row.model)) {
      auto* messageCell = qobject_cast<ChatMessageCell*>(own);
      if (messageCell && !messageCell->delegate()) messageCell->setDelegate(this);
      return own;
    }
  }
  TableViewCell* cell = ChatRefreshTableViewController::cellForRowAtIndexPath(t, p);
  cell->selectionStyle = CellSelectionStyle::None;
  return cell;
}

qreal LumoMessageViewController::heightForRowAtIndexPath(TableView& t, IndexPath p) {
  if (p.row < 0 || p.row >= dataArray.size()) return 0;
  const ChatRow& row = dataArray.at(p.row);
  if (row.isTime()) return timeCellHeight;
  if (delegate_) {
    const qreal h = delegate_->messageViewController_heightForMessageModel_withCellWidth(
        this, row.model, t.width());
    if (h > 0) return h;
  }
  return ChatMessageCell::cellHeightWithModel(row.model, t.width());
}

// ---- Menu

void LumoMessageViewController::handleLongPress(GestureRecognizer& recognizer) {
  if (recognizer.state() != GestureState::Began || dataArray.isEmpty()) return;
  TableView* t = tableView();
  const QPointF at = recognizer.locationInView(t->contentView());
  const auto p = t->indexPathForRowAtPoint(at);
  if (!p) return;
  longPressRowAtIndexPath(*p);
}

void LumoMessageViewController::longPressRowAtIndexPath(IndexPath p) {
  if (p.row < 0 || p.row >= dataArray.size()) return;
  std::optional<bool> allowed;
  if (dataSource_) allowed = dataSource_->messageViewController_canLongPressRowAtIndexPath(this, p);
  if (!allowed || !*allowed) return;
  if (dataSource_) {
    if (dataSource_->messageViewController_didLongPressRowAtIndexPath(this, p)) return;
  }
  const ChatRow& row = dataArray.at(p.row);
  if (row.isTime()) return;
  auto* cell = qobject_cast<ChatMessageCell*>(tableView()->cellForRowAtIndexPath(p));
  if (!cell) return;
  cell->setFocus();
  menuIndexPath_ = p;
  _showMenuViewController_andIndexPath_messageType(cell->bubbleView(), p, row.model->bodyType);
}

void LumoMessageViewController::_showMenuViewController_andIndexPath_messageType(QWidget* bubble,
                                                                                 IndexPath,
                                                                                 int messageType) {
  QPointer<LumoMessageViewController> self(this);
  const EditMenuItem copy{lumoMessageText(QStringLiteral("copy")), [self] {
                            if (self) self->copyMenuAction();
                          }};
  const EditMenuItem remove{lumoMessageText(QStringLiteral("delete")), [self] {
                              if (self) self->deleteMenuAction();
                            }};
  auto& menu = EditMenu::shared();
  menu.setMenuItems(messageType == ChatMessageBody::Text ? QList<EditMenuItem>{copy, remove}
                                                         : QList<EditMenuItem>{remove});
  if (bubble) menu.setTargetRect(bubble->geometry(), bubble->parentWidget());
  menu.setMenuVisible(true, true);
}

void LumoMessageViewController::copyMenuAction() {
  if (menuIndexPath_ && menuIndexPath_->row > 0 && menuIndexPath_->row < dataArray.size()) {
    const ChatRow& row = dataArray.at(menuIndexPath_->row);
    if (!row.isTime()) Pasteboard::general().setString(row.model->text);
  }
  menuIndexPath_.reset();
}

void LumoMessageViewController::deleteMenuAction() {
  if (menuIndexPath_ && menuIndexPath_->row > 0 && menuIndexPath_->row < dataArray.size() &&
      !dataArray.at(menuIndexPath_->row).isTime()) {
    const int row = menuIndexPath_->row;
    const Model model = dataArray.at(row).model;
    kit_->removeMessage(chatter_, model->messageId());
    for (int i = 0; i < messsagesSource.size(); ++i) {
      if (messsagesSource.at(i).messageId == model->messageId()) {
        messsagesSource.removeAt(i);
        break;
      }
    }
    QList<IndexPath> gone{{0, row}};
    const bool lastOrBeforeTime = row == dataArray.size() - 1 || dataArray.at(row + 1).isTime();
    const bool timeAbove = dataArray.at(row - 1).isTime();
    dataArray.removeAt(row);
    if (timeAbove && lastOrBeforeTime) {
      dataArray.removeAt(row - 1);
      gone.prepend({0, row - 1});
    }
    tableView()->deleteRowsAtIndexPaths(gone, RowAnimation::Fade);
  }
  menuIndexPath_.reset();
}

// ---- Taps

void LumoMessageViewController::messageCellSelected(const Model& model) {
  if (!model) return;
  if (delegate_) {
    const auto handled = delegate_->messageViewController_didSelectMessageModel(this, model);
    if (handled && *handled) {
      _sendHasReadResponseForMessages_isRead({model->message}, true);
      return;
    }
  }
  switch (model->bodyType) {
    case ChatMessageBody::Image:
      scrollToBottomWhenAppear = false;
      _imageMessageCellSelected(model);
      break;
    case ChatMessageBody::Video:
      _videoMessageCellSelected(model);
      break;
    case ChatMessageBody::Location:
      _locationMessageCellSelected(model);
      break;
    case ChatMessageBody::Voice:
      _audioMessageCellSelected(model);
      break;
    case ChatMessageBody::File:
      scrollToBottomWhenAppear = false;
      ChatHud::showHint(QStringLiteral("Custom implementation!"));
      break;
    default:
      break;
  }
}

void LumoMessageViewController::avatarViewSelcted(const Model& model) {
  if (delegate_ && delegate_->messageViewController_didSelectAvatarMessageModel(this, model)) {
    return;
  }
  scrollToBottomWhenAppear = false;
}

bool LumoMessageViewController::isKitAttachment(const QString& path) {
  if (path.isEmpty()) return false;
  const QString file = QFileInfo(path).canonicalFilePath();
  if (file.isEmpty()) return false;
  QStringList roots{outboxDirectory()};
  if (ChatKit* kit = ChatKit::ifInForce()) roots << kit->attachmentDirectory();
  for (const QString& root : roots) {
    if (root.isEmpty()) continue;
    const QString dir = QFileInfo(root).canonicalFilePath();
    if (!dir.isEmpty() && file.startsWith(dir + QLatin1Char('/'))) return true;
  }
  return false;
}

QString LumoMessageViewController::outboxDirectory() {
  ChatKit* kit = ChatKit::ifInForce();
  const QString base = kit && !kit->attachmentDirectory().isEmpty()
                           ? kit->attachmentDirectory()
                           : platform::core::paths::caches() + QStringLiteral("/chat");
  return base + QStringLiteral("/outbox");
}

void LumoMessageViewController::showPicture(const Model& model, const QString& path) {
  _sendHasReadResponseForMessages_isRead({model->message}, true);
  if (path.isEmpty()) return;
  const QImage image = isKitAttachment(path) ? readPictureFile(path) : QImage();
  if (image.isNull()) {
    logLine(QStringLiteral("Read %1 failed!").arg(path));
    return;
  }
  ChatImageBrowser::showImages({image});
}

void LumoMessageViewController::_imageMessageCellSelected(const Model& model) {
  if (model->bodyType != ChatMessageBody::Image) return;
  const ChatMessage& m = model->message;
  QPointer<LumoMessageViewController> self(this);
  if (m.thumbnailState != ChatAttachmentState::Downloaded && !model->message.isSender) {
    kit_->asyncFetchMessage(m.messageId, true,
                            [self](const ChatMessage& now, const std::optional<ChatError>& error) {
                              if (!self) return;
                              if (!error) {
                                self->reloadTableViewDataWithMessage(now);
                              } else {
                                ChatHud::showHint(
                                    lumoMessageText(QStringLiteral("message.thumImageFail")));
                              }
                            });
    return;
  }
  QString path = m.bodies.isEmpty() ? model->fileLocalPath : m.bodies.first().localPath;
  const bool downloaded = m.isSender || m.attachmentState == ChatAttachmentState::Downloaded;
  if (downloaded && !path.isEmpty()) {
    showPicture(model, path);
    return;
  }
  fetchAttachmentThen(model, QStringLiteral("message.downloadingImage"),
                      QStringLiteral("message.imageFail"), &LumoMessageViewController::showPicture);
}

void LumoMessageViewController::fetchAttachmentThen(const Model& model,
                                                    const QString& downloadingKey,
                                                    const QString& failKey, Opener open) {
  ChatHud::showHudInView(view(), lumoMessageText(downloadingKey));
  QPointer<LumoMessageViewController> self(this);
  kit_->asyncFetchMessage(
      model->message.messageId, false,
      [self, model, failKey, open](const ChatMessage& now, const std::optional<ChatError>& error) {
        if (!self) return;
        ChatHud::hideHud(self->view());
        const QString got = now.bodies.isEmpty() ? QString() : now.bodies.first().localPath;
        if (error || got.isEmpty()) {
          ChatHud::showHint(lumoMessageText(failKey));
          return;
        }
        (self.data()->*open)(model, got);
      });
}

void LumoMessageViewController::playVideo(const Model& model, const QString& path) {
  _sendHasReadResponseForMessages_isRead({model->message}, true);
  if (!isKitAttachment(path)) {
    ChatHud::showHint(lumoMessageText(QStringLiteral("message.videoFail")));
    return;
  }
  auto* player = new platform::media::MoviePlayer(QUrl::fromLocalFile(path), this);
  moviePlayer_ = player;
  QWidget* host = view()->window();
  QWidget* v = player->view();
  v->setParent(host);
  v->setGeometry(host->rect());
  v->show();
  v->raise();
  connect(player, &platform::media::MoviePlayer::playbackDidFinish, this, [player] {
    player->stop();
    if (QWidget* w = player->view()) w->deleteLater();
    player->deleteLater();
  });
  player->play();
}

void LumoMessageViewController::_videoMessageCellSelected(const Model& model) {
  scrollToBottomWhenAppear = false;
  const ChatMessage& m = model->message;
  QString path = model->fileLocalPath;
  if (path.isEmpty() && !m.bodies.isEmpty()) path = m.bodies.first().localPath;
  const bool downloaded = m.isSender || m.attachmentState == ChatAttachmentState::Downloaded;
  // The kit names a received file's place on this device only once the file is here;
  // until then the address it comes from stands for it. Without either there is nothing
  // to play or to fetch.
  if (path.isEmpty() && (downloaded || model->fileURLPath.isEmpty())) {
    ChatHud::showHint(lumoMessageText(QStringLiteral("message.videoFail")));
    return;
  }
  if (downloaded) {
    playVideo(model, path);
    return;
  }
  fetchAttachmentThen(model, QStringLiteral("message.downloadingVideo"),
                      QStringLiteral("message.videoFail"), &LumoMessageViewController::playVideo);
}

void LumoMessageViewController::_locationMessageCellSelected(const Model& model) {
  scrollToBottomWhenAppear = false;
  NavigationController* nav = navigationController();
  if (!nav) return;
  auto* location =
      new ChatLocationViewController({model->latitude, model->longitude}, model->address);
  QPointer<NavigationController> stack(nav);
  HMStoreScreens::setUpNavigation(location, model->address, [stack] {
    if (stack) stack->popViewControllerAnimated(true);
  });
  nav->pushViewController(location, true);
}

void LumoMessageViewController::_audioMessageCellSelected(const Model& model) {
  scrollToBottomWhenAppear = false;
  const ChatMessage& m = model->message;
  if (m.attachmentState == ChatAttachmentState::Failed) {
    ChatHud::showHint(lumoMessageText(QStringLiteral("message.downloadingAudio")));
    kit_->asyncFetchMessage(m.messageId, false);
    return;
  }
  if (m.attachmentState == ChatAttachmentState::Downloading) {
    ChatHud::showHint(lumoMessageText(QStringLiteral("message.downloadingAudio")));
    return;
  }
  if (model->bodyType != ChatMessageBody::Voice) return;
  playVoice(model);
}

void LumoMessageViewController::playVoice(const Model& model) {
  _sendHasReadResponseForMessages_isRead({model->message}, true);
  QPointer<LumoMessageViewController> self(this);
  const bool play = ChatVoiceReader::shared().prepareMessageAudioModel(model, [self](const Model&) {
    if (self) self->tableView()->reloadData();
  });
  if (!play) {
    isPlayingAudio_ = false;
    return;
  }
  QString path = model->fileLocalPath;
  if (path.isEmpty() && !model->message.bodies.isEmpty()) {
    path = model->message.bodies.first().localPath;
  }
  if (!isKitAttachment(path)) {
    ChatVoiceReader::shared().stopMessageAudioModel(model);
    isPlayingAudio_ = false;
    tableView()->reloadData();
    return;
  }
  isPlayingAudio_ = true;
  auto& device = ChatDeviceManager::shared();
  device.enableProximitySensor();
  device.asyncPlayingWithPath(path, [self, model](const std::optional<QString>&) {
    ChatVoiceReader::shared().stopMessageAudioModel(model);
    platform::core::mainQueue()->async([self] {
      if (!self) return;
      self->tableView()->reloadData();
      self->isPlayingAudio_ = false;
      ChatDeviceManager::shared().disableProximitySensor();
    });
  });
}

void LumoMessageViewController::proximitySensorChanged(bool isCloseToUser) {
  auto& route = platform::media::AudioRoute::shared();
  if (isCloseToUser) {
    route.setCategory(platform::media::AudioRoute::Category::PlayAndRecord);
  } else {
    route.setCategory(platform::media::AudioRoute::Category::Playback);
    ChatDeviceManager::shared().disableProximitySensor();
  }
  route.setActive(true);
}

// ---- Sending

namespace {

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
  const ChatMessage sent = kit_->asyncSendMessage(
      outgoing(chatter_, _messageTypeFromConversationType(), body, ext), {}, {});
  addMessageToDataSource_progress(sent, nullptr);
}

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
  const ChatMessage sent = kit_->asyncSendMessage(
      outgoing(chatter_, _messageTypeFromConversationType(), body, {}), {}, {});
  addMessageToDataSource_progress(sent, nullptr);
}

void LumoMessageViewController::onImageClicked() {
  dismissKeyboard();
  presentPicker(ImagePicker::SourceType::PhotoLibrary);
}

void LumoMessageViewController::presentPicker(ImagePicker::SourceType source) {
  if (pickerOpen_) return;
  pickerOpen_ = true;
  // No read receipts while the picker covers the screen.
  isViewDidAppear_ = false;
  QPointer<LumoMessageViewController> self(this);
  ImagePicker::shared().present(
      this, source, QString(), [self](const std::optional<PickedMedia>& media) {
        if (!self) return;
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
    const QUrl mp4 = _convert2Mp4(media.mediaURL);
    const QString picked = media.mediaURL.toLocalFile();
    if (!picked.isEmpty() && QFileInfo::exists(picked)) {
      QFile file(picked);
      if (!file.remove()) {
        logLine(QStringLiteral("failed to remove file, error:%1.").arg(file.errorString()));
      }
    }
    // A movie that did not convert has no file to send.
    if (!mp4.isEmpty()) sendVideoMessageWithURL(mp4);
  } else {
    sendImageMessage(media.originalImage.isNull() ? media.editedImage : media.originalImage);
  }
  setIsViewDidAppear(true);
}

void LumoMessageViewController::imagePickerControllerDidCancel() { setIsViewDidAppear(true); }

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
  exporter->exportAsynchronously([&] {
    done = true;
    wait.quit();
  });
  if (!done) wait.exec();
  using S = platform::media::MediaExporter::Status;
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
  for (ChatMessage& own : messsagesSource) {
    if (own.messageId == message.messageId) own.deliveryState = message.deliveryState;
  }
  const int row = rowOfMessageId(message.messageId);
  if (row < 0) return;
  Model model = dataArray.at(row).model;
  model->message.deliveryState = message.deliveryState;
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
    const int r = self->rowOfMessageId(messageId);
    if (r >= 0) self->tableView()->reloadRowsAtIndexPaths({{0, r}}, RowAnimation::None);
  });
  if (error.code == platform::kits::ChatErrorCode::MessageRejected) {
    const qreal bar = bottomBar_ ? bottomBar_->height() : 0;
    ChatHud::showHint(lumoMessageText(QStringLiteral("message.forbiddenWords")), 50 - bar);
  }
}

void LumoMessageViewController::statusButtonSelcted_withMessageCell(const Model& model,
                                                                    ChatMessageCell* cell) {
  if (!model) return;
  const ChatDeliveryState state = model->messageStatus();
  if (state != ChatDeliveryState::Failed && state != ChatDeliveryState::Pending) return;
  kit_->asyncResendMessage(model->messageId(), {}, {});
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
  r.setHeight(std::max(0, view()->height() - int(toHeight)));
  t->setGeometry(r);
  _scrollViewToBottom(false);
}

void LumoMessageViewController::inputTextViewWillBeginEditing() {
  EditMenu::shared().setMenuItems({});
}

QString LumoMessageViewController::recordingFileName() {
  const qint64 secs = platform::core::clock().nowSeconds();
  return QString::asprintf("%lld%d", static_cast<long long>(secs),
                           int(QRandomGenerator::global()->bounded(100000)));
}

void LumoMessageViewController::_canRecord(std::function<void(bool)> answer) {
  platform::kits::SpeechKit::shared().requestRecordPermission(std::move(answer));
}

void LumoMessageViewController::didStartRecordingVoiceAction(QWidget* recordView) {
  if (!(delegate_ &&
        delegate_->messageViewController_didSelectRecordView_withEvenType(this, recordView, 0))) {
    // The kit's record view has no touch-down look of its own here.
  }
  QPointer<LumoMessageViewController> self(this);
  QPointer<QWidget> record(recordView);
  _canRecord([self, record](bool allowed) {
    if (!self || !allowed || !record) return;
    QWidget* v = self->view();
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
  if (!(delegate_ &&
        delegate_->messageViewController_didSelectRecordView_withEvenType(this, recordView, 1))) {
    if (recordView) recordView->hide();
  }
  // Nothing was recorded (see above): the recorder's answer is "too short".
  ChatHud::showHudInView(view(), lumoMessageText(QStringLiteral("media.timeShort")));
  QPointer<LumoMessageViewController> self(this);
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
  explicit LocationAnswer(LumoMessageViewController* screen) : QObject(screen), screen_(screen) {}
  void onResultOfChooseCoordinate(const platform::kits::GeoPosition& c) override {
    if (screen_) screen_->sendLocationLatitude_longitude_andAddress(c.latitude, c.longitude, {});
  }

 private:
  QPointer<LumoMessageViewController> screen_;
};
}  // namespace

void LumoMessageViewController::moreViewLocationAction() {
  NavigationController* nav = navigationController();
  if (!nav) return;
  auto* picker = new HMStoreLocalVC(HMLocationData::sharedInstance().coordinate());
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
  platform::core::NotificationCenter::defaultCenter().post(
      QStringLiteral("callOutWithChatter"), QVariant(),
      {{QStringLiteral("chatter"), chatter_}, {QStringLiteral("type"), 0}});
}

void LumoMessageViewController::moreViewVideoCallAction() {
  platform::core::NotificationCenter::defaultCenter().post(
      QStringLiteral("callOutWithChatter"), QVariant(),
      {{QStringLiteral("chatter"), chatter_}, {QStringLiteral("type"), 1}});
}
