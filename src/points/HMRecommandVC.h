#pragma once
// The invite-friends page as far as the invitation request needs it: it asks for pages
// of the friends the user invited and keeps the last answer. Its screen comes later.

#include <QJsonObject>
#include <optional>

#include "HMHttpUserInvitedCode.h"
#include "platform/ui/ViewController.h"

class HMRecommandVC : public platform::ui::ViewController, public HMHttpUserInvitedCodeDelegate {
  Q_OBJECT

 public:
  explicit HMRecommandVC(QObject* parent = nullptr);

  // Pages count from 0.
  void requestInvitedFriendsWithPage(qint64 page);
  // On the main thread.
  void resultOfRequest_parameters(int flag, const std::optional<QJsonObject>& dic) override;

  // The last result: flag (-1 before any) and answer ("friends_cnt", "friends", "page" …,
  // or {"error"} for a network failure).
  int lastFlag() const { return lastFlag_; }
  std::optional<QJsonObject> lastResult() const { return lastResult_; }

 signals:
  void invitedFriendsReceived(int flag);

 private:
  std::shared_ptr<HMHttpUserInvitedCode> request_;
  int lastFlag_ = -1;
  std::optional<QJsonObject> lastResult_;
};
