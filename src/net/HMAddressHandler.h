#pragma once
// The address screens' and the city picker's one way to the region lists and the cloud
// address book. Each request carries its own completion, which runs on the main thread:
// two overlapping region requests each get their own list. The handler also keeps the
// last region list and the address book, both changed on the main thread only.
//
// A refused or unreadable answer, a transport failure or a time-out calls the completion
// with false and leaves the kept lists as they were.
//
// The book's answer is applied only when it cannot be older than the user's changes: one
// that arrives while a change (an address operation) is under way, or after a change
// answered since it was asked, is dropped and the book asked again for the same completion
// once no change is under way.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "HMAddressInfo.h"
#include "HMAddressModel.h"
#include "HMRegionInfo.h"

class HMHttpServiceAddress;

class HMAddressHandler : public QObject {
  Q_OBJECT

 public:
  // (true, this answer's regions in answer order) or (false, none).
  using RegionBlock = std::function<void(bool ok, const QList<HMRegionInfo>& regions)>;
  // (true, the handler's address book) or (false, null).
  using AddressBlock = std::function<void(bool ok, const std::shared_ptr<HMAddressModel>& model)>;
  // (true or false, the answer when there was one).
  using OperationBlock = std::function<void(bool ok, const std::optional<QJsonObject>& answer)>;

  static HMAddressHandler& sharedInstance();
  HMAddressHandler();

  // The address book: the same holder on every fetch, the default address first.
  std::shared_ptr<HMAddressModel> addressModel() const { return addressModel_; }
  // The last region list received.
  QList<HMRegionInfo> regionArray() const { return regionArray_; }

  void requestProvinceDataWithBlock(RegionBlock block);
  void requestCityDataByCityID_withBlock(const QString& regionID, RegionBlock block);
  void requestCountyDataByCountyID_withBlock(const QString& regionID, RegionBlock block);
  void requestTownDataByTownID_withBlock(const QString& regionID, RegionBlock block);
  void requestAllAddressInfoWithBlock(AddressBlock block);
  void addressOperationByActionTypeArray_modelArray_withBlock(const QStringList& actionTypes,
                                                              const QList<HMAddressInfo>& models,
                                                              OperationBlock block);
  void addressOperationByActionType_addressModel_withBlock(const QString& actionType,
                                                           const HMAddressInfo& model,
                                                           OperationBlock block);

  // Refills the address book from the answer's "data": an entry whose "index" reads 0
  // (or is missing) goes to the front, any other to the end.
  void handleAddressWithArray(const QJsonArray& data);
  // Refills the region list from the answer's "data" and answers it. `regionType`
  // ("province", "city", "county", "town") is not used.
  QList<HMRegionInfo> handleRegionDataWithArray_regionType(const QJsonArray& data,
                                                           const QString& regionType);

 private:
  class Receiver;
  std::shared_ptr<HMHttpServiceAddress> callWith(std::shared_ptr<Receiver> receiver);

  // A book answer that may be older than the user's changes: asked again, now or when the
  // changes under way have answered.
  void askBookAgain(AddressBlock block);
  // An address operation has its answer (whatever it says).
  void operationAnswered();

  std::shared_ptr<HMAddressModel> addressModel_;
  QList<HMRegionInfo> regionArray_;
  int operationsUnderWay_ = 0;
  quint64 operationsAnswered_ = 0;
  QList<AddressBlock> waitingForBook_;  // book askers waiting for the changes under way
};
