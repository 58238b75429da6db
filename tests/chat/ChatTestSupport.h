#pragma once
// The chat tests' kit clients against the test Prosody, and a delegate that records
// what the kit told it.

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <memory>

#include "ProsodyServer.h"
#include "platform/kits/chat/XmppChatKit.h"

namespace hc::test {

using platform::kits::ChatConversation;
using platform::kits::ChatError;
using platform::kits::ChatMessage;
using platform::kits::ChatMessageBody;

class ChatRecorder : public QObject, public platform::kits::ChatManagerDelegate {
 public:
  void didReceiveMessage(const ChatMessage& m) override { note(), received << m; }
  void didUnreadMessagesCountChanged() override { note(), ++unreadChanged; }
  void didFinishedReceiveOfflineMessages() override { note(), ++offlineFinished; }
  void didReceiveCmdMessage(const ChatMessage& m) override { note(), commands << m; }
  void didReceiveOfflineMessages(const QList<ChatMessage>& batch) override {
    note(), offlineBatches << batch;
  }
  void didSendMessage(const ChatMessage& m, const std::optional<ChatError>& e) override {
    note(), sent << m, sendErrors << (e ? e->code : 0);
  }
  void didUpdateSendProgress(const ChatMessage&, double p) override { note(), progress << p; }
  void didReceiveHasReadResponse(const ChatMessage& m) override { note(), readAcks << m.messageId; }
  void didReceiveHasDeliveredResponse(const ChatMessage& m) override {
    note(), deliveredAcks << m.messageId;
  }
  void didMessageAttachmentsStatusChanged(const ChatMessage& m,
                                          const std::optional<ChatError>& e) override {
    note(), attachments << m, attachmentErrors << (e ? e->code : 0);
  }
  void didLoginFromOtherDevice() override { note(), ++otherDevice; }
  void didRemovedFromServer() override { note(), ++removed; }
  void didConnectionStateChanged(bool connected) override { note(), connection << connected; }

  QList<ChatMessage> received, commands, sent, attachments;
  QList<QList<ChatMessage>> offlineBatches;
  QList<int> sendErrors, attachmentErrors;
  QList<double> progress;
  QList<bool> connection;
  QStringList readAcks, deliveredAcks;
  int unreadChanged = 0, offlineFinished = 0, otherDevice = 0, removed = 0;
  bool offMainThread = false;

 private:
  void note() {
    offMainThread |= QThread::currentThread() != QCoreApplication::instance()->thread();
  }
};

// A kit client of the test server over TLS (trusting the fixture authority), storing
// under the test's home.
std::unique_ptr<platform::kits::XmppChatKit> makeChatKit(
    ProsodyServer& server, const QString& resource = QStringLiteral("app"));
// Logs in with the account's test password; answers the error text, empty on success.
QString loginChat(platform::kits::XmppChatKit& kit, const QString& user,
                  const QString& password = {});
// Logs off and waits for its completion: true when the kit then is neither connected nor
// signed in as anyone.
bool logoffChat(platform::kits::XmppChatKit& kit);
// Sends a text and waits for its completion; answers the error code (0 when sent).
int sendText(platform::kits::XmppChatKit& kit, const QString& to, const QString& text,
             ChatMessage* sent = nullptr);
ChatMessage textMessage(const QString& to, const QString& text);
// An AMR-NB file of `frames` 20 ms frames of a 440 Hz tone (12.2 kbit/s).
QByteArray toneAmr(int frames);
// Removes an account through a session of its own (in-band registration's "remove").
bool removeAccount(ProsodyServer& server, const QString& user);
// Sends bytes as they stand through a session of `user`'s own (a contact writing what it
// likes), then ends the session.
bool sendRaw(ProsodyServer& server, const QString& user, const QByteArray& xml);

}  // namespace hc::test
