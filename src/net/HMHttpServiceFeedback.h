#pragma once
// Sends a user's feedback to the voice-and-content server's script: as a form body when
// the entry "data" is the text "#", else as a multipart body with the picture of "data"
// as the part "data" ("image.jpg"). The server accepts with status 200 and the body
// exactly "ok"; the result reaches the delegate on the main thread.
//
// A shared instance of the application context (HMSharedRequest). Each send names its
// caller and runs as a request object of its own that reports to that caller alone, so
// a page that sends while another page's feedback is out never hears that answer (one
// delegate that each sender set handed the earlier answer to the later page: a refused
// report showed success there, awarded points and closed it).

#include <QByteArray>
#include <QImage>
#include <QVariantMap>
#include <functional>
#include <memory>

#include "HMHttpService.h"
#include "platform/core/WeakDelegate.h"

class HMHttpServiceFeedbackDelegate {
 public:
  virtual ~HMHttpServiceFeedbackDelegate() = default;
  virtual void resultOfWebRequestFeedback(bool accepted) {}
};

class HMHttpServiceFeedback : public HMHttpService {
 public:
  HMHttpServiceFeedback();
  static HMHttpServiceFeedback& sharedInstance();

  // `info`: text entries ("macInfo", "contactInfo", "contentInfo", "mobileModel",
  // "versionCode", the appliance fields, "dazavidori_userfeedback") and "data", the
  // text "#" or a QImage. A "data" that holds no picture goes by the form path. The
  // result reaches `caller` (a QObject, such as a screen, or a shared object) only.
  void requestFeedbackUpdate(const QVariantMap& info, HMHttpServiceFeedbackDelegate* caller);
  void requestFeedbackUpdate(const QVariantMap& info,
                             const std::shared_ptr<HMHttpServiceFeedbackDelegate>& caller);
  // The same, and `accepted` runs on the main thread when the server took the feedback,
  // just before the caller hears, whether or not the caller is still there: what an
  // accepted feedback earns does not depend on its page.
  void requestFeedbackUpdate(const QVariantMap& info, HMHttpServiceFeedbackDelegate* caller,
                             std::function<void()> accepted);
  // The multipart upload of `info`, its picture as JPEG at quality 1.0, reported to this
  // request object's caller.
  void sendHttpPostImage(const QVariantMap& info);
  // Hands the result to this request object's caller on the main queue.
  void resultOfFeedback(bool accepted);

  // The multipart body of the text entries (every key but "data", in key order) and the
  // picture, with its boundary: "AaB03x" unless that occurs in the content, else a
  // longer one that does not.
  struct MultipartBody {
    QByteArray boundary;
    QByteArray body;
  };
  static MultipartBody multipartBodyOf(const QVariantMap& info, const QByteArray& jpeg);
  static QString scriptUrl();

 protected:
  void analysisWithResponseCode_ResponseString_requestName(qint64 statusCode,
                                                           const QString& responseString,
                                                           const QString& requestName) override;
  void responseError(const platform::net::HttpError& error) override;

 private:
  using Delegate = platform::core::WeakDelegate<HMHttpServiceFeedbackDelegate>;
  // A request object of its own for one send, its caller set by `bind`.
  template <typename Caller>
  static void sendFor(const QVariantMap& info, const Caller& caller,
                      std::function<void()> accepted = {});
  void send(const QVariantMap& info);
  static void report(const std::shared_ptr<Delegate>& delegate,
                     const std::shared_ptr<const std::function<void()>>& then, bool accepted);
  std::shared_ptr<Delegate> delegate_;
  std::shared_ptr<const std::function<void()>> accepted_;  // run first on an acceptance
};
