#pragma once
// Reports a sales invitation code typed in by the user to the promotion-statistics
// server (unsigned). The result reaches the delegate on the main thread.

#include <QJsonObject>
#include <optional>

#include "HMHttpService.h"
#include "platform/core/WeakDelegate.h"

class HMHttpServiceSalesInvitedCodeDelegate {
 public:
  virtual ~HMHttpServiceSalesInvitedCodeDelegate() = default;
  // flag 0 success (no dictionary), 1 refused (the answer; none for a status other than
  // 200), 2 network failure ({"error": description}).
  virtual void resultOfRequest_parameters(int flag, const std::optional<QJsonObject>& dic) {}
};

class HMHttpServiceSalesInvitedCode : public HMHttpService {
 public:
  void setDelegate(const std::shared_ptr<HMHttpServiceSalesInvitedCodeDelegate>& d) {
    delegate_.set(d);
  }
  void setDelegate(HMHttpServiceSalesInvitedCodeDelegate* d) { delegate_.set(d); }  // a QObject

  // POSTs the device record with "invite_code" and "plat" 2, space-padded to a multiple
  // of 16 characters.
  void requestSalesInvitedCode(const QString& code);
  // With a delegate at this moment, hands the result to it on the main queue.
  void resultOfRequest_parameters(int flag, const std::optional<QJsonObject>& dic);

 protected:
  void analysisWithResponseCode_ResponseString_requestName(qint64 statusCode,
                                                           const QString& responseString,
                                                           const QString& requestName) override;
  void responseError(const platform::net::HttpError& error) override;

 private:
  platform::core::WeakDelegate<HMHttpServiceSalesInvitedCodeDelegate> delegate_;
};
