#pragma once
// The community list's request handler: asks for pages of articles, turns them into
// CLMoment records ordered by article id (largest first, ids compared as numbers), keeps
// the article list of the last first-page answer in the cache Documents/moment/
// moment.json, and reports to its delegate on the main thread.
//
// Made by the list screen through create(), which wires the handler as its request's
// delegate; the screen owns it. Answers that arrive after the handler has gone are
// dropped.

#include <QJsonArray>
#include <QList>
#include <QString>
#include <memory>

#include "CLMoment.h"
#include "HMHttpServiceMoments.h"
#include "platform/core/WeakDelegate.h"

using CLMomentList = QList<std::shared_ptr<CLMoment>>;

class HMMomentHandlerDelegate {
 public:
  virtual ~HMMomentHandlerDelegate() = default;
  // type 0 pull-down ("dropDown"), 1 load-more ("pullUp"), 2 first page ("begin").
  virtual void responseForRequestType_data(qint64 type, const CLMomentList& data) {}
  // A network failure: its description, or a null text after an answer that was not
  // status 200.
  virtual void responseErrorWithReason(const QString& reason) {}
  // The same with the type of the request that failed (-1 when it is not known); a
  // delegate that does not tell requests apart hears responseErrorWithReason.
  virtual void responseErrorWithReason_type(const QString& reason, qint64 type) {
    responseErrorWithReason(reason);
  }
  // The server refused: its message ("" when it gave none) and the request type.
  virtual void responseFailedWithReason_type(const QString& reason, qint64 type) {}
};

class HMMomentHandler : public HMHttpServiceMomentsDelegate,
                        public std::enable_shared_from_this<HMMomentHandler> {
  struct Private {};

 public:
  static std::shared_ptr<HMMomentHandler> create();
  explicit HMMomentHandler(Private);

  std::shared_ptr<HMHttpServiceMoments> httpMoments() const { return httpMoments_; }
  void setDelegate(const std::shared_ptr<HMMomentHandlerDelegate>& d) { delegate_->set(d); }
  void setDelegate(HMMomentHandlerDelegate* d) { delegate_->set(d); }  // a QObject

  // {"aid": "0", "action": "new", "type": "begin"}.
  void requestBegin();
  // Articles newer than `aid`: {"aid", "action": "new", "type": "dropDown"}.
  void requestDropDown(qint64 aid);
  // Articles older than `aid`: {"aid", "action": "old", "type": "pullUp"}.
  void requestPullUp(qint64 aid);
  // The cached articles, largest id first; empty without a cache.
  CLMomentList getStorageData() const;

  // The steps of an answer (on the request's queue).
  void resultOfMoments_parameters(qint64 flag, const QJsonObject& parameters) override;
  void handleData_type(const QJsonArray& list, const QString& type);
  static CLMomentList parseData(const QJsonArray& list);
  // Ordered by the ids' integer values (stable for equal values).
  static CLMomentList sortArray_Descending(CLMomentList list, bool descending);
  // Writes the article list as pretty-printed JSON to the cache.
  static bool storeDataToFile(const QJsonArray& list);

  // Hand a report to the delegate on the main queue, when there is one.
  void responseForRequestType_data(qint64 type, const CLMomentList& data);
  void responseErrorWithReason(const QString& reason);
  void responseErrorWithReason_type(const QString& reason, qint64 type);
  void responseFailedWithReason_type(const QString& reason, qint64 type);

  static qint64 requestTypeOf(const QString& type);

 private:
  using Delegate = platform::core::WeakDelegate<HMMomentHandlerDelegate>;
  std::shared_ptr<HMHttpServiceMoments> httpMoments_;
  std::shared_ptr<Delegate> delegate_;
};
