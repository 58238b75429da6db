/*
 * Turns a scanned text into a record lookup. A web address is fetched first and the lookup is sent
 * from the response handler; other text goes straight to askRecord. Both paths end in askRecord,
 * and the caller's blocks are handed to that request alone, so a failed page fetch is never
 * reported to the caller.
 */
#include "VSNxbxkScanParseHandleManager.h"

#include <QRegularExpression>
#include <QUrl>

#include "NXReqModel.h"
#include "VSBaseHttpManager.h"
#include "VSHTTPSessionManager.h"
#include "VSJsonHelper.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"

using platform::core::Settings;

const QString VSNxbxkScanParseHandleManager::kRecordId = QStringLiteral("2014-33-388-1121992");

namespace {

// A CR LF pair counts as two line ends; the empty line between them holds no brace and is skipped
// by the page scan.
bool isLineEnd(QChar c) {
  return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c.unicode() == 0x85 ||
         c.unicode() == 0x2028 || c.unicode() == 0x2029;
}

void askRecord(const VSScanBlock& success, const VSScanBlock& failed) {
  // The parameters are nested: this object becomes JSON text, which is then a single field of the
  // outer request. The address is read from the settings on each call, so a changed setting
  // applies to the next lookup.
  auto para = NXParaModel::create();
  para->setNXid(VSNxbxkScanParseHandleManager::kRecordId);
  para->setBd(QStringLiteral(""));
  para->setLeibie(QStringLiteral(""));
  auto request = NXReqModel::createParmObj();
  request->setPara(para->toJSONString());
  request->setType(QStringLiteral("json"));
  VSBaseHttpManager::vs_sendAPI_parm_successBlock_failedBlock_completeBlock(
      Settings::shared().string(QStringLiteral("warranty.recordLookupUrl")), request, success,
      failed, nullptr);
}

}  // namespace

std::optional<QString> VSNxbxkScanParseHandleManager::vs_recordNumberInPage(const QString& page) {
  // The first line with "var jsonData = {" and a "}" after it: the last such opening in
  // that line, the value running to the line's last "}" (one pass over each line).
  static const QRegularExpression opening(QStringLiteral("var\\s*jsonData\\s*=\\s*\\{"));
  // After the last line, end equals page.size(), so start becomes size + 1 and the loop stops. An
  // empty page makes one pass and finds no brace.
  qsizetype start = 0;
  while (start <= page.size()) {
    qsizetype end = start;
    while (end < page.size() && !isLineEnd(page.at(end))) ++end;
    const QString line = page.mid(start, end - start);
    start = end + 1;
    const qsizetype lastBrace = line.lastIndexOf(QLatin1Char('}'));
    if (lastBrace < 0) continue;
    bool found = false;
    auto it = opening.globalMatch(line);
    while (it.hasNext()) {
      // The pattern ends with "{", so capturedEnd() - 1 is the index of that brace. In `var
      // jsonData = {"a":1};` it is 15 and the last "}" is at 21, so the line qualifies and `
      // {"a":1}` is what gets parsed.
      if (it.next().capturedEnd() - 1 < lastBrace) found = true;
    }
    if (!found) continue;
    const QString match = line.left(lastBrace + 1);
    const QJsonValue data =
        VSJsonHelper::convertJSONToDict(match.mid(match.lastIndexOf(QLatin1Char('=')) + 1));
    // The first qualifying line decides the result; later lines are not tried, even when this one
    // has no recordNum.
    return VSJsonHelper::textValue(
        VSJsonHelper::getElementForKey_fromDict(QStringLiteral("recordNum"), data));
  }
  return std::nullopt;
}

void VSNxbxkScanParseHandleManager::vs_handleScanResult_success_failed(const QString& text,
                                                                       VSScanBlock success,
                                                                       VSScanBlock failed) {
  const QUrl page(text.trimmed());
  const QString scheme = page.scheme().toLower();
  // A bare number parses as a valid URL without a scheme, so the scheme test is what sends it down
  // this branch.
  if (!page.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
    askRecord(success, failed);
    return;
  }
  platform::net::HttpRequest request;
  request.url = page;
  request.timeoutMs = VSHTTPSessionManager::kTimeoutMs;
  // A larger page stops downloading at the cap and fails.
  request.maxBytes =
      Settings::shared().integer(QStringLiteral("warranty.maxRecordPageBytes"), 1024 * 1024);
  // The handler runs on the main queue and holds copies of the two blocks. It does not capture
  // this, as the page parser it calls is static.
  platform::net::HttpClient::shared().send(
      request, platform::core::mainQueue(),
      [success, failed](const platform::net::HttpResponse& r) {
        if (!r.failed() && r.status >= 200 && r.status < 300) {
          // The record number is read but not used: the lookup asks for the fixed id.
          if (vs_recordNumberInPage(QString::fromUtf8(r.body))) {
            platform::core::Log::debug(QStringLiteral("warranty"),
                                       QStringLiteral("record page read"));
          }
        }
        askRecord(success, failed);
      });
}
