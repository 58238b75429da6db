#include "HMRoqMediaHandler.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

#include "ZEVCatalogueText.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Settings.h"

namespace {

namespace core = platform::core;
namespace net = platform::net;

const QString kRoqMediaHandlerAll = QStringLiteral("全部");

QString roqMediaHandlerServer(const char* role) {
  return core::Settings::shared().string(QStringLiteral("servers.") + QLatin1String(role));
}

QString catalogue(const char* path) {
  return roqMediaHandlerServer("catalogue") + QLatin1String(path);
}

// One GET of an address already encoded; `done` gets the client's judgement.
void get(const QString& address, std::function<void(const net::SessionResult&)> done) {
  HMRoqMediaHandler::manager().get(QUrl::fromEncoded(address.toUtf8()), QJsonObject(),
                                   std::move(done));
}

void getReply(const QString& address, HMRoqMediaHandler::ReplyCompletion completion) {
  get(address, [completion = std::move(completion)](const net::SessionResult& r) {
    if (!completion) return;
    if (r.ok()) {
      completion(true, r.json, std::nullopt);
    } else {
      completion(false, QJsonValue(), r.error);
    }
  });
}

// The records of "data" when "result" reads as 1.
template <typename Record>
std::optional<QList<Record>> listOf(const QJsonValue& reply) {
  const QJsonObject o = reply.toObject();
  if (catalogueInteger(o.value(QLatin1String("result"))) != 1) return std::nullopt;
  QList<Record> out;
  for (const QJsonValue& v : o.value(QLatin1String("data")).toArray()) {
    if (v.isObject()) out.append(Record::initWithDictionary(v.toObject()));
  }
  return out;
}

}  // namespace

net::SessionClient HMRoqMediaHandler::manager() {
  net::SessionClient client;
  client.setRequestWriter(net::RequestWriter::Json);
  client.setResponseReader(net::ResponseReader::Json);
  client.setAcceptableContentTypes({"application/json", "text/json", "text/javascript"});
  return client;
}

QString HMRoqMediaHandler::encodeString(const QString& text) {
  return QString::fromLatin1(text.toUtf8().toPercentEncoding(QByteArray(), "~"));
}

QString HMRoqMediaHandler::encodeUrl_withParamDic(const QString& base, const ParamList& params) {
  QString out = base + QLatin1Char('?');
  for (const auto& [key, value] : params) {
    out += encodeString(key) + QLatin1Char('=') + encodeString(value) + QLatin1Char('&');
  }
  out.chop(1);
  return out;
}

std::optional<HMRoqMediaHandler::SubCategoryList> HMRoqMediaHandler::subCategoryFiltersWithDic(
    const QJsonValue& reply) {
  return listOf<ZEVMediaSubCategoryModel>(reply);
}

std::optional<HMRoqMediaHandler::MediaList> HMRoqMediaHandler::mediaListWithDic(
    const QJsonValue& reply) {
  return listOf<ZEVMediaModel>(reply);
}

void HMRoqMediaHandler::hm_roqGetMediaCategoryListWithCompletionHandler(const ReplyCompletion&) {}

void HMRoqMediaHandler::hm_roqGetMediaSubCategoryListWithCategoryId_completionHandler(
    const QString& categoryId, SubCategoryCompletion completion) {
  if (categoryId.isEmpty()) {
    // Nothing to ask for: say so rather than leave the caller waiting.
    if (completion) {
      core::dispatchMain([completion = std::move(completion)] {
        completion(false, std::nullopt,
                   net::HttpError::make(net::HttpError::Kind::BadURL,
                                        QStringLiteral("The category id is empty.")));
      });
    }
    return;
  }
  get(encodeUrl_withParamDic(catalogue("/c/getFilterConditionsList"),
                             {{QStringLiteral("categoryId"), categoryId}}),
      [completion = std::move(completion)](const net::SessionResult& r) {
        if (!completion) return;
        if (r.ok()) {
          completion(true, subCategoryFiltersWithDic(r.json), std::nullopt);
        } else {
          completion(false, std::nullopt, r.error);
        }
      });
}

void HMRoqMediaHandler::
    hm_roqGetMediaListWithCategoryName_filterDict_pageNumber_pageSize_completionHandler(
        const QString& categoryName, const FilterDict& filters, const QString& pageNumber,
        const QString& pageSize, MediaListCompletion completion) {
  const QStringList own = {QStringLiteral("categoryName"), QStringLiteral("pageNum"),
                           QStringLiteral("pageSize")};
  ParamList params;
  for (auto it = filters.begin(); it != filters.end(); ++it) {
    if (own.contains(it.key())) continue;  // the request's own values win
    params.append({it.key(), it.value() == kRoqMediaHandlerAll ? QStringLiteral("") : it.value()});
  }
  params.append({own[0], categoryName});
  params.append({own[1], pageNumber});
  params.append({own[2], pageSize});
  get(encodeUrl_withParamDic(catalogue("/c/getVideoListByFilterId"), params),
      [completion = std::move(completion)](const net::SessionResult& r) {
        if (!completion) return;
        if (r.ok()) {
          completion(true, mediaListWithDic(r.json), std::nullopt);
        } else {
          completion(false, std::nullopt, r.error);
        }
      });
}

void HMRoqMediaHandler::hm_roqGetMediaDetailWithId_completion(const QString& videoId,
                                                              ReplyCompletion completion) {
  getReply(encodeUrl_withParamDic(catalogue("/v/getVideoDetail"),
                                  {{QStringLiteral("videoId"), videoId}}),
           std::move(completion));
}

void HMRoqMediaHandler::hm_roqRequestPlayUrl_completion(const QString& pageAddress,
                                                        ReplyCompletion completion) {
  const QString id = core::Settings::shared().string(QStringLiteral("keys.contentServiceId"));
  getReply(roqMediaHandlerServer("aggregation") +
               QStringLiteral("/Framework/tvos/index.php?_r=aggregation/Api/GetParseUrl&_s=") +
               encodeString(id) + QStringLiteral("&htmlUrl=") + encodeString(pageAddress),
           std::move(completion));
}

void HMRoqMediaHandler::hm_roqRequestWebSiteBlackListWithcompletionHandler(
    ReplyCompletion completion) {
  getReply(catalogue("/v/getFilterUrlRecord"), std::move(completion));
}

void HMRoqMediaHandler::hm_roqRequestWebJSCodeWithUpdateTime_completionHandler(
    const QString& updateTime, ReplyCompletion completion) {
  getReply(catalogue("/tvrq/getDelAdvJS") + QStringLiteral("?lastUpdateTime=") +
               encodeString(updateTime),
           std::move(completion));
}
