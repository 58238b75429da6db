/*
 * Sends one multipart POST to the file server and reduces its JSON answer to a success flag and an
 * address. The upload signs its query, wraps the bytes in a single form part and goes out through
 * the shared HTTP client, whose progress and answer callbacks are translated before they reach the
 * caller's. Nothing is kept between uploads, since the callbacks live in the closures of their own
 * request.
 */
#include "HMFileUpload.h"

#include <QJsonObject>

#include "HMHttpService.h"
#include "HMIRSharedFunction.h"
#include "HMUserData.h"
#include "NSDate.h"
#include "platform/core/Dispatch.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpWriters.h"
#include "platform/net/SessionClient.h"

namespace HMFileUpload {

namespace {
// The time-out of the HTTP client's default manager.
constexpr qint64 kUploadTimeoutMs = 60000;
}  // namespace

QString uploadUrl(const QString& fkey) {
  HMUserData& user = HMUserData::sharedInstance();
  const QJsonObject table{{"appkey", HMHttpService::key("fileAppKey")},
                          {"time", HMIRSharedFunction::getCurrentTimeSince1970()},
                          {"uid", user.sh_UserID()},
                          {"ak", user.sh_AccessToken()},
                          {"vuid", HMIRSharedFunction::getUUIDString()},
                          {"fkey", fkey}};
  // Signature and query both read this one table, so the time and vuid that are signed are the
  // ones sent. Fetching either again for the query could break the match.
  const QString sign = HMHttpService::signValueByEncodingKeyValueDic_withSuffix(
      table, HMHttpService::key("fileSuffix"));
  QList<QPair<QString, QString>> items;
  for (const char* k : {"appkey", "time", "uid", "ak", "vuid", "fkey"}) {
    items.append({k, HMHttpAnswer::text(table.value(k))});
  }
  items.append({"sign", sign});
  return HMHttpService::serverAddress("file") + "/v1/fileupload/file?" +
         HMHttpService::queryInOrder(items);
}

QString fileName(const QString& extension) {
  return NSDate::date().stringWithFormat("yyyyMMddHHmmss") + '.' + extension;
}

QString progressText(qint64 sent, qint64 total) {
  // Whole-number division rounds down: 2 of 3 bytes gives 200 / 3 = 66. A total of zero or less
  // shows 0 and avoids the division.
  const qint64 percent = total > 0 ? sent * 100 / total : 0;
  return QStringLiteral("%1% completed").arg(percent);
}

void upload(const QString& fkey, const QByteArray& content, const QString& name,
            const QByteArray& contentType, Completion done, Progress progress) {
  using namespace platform::net;
  MultipartForm form;
  form.addFile(fkey, name, contentType, content);
  HttpRequest request;
  request.method = "POST";
  request.url = QUrl(uploadUrl(fkey));
  request.timeoutMs = kUploadTimeoutMs;
  request.body = form.body();
  // A multipart content type names the boundary used in the body, so both have to come from the
  // same form object.
  request.setHeader("Content-Type", form.contentType());
  request.setHeader("Accept", "application/json, text/json, text/javascript");
  if (progress) {
    request.uploadProgress = [progress](qint64 sent, qint64 total) {
      progress(progressText(sent, total));
    };
  }
  HttpClient::shared().send(
      std::move(request), platform::core::mainQueue(), [done](const HttpResponse& response) {
        if (!done) return;
        const SessionResult r = SessionClient::read(ResponseReader::Json, response);
        const QJsonObject answer = r.json.toObject();
        const auto code = HMHttpAnswer::code(answer);
        // The code must be present and exactly 0; {"code": 0.5} yields no code and counts as a
        // failure.
        if (!r.ok() || !r.json.isObject() || !code || *code != 0) {
          done(false, QString());
          return;
        }
        const QJsonValue url = answer.value("url");
        // Absence is tested before the conversion, so a success without an address arrives as a
        // null text.
        done(true, url.isUndefined() || url.isNull() ? QString() : HMHttpAnswer::text(url));
      });
}

}  // namespace HMFileUpload
