#include "HMHttpServiceDynamic.h"

#include "HMIRSharedFunction.h"
#include "HMUserData.h"
#include "platform/net/SessionClient.h"

HMHttpServiceDynamic::HMHttpServiceDynamic() : delegate_(std::make_shared<Delegate>()) {}

void HMHttpServiceDynamic::requestWithId(qint64 versionId) {
  using namespace platform::net;
  HMUserData& user = HMUserData::sharedInstance();
  const QJsonObject table{{"appkey", appKey()},
                          {"time", HMIRSharedFunction::getCurrentTimeSince1970()},
                          {"uid", user.sh_UserID()},
                          {"ak", user.sh_AccessToken()},
                          {"vuid", HMIRSharedFunction::getUUIDString()},
                          {"version_id", versionId}};
  const QString url =
      signedUrl(serverAddress("adOperation") + "/servicepage/get", table, key("pointsSuffix"));
  SessionClient manager;
  manager.setRequestWriter(RequestWriter::Json);
  manager.setResponseReader(ResponseReader::Json);
  manager.setTimeoutMs(10000);
  auto delegate = delegate_;
  manager.get(QUrl(url), QJsonObject(), [delegate](const SessionResult& r) {
    qint64 flag = 0;
    QJsonValue parameters;
    if (!r.ok()) {
      flag = 2;
      parameters = QJsonObject{{"error", r.error->description}, {"code", r.error->code}};
    } else if (r.json.isUndefined() || r.json.isNull()) {
      flag = 1;
    } else {
      parameters = r.json;
    }
    delegate->with(
        [&](HMHttpServiceDelegate& d) { d.resultOfRequest_parameters(flag, parameters); });
  });
}
