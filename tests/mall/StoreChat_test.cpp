// The chat screen and the store chat on a scripted chat kit: time rows and date texts,
// the read-receipt rule, sending, send results and refusals, the long-press menu,
// opening pictures, voice, locations and videos, leaving an empty chat, the store's and
// the user's avatars and names, big emotions. Screenshots of a chat with every row kind,
// the menu and the location view at both phone sizes. (StoreChatProsody_test.cpp runs
// the screens against a real server.)

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>

#include "ACLanguageUtil.h"
#include "ChatViewController.h"
#include "CustomMessageCell.h"
#include "HMEmotionSet.h"
#include "HMProfilePageMaker.h"
#include "HMStoreDetailVC.h"
#include "HeldMediaExports.h"
#include "MallTestSupport.h"
#include "ScriptedChatKit.h"
#include "platform/core/Clock.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Preferences.h"
#include "platform/core/Settings.h"
#include "platform/media/AudioRoute.h"
#include "platform/media/ChatDeviceManager.h"
#include "platform/media/MediaProbe.h"
#include "platform/ui/ApplicationLifecycle.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/PictureDecoder.h"
#include "ui/PictureFixtures.h"

using namespace platform::ui;
using namespace malltest;
using platform::kits::ChatAttachmentState;
using platform::kits::ChatDeliveryState;
using platform::kits::ChatError;
using platform::kits::ChatMessage;
using platform::kits::ChatMessageBody;

namespace {

const qint64 kT0 = 1'765'000'000'000;  // ms

ChatMessage message(const QString& id, qint64 ts, bool mine, int type = ChatMessageBody::Text,
                    const QString& text = QStringLiteral("Hello"),
                    const QString& chatter = QStringLiteral("store1")) {
  ChatMessage m;
  m.messageId = id;
  m.conversationChatter = chatter;
  m.isSender = mine;
  m.from = mine ? QStringLiteral("user1") : chatter;
  m.to = mine ? chatter : QStringLiteral("user1");
  m.timestamp = ts;
  m.deliveryState = ChatDeliveryState::Delivered;
  ChatMessageBody b;
  b.type = type;
  b.text = type == ChatMessageBody::Text ? text : QString();
  m.bodies << b;
  return m;
}

HMStoreAttentionObj storeRecord(const QString& account = QStringLiteral("store1")) {
  return HMStoreAttentionObj(QStringLiteral("S1"), QStringLiteral("Store One"), QString(), account,
                             QString(), {});
}

// A plain chat screen (no delegate, no data source): a single chat with store1 unless
// told another partner and conversation type (1 group, 2 chat room).
class PlainChat : public LumoMessageViewController {
 public:
  explicit PlainChat(const QString& chatter = QStringLiteral("store1"), int type = 0)
      : LumoMessageViewController(chatter, type) {}
};

class StoreChat : public ::testing::Test {
 protected:
  void SetUp() override {
    ACLanguageUtil::sharedInstance().setLanguage("zh-Hans");
    auto k = std::make_unique<ScriptedChatKit>();
    kit = k.get();
    platform::kits::ChatKit::install(std::move(k));
    HMUserData::sharedInstance().setSh_hx_account(QStringLiteral("user1"));
    platform::media::ChatDeviceManager::shared().setOutput(
        std::make_unique<platform::media::ClockVoiceOutput>());
    shell = std::make_unique<Shell>(profile);
    shell->stackOverHome();
  }

  template <typename VC>
  VC* open(VC* vc) {
    shell->push(vc);
    settle(vc);
    return vc;
  }
  ChatViewController* openStore(const HMStoreAttentionObj& record = storeRecord()) {
    return open(ChatViewController::initWithAttentionObj_coordinate(record, {22.5, 113.9}));
  }
  // Lets the message queue and the main queue run out.
  void settle(LumoMessageViewController* vc) {
    for (int i = 0; i < 4; ++i) {
      if (vc->messageQueue()) vc->messageQueue()->sync([] {});
      drv::processEvents();
    }
  }
  ChatMessageCell* cell(LumoMessageViewController* vc, int row) {
    vc->tableView()->scrollToRowAtIndexPath({0, row}, ScrollPosition::Middle, false);
    drv::processEvents();
    return qobject_cast<ChatMessageCell*>(vc->tableView()->cellForRowAtIndexPath({0, row}));
  }
  QStringList rowKinds(LumoMessageViewController* vc) {
    QStringList out;
    for (const ChatRow& r : vc->dataArray) out << (r.isTime() ? "time" : r.model->messageId());
    return out;
  }
  QStringList hints() {
    QStringList out;
    for (auto* hud : shell->window->findChildren<ProgressHud*>()) {
      if (hud->isVisible() && hud->objectName() == "chatHint") out << hud->labelText();
    }
    return out;
  }
  QString wavIn(const QString& name) {
    QFile f(kit->dir.path() + "/" + name);
    f.open(QIODevice::WriteOnly);
    QByteArray pcm(8000 * 2, '\0');  // one second of 8 kHz 16-bit
    QByteArray wav = "RIFF";
    auto u32 = [&](quint32 v) { wav.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](quint16 v) { wav.append(reinterpret_cast<const char*>(&v), 2); };
    u32(36 + pcm.size());
    wav += "WAVEfmt ";
    u32(16), u16(1), u16(1), u32(8000), u32(16000), u16(2), u16(16);
    wav += "data";
    u32(pcm.size());
    f.write(wav + pcm);
    return f.fileName();
  }

  QString profile = "375x667";
  Services services;
  std::unique_ptr<Shell> shell;
  ScriptedChatKit* kit = nullptr;
};

// --- The list ------------------------------------------------------------------------

TEST_F(StoreChat, PagesOfTenTimeRowsAtMoreThanSixtySecondsAndOtherPartnersIgnored) {
  for (int i = 0; i < 25; ++i)
    kit->messages << message(QString("m%1").arg(i), kT0 + i * 1000, i % 2);
  auto* vc = openStore();
  ASSERT_EQ(vc->messsagesSource.size(), 10);
  EXPECT_EQ(vc->messsagesSource.first().messageId, "m15");
  EXPECT_EQ(rowKinds(vc).first(), "time");
  vc->tableViewDidTriggerHeaderRefresh();
  settle(vc);
  EXPECT_EQ(vc->messsagesSource.size(), 20);
  vc->tableViewDidTriggerHeaderRefresh();
  settle(vc);
  ASSERT_EQ(vc->messsagesSource.size(), 25);
  EXPECT_EQ(vc->messsagesSource.first().messageId, "m0");
  // All within a minute: one heading, not repeated by the older pages.
  EXPECT_EQ(rowKinds(vc).count("time"), 1);
  EXPECT_EQ(rowKinds(vc).first(), "time");
  vc->tableViewDidTriggerHeaderRefresh();
  settle(vc);
  EXPECT_EQ(vc->messsagesSource.size(), 25);

  // A message for another partner changes nothing; one of this chat is appended.
  vc->didReceiveMessage(message("x1", kT0 + 30000, false, ChatMessageBody::Text, "Hi", "other"));
  settle(vc);
  EXPECT_EQ(vc->messsagesSource.size(), 25);
  vc->didReceiveMessage(message("n1", kT0 + 200000, false));
  settle(vc);
  EXPECT_EQ(rowKinds(vc).mid(rowKinds(vc).size() - 2), (QStringList{"time", "n1"}));

  // The application coming back rebuilds the rows from the start: the first time row stays.
  ApplicationLifecycle::shared().simulate(Qt::ApplicationHidden);
  ApplicationLifecycle::shared().simulate(Qt::ApplicationActive);
  settle(vc);
  EXPECT_EQ(rowKinds(vc).first(), "time");
  EXPECT_EQ(rowKinds(vc).count("time"), 2);
}

// A pull while an older page is on its way meets another load of the list: a second pull
// in the same pass (it loaded the same page again), the application's return (its rows,
// made from the list before the page landed, hid the page) or offline messages (their
// reload, counted before the page landed, dropped it). Every message of the list shows
// once, each with its row, and the next pull goes on from the oldest.
TEST_F(StoreChat, LoadsOfTheListThatMeetNeitherRepeatNorHideMessages) {
  const struct {
    const char* name;
    std::function<void(ChatViewController*, ScriptedChatKit*)> meanwhile;
    int shown;  // messages listed once both have landed
  } cases[] = {
      {"a second pull",
       [](ChatViewController* vc, ScriptedChatKit*) { vc->tableViewDidTriggerHeaderRefresh(); },
       20},
      {"the application's return",
       [](ChatViewController* vc, ScriptedChatKit*) { vc->didBecomeActive(); }, 20},
      {"offline messages",
       [](ChatViewController* vc, ScriptedChatKit* k) {
         const QList<ChatMessage> batch{message("o1", kT0 + 60000, false),
                                        message("o2", kT0 + 61000, false)};
         k->messages << batch;
         vc->didReceiveOfflineMessages(batch);
       },
       22},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kit->messages.clear();
    for (int i = 0; i < 25; ++i)
      kit->messages << message(QString("m%1").arg(i), kT0 + i * 1000, i % 2);
    auto* vc = openStore();
    ASSERT_EQ(vc->messsagesSource.size(), 10);
    // The list's messages, and the messages its rows show, in order.
    const auto listed = [vc] {
      QStringList ids;
      for (const ChatMessage& m : vc->messsagesSource) ids << m.messageId;
      return ids.join(' ').toStdString();
    };
    const auto rows = [&] {
      QStringList ids = rowKinds(vc);
      ids.removeAll("time");
      return ids.join(' ').toStdString();
    };
    const auto newest = [&](int n) {
      QStringList ids;
      for (const ChatMessage& m : kit->messages) ids << m.messageId;
      return ids.mid(ids.size() - n).join(' ').toStdString();
    };

    // Both in one pass of the main loop, before the page lands.
    vc->tableViewDidTriggerHeaderRefresh();
    c.meanwhile(vc, kit);
    settle(vc);
    EXPECT_EQ(listed(), newest(c.shown));
    EXPECT_EQ(rows(), listed());

    vc->tableViewDidTriggerHeaderRefresh();
    settle(vc);
    EXPECT_EQ(listed(), newest(int(kit->messages.size())));
    EXPECT_EQ(rows(), listed());
    shell->nav->popViewControllerAnimated(false);
    drv::processEvents();
  }
}

// The pull-down header speaks the in-app language (it read "Pull down to refresh" in
// every language).
TEST_F(StoreChat, ThePullDownHeaderSpeaksTheInAppLanguage) {
  auto* vc = openStore();
  auto* header = qobject_cast<RefreshStateHeader*>(vc->refreshHeader());
  ASSERT_TRUE(header);
  EXPECT_EQ(header->stateLabel()->text(), "下拉可以刷新");
  EXPECT_TRUE(header->lastUpdatedTimeLabel()->text().startsWith("最后更新："))
      << header->lastUpdatedTimeLabel()->text().toStdString();
}

TEST_F(StoreChat, AnEmptyConversationLoadsNothingAndIsRemovedOnLeaving) {
  auto* vc = openStore();
  EXPECT_TRUE(vc->messsagesSource.isEmpty());
  EXPECT_TRUE(vc->dataArray.isEmpty());
  vc->onBackBtnClicked();
  drv::advance(NavigationController::kPushDurationMs + 50);
  EXPECT_EQ(kit->removedConversations, QStringList{"store1:kept"});

  kit->messages << message("m1", kT0, false);
  vc = openStore();
  vc->onBackBtnClicked();
  drv::advance(NavigationController::kPushDurationMs + 50);
  EXPECT_EQ(kit->removedConversations.size(), 1);
  EXPECT_EQ(ChatViewController::initWithAttentionObj_coordinate(storeRecord(""), {}), nullptr);
  EXPECT_EQ(LumoMessageViewController::initWithConversationChatter_conversationType("", 0),
            nullptr);
}

TEST_F(StoreChat, TimeRowsSplitAboveSixtySeconds) {
  struct Case {
    qint64 gapMs;
    int timeRows;
  };
  for (const Case& c : {Case{60000, 1}, Case{61000, 2}, Case{-61000, 2}, Case{0, 1}}) {
    auto* vc = new PlainChat;
    const auto rows =
        vc->formatMessages({message("a", kT0, false), message("b", kT0 + c.gapMs, false)});
    int times = 0;
    for (const ChatRow& r : rows) times += r.isTime();
    EXPECT_EQ(times, c.timeRows) << c.gapMs;
    delete vc;
  }
}

TEST_F(StoreChat, DayTextsRoundHoursDownUnderBothClocks) {
  const QTimeZone zone("Asia/Shanghai");
  const QDateTime now(QDate(2026, 12, 15), QTime(12, 0), zone);
  const QDateTime midnight(QDate(2026, 12, 15), QTime(0, 0), zone);
  struct Case {
    double hours;
    QString twelve, twentyFour;
  };
  for (const Case& c : {Case{-25, "2026-12-13 23:00", "2026-12-13 23:00"},
                        Case{-0.5, "昨天 PM 11:30", "昨天 23:30"}, Case{0, "凌晨 12:00", "00:00"},
                        Case{7.25, "上午 7:15", "07:15"}, Case{13, "下午 1:00", "13:00"},
                        Case{23, "晚上 11:00", "23:00"}}) {
    const QDateTime date = midnight.addSecs(qint64(c.hours * 3600));
    EXPECT_EQ(LumoMessageViewController::timeTextForDate(date, now, true), c.twelve) << c.hours;
    EXPECT_EQ(LumoMessageViewController::timeTextForDate(date, now, false), c.twentyFour)
        << c.hours;
  }
  EXPECT_TRUE(
      LumoMessageViewController::uses12HourClock(QLocale(QLocale::English, QLocale::UnitedStates)));
  EXPECT_FALSE(
      LumoMessageViewController::uses12HourClock(QLocale(QLocale::German, QLocale::Germany)));
  EXPECT_EQ(LumoMessageViewController::messageDate(1'700'000'000).toMSecsSinceEpoch(),
            1'700'000'000'000);
  EXPECT_EQ(LumoMessageViewController::messageDate(1'700'000'000'000).toMSecsSinceEpoch(),
            1'700'000'000'000);
}

TEST_F(StoreChat, ReceiptsOnlyForOthersSingleChatsOnScreenAndMediaWhenOpened) {
  auto* vc = openStore();
  ASSERT_TRUE(vc->isViewDidAppear());
  struct Case {
    ChatMessage m;
    bool read;
    bool sends;
  };
  ChatMessage acked = message("a", kT0, false);
  acked.isReadAcked = true;
  ChatMessage group = message("g", kT0, false);
  group.messageType = 1;
  for (const Case& c :
       {Case{message("t", kT0, false), false, true}, Case{message("o", kT0, true), true, false},
        Case{acked, true, false}, Case{group, true, false},
        Case{message("i", kT0, false, ChatMessageBody::Image), false, false},
        Case{message("i", kT0, false, ChatMessageBody::Image), true, true},
        Case{message("v", kT0, false, ChatMessageBody::Voice), false, false},
        Case{message("d", kT0, false, ChatMessageBody::Video), true, true}}) {
    EXPECT_EQ(vc->_shouldSendHasReadAckForMessage_read(c.m, c.read), c.sends)
        << c.m.messageId.toStdString();
  }
  // Covered, or in the background: none.
  vc->setIsViewDidAppear(false);
  EXPECT_FALSE(vc->_shouldSendHasReadAckForMessage_read(message("t", kT0, false), false));
  vc->setIsViewDidAppear(true);
  ApplicationLifecycle::shared().simulate(Qt::ApplicationHidden);
  EXPECT_FALSE(vc->_shouldSendHasReadAckForMessage_read(message("t", kT0, false), false));
  ApplicationLifecycle::shared().simulate(Qt::ApplicationActive);

  // A message arriving while a picker covers the screen gets its receipt once it is back.
  ImagePicker::shared().setPresenter({});
  ImagePicker::Done pickerDone;
  ImagePicker::shared().setPresenter([&](ViewController*, ImagePicker::SourceType, const QString&,
                                         ImagePicker::Done done) { pickerDone = std::move(done); });
  vc->onImageClicked();
  ASSERT_TRUE(pickerDone);
  vc->didReceiveMessage(message("r1", kT0, false));
  settle(vc);
  EXPECT_TRUE(kit->acks.isEmpty());
  pickerDone(std::nullopt);  // cancelled
  settle(vc);
  EXPECT_TRUE(vc->isViewDidAppear());
  EXPECT_EQ(kit->acks, QStringList{"r1"});
  EXPECT_TRUE(kit->sent.isEmpty());
  ImagePicker::shared().setPresenter({});
}

// Chat events: offline messages, the partner's read receipts, command messages. Each
// acts for this conversation only.
TEST_F(StoreChat, OfflineMessagesReceiptsAndCommandsOfThisConversationOnly) {
  for (int i = 0; i < 12; ++i)
    kit->messages << message(QString("m%1").arg(i), kT0 + i * 1000, i % 2 == 0);
  auto* vc = open(new PlainChat);
  vc->tableViewDidTriggerHeaderRefresh();
  settle(vc);
  ASSERT_EQ(vc->messsagesSource.size(), 10);

  // Offline messages: marked read while the screen shows, then the list is loaded anew
  // with room for the batch (10 + 3), up to the newest.
  QList<ChatMessage> batch;
  for (int i = 12; i < 15; ++i) batch << message(QString("m%1").arg(i), kT0 + i * 1000, false);
  kit->messages << batch;
  kit->marked.clear();
  vc->didReceiveOfflineMessages({});
  settle(vc);
  EXPECT_TRUE(kit->marked.isEmpty()) << "an empty batch does nothing";
  EXPECT_EQ(vc->messsagesSource.size(), 10);
  vc->didReceiveOfflineMessages(batch);
  settle(vc);
  EXPECT_EQ(kit->marked, QStringList{"store1"});
  ASSERT_EQ(vc->messsagesSource.size(), 13);
  EXPECT_EQ(vc->messsagesSource.first().messageId, "m2");
  EXPECT_EQ(vc->messsagesSource.last().messageId, "m14");
  EXPECT_EQ(rowKinds(vc).last(), "m14");
  // Covered by another screen: not marked, still loaded.
  vc->setIsViewDidAppear(false);
  kit->marked.clear();
  kit->messages << message("m15", kT0 + 15000, false);
  vc->didReceiveOfflineMessages({kit->messages.last()});
  settle(vc);
  EXPECT_EQ(vc->messsagesSource.size(), 14);
  EXPECT_TRUE(kit->marked.isEmpty());
  vc->setIsViewDidAppear(true);

  // The partner's read receipt marks its row; another partner's, or one for a message
  // not on the list, changes nothing.
  const int row = vc->rowOfMessageId("m14");
  ASSERT_GT(row, 0);
  ChatMessage receipt = message("m14", kT0, true);
  ChatMessage elsewhere = receipt;
  elsewhere.conversationChatter = "other";
  vc->didReceiveHasReadResponse(elsewhere);
  EXPECT_FALSE(vc->dataArray.at(row).model->message.isReadAcked);
  ChatMessage unknown = receipt;
  unknown.messageId = "gone";
  vc->didReceiveHasReadResponse(unknown);
  vc->didReceiveHasReadResponse(receipt);
  EXPECT_TRUE(vc->dataArray.at(row).model->message.isReadAcked);
  int acked = 0;
  for (const ChatRow& r : vc->dataArray) acked += !r.isTime() && r.model->message.isReadAcked;
  EXPECT_EQ(acked, 1);

  // A command message shows its hint, only for this conversation.
  ChatMessage command = message("c1", kT0, false, ChatMessageBody::Command);
  command.conversationChatter = "other";
  vc->didReceiveCmdMessage(command);
  EXPECT_TRUE(hints().isEmpty());
  command.conversationChatter = "store1";
  vc->didReceiveCmdMessage(command);
  EXPECT_EQ(hints(),
            QStringList{ACLanguageUtil::sharedInstance().localizedStringForKey("receiveCmd")});
  EXPECT_EQ(vc->messsagesSource.size(), 14) << "a command adds no row";
}

// A group's screen takes the group's messages without receipts, and leaves the stack
// (with whatever was pushed above it) when the group is left; a single chat with the same
// name, or another group, stays.
TEST_F(StoreChat, GroupMessagesGoWithoutReceiptsAndLeavingTheGroupClosesItsScreen) {
  auto* single = open(new PlainChat("g1", 0));
  auto* group = open(new PlainChat("g1", 1));
  EXPECT_EQ(group->_messageTypeFromConversationType(), 1);
  ChatMessage said = message("g-m1", kT0, false, ChatMessageBody::Text, "Hello all", "g1");
  said.messageType = 1;
  group->didReceiveMessage(said);
  settle(group);
  EXPECT_EQ(rowKinds(group).last(), "g-m1");
  EXPECT_TRUE(kit->acks.isEmpty());

  auto* above = new ViewController;
  shell->push(above);
  drv::advance(NavigationController::kPushDurationMs + 50);
  QPointer<LumoMessageViewController> groupScreen(group);
  group->group_didLeave("g2");
  single->group_didLeave("g1");
  EXPECT_EQ(shell->top(), above);
  group->group_didLeave("g1");
  drv::advance(NavigationController::kPushDurationMs + 50);
  EXPECT_EQ(shell->top(), single);
  EXPECT_TRUE(groupScreen.isNull());
}

// A chat room's screen joins the room under the overlay "chatroom.joining": a join, or
// one the service says was made already (1044), records the room for the user; another
// failure says so. A screen gone before the join ends leaves what was joined, and a room
// screen that goes leaves its room and removes the conversation.
TEST_F(StoreChat, AChatRoomIsJoinedRecordedAndLeft) {
  const QString joining =
      ACLanguageUtil::sharedInstance().localizedStringForKey("chatroom.joining");
  auto overlays = [](LumoMessageViewController* vc) {
    QStringList out;
    for (auto* hud : vc->view()->findChildren<ProgressHud*>()) {
      if (hud->isVisible()) out << hud->labelText();
    }
    return out;
  };
  auto& prefs = platform::core::Preferences::standard();
  const QString roomsKey = "OnceJoinedChatrooms_user1";
  struct Case {
    const char* name;
    std::optional<ChatError> error;
    bool recorded;
  };
  const Case cases[] = {
      {"joined", std::nullopt, true},
      {"joined before", ChatError{platform::kits::ChatErrorCode::AlreadyJoined, {}}, true},
      {"refused", ChatError{platform::kits::ChatErrorCode::NotLoggedIn, {}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString room = QStringLiteral("room-%1").arg(kit->joins.size());
    auto* vc = open(new PlainChat(room, 2));
    ASSERT_EQ(kit->joins.last(), room);
    EXPECT_EQ(overlays(vc), QStringList{joining});
    kit->joinCompletions.last()(room, c.error);
    drv::advance(1000);
    EXPECT_TRUE(overlays(vc).isEmpty());
    EXPECT_EQ(prefs.objectForKey(roomsKey).toMap().contains(room), c.recorded);
    if (!c.recorded) {
      EXPECT_EQ(hints(), QStringList{ACLanguageUtil::sharedInstance()
                                         .localizedStringForKey("chatroom.joinFailed")
                                         .arg(room)});
    }
    // Leaving the screen leaves the room and removes its conversation with its messages.
    kit->removedConversations.clear();
    shell->nav->popViewControllerAnimated(false);
    drv::advance(50);
    EXPECT_EQ(kit->leaves.last(), room);
    EXPECT_TRUE(kit->removedConversations.contains(room + ":all"));
  }

  // Gone before the join ends: a join is undone, a refusal leaves nothing to undo.
  for (const Case& c : {cases[0], cases[2]}) {
    SCOPED_TRACE(c.name);
    const QString room = QStringLiteral("late-%1").arg(kit->joins.size());
    QPointer<LumoMessageViewController> gone(open(new PlainChat(room, 2)));
    shell->nav->popViewControllerAnimated(false);
    drv::advance(50);
    ASSERT_TRUE(gone.isNull());
    kit->leaves.clear();
    kit->removedConversations.clear();
    kit->joinCompletions.last()(room, c.error);
    EXPECT_EQ(kit->leaves, c.recorded ? QStringList{room} : QStringList{});
    EXPECT_EQ(kit->removedConversations, c.recorded ? QStringList{room + ":all"} : QStringList{});
    EXPECT_FALSE(prefs.objectForKey(roomsKey).toMap().contains(room));
  }
}

// --- Sending ---------------------------------------------------------------------------

TEST_F(StoreChat, TheSendKeySendsWhatIsTypedAndEmptiesTheField) {
  auto* vc = openStore();
  TextField* field = vc->bottomBar()->inputText();
  vc->onSendClicked();
  EXPECT_TRUE(kit->sent.isEmpty());
  field->setText("   ");
  vc->onSendClicked();
  ASSERT_EQ(kit->sent.size(), 1);
  EXPECT_EQ(kit->sent[0].bodies[0].text, "   ");
  field->setText("Is the emitter in stock?");
  // Three quick taps send it once: the first empties the field.
  for (int i = 0; i < 3; ++i) drv::tap(vc->bottomBar()->btnSend());
  ASSERT_EQ(kit->sent.size(), 2);
  EXPECT_EQ(kit->sent[1].bodies[0].text, "Is the emitter in stock?");
  EXPECT_EQ(kit->sent[1].to, "store1");
  EXPECT_EQ(kit->sent[1].messageType, 0);
  EXPECT_EQ(field->text(), "");
  settle(vc);
  EXPECT_EQ(rowKinds(vc), (QStringList{"time", "sent1", "sent2"}));

  // A picture from the library: its row at once, with its upload progress.
  QImage photo(64, 48, QImage::Format_RGB32);
  photo.fill(Qt::darkCyan);
  ImagePicker::shared().setPresenter(
      [&](ViewController*, ImagePicker::SourceType source, const QString&, ImagePicker::Done done) {
        EXPECT_EQ(source, ImagePicker::SourceType::PhotoLibrary);
        PickedMedia media;
        media.mediaType = PickedMedia::kImageType;
        media.originalImage = photo;
        media.editedImage = photo;
        done(media);
      });
  vc->onImageClicked();
  settle(vc);
  ImagePicker::shared().setPresenter({});
  ASSERT_EQ(kit->sent.size(), 3);
  const ChatMessageBody& body = kit->sent[2].bodies[0];
  EXPECT_EQ(body.type, ChatMessageBody::Image);
  EXPECT_EQ(body.displayName, "image.jpg");
  EXPECT_TRUE(LumoMessageViewController::isKitAttachment(body.localPath));
  EXPECT_EQ(rowKinds(vc).last(), "sent3");
  ASSERT_EQ(kit->progressHooks.size(), 1);
  kit->progressHooks[0](0.4);
  EXPECT_FLOAT_EQ(vc->dataArray.last().model->progress, 0.4f);
  EXPECT_TRUE(vc->isViewDidAppear());
}

// Without a camera the camera key takes the picture from the album folder; with no album
// either, neither key opens anything and nothing is left waiting for a picker: the screen
// keeps its read receipts and the next picker opens.
TEST_F(StoreChat, WithoutACameraOrAnAlbumThePictureKeysLeaveThePickerFree) {
  auto* vc = openStore();
  QTemporaryDir album;
  platform::core::Settings::shared().override("imagePicker.albumFolder", album.filePath("none"));
  ASSERT_FALSE(ImagePicker::shared().isSourceTypeAvailable(ImagePicker::SourceType::Camera));
  vc->moreViewTakePicAction();
  vc->moreViewPhotoAction();
  EXPECT_TRUE(vc->isViewDidAppear());

  QImage photo(64, 48, QImage::Format_RGB32);
  photo.fill(Qt::darkCyan);
  ASSERT_TRUE(photo.save(album.filePath("shelf.png")));
  platform::core::Settings::shared().override("imagePicker.albumFolder", album.path());
  vc->moreViewTakePicAction();
  drv::advance(1000);
  ASSERT_TRUE(drv::tap("shelf.png"));  // the album page lists the folder's picture
  drv::advance(1000);
  settle(vc);
  ASSERT_EQ(kit->sent.size(), 1);
  EXPECT_EQ(kit->sent[0].bodies[0].type, ChatMessageBody::Image);
  EXPECT_TRUE(vc->isViewDidAppear());
}

TEST_F(StoreChat, SendResultsOfThisChatOnlyAndRefusalsWithOrWithoutTheHint) {
  auto* vc = openStore();
  vc->bottomBar()->inputText()->setText("forbidden words");
  vc->onSendClicked();
  settle(vc);
  ChatMessage done = kit->sent[0];
  // Another chat's result changes nothing.
  ChatMessage other = done;
  other.conversationChatter = "other";
  other.deliveryState = ChatDeliveryState::Delivered;
  vc->didSendMessage(other, std::nullopt);
  EXPECT_EQ(vc->dataArray.last().model->messageStatus(), ChatDeliveryState::Delivering);
  // Refused: the store chat marks the row failed and shows no hint.
  done.deliveryState = ChatDeliveryState::Failed;
  vc->didSendMessage(done, ChatError{platform::kits::ChatErrorCode::MessageRejected, {}});
  settle(vc);
  EXPECT_EQ(vc->dataArray.last().model->messageStatus(), ChatDeliveryState::Failed);
  EXPECT_TRUE(hints().isEmpty());

  // The status key sends a failed message again; a delivered one does nothing.
  ChatMessageCell* row = cell(vc, int(vc->dataArray.size()) - 1);
  ASSERT_TRUE(row);
  vc->statusButtonSelcted_withMessageCell(row->model(), row);
  EXPECT_EQ(kit->resent, QStringList{"sent1"});
  done.deliveryState = ChatDeliveryState::Delivered;
  vc->didSendMessage(done, std::nullopt);
  vc->statusButtonSelcted_withMessageCell(vc->dataArray.last().model, nullptr);
  EXPECT_EQ(kit->resent.size(), 1);

  // A result that comes before its row was made still reaches the row.
  vc->sendTextMessage("quick");
  ChatMessage quick = kit->sent.last();
  quick.deliveryState = ChatDeliveryState::Delivered;
  vc->didSendMessage(quick, std::nullopt);
  settle(vc);
  EXPECT_EQ(vc->dataArray.last().model->messageStatus(), ChatDeliveryState::Delivered);

  // A plain chat shows the hint of the refused words.
  auto* plain = open(new PlainChat);
  plain->sendTextMessage("forbidden");
  settle(plain);
  ChatMessage refused = kit->sent.last();
  plain->didSendMessage(refused, ChatError{platform::kits::ChatErrorCode::MessageRejected, {}});
  settle(plain);
  EXPECT_EQ(plain->dataArray.last().model->messageStatus(), ChatDeliveryState::Failed);
  EXPECT_EQ(hints(), QStringList{"消息包含敏感词，无法发送"});
}

TEST_F(StoreChat, APickedMovieGoesOutAsAnMp4VideoAndVoiceAndVideoReportTheirUpload) {
  auto* vc = openStore();
  QTemporaryDir camera;
  // A QuickTime movie, and one that is an MP4 already (its converted file must not be the
  // one removed after).
  for (const QString name : {"clip.mov", "clip.mp4"}) {
    SCOPED_TRACE(name.toStdString());
    const QString picked = camera.filePath(name);
    const auto movie = cameraMovie(picked);
    ASSERT_TRUE(movie);
    const int before = int(kit->sent.size());
    vc->setIsViewDidAppear(false);  // as the picker leaves it
    vc->imagePickerController_didFinishPickingMediaWithInfo(*movie);
    settle(vc);
    ASSERT_EQ(kit->sent.size(), before + 1);
    const ChatMessageBody& body = kit->sent.last().bodies[0];
    EXPECT_EQ(body.type, ChatMessageBody::Video);
    EXPECT_EQ(body.displayName, "video.mp4");
    EXPECT_TRUE(body.localPath.endsWith(".mp4"));
    // Where the screen opens sent files from, so the sender can play it.
    EXPECT_TRUE(LumoMessageViewController::isKitAttachment(body.localPath));
    QFile out(body.localPath);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.read(8).mid(4), "ftyp");
    const auto info = platform::media::probeMediaFile(body.localPath);
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->hasVideo());
    EXPECT_FALSE(QFile::exists(picked));
    EXPECT_EQ(rowKinds(vc).last(), kit->sent.last().messageId);
    EXPECT_TRUE(vc->isViewDidAppear());
  }

  // A file that is no movie sends nothing.
  const QString junk = camera.filePath("junk.mov");
  QFile bad(junk);
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("not a movie");
  bad.close();
  PickedMedia notAMovie;
  notAMovie.mediaType = PickedMedia::kMovieType;
  notAMovie.mediaURL = QUrl::fromLocalFile(junk);
  const auto sent = kit->sent.size();
  vc->imagePickerController_didFinishPickingMediaWithInfo(notAMovie);
  settle(vc);
  EXPECT_EQ(kit->sent.size(), sent);
  EXPECT_TRUE(vc->isViewDidAppear());

  // Voice and video hand the kit a progress receiver that moves their rows.
  const auto again = cameraMovie(camera.filePath("again.mov"));
  ASSERT_TRUE(again);
  const struct {
    const char* kind;
    std::function<void()> send;
  } sends[] = {
      {"video", [&] { vc->imagePickerController_didFinishPickingMediaWithInfo(*again); }},
      {"voice", [&] { vc->sendVoiceMessageWithLocalPath_duration(wavIn("note.wav"), 1); }},
  };
  for (const auto& s : sends) {
    const auto hooks = kit->progressHooks.size();
    s.send();
    settle(vc);
    ASSERT_EQ(kit->progressHooks.size(), hooks + 1) << s.kind;
    kit->progressHooks.last()(0.25);
    EXPECT_FLOAT_EQ(vc->dataArray.last().model->progress, 0.25f) << s.kind;
  }
}

// The user leaves while a picked movie converts. The test holds the conversion and
// decides which comes first, the screen's going or the conversion's end: a screen gone
// during the conversion's wait gets nothing sent (nor is anything of it touched) and
// leaves no converted file; one still there when the conversion ends (its slide out of
// the stack is on the virtual clock) sends the movie and then goes.
TEST_F(StoreChat, AScreenGoneDuringAMoviesConversionGetsNothing) {
  const struct {
    const char* order;
    bool goneFirst;
  } orders[] = {{"the screen goes, then the conversion ends", true},
                {"the conversion ends, then the screen goes", false}};
  QTemporaryDir camera;
  const QDir outbox(LumoMessageViewController::outboxDirectory());
  for (const auto& o : orders) {
    SCOPED_TRACE(o.order);
    auto* vc = openStore();
    const auto movie = cameraMovie(camera.filePath(QString("%1.mov").arg(o.goneFirst)));
    ASSERT_TRUE(movie);
    const auto sent = kit->sent.size();
    QPointer<LumoMessageViewController> screen(vc);
    hc::test::HeldMediaExports held;
    ASSERT_TRUE(held.hasCodecs());
    // In the conversion's wait, once the conversion has begun. Posted work runs in turn,
    // so the release comes after the deletion the pop posts.
    platform::core::mainQueue()->async([&] {
      EXPECT_TRUE(held.waitStarted(1));
      shell->nav->popViewControllerAnimated(!o.goneFirst);
      platform::core::mainQueue()->async([&] {
        EXPECT_EQ(screen.isNull(), o.goneFirst);
        held.release();
      });
    });
    vc->imagePickerController_didFinishPickingMediaWithInfo(*movie);
    EXPECT_EQ(screen.isNull(), o.goneFirst);
    drv::processEvents();
    const QStringList converted = outbox.entryList({"*.mp4"}, QDir::Files);
    if (o.goneFirst) {
      EXPECT_EQ(kit->sent.size(), sent);
      EXPECT_TRUE(converted.isEmpty()) << converted.join(' ').toStdString();
      continue;
    }
    ASSERT_EQ(kit->sent.size(), sent + 1);
    EXPECT_EQ(kit->sent.last().bodies[0].type, ChatMessageBody::Video);
    drv::advance(1000);  // the slide ends: the screen goes
    EXPECT_TRUE(screen.isNull());
    EXPECT_EQ(kit->sent.size(), sent + 1);
    // The sent file stays for the kit.
    EXPECT_TRUE(QFile::exists(kit->sent.last().bodies[0].localPath));
  }
}

// --- Menu and taps ---------------------------------------------------------------------

TEST_F(StoreChat, TheMenuOffersTheStoreTextsByKindAndDeletesOrphanedTimeRows) {
  kit->messages << message("t1", kT0, false)
                << message("i1", kT0 + 1000, true, ChatMessageBody::Image)
                << message("t2", kT0 + 200000, false, ChatMessageBody::Text, "Only one");
  auto* vc = openStore();
  ASSERT_EQ(rowKinds(vc), (QStringList{"time", "t1", "i1", "time", "t2"}));
  auto& menu = EditMenu::shared();
  vc->longPressRowAtIndexPath({0, 0});
  EXPECT_FALSE(menu.isMenuVisible());
  vc->longPressRowAtIndexPath({0, 2});
  EXPECT_EQ(menu.itemTitles(), QStringList{"删除"});
  vc->longPressRowAtIndexPath({0, 1});
  EXPECT_EQ(menu.itemTitles(), (QStringList{"复制", "删除"}));
  ASSERT_TRUE(menu.performItem("复制"));
  EXPECT_EQ(Pasteboard::general().string(), "Hello");
  EXPECT_FALSE(vc->menuIndexPath());

  // Copy or delete on row 0 does nothing.
  vc->setMenuIndexPath(IndexPath{0, 0});
  vc->deleteMenuAction();
  EXPECT_EQ(vc->dataArray.size(), 5);

  // The only message under its time row goes with it; a message followed by another keeps it.
  vc->longPressRowAtIndexPath({0, 4});
  ASSERT_TRUE(menu.performItem("删除"));
  EXPECT_EQ(rowKinds(vc), (QStringList{"time", "t1", "i1"}));
  EXPECT_EQ(kit->removedMessages, QStringList{"store1/t2"});
  vc->longPressRowAtIndexPath({0, 1});
  ASSERT_TRUE(menu.performItem("删除"));
  EXPECT_EQ(rowKinds(vc), (QStringList{"time", "i1"}));
  EXPECT_EQ(vc->messsagesSource.size(), 1);

  // A screen whose data source does not allow long presses shows no menu.
  menu.setMenuVisible(false);
  auto* plain = open(new PlainChat);
  plain->tableViewDidTriggerHeaderRefresh();
  settle(plain);
  ASSERT_GE(plain->dataArray.size(), 2);
  plain->longPressRowAtIndexPath({0, 1});
  EXPECT_FALSE(menu.isMenuVisible());
}

// The menu acts on the message it was opened on: an older page loaded while the menu is
// up (a pull on the list) moves that message's row down, and copy and delete still take
// that message, not the one that came to stand on its old row.
TEST_F(StoreChat, TheMenuActsOnThePressedMessageWhenOlderPagesMoveItsRow) {
  for (int i = 0; i < 25; ++i) {
    kit->messages << message(QString("m%1").arg(i), kT0 + i * 1000, i % 2, ChatMessageBody::Text,
                             QString("text %1").arg(i));
  }
  auto& menu = EditMenu::shared();
  for (const QString action : {"复制", "删除"}) {
    SCOPED_TRACE(action.toStdString());
    auto* vc = openStore();
    const int pressed = vc->rowOfMessageId("m17");
    ASSERT_GT(pressed, 0);
    ASSERT_TRUE(cell(vc, pressed));  // on screen, as a pressed row is
    vc->longPressRowAtIndexPath({0, pressed});
    ASSERT_TRUE(menu.isMenuVisible());
    vc->tableViewDidTriggerHeaderRefresh();
    settle(vc);
    ASSERT_EQ(vc->messsagesSource.size(), 20);
    ASSERT_GT(vc->rowOfMessageId("m17"), pressed);
    Pasteboard::general().setString(QString());
    ASSERT_TRUE(menu.performItem(action));
    if (action == "复制") {
      EXPECT_EQ(Pasteboard::general().string(), "text 17");
      continue;
    }
    EXPECT_EQ(kit->removedMessages, QStringList{"store1/m17"});
    EXPECT_EQ(vc->rowOfMessageId("m17"), -1);
    EXPECT_EQ(vc->messsagesSource.size(), 19);
    for (const char* kept : {"m7", "m16", "m18"}) EXPECT_GT(vc->rowOfMessageId(kept), 0) << kept;
    // Once its message has gone, the menu's row names nothing: another delete does nothing.
    vc->setMenuIndexPath(IndexPath{0, pressed});
    kit->removedMessages.clear();
    vc->dataArray.removeAt(pressed);
    vc->tableView()->reloadData();
    vc->deleteMenuAction();
    EXPECT_TRUE(kit->removedMessages.isEmpty());
  }
}

TEST_F(StoreChat, TapsFetchMissingPicturesPlayVoiceAndKeepTheNextAppearanceInPlace) {
  ChatMessage pic = message("p1", kT0, false, ChatMessageBody::Image);
  ChatMessage voiceLoading = message("v1", kT0 + 1, false, ChatMessageBody::Voice);
  voiceLoading.attachmentState = ChatAttachmentState::Downloading;
  ChatMessage voiceFailed = message("v2", kT0 + 2, false, ChatMessageBody::Voice);
  voiceFailed.attachmentState = ChatAttachmentState::Failed;
  ChatMessage voice = message("v3", kT0 + 3, false, ChatMessageBody::Voice);
  voice.attachmentState = ChatAttachmentState::Downloaded;
  voice.bodies[0].localPath = wavIn("v3.wav");
  voice.bodies[0].duration = 1;
  ChatMessage outside = message("v4", kT0 + 4, false, ChatMessageBody::Voice);
  outside.attachmentState = ChatAttachmentState::Downloaded;
  outside.bodies[0].localPath = "/etc/hostname";
  ChatMessage place = message("l1", kT0 + 5, false, ChatMessageBody::Location);
  place.bodies[0].latitude = 31.23;
  place.bodies[0].longitude = 121.47;
  kit->messages << pic << voiceLoading << voiceFailed << voice << outside << place;
  auto* vc = openStore();
  kit->fetches.clear();
  auto model = [&](const QString& id) { return vc->dataArray.at(vc->rowOfMessageId(id)).model; };

  // A picture without its thumbnail: the thumbnail is fetched, no browser opens.
  vc->messageCellSelected(model("p1"));
  EXPECT_EQ(kit->fetches, QStringList{"p1:thumb"});
  EXPECT_TRUE(shell->window->findChildren<PhotoBrowser*>().isEmpty());
  EXPECT_FALSE(vc->scrollToBottomWhenAppear);

  kit->fetches.clear();
  vc->messageCellSelected(model("v1"));
  EXPECT_EQ(hints(), QStringList{"正在获取语音，请稍后点击"});
  EXPECT_TRUE(kit->fetches.isEmpty());
  drv::advance(ChatHud::kHintMs + 1000);
  vc->messageCellSelected(model("v2"));
  EXPECT_EQ(hints(), QStringList{"正在获取语音，请稍后点击"});
  EXPECT_EQ(kit->fetches, QStringList{"v2:file"});
  drv::advance(ChatHud::kHintMs + 1000);

  // A voice message on this device plays, with the proximity switch on until it ends.
  auto& device = platform::media::ChatDeviceManager::shared();
  kit->acks.clear();
  vc->messageCellSelected(model("v3"));
  EXPECT_TRUE(vc->isPlayingAudio());
  EXPECT_TRUE(device.isProximitySensorEnabled());
  settle(vc);
  EXPECT_EQ(kit->acks, QStringList{"v3"});
  device.proximityChanged(true);
  EXPECT_EQ(platform::media::AudioRoute::shared().category(),
            platform::media::AudioRoute::Category::PlayAndRecord);
  device.proximityChanged(false);
  EXPECT_EQ(platform::media::AudioRoute::shared().category(),
            platform::media::AudioRoute::Category::Playback);
  device.enableProximitySensor();
  drv::advance(1500);
  settle(vc);
  EXPECT_FALSE(vc->isPlayingAudio());
  EXPECT_FALSE(device.isProximitySensorEnabled());
  // A file outside the kit's folders does not play.
  vc->messageCellSelected(model("v4"));
  EXPECT_FALSE(vc->isPlayingAudio());

  // A location opens the location view; the next appearance keeps the list in place.
  vc->messageCellSelected(model("l1"));
  drv::advance(NavigationController::kPushDurationMs + 50);
  auto* location = qobject_cast<ChatLocationViewController*>(shell->top());
  ASSERT_TRUE(location);
  EXPECT_EQ(location->location(), (platform::kits::GeoPosition{31.23, 121.47}));
  vc->tableView()->setContentOffset(QPointF(0, 0));
  shell->nav->popViewControllerAnimated(false);
  drv::advance(NavigationController::kPushDurationMs + 50);
  EXPECT_EQ(vc->tableView()->contentOffset().y(), 0);
  EXPECT_TRUE(vc->scrollToBottomWhenAppear);
}

TEST_F(StoreChat, AVideoWithNothingToFetchShowsItsHintAndOneOnTheServerIsFetched) {
  ChatMessage nowhere = message("d1", kT0, false, ChatMessageBody::Video);
  ChatMessage remote = message("d2", kT0 + 1, false, ChatMessageBody::Video);
  remote.bodies[0].remotePath = "http://127.0.0.1:9/v.mp4";
  ChatMessage lost = message("d3", kT0 + 2, false, ChatMessageBody::Video);
  lost.attachmentState = ChatAttachmentState::Downloaded;
  kit->messages << nowhere << remote << lost;
  auto* vc = openStore();
  const QString fail = "视频获取失败";
  const struct {
    const char* id;
    QStringList fetches;
    QStringList hints;
  } cases[] = {
      {"d1", {}, {fail}},  // neither a file here nor one to fetch
      {"d3", {}, {fail}},  // downloaded, yet no file
      {"d2", {"d2:file"}, {}},
  };
  for (const auto& c : cases) {
    kit->fetches.clear();
    vc->scrollToBottomWhenAppear = true;
    vc->messageCellSelected(vc->dataArray.at(vc->rowOfMessageId(c.id)).model);
    EXPECT_EQ(kit->fetches, c.fetches) << c.id;
    EXPECT_EQ(hints(), c.hints) << c.id;
    EXPECT_FALSE(vc->scrollToBottomWhenAppear) << c.id;
    drv::advance(ChatHud::kHintMs + 1000);
  }
  // The fetch failing shows the hint too.
  ASSERT_FALSE(kit->fetchCompletions.isEmpty());
  kit->fetchCompletions.last()(remote, ChatError{platform::kits::ChatErrorCode::General, {}});
  EXPECT_EQ(hints(), QStringList{fail});
}

// --- The store chat --------------------------------------------------------------------

TEST_F(StoreChat, StoreAndUserAvatarsNamesAndTheirTaps) {
  HMUserData::sharedInstance().setSh_Nickname(QStringLiteral("Me"));
  ChatMessage fromStore = message("s1", kT0, false, ChatMessageBody::Text, "Hi", "Store1");
  fromStore.from = "store1";  // the account in lower case
  ChatMessage mine = message("u1", kT0 + 1000, true, ChatMessageBody::Text, "Hello", "Store1");
  kit->messages << fromStore << mine;
  HMStoreAttentionObj record = storeRecord("Store1");
  record.setAvatar_url("http://127.0.0.1:9/avatar.png");
  auto* vc = openStore(record);
  ASSERT_EQ(vc->dataArray.size(), 3);
  const auto storeModel = vc->dataArray[1].model;
  EXPECT_EQ(storeModel->nickname, "Store One");
  EXPECT_EQ(storeModel->avatarURLPath, "http://127.0.0.1:9/avatar.png");
  EXPECT_EQ(storeModel->avatarImageName, "user");
  EXPECT_EQ(storeModel->failImageName, "user");
  EXPECT_EQ(vc->dataArray[2].model->nickname, "Me");

  // The store's avatar presents its detail; the user's pushes the profile.
  vc->avatarViewSelcted(storeModel);
  drv::advance(ViewController::kPresentDurationMs + 50);
  auto* presented =
      qobject_cast<NavigationController*>(vc->navigationController()->presentedViewController());
  ASSERT_TRUE(presented);
  EXPECT_TRUE(qobject_cast<HMStoreDetailVC*>(presented->topViewController()));
  presented->dismissViewControllerAnimated(false);
  drv::processEvents();
  auto* profilePage = new ViewController;
  HMProfilePageMaker::shared().make = [profilePage] { return profilePage; };
  vc->avatarViewSelcted(vc->dataArray[2].model);
  drv::advance(NavigationController::kPushDurationMs + 50);
  EXPECT_EQ(shell->top(), profilePage);
  HMProfilePageMaker::shared().make = {};
}

TEST_F(StoreChat, BigEmotionsAreHundredPointRowsReusedBySideAndOnlyOurOwnPictures) {
  auto emotion = [](const QString& id, bool mine, const QString& name) {
    ChatMessage m = message(id, kT0, mine);
    m.ext.insert(CustomMessageCell::kEmotionKey, name);
    return std::make_shared<ChatMessageModel>(m);
  };
  const auto sent = emotion("e1", true, "em_heart");
  const auto received = emotion("e2", false, "em_smile");
  const auto foreign = emotion("e3", false, "../../etc/passwd");
  foreign->failImageName = "user";
  const auto plain = std::make_shared<ChatMessageModel>(message("t", kT0, false));
  EXPECT_EQ(CustomMessageCell::cellIdentifierWithModel(sent), "LumoMessageCellSendGif");
  EXPECT_EQ(CustomMessageCell::cellIdentifierWithModel(received), "LumoMessageCellRecvGif");
  EXPECT_EQ(CustomMessageCell::cellIdentifierWithModel(plain),
            ChatMessageCell::cellIdentifierWithModel(plain));
  EXPECT_EQ(CustomMessageCell::cellHeightWithModel(sent, 375), 100);
  EXPECT_EQ(CustomMessageCell::cellHeightWithModel(plain, 375),
            ChatMessageCell::cellHeightWithModel(plain, 375));

  CustomMessageCell cell(CustomMessageCell::cellIdentifierWithModel(received), received);
  cell.setModel(received);
  ImageView* picture = cell.bubbleView()->animatedImageView;
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->animationImages().size(), HMEmotionSet::framesNamed("em_smile").size());
  EXPECT_TRUE(picture->isAnimating());
  cell.setModel(foreign);
  EXPECT_TRUE(picture->animationImages().isEmpty());
  EXPECT_EQ(picture->image().name(), "user");
  EXPECT_TRUE(HMEmotionSet::framesNamed("../../etc/passwd").isEmpty());
}

// --- Screenshots -----------------------------------------------------------------------

QImage picture(int w, int h, QColor c) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(c);
  QPainter p(&img);
  p.fillRect(QRect(w / 4, h / 4, w / 2, h / 2), c.darker(160));
  return img;
}

TEST_F(StoreChat, ScreenshotsOfEveryRowKindTheMenuAndTheLocation) {
  for (const char* size : {"375x667", "320x568"}) {
    SCOPED_TRACE(size);
    profile = size;
    shell = std::make_unique<Shell>(profile);
    shell->stackOverHome();
    kit->messages.clear();
    const QString pic = kit->dir.path() + "/thumb.png";
    picture(160, 120, QColor(80, 140, 200)).save(pic);
    const QString video = kit->dir.path() + "/video.png";
    picture(160, 90, QColor(60, 60, 60)).save(video);
    qint64 t = platform::core::clock().nowMs() - 26LL * 3600 * 1000;
    kit->messages << message("a", t, false, ChatMessageBody::Text,
                             "您好，欢迎光临！有什么可以帮您？");
    kit->messages << message("b", t += 30000, true, ChatMessageBody::Text,
                             "请问红外发射器有货吗？周末想去店里买一个。");
    ChatMessage gif = message("c", t += 20000, false);
    gif.ext.insert(CustomMessageCell::kEmotionKey, "em_smile");
    kit->messages << gif;
    ChatMessage img = message("d", t += 3LL * 3600 * 1000, false, ChatMessageBody::Image);
    img.bodies[0].thumbnailLocalPath = pic;
    img.thumbnailState = ChatAttachmentState::Downloaded;
    kit->messages << img;
    ChatMessage v = message("e", t += 10000, false, ChatMessageBody::Voice);
    v.bodies[0].duration = 12;
    v.attachmentState = ChatAttachmentState::Downloaded;
    kit->messages << v;
    ChatMessage loc = message("f", t += 24LL * 3600 * 1000, false, ChatMessageBody::Location);
    loc.bodies[0].latitude = 22.53;
    loc.bodies[0].longitude = 113.93;
    loc.bodies[0].address = "南山区科技园";
    kit->messages << loc;
    ChatMessage mov = message("g", t += 5000, false, ChatMessageBody::Video);
    mov.bodies[0].thumbnailLocalPath = video;
    mov.thumbnailState = ChatAttachmentState::Downloaded;
    kit->messages << mov;
    ChatMessage file = message("h", t += 5000, false, ChatMessageBody::File);
    file.bodies[0].displayName = "说明书.pdf";
    file.bodies[0].fileLength = 2300000;
    kit->messages << file;
    ChatMessage heart = message("i", t += 5000, true);
    heart.ext.insert(CustomMessageCell::kEmotionKey, "em_heart");
    kit->messages << heart;
    ChatMessage failed = message("j", t += 5000, true, ChatMessageBody::Text, "到店需要预约吗？");
    failed.deliveryState = ChatDeliveryState::Failed;
    kit->messages << failed;
    auto* vc = openStore();
    vc->messageCountOfPage = 10;
    drv::advance(500);
    settle(vc);
    // Rows read their pictures off the main thread: each shot waits for them.
    const auto picturesRead = [] {
      ASSERT_TRUE(hc::test::waitUntil(
          [] { return platform::ui::PictureDecoder::shared().inFlight() == 0; }));
      drv::processEvents();
    };
    vc->tableView()->setContentOffset(QPointF(0, -vc->tableTopInset));
    drv::processEvents();
    picturesRead();
    drv::screenshot("store_chat_top_" + QString::fromLatin1(size));
    vc->_scrollViewToBottom(false);
    drv::processEvents();
    picturesRead();
    drv::screenshot("store_chat_bottom_" + QString::fromLatin1(size));
    vc->longPressRowAtIndexPath({0, int(vc->dataArray.size()) - 1});
    drv::processEvents();
    drv::screenshot("store_chat_menu_" + QString::fromLatin1(size));
    EditMenu::shared().setMenuVisible(false);
    vc->messageCellSelected(vc->dataArray.at(vc->rowOfMessageId("f")).model);
    drv::advance(NavigationController::kPushDurationMs + 600);
    drv::screenshot("store_chat_location_" + QString::fromLatin1(size));
  }
}

// A picture on this device opens in the browser once it has been read, off the main
// thread; a screen gone before that opens nothing.
TEST_F(StoreChat, ADownloadedPictureOpensOnceReadOffTheMainThread) {
  const QString path = kit->dir.path() + "/photo.png";
  ASSERT_TRUE(picture(300, 200, QColor(40, 120, 60)).save(path));
  ChatMessage pic = message("p1", kT0, false, ChatMessageBody::Image);
  pic.bodies[0].localPath = path;
  pic.bodies[0].thumbnailLocalPath = path;
  pic.thumbnailState = ChatAttachmentState::Downloaded;
  pic.attachmentState = ChatAttachmentState::Downloaded;
  kit->messages << pic;
  auto* vc = openStore();
  auto& decoder = platform::ui::PictureDecoder::shared();
  ASSERT_TRUE(hc::test::waitUntil([&] { return decoder.inFlight() == 0; }));
  const auto browsers = [&] { return shell->window->findChildren<PhotoBrowser*>(); };
  for (const bool leaves : {true, false}) {
    SCOPED_TRACE(leaves ? "the screen leaves" : "the screen stays");
    hc::test::HeldPictureReads held;
    vc->messageCellSelected(vc->dataArray.at(vc->rowOfMessageId("p1")).model);
    ASSERT_TRUE(held.waitStarted(1));
    EXPECT_TRUE(browsers().isEmpty());
    if (leaves) {
      QPointer<ChatViewController> gone(vc);
      shell->nav->popViewControllerAnimated(false);
      drv::advance(NavigationController::kPushDurationMs + 50);
      ASSERT_TRUE(gone.isNull());
    }
    held.release();
    ASSERT_TRUE(hc::test::waitUntil([&] { return decoder.inFlight() == 0; }));
    drv::processEvents();
    EXPECT_FALSE(held.anyOnMain());
    if (leaves) {
      EXPECT_TRUE(browsers().isEmpty());
      vc = openStore();
      ASSERT_TRUE(hc::test::waitUntil([&] { return decoder.inFlight() == 0; }));
      continue;
    }
    ASSERT_EQ(browsers().size(), 1);
    EXPECT_EQ(browsers().first()->imageViewAtIndex(0)->image().size(), QSizeF(300, 200));
    drv::screenshot("store_chat_picture_opened");
  }
}

}  // namespace
