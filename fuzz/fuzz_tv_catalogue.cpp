// The online catalogue's readers: the content service's list replies (categories with
// their filters, media), the search replies (hot words, recommendations), a video's
// detail, each record of a reply on its own, and the TV-assistant home's list as its
// cache file holds it. A list reader yields no more records than the reply's "data".
//
// Input: one byte of choices (bits 0-2: which reader), then the text.

#include <QJsonArray>
#include <QJsonDocument>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "HMRoqHomeCategoryModel.h"
#include "HMRoqHomeHandler.h"
#include "HMRoqMediaHandler.h"
#include "HMRoqSearchHandler.h"
#include "ZEVMediaCategoryModel.h"
#include "ZEVMediaDetailMode.h"
#include "ZEVMediaModel.h"
#include "ZEVMediaSubCategoryFilterModel.h"
#include "ZEVMediaSubCategoryModel.h"

namespace {

// The "data" array of a reply, when there is one: what no list reader may exceed.
qsizetype dataCount(const QJsonValue& reply) {
  const QJsonValue data = reply.toObject().value(QStringLiteral("data"));
  return data.isArray() ? data.toArray().size() : 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  hc::fuzz::initialize(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hc::fuzz::Input in(data, size);
  const std::uint8_t choice = in.byte();
  const QByteArray text = in.rest();
  const QJsonDocument doc = QJsonDocument::fromJson(text);
  const QJsonValue reply = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
  switch (choice & 7) {
    case 0:
      if (const auto list = HMRoqMediaHandler::subCategoryFiltersWithDic(reply)) {
        if (list->size() > dataCount(reply)) __builtin_trap();
        for (const auto& sub : *list) sub.m_mediaSubCategoryName();
      }
      break;
    case 1:
      if (const auto list = HMRoqMediaHandler::mediaListWithDic(reply)) {
        if (list->size() > dataCount(reply)) __builtin_trap();
        for (const auto& media : *list) media.m_mediaName();
      }
      break;
    case 2:
      HMRoqSearchHandler::hotSearchResultsWithDic(reply);
      HMRoqSearchHandler::keyWordRecomendResultsWithDic(reply);
      break;
    case 3:
      ZEVMediaDetailMode::initWithDictionary(reply.toObject());
      break;
    case 4: {
      const QJsonObject o = reply.toObject();
      ZEVMediaCategoryModel::initWithDictionary(o);
      ZEVMediaSubCategoryModel::initWithDictionary(o);
      ZEVMediaSubCategoryFilterModel::initWithDictionary(o);
      ZEVMediaModel::initWithDictionary(o);
      HMRoqHomeCategoryModel::fromJson(o);
      break;
    }
    default:
      for (const auto& record : HMRoqHomeHandler::recordsFromText(QString::fromUtf8(text))) {
        if (record.media_type() != 1 && record.media_type() != 2) record.category_id();
      }
      break;
  }
  return 0;
}
