/*
 * Sends a request as a packet and turns its outcome into the caller's callbacks. The full send
 * wraps the callbacks in a handler and passes the packet to the message centre; when the handler
 * runs, it queues deliver on the main queue. For a decoded reply deliver loads the reply format,
 * has readReply judge the code and build the payload, and then calls success or failure before
 * completion. The shorter vs_sendAPI forms fill in a default method or class and use the same
 * path.
 */
#include "VSBaseHttpManager.h"

#include "VSFileHelper.h"
#include "VSJsonHelper.h"
#include "VSMessageCenter.h"
#include "platform/core/Dispatch.h"
#include "platform/net/Reachability.h"

using platform::net::Reachability;

const QString VSBaseHttpManager::kNetworkFailure = QStringLiteral("网络异常");
const QString VSBaseHttpManager::kServerFailure = QStringLiteral("服务器异常");

namespace {

// Turns an outcome into the callbacks, on the main thread.
void deliver(const VSValue& outcome, const VSModelClass* cls, const VSSuccessBlock& success,
             const VSFailedBlock& failed, const VSCompleteBlock& complete) {
  if (outcome.isError()) {
    // Completion comes before failure here, the reverse of the order for a decoded reply, and its
    // result is null.
    if (complete) complete(nullptr, outcome);
    if (!failed) return;
    const Reachability::Status status = Reachability::shared().status();
    const bool reachable =
        status == Reachability::Status::ViaWWAN || status == Reachability::Status::ViaWiFi;
    failed(VSResultData::createResultDataMessage_resultCode(
               reachable ? VSBaseHttpManager::kServerFailure : VSBaseHttpManager::kNetworkFailure,
               QString::number(-1)),
           VSValue());
    return;
  }
  const VSBaseHttpManager::ReplyReading reading =
      VSBaseHttpManager::readReply(outcome.json, VSBaseHttpManager::replyFormat(), cls);
  // Stays null unless success or failed runs, so a caller that passed only a completion gets a
  // null result with the raw outcome.
  VSResultPtr slot;
  if (reading.success && success) {
    slot = reading.result;
    success(slot, reading.payload);
  } else if (!reading.success && failed) {
    slot = reading.result;
    failed(slot, VSValue());
  }
  if (complete) complete(slot, outcome);
}

}  // namespace

// With codeKey "code", successCode "0" and dataKey "data", a reply whose code text is "0" succeeds
// and its "data" member becomes the payload. A code text of "1" gives a result with the message
// and code, and an empty payload.
VSBaseHttpManager::ReplyReading VSBaseHttpManager::readReply(const QJsonValue& reply,
                                                             const QVariantMap& format,
                                                             const VSModelClass* cls) {
  const QString codeKey = format.value(QStringLiteral("codeKey")).toString();
  const QString successCode = format.value(QStringLiteral("codeValues"))
                                  .toMap()
                                  .value(QStringLiteral("successCode"))
                                  .toString();
  const QString messageKey = format.value(QStringLiteral("messageKey")).toString();
  const QString dataKey = format.value(QStringLiteral("dataKey")).toString();

  const QJsonObject object = reply.toObject();  // empty for anything but an object
  const QString code = VSJsonHelper::textValue(object.value(codeKey));
  const QString message = VSJsonHelper::textValue(object.value(messageKey));

  ReplyReading out;
  out.result = VSResultData::createResultDataMessage_resultCode(message, code);
  // The null checks matter because Qt compares a null QString equal to an empty one: without them
  // a format lacking successCode would accept a reply with an empty code.
  out.success = reply.isObject() && !codeKey.isEmpty() && !successCode.isNull() && !code.isNull() &&
                code == successCode;
  if (!out.success) return out;
  // contains() tests presence, so a data member holding JSON null is passed on as null. The whole
  // reply is the payload only when the member is absent or the format names no data key.
  const QJsonValue payload =
      !dataKey.isEmpty() && object.contains(dataKey) ? object.value(dataKey) : reply;
  if (cls && cls->isJsonModel()) {
    VSModelPtr model = VSBaseModel::modelWithJSON(*cls, payload);
    // A null model leaves the payload empty while success stays true, so a success callback must
    // accept an empty value.
    out.payload = model ? VSValue::of(std::move(model)) : VSValue();
  } else {
    out.payload = VSValue::of(payload);
  }
  return out;
}

// With an empty map readReply finds no code key and reads every reply as a failure.
QVariantMap VSBaseHttpManager::replyFormat() {
  return VSFileHelper::shareIntance()
      .loadDictInfoPlistName(QStringLiteral("HttpFormatConfig"))
      .value_or(QVariantMap());
}

void VSBaseHttpManager::
    vs_sendAPI_parm_httpMethod_responseObjClass_successBlock_failedBlock_completeBlock(
        const QString& api, const VSParm& parm, qint32 httpMethod,
        const VSModelClass* responseObjClass, VSSuccessBlock success, VSFailedBlock failed,
        VSCompleteBlock complete) {
  // The response class is held as a bare pointer until the reply is read, so it must outlive the
  // request.
  auto handler = [responseObjClass, success = std::move(success), failed = std::move(failed),
                  complete = std::move(complete)](const platform::net::HttpTaskPtr&,
                                                  const VSValue& outcome) {
    // The capture copies the outcome and the callbacks, since the handler's reference arguments
    // may be gone by the time the queued block runs.
    platform::core::mainQueue()->async(
        [=] { deliver(outcome, responseObjClass, success, failed, complete); });
  };
  auto packet = VSBaseHttpPacket::createPacketUrl_parm_callBack(api, parm, std::move(handler));
  // Set before the packet is handed over, so the send sees the caller's method.
  packet->setMethodType(httpMethod);
  VSMessageCenter::shareInstance().vs_sendPacket(packet);
}

void VSBaseHttpManager::vs_sendAPI_parm_successBlock_failedBlock_completeBlock(
    const QString& api, const VSParm& parm, VSSuccessBlock success, VSFailedBlock failed,
    VSCompleteBlock complete) {
  // With a null response class the success payload stays plain JSON.
  vs_sendAPI_parm_httpMethod_responseObjClass_successBlock_failedBlock_completeBlock(
      api, parm, 0, nullptr, std::move(success), std::move(failed), std::move(complete));
}

void VSBaseHttpManager::vs_sendAPI_parm_httpMethod_successBlock_failedBlock_completeBlock(
    const QString& api, const VSParm& parm, qint32 httpMethod, VSSuccessBlock success,
    VSFailedBlock failed, VSCompleteBlock complete) {
  vs_sendAPI_parm_httpMethod_responseObjClass_successBlock_failedBlock_completeBlock(
      api, parm, httpMethod, nullptr, std::move(success), std::move(failed), std::move(complete));
}

void VSBaseHttpManager::vs_sendAPI_parm_responseObjClass_successBlock_failedBlock_completeBlock(
    const QString& api, const VSParm& parm, const VSModelClass* responseObjClass,
    VSSuccessBlock success, VSFailedBlock failed, VSCompleteBlock complete) {
  vs_sendAPI_parm_httpMethod_responseObjClass_successBlock_failedBlock_completeBlock(
      api, parm, 0, responseObjClass, std::move(success), std::move(failed), std::move(complete));
}

void VSBaseHttpManager::vs_sendXMLAPI_parm_successBlock_failedBlock(const QString& api,
                                                                    const VSParm& parm,
                                                                    VSSuccessBlock success,
                                                                    VSFailedBlock failed) {
  vs_sendXMLAPI_parm_successBlock_failedBlock_completeBlock(api, parm, std::move(success),
                                                            std::move(failed), nullptr);
}

void VSBaseHttpManager::vs_sendXMLAPI_parm_successBlock_failedBlock_completeBlock(
    const QString&, const VSParm&, VSSuccessBlock, VSFailedBlock, VSCompleteBlock) {}

void VSBaseHttpManager::vs_sendJSONAPI_parm_successBlock_failedBlock(const QString&, const VSParm&,
                                                                     VSSuccessBlock,
                                                                     VSFailedBlock) {}
