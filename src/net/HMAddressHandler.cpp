/*
 * Sends region, address-book and address-change requests, each with its own Receiver that carries
 * the completion and moves the answer to the main thread. Region answers refill regionArray_, book
 * answers refill the list inside addressModel_. Two counters decide whether a book answer is
 * fresh: operationsUnderWay_ rises when a change is sent and falls when it is answered, and
 * operationsAnswered_ only grows. Each change must therefore reach operationAnswered once, or the
 * completions in waitingForBook_ stay parked until the session ends.
 */
#include "HMAddressHandler.h"

#include <utility>

#include <QPointer>

#include "HMAnswerFields.h"
#include "HMHttpServiceAddress.h"
#include "HMRequestWithReceiver.h"
#include "HMUserData.h"
#include "platform/core/AppContext.h"
#include "platform/core/Dispatch.h"

// The delegate of one request: holds that request's completion and applies the answer
// on the main thread.
class HMAddressHandler::Receiver : public HMHttpServiceAddressDelegate,
                                   public std::enable_shared_from_this<Receiver> {
 public:
  // Each request passes one completion and null for the other two, so the answer methods test
  // theirs before calling it.
  Receiver(HMAddressHandler* handler, QString regionType, RegionBlock region, AddressBlock address,
           OperationBlock operation)
      : handler_(handler),
        regionType_(std::move(regionType)),
        region_(std::move(region)),
        address_(std::move(address)),
        operation_(std::move(operation)) {}

  void resultOfRequestProvince_resultDic(int f, const std::optional<QJsonObject>& d) override {
    regionAnswer(f, d);
  }
  void resultOfRequestCity_resultDic(int f, const std::optional<QJsonObject>& d) override {
    regionAnswer(f, d);
  }
  void resultOfRequestCounty_resultDic(int f, const std::optional<QJsonObject>& d) override {
    regionAnswer(f, d);
  }
  void resultOfRequestTown_resultDic(int f, const std::optional<QJsonObject>& d) override {
    regionAnswer(f, d);
  }

  // The order of the checks matters. The session comes first, because asking again builds a new
  // Receiver stamped with the session current at that time. Freshness comes before the flag, so
  // even a failed answer is asked again when a change has overlapped it.
  void resultOfRequestAllAddressInfo_resultDic(int flag,
                                               const std::optional<QJsonObject>& dic) override {
    onMain([flag, dic](Receiver& self, HMAddressHandler& handler) {
      if (!self.address_) return;
      // A book asked for a user whose session has ended is not the next user's (nor asked
      // again for the next user).
      if (!HMUserData::sharedInstance().isSessionGeneration(self.session_)) {
        self.address_(false, nullptr);
        return;
      }
      // If 3 changes had been answered when the book was asked for and 4 have been now, this book
      // may lack the fourth, so it is dropped.
      if (handler.operationsUnderWay_ > 0 || handler.operationsAnswered_ != self.asked_) {
        handler.askBookAgain(self.address_);
        return;
      }
      if (flag != 0 || !dic) {
        self.address_(false, nullptr);
        return;
      }
      // The list is refilled before the completion runs, so the holder passed on already shows the
      // new entries. An answer without a "data" array counts as an empty book.
      handler.handleAddressWithArray(HMAnswerFields::array(*dic, "data").value_or(QJsonArray()));
      self.address_(true, handler.addressModel());
    });
  }

  void resultOfAddressOperation_resultDic(int flag,
                                          const std::optional<QJsonObject>& dic) override {
    onMain([flag, dic](Receiver& self, HMAddressHandler& handler) {
      // Counted before the completion runs and whatever the flag says. A completion that asks for
      // the book then records a count that includes this change; the other way round, its answer
      // would look outdated and be asked for again.
      handler.operationAnswered();
      if (self.operation_) self.operation_(flag == 0, dic);
    });
  }

 private:
  // The four region levels share this path, since their answers differ only in which request they
  // belong to.
  void regionAnswer(int flag, const std::optional<QJsonObject>& dic) {
    onMain([flag, dic](Receiver& self, HMAddressHandler& handler) {
      if (!self.region_) return;
      if (flag != 0 || !dic) {
        self.region_(false, {});
        return;
      }
      self.region_(
          true, handler.handleRegionDataWithArray_regionType(
                    HMAnswerFields::array(*dic, "data").value_or(QJsonArray()), self.regionType_));
    });
  }

  template <typename F>
  void onMain(F apply) {
    // The queued block holds the Receiver, which keeps it alive until the main thread gets there.
    // shared_from_this needs the Receiver to be owned by a shared_ptr, so create it with
    // make_shared as the request methods do.
    auto self = shared_from_this();
    platform::core::dispatchMain([self, apply] {
      // With the handler gone nothing is applied, and the completion is not called either.
      if (self->handler_.isNull()) return;
      apply(*self, *self->handler_);
    });
  }

  // Must stay declared before asked_, whose initializer reads it, because members are initialized
  // in declaration order.
  QPointer<HMAddressHandler> handler_;
  quint64 session_ = HMUserData::sharedInstance().sessionGeneration();
  quint64 asked_ = handler_ ? handler_->operationsAnswered_ : 0;  // changes answered when sent
  QString regionType_;
  RegionBlock region_;
  AddressBlock address_;
  OperationBlock operation_;
};

namespace {
using AddressHandlerCall =
    HMRequestWithReceiver<HMHttpServiceAddress, HMHttpServiceAddressDelegate>;
}  // namespace

HMAddressHandler& HMAddressHandler::sharedInstance() {
  return platform::core::AppContext::current().service<HMAddressHandler>();
}

// The address book is the user's: it goes when the user's session ends.
HMAddressHandler::HMAddressHandler() : addressModel_(std::make_shared<HMAddressModel>()) {
  // The holder is replaced, not emptied: one handed out earlier keeps its old entries, so pages
  // have to take the new one from addressModel().
  connect(&HMUserData::sharedInstance(), &HMUserData::sessionEnded, this, [this] {
    addressModel_ = std::make_shared<HMAddressModel>();
    // Books the ended user waited for are not asked for the next one.
    for (const AddressBlock& waiting : std::exchange(waitingForBook_, {})) {
      if (waiting) waiting(false, nullptr);
    }
  });
}

std::shared_ptr<HMHttpServiceAddress> HMAddressHandler::callWith(
    std::shared_ptr<Receiver> receiver) {
  return std::make_shared<AddressHandlerCall>(std::move(receiver));
}

void HMAddressHandler::requestProvinceDataWithBlock(RegionBlock block) {
  callWith(std::make_shared<Receiver>(this, "province", std::move(block), nullptr, nullptr))
      ->requestProvinceData();
}

void HMAddressHandler::requestCityDataByCityID_withBlock(const QString& regionID,
                                                         RegionBlock block) {
  callWith(std::make_shared<Receiver>(this, "city", std::move(block), nullptr, nullptr))
      ->requestCityDataByCityID(regionID);
}

void HMAddressHandler::requestCountyDataByCountyID_withBlock(const QString& regionID,
                                                             RegionBlock block) {
  callWith(std::make_shared<Receiver>(this, "county", std::move(block), nullptr, nullptr))
      ->requestCountyDataByCountyID(regionID);
}

void HMAddressHandler::requestTownDataByTownID_withBlock(const QString& regionID,
                                                         RegionBlock block) {
  callWith(std::make_shared<Receiver>(this, "town", std::move(block), nullptr, nullptr))
      ->requestTownDataByTownID(regionID);
}

void HMAddressHandler::requestAllAddressInfoWithBlock(AddressBlock block) {
  callWith(std::make_shared<Receiver>(this, QString(), nullptr, std::move(block), nullptr))
      ->requestAllAddressInfo();
}

void HMAddressHandler::askBookAgain(AddressBlock block) {
  // Asking while a change is still under way would only bring another answer to drop, so the
  // completion is parked until operationAnswered finds none left.
  if (operationsUnderWay_ > 0) {
    waitingForBook_.append(std::move(block));
  } else {
    requestAllAddressInfoWithBlock(std::move(block));
  }
}

void HMAddressHandler::operationAnswered() {
  ++operationsAnswered_;
  // With two changes under way, the first answer takes the count from 2 to 1 and returns; the
  // second takes it to 0 and releases the waiting completions.
  if (operationsUnderWay_ > 0 && --operationsUnderWay_ > 0) return;
  // The list is swapped out first, so a completion parked during the loop lands in a fresh list
  // and does not disturb the iteration.
  const QList<AddressBlock> waiting = std::exchange(waitingForBook_, {});
  for (const AddressBlock& block : waiting) requestAllAddressInfoWithBlock(block);
}

void HMAddressHandler::addressOperationByActionTypeArray_modelArray_withBlock(
    const QStringList& actionTypes, const QList<HMAddressInfo>& models, OperationBlock block) {
  // Raised before the request is sent, so a book answer arriving in the meantime is seen as
  // overlapped. A batch counts as one change, however many addresses it holds, because it has one
  // Receiver.
  ++operationsUnderWay_;
  callWith(std::make_shared<Receiver>(this, QString(), nullptr, nullptr, std::move(block)))
      ->addressOperationByActionTypeArray_addressModelArray(actionTypes, models);
}

void HMAddressHandler::addressOperationByActionType_addressModel_withBlock(
    const QString& actionType, const HMAddressInfo& model, OperationBlock block) {
  // Goes through the batch form so that a single change is counted the same way.
  addressOperationByActionTypeArray_modelArray_withBlock(
      QStringList{actionType}, QList<HMAddressInfo>{model}, std::move(block));
}

void HMAddressHandler::handleAddressWithArray(const QJsonArray& data) {
  // A reference to the holder's own list: refilling it in place lets everyone who has the holder
  // see the new book. The entries are new records, so a page that kept an old entry still has the
  // old values.
  auto& list = addressModel_->address();
  list.clear();
  for (const QJsonValue& v : data) {
    const QJsonObject item = v.toObject();
    auto info = std::make_shared<HMAddressInfo>(HMAddressInfo::fromWireItem(item));
    // Entries A, B, C with "index" 1, 0, 1 end up as B, A, C. If several read 0, the last of them
    // comes first.
    if (HMAnswerFields::integer(item, "index").value_or(0) != 0) {
      list.append(info);
    } else {
      list.prepend(info);
    }
  }
}

QList<HMRegionInfo> HMAddressHandler::handleRegionDataWithArray_regionType(const QJsonArray& data,
                                                                           const QString&) {
  regionArray_.clear();
  for (const QJsonValue& v : data) {
    const QJsonObject item = v.toObject();
    regionArray_.append(HMRegionInfo{HMAnswerFields::text(item, "region_id"),
                                     HMAnswerFields::text(item, "region_name")});
  }
  // Returned by value, so the next refill of regionArray_ does not change a list already given to
  // a completion.
  return regionArray_;
}
