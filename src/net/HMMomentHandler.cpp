/*
 * Turns the answers of the article request into sorted records and reports them to a delegate. An
 * answer enters through resultOfMoments_parameters, which splits it by flag into data, refusal or
 * error. Data is parsed, sorted, written to the cache when it is a first page, and then reported.
 * The cache holds the server's own list rather than the records, so reading it back goes through
 * the same parsing and sorting. Reports are queued to the main thread.
 */
#include "HMMomentHandler.h"

#include <QJsonDocument>
#include <algorithm>

#include "HMFile.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Json.h"

namespace {
const QString kDirectory = "moment";
const QString kFile = "moment.json";
}  // namespace

std::shared_ptr<HMMomentHandler> HMMomentHandler::create() {
  auto handler = std::make_shared<HMMomentHandler>(Private{});
  // Wired here and not in the constructor: the request is given a shared_ptr to the handler, and
  // none exists until make_shared has returned.
  handler->httpMoments_->setDelegate(
      std::static_pointer_cast<HMHttpServiceMomentsDelegate>(handler));
  return handler;
}

HMMomentHandler::HMMomentHandler(Private)
    : httpMoments_(std::make_shared<HMHttpServiceMoments>()),
      delegate_(std::make_shared<Delegate>()) {}

void HMMomentHandler::requestBegin() {
  httpMoments_->requestMoments(QJsonObject{{"aid", "0"}, {"action", "new"}, {"type", "begin"}});
}

void HMMomentHandler::requestDropDown(qint64 aid) {
  httpMoments_->requestMoments(
      QJsonObject{{"aid", QString::number(aid)}, {"action", "new"}, {"type", "dropDown"}});
}

void HMMomentHandler::requestPullUp(qint64 aid) {
  httpMoments_->requestMoments(
      QJsonObject{{"aid", QString::number(aid)}, {"action", "old"}, {"type", "pullUp"}});
}

CLMomentList HMMomentHandler::getStorageData() const {
  const std::optional<QString> text =
      HMFile::sharedInstance().readCacheMessageDirectory_fileName(kDirectory, kFile);
  // A missing file and a text that is not a JSON array both give an empty list, so callers need
  // not tell them apart.
  if (!text) return {};
  const QJsonDocument doc = platform::core::json::document(text->toUtf8());
  if (!doc.isArray()) return {};
  return sortArray_Descending(parseData(doc.array()), true);
}

// Anything but the two named types counts as a first page, an empty or missing type included;
// handleData_type then also writes such a list to the cache.
qint64 HMMomentHandler::requestTypeOf(const QString& type) {
  if (type == "dropDown") return 0;
  if (type == "pullUp") return 1;
  return 2;
}

void HMMomentHandler::resultOfMoments_parameters(qint64 flag, const QJsonObject& parameters) {
  if (flag == 0) {
    handleData_type(parameters.value("data").toArray(), parameters.value("type").toString());
  } else if (flag == 1) {
    responseFailedWithReason_type(HMHttpAnswer::text(parameters.value("error")),
                                  requestTypeOf(parameters.value("type").toString()));
  } else {
    const QJsonValue error = parameters.value("error");
    const QJsonValue type = parameters.value("type");
    // A missing error stays a null text, which the delegate can tell from an empty one. The type
    // needs its own check, because requestTypeOf would turn a missing type into 2 and blame the
    // first page; -1 says it is not known.
    responseErrorWithReason_type(error.isUndefined() ? QString() : HMHttpAnswer::text(error),
                                 type.isString() ? requestTypeOf(type.toString()) : -1);
  }
}

void HMMomentHandler::handleData_type(const QJsonArray& list, const QString& type) {
  const CLMomentList moments = sortArray_Descending(parseData(list), true);
  const qint64 requestType = requestTypeOf(type);
  // Only a first page replaces the cache. A pull-down or load-more answer holds just a part of the
  // list, and storing it would lose the articles on show at the next start from the cache.
  if (requestType == 2) storeDataToFile(list);
  responseForRequestType_data(requestType, moments);
}

CLMomentList HMMomentHandler::parseData(const QJsonArray& list) {
  CLMomentList out;
  out.reserve(list.size());
  for (const QJsonValue& v : list) out.append(CLMoment::fromArticle(v.toObject()));
  return out;
}

CLMomentList HMMomentHandler::sortArray_Descending(CLMomentList list, bool descending) {
  // Both comparisons are strict, as the sort requires: equal ids compare false either way and keep
  // the order they came in. Descending, the ids 9, 10, 2 become 10, 9, 2.
  std::stable_sort(
      list.begin(), list.end(),
      [descending](const std::shared_ptr<CLMoment>& a, const std::shared_ptr<CLMoment>& b) {
        return descending ? a->aidValue() > b->aidValue() : a->aidValue() < b->aidValue();
      });
  return list;
}

bool HMMomentHandler::storeDataToFile(const QJsonArray& list) {
  // The server's list as it came: compact, never indented.
  const QString text = QString::fromUtf8(platform::core::json::compact(list));
  return HMFile::sharedInstance().writeCacheMessage_directory_fileName(text, kDirectory, kFile);
}

void HMMomentHandler::responseForRequestType_data(qint64 type, const CLMomentList& data) {
  // The block takes its own reference to the delegate holder and not to the handler, so a report
  // already queued can still be delivered after the handler is gone.
  auto delegate = delegate_;
  platform::core::dispatchMain([delegate, type, data] {
    delegate->with([&](HMMomentHandlerDelegate& d) { d.responseForRequestType_data(type, data); });
  });
}

void HMMomentHandler::responseErrorWithReason(const QString& reason) {
  auto delegate = delegate_;
  platform::core::dispatchMain([delegate, reason] {
    delegate->with([&](HMMomentHandlerDelegate& d) { d.responseErrorWithReason(reason); });
  });
}

void HMMomentHandler::responseErrorWithReason_type(const QString& reason, qint64 type) {
  auto delegate = delegate_;
  platform::core::dispatchMain([delegate, reason, type] {
    delegate->with(
        [&](HMMomentHandlerDelegate& d) { d.responseErrorWithReason_type(reason, type); });
  });
}

void HMMomentHandler::responseFailedWithReason_type(const QString& reason, qint64 type) {
  auto delegate = delegate_;
  platform::core::dispatchMain([delegate, reason, type] {
    delegate->with(
        [&](HMMomentHandlerDelegate& d) { d.responseFailedWithReason_type(reason, type); });
  });
}
