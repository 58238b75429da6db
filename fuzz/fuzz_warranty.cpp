// What the warranty module reads from outside: property lists (the reply format and the
// user cache), the archived local card list, the warranty service's replies (as the
// client reads an answer, then as the request manager and the card screens read it),
// scanned record pages and scanned texts. Whatever the bytes:
//  - a property list that reads writes back and reads again equal;
//  - an archive that reads is a record of the class asked for, and archives again to a
//    record with the same fields;
//  - a reply succeeds for the manager exactly when its code reads as the text "1", and
//    its payload maps or stays as the reply gave it;
//  - a scanned text has one of the classifier's kinds;
//  - an invoice picture in Base64 reads as a null image or one within the pixel limit;
//  - a hand-over address gives a card (every field a plain text) and names one page or
//    none.
//
// Input: one byte choosing the reader (its value modulo 4: property list, archive,
// reply, scanned text; a scanned text with option bit 1 is read as an invoice picture's
// Base64 text, with option bit 2 as a hand-over address), one byte of options, then the
// bytes.

#include <QJsonArray>
#include <QJsonObject>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "VEZApi.h"
#include "VSBaseHttpManager.h"
#include "VSFapiaoPhoto.h"
#include "VSHTTPSessionManager.h"
#include "VSJsonHelper.h"
#include "VSKeyedArchiver.h"
#include "VSNxbxkScanParseHandleManager.h"
#include "VSPropertySaveModel.h"
#include "VSScanResultParseManager.h"
#include "VSVcardScanParseHandleManager.h"
#include "VSWarrantyServiceApi.h"
#include "VSXFWVCardScanParseHandleManager.h"
#include "VSZBKDataModel.h"
#include "platform/core/PropertyList.h"
#include "platform/core/Settings.h"
#include "platform/net/SessionClient.h"

namespace {

void propertyList(const QByteArray& bytes, std::uint8_t options) {
  platform::core::plist::Limits limits;
  limits.maxBytes = 64 * 1024;
  limits.maxDepth = 1 + (options & 0x1F);
  limits.maxValues = 4096;
  const auto value = platform::core::plist::read(bytes, limits);
  if (!value) return;
  const auto xml = platform::core::plist::write(*value);
  if (!xml) __builtin_trap();  // whatever reads can be written
  platform::core::plist::Limits roomy;
  roomy.maxBytes = qint64(xml->size());
  roomy.maxDepth = limits.maxDepth;
  const auto again = platform::core::plist::read(*xml, roomy);
  if (!again || *again != *value) __builtin_trap();
}

void archive(const QByteArray& bytes, std::uint8_t options) {
  const VSModelClass& cls =
      (options & 1) ? VSZBKDataModel::staticClass() : VSUserDataInfo::staticClass();
  const VSModelPtr record = VSKeyedArchiver::unarchiveObjectWithData(bytes, cls);
  if (!record) return;
  if (&record->modelClass() != &cls) __builtin_trap();
  const auto rewritten = VSKeyedArchiver::archivedDataWithRootObject(*record);
  if (!rewritten) __builtin_trap();
  const VSModelPtr again = VSKeyedArchiver::unarchiveObjectWithData(*rewritten, cls);
  if (!again || again->toDictionary() != record->toDictionary()) __builtin_trap();
}

void reply(const QByteArray& bytes, std::uint8_t options) {
  static const QByteArray types[] = {"application/json", "text/json; charset=utf-8",
                                     "text/javascript", "text/html", ""};
  platform::net::HttpResponse response;
  response.status = (options & 0x20) ? 500 : 200;
  const QByteArray type = types[(options & 0x7) % 5];
  if (!type.isEmpty()) response.headers.append({"Content-Type", type});
  response.body = bytes;
  const platform::net::SessionResult read =
      platform::net::SessionClient::read(platform::net::ResponseReader::Json, response,
                                         VSHTTPSessionManager::acceptableContentTypes());
  if (!read.ok()) return;

  static const QVariantMap format{{"codeKey", "code"},
                                  {"codeValues", QVariantMap{{"successCode", "1"}}},
                                  {"messageKey", "msg"},
                                  {"dataKey", "data"}};
  const VSModelClass* classes[] = {nullptr, &VSSanZevModel::staticClass(),
                                   &VSModelClass::plainObject()};
  const VSModelClass* cls = classes[((options >> 3) & 0x3) % 3];
  const auto reading = VSBaseHttpManager::readReply(read.json, format, cls);
  const bool coded =
      read.json.isObject() &&
      VSJsonHelper::textValue(read.json.toObject().value("code")) == QLatin1String("1");
  if (reading.success != coded || !reading.result) __builtin_trap();
  if (reading.success && !cls && reading.payload.model) __builtin_trap();

  const VSValue raw = VSValue::of(read.json);
  const auto screen = VSWarrantyServiceApi::vs_readReply(raw);
  for (const auto& card : VSWarrantyServiceApi::vs_cardsFromData(screen.data)) {
    if (!card) __builtin_trap();
    card->JDKzhiBaoOverRemainder();
    card->lastDays();
  }
  VSWarrantyServiceApi::vs_productFromData(screen.data);
  WYMsgResultMeta::resultWithAttributes(read.json);
}

void handOver(const QString& text) {
  const QUrl url(text);
  const int page = VEZApi::transferPage(url.path());
  if (page < 0 || page > 2) __builtin_trap();
  const auto card = VEZApi::transferCard(url);
  if (!card) __builtin_trap();
  card->JDKzhiBaoOverRemainder();
  card->lastDays();
}

void scanned(const QByteArray& bytes, std::uint8_t options) {
  const QString text = QString::fromUtf8(bytes);
  if (options & 4) {
    handOver(text);
    return;
  }
  if (options & 2) {
    platform::core::Settings::shared().override(QStringLiteral("warranty.maxInvoicePixels"),
                                                4'000'000);
    const QImage picture = VSFapiaoPhoto::Base64StrToUIImage(QString::fromLatin1(bytes));
    if (!picture.isNull() && qint64(picture.width()) * picture.height() > 4'000'000)
      __builtin_trap();
    VSWarrantyServiceApi::vs_fullgcodeFromScan(text);
    return;
  }
  if (options & 1) {
    VSNxbxkScanParseHandleManager::vs_recordNumberInPage(text);
    return;
  }
  const int kind = VSScanResultParseManager::shareParseObj().vs_parse(text);
  if (kind < -1 || kind > 10) __builtin_trap();
  int calls = 0;
  const VSScanBlock count = [&calls](const VSResultPtr&, const VSValue&) { ++calls; };
  VSVcardScanParseHandleManager::shareInstance().vs_handleScanResult_success_failed(text, count,
                                                                                    count);
  VSXFWVCardScanParseHandleManager::shareInstance().vs_handleScanResult_success_failed(text, count,
                                                                                       count);
  if (calls > 2) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  hc::fuzz::initialize(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hc::fuzz::Input in(data, size);
  const std::uint8_t reader = in.byte();
  const std::uint8_t options = in.byte();
  const QByteArray bytes = in.rest();
  switch (reader % 4) {
    case 0:
      propertyList(bytes, options);
      break;
    case 1:
      archive(bytes, options);
      break;
    case 2:
      reply(bytes, options);
      break;
    default:
      scanned(bytes, options);
      break;
  }
  return 0;
}
