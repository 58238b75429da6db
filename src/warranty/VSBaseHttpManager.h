#pragma once
// The one entry of every warranty request. A send wraps the address, the parameter
// object and a reply handler in a packet for the message centre; the handler moves to
// the main queue (never running inside the send) and turns the outcome into the
// caller's callbacks:
//  - a decoded reply: the reply format of "HttpFormatConfig" names the code, message
//    and data members and the success code. Success (the code equals the success code as
//    text): success(result, payload), the payload the data member (the whole reply
//    without one), mapped into the response class when that is a JSON model. Otherwise
//    failure(result, nothing). Then completion(the result when a callback got it, the
//    reply).
//  - a transport error: completion(nothing, the error) at once, then failure with
//    "网络异常" (network state unknown or unreachable) or "服务器异常" (reachable), code
//    "-1". The state is read once; the app's reachability handler stays as it is.

#include <QString>
#include <QVariantMap>

#include "VSBaseManager.h"
#include "VSBasePacket.h"
#include "VSResultData.h"

class VSBaseHttpManager : public VSBaseManager {
 public:
  // GET, no response class.
  static void vs_sendAPI_parm_successBlock_failedBlock_completeBlock(const QString& api,
                                                                     const VSParm& parm,
                                                                     VSSuccessBlock success,
                                                                     VSFailedBlock failed,
                                                                     VSCompleteBlock complete);
  static void vs_sendAPI_parm_httpMethod_successBlock_failedBlock_completeBlock(
      const QString& api, const VSParm& parm, qint32 httpMethod, VSSuccessBlock success,
      VSFailedBlock failed, VSCompleteBlock complete);
  // GET.
  static void vs_sendAPI_parm_responseObjClass_successBlock_failedBlock_completeBlock(
      const QString& api, const VSParm& parm, const VSModelClass* responseObjClass,
      VSSuccessBlock success, VSFailedBlock failed, VSCompleteBlock complete);
  // The full send: httpMethod 0 GET, 1 POST.
  static void vs_sendAPI_parm_httpMethod_responseObjClass_successBlock_failedBlock_completeBlock(
      const QString& api, const VSParm& parm, qint32 httpMethod,
      const VSModelClass* responseObjClass, VSSuccessBlock success, VSFailedBlock failed,
      VSCompleteBlock complete);
  // The XML and JSON variants: the first forwards to the second without a completion,
  // which (like the JSON one) sends nothing and calls nothing.
  static void vs_sendXMLAPI_parm_successBlock_failedBlock(const QString& api, const VSParm& parm,
                                                          VSSuccessBlock success,
                                                          VSFailedBlock failed);
  static void vs_sendXMLAPI_parm_successBlock_failedBlock_completeBlock(const QString& api,
                                                                        const VSParm& parm,
                                                                        VSSuccessBlock success,
                                                                        VSFailedBlock failed,
                                                                        VSCompleteBlock complete);
  static void vs_sendJSONAPI_parm_successBlock_failedBlock(const QString& api, const VSParm& parm,
                                                           VSSuccessBlock success,
                                                           VSFailedBlock failed);

  // How a decoded reply reads under a reply format (pure; the fuzzing entry point).
  struct ReplyReading {
    bool success = false;
    VSResultPtr result;  // the reply's message and code (empty when it has none)
    VSValue payload;     // success only
  };
  static ReplyReading readReply(const QJsonValue& reply, const QVariantMap& format,
                                const VSModelClass* responseObjClass);
  // The package's reply format ("HttpFormatConfig"); empty when it is missing.
  static QVariantMap replyFormat();

  // The texts of a transport error.
  static const QString kNetworkFailure;  // "网络异常"
  static const QString kServerFailure;   // "服务器异常"
};
