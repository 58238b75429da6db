#pragma once
// One page of the friends the user invited with the personal invitation code, from the
// passport server. The result reaches the delegate on the main thread.

#include <QJsonObject>
#include <optional>

#include "HMHttpService.h"
#include "platform/core/WeakDelegate.h"

class HMHttpUserInvitedCodeDelegate {
 public:
  virtual ~HMHttpUserInvitedCodeDelegate() = default;
  // flag 0 success, 1 refused (no dictionary for a status other than 200), 2 network
  // failure ({"error": description}).
  virtual void resultOfRequest_parameters(int flag, const std::optional<QJsonObject>& dic) {}
};

class HMHttpUserInvitedCode : public HMHttpService {
 public:
  void setDelegate(const std::shared_ptr<HMHttpUserInvitedCodeDelegate>& d) { delegate_.set(d); }
  void setDelegate(HMHttpUserInvitedCodeDelegate* d) { delegate_.set(d); }  // a QObject

  // Pages count from 0.
  void requestInvitedFriendsWithPage(qint64 page);
  // With a delegate at this moment, hands the result to it on the main queue (the
  // delegate is read again there); without one nothing is queued.
  void resultOfRequest_parameters(int flag, const std::optional<QJsonObject>& dic);

 protected:
  void analysisWithResponseCode_ResponseString_requestName(qint64 statusCode,
                                                           const QString& responseString,
                                                           const QString& requestName) override;
  void responseError(const platform::net::HttpError& error) override;

 private:
  platform::core::WeakDelegate<HMHttpUserInvitedCodeDelegate> delegate_;
};
