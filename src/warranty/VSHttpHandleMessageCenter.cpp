/*
 * Turns a packet into an HTTP request and reports the outcome through the packet's completion
 * block. sendPacketHandle renews the header fields, lets parametersOf build the parameters and
 * picks the call by the packet's method number. All sends share one client manager, which also
 * holds the header fields.
 */
#include "VSHttpHandleMessageCenter.h"

#include <QUrl>

#include "VSBaseParmModel.h"
#include "VSMessageHeader.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"

using platform::core::Log;
using platform::net::HttpError;
using platform::net::HttpTaskPtr;

QJsonObject VSHttpHandleMessageCenter::parametersOf(const VSParm& parm) {
  // A packet without a JSON model is still sent, only with an empty parameter object.
  if (!parm.model || !parm.model->modelClass().isJsonModel()) return QJsonObject();
  if (const auto* p = dynamic_cast<const VSBaseParmModel*>(parm.model.get())) {
    // An empty object returned here counts as the model's own form; only nullopt leads on to
    // toDictionary.
    if (std::optional<QJsonObject> own = p->vp_parmSerialize()) return *own;
  }
  return parm.model->toDictionary();
}

VSHTTPSessionManager& VSHttpHandleMessageCenter::vs_operationManager() {
  // After a null manager has been set, the next use builds a new one here.
  if (!manager_) manager_ = std::make_unique<VSHTTPSessionManager>();
  return *manager_;
}

void VSHttpHandleMessageCenter::setVs_operationManager(
    std::unique_ptr<VSHTTPSessionManager> manager) {
  manager_ = std::move(manager);
}

void VSHttpHandleMessageCenter::setHTTPRequestHeaders(const QMap<QString, QString>& headers) {
  vs_operationManager().setRequestSerializerHeaders(headers);
}

void VSHttpHandleMessageCenter::sendPacketHandle(const VSBasePacketPtr& packet) {
  const auto http = std::dynamic_pointer_cast<VSBaseHttpPacket>(packet);
  if (!http) return;
  // Has to come before GET or POST, which read the stored fields while building the request. Doing
  // it for each packet lets changed header values take effect and also covers a manager replaced
  // since the last send.
  setHTTPRequestHeaders(VSMessageHeader::shareInstance().headers());
  const QJsonObject parameters = parametersOf(http->packetParm());
  // Only the path is kept for the log, so the query of the address stays out of it.
  const QString path = QUrl(http->apiUrl()).path();
  // The callbacks hold the packet until its outcome has been delivered.
  const auto complete = [http](const HttpTaskPtr& context, const VSValue& outcome) {
    // The block is looked up when the outcome arrives, not when the packet is sent.
    if (http->completeBlock()) http->completeBlock()(context, outcome);
  };
  switch (http->methodType()) {
    case 0:
      vs_operationManager().GET(
          http->apiUrl(), parameters,
          [complete, path](const HttpTaskPtr&, const QJsonValue& answer) {
            Log::info(QStringLiteral("warranty"), QStringLiteral("JSON: %1").arg(path));
            complete(nullptr, VSValue::of(answer));
          },
          [complete](const HttpTaskPtr& task, const HttpError& error) {
            Log::info(QStringLiteral("warranty"),
                      QStringLiteral("Error: %1").arg(error.description));
            // Of all outcomes, only a failed GET hands over its task; a completion block must cope
            // with a null context.
            complete(task, VSValue::ofError(error));
          });
      return;
    case 1:
      vs_operationManager().POST(
          http->apiUrl(), parameters,
          [complete](const HttpTaskPtr&, const QJsonValue& answer) {
            complete(nullptr, VSValue::of(answer));
          },
          [complete](const HttpTaskPtr&, const HttpError& error) {
            complete(nullptr, VSValue::ofError(error));
          });
      return;
    case 2:
    case 3:
      return;
    default:
      complete(nullptr, VSValue());
      return;
  }
}
