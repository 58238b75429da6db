/*
 * Builds the two search addresses, sends both through one GET helper and reduces each answer to a
 * list of texts. Each request passes its own parser to getList, which runs it only on a successful
 * result. A parser gives nullopt when the answer lacks the expected shape and an empty list when
 * the shape is right but no entry is usable, so a caller can tell the two apart.
 */
#include "HMRoqSearchHandler.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

#include "ZEVCatalogueText.h"
#include "platform/core/Settings.h"

namespace {

namespace net = platform::net;

QString roqSearchHandlerServer(const char* role) {
  return platform::core::Settings::shared().string(QStringLiteral("servers.") +
                                                   QLatin1String(role));
}

// Success speaks for the request alone: an answer that read cannot use still completes with true,
// but with no list. The address is taken as already encoded, so values must be escaped before they
// get here.
void getList(const QString& address,
             std::function<std::optional<QStringList>(const QJsonValue&)> read,
             HMRoqSearchHandler::ListCompletion completion) {
  HMRoqSearchHandler::manager().get(
      QUrl::fromEncoded(address.toUtf8()), QJsonObject(),
      [read = std::move(read), completion = std::move(completion)](const net::SessionResult& r) {
        if (!completion) return;
        if (r.ok()) {
          completion(true, read(r.json), std::nullopt);
        } else {
          completion(false, std::nullopt, r.error);
        }
      });
}

// Keeps the order and any duplicates. Entries that are no objects, or whose text is null, are
// skipped, while an empty text that is not null stays in.
QStringList textsOf(const QJsonArray& list, QLatin1String key) {
  QStringList out;
  for (const QJsonValue& v : list) {
    if (!v.isObject()) continue;
    const QString text = catalogueText(v.toObject(), key);
    if (!text.isNull()) out << text;
  }
  return out;
}

}  // namespace

void HMRoqSearchHandler::hm_roqGetHotSearchListWithCompletionHandler(ListCompletion completion) {
  getList(roqSearchHandlerServer("catalogue") + QStringLiteral("//s/getHotSearchList"),
          hotSearchResultsWithDic, std::move(completion));
}

void HMRoqSearchHandler::hm_roqGetKeyWordSearchRecomend_withCompletionHandler(
    const QString& text, ListCompletion completion) {
  getList(HMRoqMediaHandler::encodeUrl_withParamDic(
              roqSearchHandlerServer("aggregation") + QStringLiteral("//Framework/tvos/index.php"),
              {{QStringLiteral("_r"), QStringLiteral("aggregation/search/getFirstchars")},
               {QStringLiteral("firstchars"), text},
               {QStringLiteral("len"), QStringLiteral("10")},
               {QStringLiteral("start"), QStringLiteral("0")}}),
          keyWordRecomendResultsWithDic, std::move(completion));
}

std::optional<QStringList> HMRoqSearchHandler::hotSearchResultsWithDic(const QJsonValue& answer) {
  const QJsonObject o = answer.toObject();
  if (catalogueInteger(o.value(QLatin1String("result"))) != 1) return std::nullopt;
  const QJsonValue data = o.value(QLatin1String("data"));
  if (!data.isArray()) return std::nullopt;
  return textsOf(data.toArray(), QLatin1String("videoName"));
}

std::optional<QStringList> HMRoqSearchHandler::keyWordRecomendResultsWithDic(
    const QJsonValue& answer) {
  // An answer that is no object turns into an empty one, whose "result" is undefined and so fails
  // the list check below.
  const QJsonValue result = answer.toObject().value(QLatin1String("result"));
  if (!result.isArray()) return std::nullopt;
  return textsOf(result.toArray(), QLatin1String("title"));
}
