#pragma once
// The points service's requests: the points total, the points history, behaviour
// reports, the daily sign-in with its state and ranking, the lucky draw and whether it
// is offered. Talks to the points server ("servers.points"), signed with
// "keys.pointsSuffix". Its one user is the points handler, which owns one instance and
// is its delegate.
//
// Threads: the results of the request-base requests reach a delegate given as a
// std::shared_ptr (a receiver) on the request's own queue, a QObject delegate (the points
// handler) on its own thread while it is there (WeakDelegate::callOnItsThread); the
// sign-in goes through the JSON session client and reports on the main thread.
//
// Every request ends in exactly one result: an answer that is not JSON, a refusal, a
// transport failure and the 10 s time-out are all reported as failure (flag 1 with empty
// values), so no screen waits for an answer that cannot come. "code" 403001 reaches only
// appDidLoginedOnOtherDevices.

#include <QJsonArray>
#include <QJsonObject>
#include <optional>

#include "HMHttpService.h"
#include "platform/core/WeakDelegate.h"

// Every callback is optional. flag: 0 success, 1 failure; the sign-in alone also 2, refused
// because today's sign-in is done already ("code" 20001).
class HMHttpServiceIntegralDelegate {
 public:
  virtual ~HMHttpServiceIntegralDelegate() = default;
  // newIntegral: the reply's "credit", none when it holds none.
  virtual void resultOfReportUserBehavior_newIntegral_resultArray(
      int flag, std::optional<qint64> newIntegral, const std::optional<QJsonArray>& resultArray) {}
  virtual void resultOfRequestIntegral_resultValue(int flag, qint64 value) {}
  virtual void resultOfRequestIntegralDetailInfo_resultArray(
      int flag, const std::optional<QJsonArray>& resultArray) {}
  virtual void resultOfRequestSignUp_newIntegral_totalDays_countDays(int flag, qint64 newIntegral,
                                                                     qint64 totalDays,
                                                                     qint64 countDays) {}
  virtual void resultOfRequestSignUpDetailInfo_signedUpToday_totalDays_countDays(int flag,
                                                                                 bool signedUpToday,
                                                                                 qint64 totalDays,
                                                                                 qint64 countDays) {
  }
  virtual void resultOfRequestSignUpRank_resultDic(int flag,
                                                   const std::optional<QJsonObject>& resultDic) {}
  // "code" 403001: the account was logged in on another device.
  virtual void appDidLoginedOnOtherDevices() {}
  virtual void resultOfRequestLuckDraw_data(int flag, const std::optional<QJsonObject>& data) {}
  virtual void resultOfRequestLuckDrawisShow_data(int flag,
                                                  const std::optional<QJsonObject>& data) {}
};

class HMHttpServiceIntegral : public HMHttpService {
 public:
  static constexpr qint64 kAccountTakenOver = 403001;
  // The sign-in's refusal: today's sign-in is done already.
  static constexpr qint64 kAlreadySignedIn = 20001;

  void setDelegate(const std::shared_ptr<HMHttpServiceIntegralDelegate>& d) { delegate_.set(d); }
  void setDelegate(HMHttpServiceIntegralDelegate* d) { delegate_.set(d); }  // a QObject

  // {"appkey", "ak", "uid", "time"}; a missing token or user id is empty text.
  static QJsonObject urlParamDic();

  void requestUserIntegral();
  // detailID 0 asks for the newest entries.
  void requestUserIntegralDetailInfoBeforeDetailID_WithType(qint64 detailID, qint64 kind);
  // POST {"action": params}.
  void reportUserBehaviorWithParams(const QJsonArray& params);
  // Through the JSON session client; success only for a JSON answer whose "code" is 0;
  // "code" 20001 reports flag 2.
  void requestSignUp();
  void requestSignUpDetailInfo();
  void requestTop10SigninRanks();
  void requestLuckDraw();
  void requestLuckDrawIsShow();
  // The signed address of the lucky-draw page (appkey, vc, vuid, time, sign).
  QString getLotteryUrl() const;

  // The device record of the visibility request and the sales invitation: "vuid", "os",
  // "model", "channel", "version_name", "version_code".
  static QJsonObject deviceRecord();
  // `text` with spaces appended until its length in UTF-16 units is a multiple of 16.
  static QString paddedToSixteen(const QString& text);

 protected:
  void analysisWithResponseCode_ResponseString_requestName(qint64 statusCode,
                                                           const QString& responseString,
                                                           const QString& requestName) override;
  void responseError(const platform::net::HttpError& error) override;
  void responseError_requestName(const platform::net::HttpError& error,
                                 const QString& requestName) override;

 private:
  // The failure result (flag 1, empty values) of the request of this name.
  void reportFailure(const QString& requestName);
  // `path` on the points server with the common query in its fixed order.
  static QString commonUrl(const QString& path, const QJsonObject& table);
  void send(const QString& body, const QString& method, const QString& url, const QString& name);

  platform::core::WeakDelegate<HMHttpServiceIntegralDelegate> delegate_;
};
