// The store chat against a real Prosody on loopback: the user's kit in force, a second
// kit client as the store. Pages of the store's messages, sending from the input bar, a
// refused word, and read receipts held back while the screen is covered.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "../chat/ChatTestSupport.h"
#include "ACLanguageUtil.h"
#include "ChatViewController.h"
#include "MallTestSupport.h"
#include "platform/ui/Navigation.h"

using namespace platform::ui;
using namespace malltest;
using namespace hc::test;
using platform::kits::ChatDeliveryState;
namespace ErrorCode = platform::kits::ChatErrorCode;

namespace {

class StoreChatServer : public ::testing::Test {
 protected:
  void SetUp() override {
    QString why;
    server = prosody(&why);
    ASSERT_NE(server, nullptr) << why.toStdString();
    ACLanguageUtil::sharedInstance().setLanguage("zh-Hans");
    user = server->newAccount("chatuser");
    store = server->newAccount("chatstore");
    auto kit = makeChatKit(*server);
    userKit = kit.get();
    platform::kits::ChatKit::install(std::move(kit));
    ASSERT_EQ(loginChat(*userKit, user), QString()) << server->log().toStdString();
    storeKit = makeChatKit(*server);
    storeKit->addDelegate(storeHeard.get());
    ASSERT_EQ(loginChat(*storeKit, store), QString());
    HMUserData::sharedInstance().setSh_hx_account(user);
    shell = std::make_unique<Shell>();
    shell->stackOverHome();
  }
  void TearDown() override {
    shell.reset();
    storeKit.reset();
  }
  void settle(LumoMessageViewController* vc) {
    for (int i = 0; i < 4; ++i) {
      vc->messageQueue()->sync([] {});
      drv::processEvents();
    }
  }

  ProsodyServer* server = nullptr;
  QString user, store;
  platform::kits::XmppChatKit* userKit = nullptr;
  std::unique_ptr<platform::kits::XmppChatKit> storeKit;
  std::shared_ptr<ChatRecorder> storeHeard = std::make_shared<ChatRecorder>();
  Services services;
  std::unique_ptr<Shell> shell;
};

TEST_F(StoreChatServer, PagesTheStoresMessagesSendsAndHoldsReceiptsWhileCovered) {
  for (int i = 0; i < 25; ++i) {
    ASSERT_EQ(sendText(*storeKit, user, QString("Message %1").arg(i)), 0);
    drv::advance(1000);
  }
  ASSERT_TRUE(waitUntil([&] { return userKit->loadMessagesBefore(store, 0, 100).size() == 25; }));

  const HMStoreAttentionObj record("S1", "Store One", {}, store, {}, {});
  auto* vc = ChatViewController::initWithAttentionObj_coordinate(record, {22.5, 113.9});
  shell->push(vc);
  settle(vc);
  ASSERT_EQ(vc->messsagesSource.size(), 10);
  EXPECT_EQ(vc->messsagesSource.last().bodies[0].text, "Message 24");
  vc->tableViewDidTriggerHeaderRefresh();
  settle(vc);
  vc->tableViewDidTriggerHeaderRefresh();
  settle(vc);
  ASSERT_EQ(vc->messsagesSource.size(), 25);
  EXPECT_EQ(vc->messsagesSource.first().bodies[0].text, "Message 0");
  // The loaded messages were read on screen: their receipts reach the store.
  ASSERT_TRUE(waitUntil([&] { return storeHeard->readAcks.size() == 25; }));

  // Sending from the bar reaches the store.
  vc->bottomBar()->inputText()->setText("Is the emitter in stock?");
  vc->onSendClicked();
  ASSERT_TRUE(waitUntil([&] { return storeHeard->received.size() == 1; }));
  EXPECT_EQ(storeHeard->received[0].bodies[0].text, "Is the emitter in stock?");
  settle(vc);
  ASSERT_TRUE(waitUntil(
      [&] { return vc->dataArray.last().model->messageStatus() == ChatDeliveryState::Delivered; }));

  // A refused word: the row turns failed (the store chat shows no hint).
  vc->sendTextMessage("forbidden");
  settle(vc);
  ASSERT_TRUE(waitUntil(
      [&] { return vc->dataArray.last().model->messageStatus() == ChatDeliveryState::Failed; }));
  EXPECT_EQ(storeHeard->received.size(), 1);

  // Covered: a new message shows, its receipt waits for the screen to come back.
  vc->setIsViewDidAppear(false);
  ASSERT_EQ(sendText(*storeKit, user, "Are you there?"), 0);
  ASSERT_TRUE(waitUntil([&] {
    settle(vc);
    return vc->messsagesSource.last().bodies[0].text == "Are you there?";
  }));
  drv::advance(500);
  settle(vc);
  EXPECT_EQ(storeHeard->readAcks.size(), 25);
  vc->setIsViewDidAppear(true);
  ASSERT_TRUE(waitUntil([&] { return storeHeard->readAcks.size() == 26; }));
  // Nothing for the user's own messages.
  EXPECT_FALSE(storeHeard->readAcks.contains(vc->messsagesSource.at(25).messageId));
}

TEST_F(StoreChatServer, APickedMovieReachesTheStoreAsAVideoWithItsUploadOnTheRow) {
  const HMStoreAttentionObj record("S1", "Store One", {}, store, {}, {});
  auto* vc = ChatViewController::initWithAttentionObj_coordinate(record, {22.5, 113.9});
  shell->push(vc);
  settle(vc);

  QTemporaryDir camera;
  const auto movie = cameraMovie(camera.filePath("clip.mov"));
  ASSERT_TRUE(movie);
  vc->imagePickerController_didFinishPickingMediaWithInfo(*movie);
  settle(vc);

  ASSERT_TRUE(waitUntil([&] { return storeHeard->received.size() == 1; }))
      << server->log().toStdString();
  const auto& body = storeHeard->received[0].bodies[0];
  EXPECT_EQ(body.type, platform::kits::ChatMessageBody::Video);
  EXPECT_EQ(body.displayName, "video.mp4");
  EXPECT_FALSE(body.remotePath.isEmpty());
  ASSERT_TRUE(waitUntil([&] {
    settle(vc);
    return vc->dataArray.last().model->messageStatus() == ChatDeliveryState::Delivered;
  }));
  // The upload's progress reached the row.
  EXPECT_FLOAT_EQ(vc->dataArray.last().model->progress, 1.0f);
}

}  // namespace
