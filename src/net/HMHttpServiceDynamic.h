#pragma once
// The service tab's layout document from the ad-operation server, asked for with the
// version the caller holds. Goes straight through the HTTP client; the result reaches
// the delegate on the main thread.
//
// Make objects with std::make_shared (or keep one as a member).

#include <QByteArray>
#include <QJsonValue>
#include <memory>

#include "HMHttpService.h"
#include "platform/core/WeakDelegate.h"

class HMHttpServiceDelegate {
 public:
  virtual ~HMHttpServiceDelegate() = default;
  // flag 0 with the parsed answer, 1 when the answer held no object, 2 failure with
  // {"error": the description, "code": the error code}.
  virtual void resultOfRequest_parameters(qint64 flag, const QJsonValue& parameters) {}
};

class HMHttpServiceDynamic : public HMHttpService {
 public:
  HMHttpServiceDynamic();

  void setDelegate(const std::shared_ptr<HMHttpServiceDelegate>& d) { delegate_->set(d); }
  void setDelegate(HMHttpServiceDelegate* d) { delegate_->set(d); }  // a QObject

  // GET "/servicepage/get" with the signed appkey, time, uid, ak, vuid and version_id
  // (0 when the caller holds no layout); 10 s time-out.
  void requestWithId(qint64 versionId);

  // What the delegate hears for an answer body that came with a 2xx status: (0, the
  // object) for a JSON object, (1, null) for an empty body or JSON that is not an object,
  // (2, {"error", "code"}) for a body that is not JSON or is longer than `maxBytes` (it is
  // not parsed then).
  struct Reply {
    qint64 flag = 2;
    QJsonValue parameters;
  };
  static Reply readReply(const QByteArray& body, qint64 maxBytes);
  // The reply limit: setting "serviceLayout.maxBytes" (1 MiB) plus room for the reply's
  // own keys.
  static qint64 replyLimit();

 private:
  using Delegate = platform::core::WeakDelegate<HMHttpServiceDelegate>;
  std::shared_ptr<Delegate> delegate_;
};
