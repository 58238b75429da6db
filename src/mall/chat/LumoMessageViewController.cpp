/*
 * Drives one conversation's screen from opening to teardown and keeps its rows in step with what
 * the chat kit reports. Setting up the view registers the screen with the kit and the audio
 * device, creates the serial queue for row making and, for a chat room, joins it; the destructor
 * undoes these after silencing that queue. Kit events are filtered by chatter or message id where
 * they concern a row, then update the row models and redraw the table. Rows rebuilt when the app
 * becomes active travel from a main-queue snapshot through the message queue and back, and are
 * dropped if the list has moved on. Cells and heights ask the delegate first and fall back to the
 * kit's own.
 */
#include "LumoMessageViewController.h"

#include <cmath>

#include "HMUserData.h"
#include "LumoMessageInternals.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Preferences.h"
#include "platform/ui/ApplicationLifecycle.h"
#include "platform/ui/Navigation.h"

using namespace lumo_message;
using namespace platform::ui;

// ---- Opening

LumoMessageViewController* LumoMessageViewController::initWithConversationChatter_conversationType(
    const QString& chatter, int conversationType) {
  // Callers must expect null here: an empty chatter would leave every later comparison and kit
  // call without a conversation.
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
  // The conversation counts as read from the moment the screen is created, before its view is
  // loaded.
  kit_->markAllMessagesAsRead(chatter_);
}

// The order matters: clearing the flag first turns waiting blocks into no-ops, then the empty sync
// waits behind the one that may be running. Afterwards no block that checks the flag touches the
// screen, so its members can be destroyed. The queue is null if the view never loaded.
void LumoMessageViewController::stopMessageQueue() {
  *alive_ = false;
  if (messageQueue_) messageQueue_->sync([] {});
}

LumoMessageViewController::~LumoMessageViewController() {
  // Has to come first, since a running block uses this object through its members.
  stopMessageQueue();
  platform::core::NotificationCenter::defaultCenter().removeObserver(this);
  auto& device = ChatDeviceManager::shared();
  device.stopPlaying();
  device.setDelegate(static_cast<platform::media::ChatDeviceManagerDelegate*>(nullptr));
  if (ChatKit* kit = ChatKit::ifInForce()) {
    kit->removeDelegate(this);
    if (conversationType_ == 2) {
      // The room name is copied because the kit's answer may arrive after this object is gone. The
      // conversation is removed from inside that answer, so it goes only once the leave call has
      // reported back, whatever its result.
      const QString room = chatter_;
      kit->leaveChatroom(room, [room](const QString&, const std::optional<ChatError>&) {
        if (ChatKit* k = ChatKit::ifInForce()) k->removeConversation(room, true);
      });
    }
  }
}

// Falls back to a blank conversation that still carries the chatter and type, so callers can read
// those two without checking whether the kit knows the conversation.
platform::kits::ChatConversation LumoMessageViewController::conversation() const {
  if (auto c = kit_->conversationForChatter(chatter_)) return *c;
  platform::kits::ChatConversation empty;
  empty.chatter = chatter_;
  empty.conversationType = conversationType_;
  return empty;
}

// Types 0 to 2 pass through unchanged; anything else, such as -1 or 3, is treated as a single chat
// (0).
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
    // Deferred by one turn of the main queue so that the scroll runs after the bar's handler has
    // returned. The screen may vanish in between, hence the second check of self.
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
    // The recognizer sits on the whole view, so a touch inside the bar reaches it too; without
    // this test, tapping the input field would take its focus away.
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

  // Until this runs messageQueue_ is null, which is why stopMessageQueue and didBecomeActive test
  // it.
  messageQueue_ =
      platform::core::makeSerialQueue(QStringLiteral("com.homecompanion.chat.messages"));
  ChatDeviceManager::shared().setDelegate(
      static_cast<platform::media::ChatDeviceManagerDelegate*>(this));
  // Removing first keeps the screen registered once, so that an event is not delivered to it
  // twice.
  kit_->removeDelegate(this);
  kit_->addDelegate(this);
  if (conversationType_ == 2) joinChatroom();
  // The app's return to the foreground (UIApplicationDidBecomeActiveNotification).
  connect(&ApplicationLifecycle::shared(), &ApplicationLifecycle::didBecomeActive, this,
          [this] { didBecomeActive(); });
}

// Pins the bar to the bottom at its preferred height and gives the list the rest. With a view 800
// high and a bar of 50, the bar starts at 750 and the list is 750 high. A view shorter than the
// bar gives the list height 0 instead of a negative one.
void LumoMessageViewController::layoutViews() {
  // Layout can be asked for before viewDidLoad has made the bar; the base class then places the
  // table alone.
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
    // Being in the room already serves the screen as well as a fresh join, so that error counts as
    // success.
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
    // The key includes the account, so each account on the device keeps its own record of rooms.
    // The map serves as a set: only its keys matter, the values are empty, and a room already
    // present causes no write.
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
  // Passing false only records the flag. Passing true also sends the receipts for the loaded
  // messages and, if _shouldMarkMessageAsRead agrees, clears the unread state.
  isViewDidAppear_ = appeared;
  if (!appeared) return;
  _sendHasReadResponseForMessages_isRead(messsagesSource, false);
  if (_shouldMarkMessageAsRead()) kit_->markAllMessagesAsRead(chatter_);
}

void LumoMessageViewController::viewDidAppear(bool animated) {
  ChatRefreshTableViewController::viewDidAppear(animated);
  setIsViewDidAppear(true);
  if (scrollToBottomWhenAppear) _scrollViewToBottom(false);
  // The flag works for one appearance: setting it to false skips the next scroll only, for
  // instance to keep the reading position, and it is armed again here.
  scrollToBottomWhenAppear = true;
}

void LumoMessageViewController::viewWillDisappear(bool animated) {
  ChatRefreshTableViewController::viewWillDisappear(animated);
  // Cleared so that a didBecomeActive while the screen is hidden rebuilds the rows without sending
  // receipts.
  isViewDidAppear_ = false;
  kit_->markAllMessagesAsRead(chatter_);
  ChatDeviceManager::shared().disableProximitySensor();
}

void LumoMessageViewController::_scrollViewToBottom(bool animated) {
  TableView* t = tableView();
  const qreal content = t->contentSize().height();
  // The offset is the part that does not fit: content 1200 high in a table of 500 scrolls to 700.
  // Shorter content stays at the top, as the offset would be negative.
  if (content > t->height()) t->setContentOffset(QPointF(0, content - t->height()), animated);
}

void LumoMessageViewController::dismissKeyboard() {
  if (bottomBar_ && bottomBar_->inputText()->hasFocus()) bottomBar_->inputText()->clearFocus();
}

void LumoMessageViewController::keyBoardHidden() { dismissKeyboard(); }

namespace {
// The same messages in the same order.
bool sameMessages(const QList<ChatMessage>& a, const QList<ChatMessage>& b) {
  // Only ids and their order are compared, so a changed delivery state alone does not make
  // didBecomeActive start again.
  if (a.size() != b.size()) return false;
  for (int i = 0; i < a.size(); ++i) {
    if (a.at(i).messageId != b.at(i).messageId) return false;
  }
  return true;
}
}  // namespace

// Rebuilds every row from a snapshot of the list taken on the main queue. Formatting happens on
// the message queue, and the result replaces dataArray back on the main queue. Does nothing before
// the view has loaded.
void LumoMessageViewController::didBecomeActive() {
  if (!messageQueue_) return;
  const QList<ChatMessage> all = messsagesSource;
  QPointer<LumoMessageViewController> self(this);
  auto alive = alive_;
  messageQueue_->async([self, alive, all] {
    // This flag, not the weak pointer, guards the block: the destructor waits for a running block,
    // so once the flag reads true self stays valid until the block ends.
    if (!*alive) return;
    // The rows start over: the first message gets its time row again.
    self->messageTimeIntervalTag_ = -1;
    const QList<ChatRow> rows = self->formatMessages(all);
    platform::core::mainQueue()->async([self, rows, all] {
      if (!self) return;
      // The list changed while the rows were made (a page landed, a message came or was
      // deleted): they are made again from the list as it stands now.
      if (!sameMessages(all, self->messsagesSource)) {
        // Starts over with a fresh snapshot, and does so again for as long as the list keeps
        // changing while rows are being made.
        self->didBecomeActive();
        return;
      }
      // A send result or a receipt may have come meanwhile: the list's copy has it.
      for (const ChatRow& row : rows) {
        // Time rows have no message to match.
        if (row.isTime()) continue;
        for (const ChatMessage& own : self->messsagesSource) {
          if (own.messageId != row.model->messageId()) continue;
          row.model->message.deliveryState = own.deliveryState;
          row.model->message.isReadAcked = own.isReadAcked;
        }
      }
      self->dataArray = rows;
      self->tableView()->reloadData();
      if (self->isViewDidAppear_) {
        self->_sendHasReadResponseForMessages_isRead(self->messsagesSource, false);
        self->kit_->markAllMessagesAsRead(self->chatter_);
      }
    });
  });
}

// ---- Chat events

void LumoMessageViewController::didReceiveMessage(const ChatMessage& message) {
  // The kit reports messages of other conversations too; those must not become rows here.
  if (message.conversationChatter != chatter_) return;
  addMessageToDataSource_progress(message, nullptr);
  _sendHasReadResponseForMessages_isRead({message}, false);
  if (_shouldMarkMessageAsRead()) kit_->markMessageAsRead(chatter_, message.messageId);
}

// A command message shows a hint only and adds no row.
void LumoMessageViewController::didReceiveCmdMessage(const ChatMessage& message) {
  if (message.conversationChatter != chatter_) return;
  ChatHud::showHint(lumoMessageText(QStringLiteral("receiveCmd")));
}

void LumoMessageViewController::didReceiveOfflineMessages(const QList<ChatMessage>& messages) {
  if (messages.isEmpty()) return;
  if (_shouldMarkMessageAsRead()) markAllRead();
  // The number of arrivals is handed on so that the reload reaches far enough back to include them
  // beside the messages already loaded.
  reloadWholeList(int(messages.size()));
}

void LumoMessageViewController::didReceiveHasReadResponse(const ChatMessage& message) {
  if (message.conversationChatter != chatter_) return;
  const int row = rowOfMessageId(message.messageId);
  // The message may lie on an older page that is not loaded; then there is no row to update.
  if (row < 0) return;
  // The model is a shared pointer, so the change made through this copy reaches the row in
  // dataArray.
  Model model = dataArray.at(row).model;
  model->message.isReadAcked = true;
  // A delegate that answers true takes over the display, and the table is not reloaded.
  if (delegate_ && delegate_->messageViewController_didReceiveHasReadAckForModel(this, model)) {
    return;
  }
  tableView()->reloadData();
}

void LumoMessageViewController::didMessageAttachmentsStatusChanged(
    const ChatMessage& message, const std::optional<ChatError>& error) {
  if (error || message.bodies.isEmpty()) return;
  // The first body decides the kind. Pictures and videos redraw once their thumbnail is there, as
  // the bubble needs no more than that; a voice message needs its file itself.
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
  // Two steps: the first pop removes whatever lies above this screen, the second the screen
  // itself. It is held weakly because it may be destroyed along the way. Single chats (type 0) are
  // ignored.
  nav->popToViewController(this, false);
  if (self) nav->popViewControllerAnimated(false);
}

// ---- Cells

TableViewCell* LumoMessageViewController::cellForRowAtIndexPath(TableView& t, IndexPath p) {
  // An index beyond the current rows gets a blank cell, so a stale request cannot read past
  // dataArray.
  if (p.row < 0 || p.row >= dataArray.size()) return new TableViewCell();
  const ChatRow& row = dataArray.at(p.row);
  if (!row.isTime() && delegate_) {
    if (TableViewCell* own =
            delegate_->messageViewController_cellForMessageModel(this, row.model)) {
      auto* messageCell = qobject_cast<ChatMessageCell*>(own);
      // A delegate's cell without a delegate of its own reports taps to this screen; one that has
      // its own keeps it.
      if (messageCell && !messageCell->delegate()) messageCell->setDelegate(this);
      return own;
    }
  }
  TableViewCell* cell = ChatRefreshTableViewController::cellForRowAtIndexPath(t, p);
  cell->selectionStyle = CellSelectionStyle::None;
  return cell;
}

// Follows the same order as cellForRowAtIndexPath, so height and cell come from the same source.
// Time rows never reach the delegate and use the fixed height set in the constructor, 30 by
// default; an answer of 0 or less means the kit computes the height from the model and table
// width.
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
