#pragma once
// One infrared remote the user added: an appliance type, a brand, the code set chosen
// among the brand's code sets and the name the remote shows. Creating a remote builds
// the appliance model of its type from its code set. Remotes are shared between the
// list, the remote tab and the appliance screens (CLDevicePtr); a change of code set
// makes a new remote with the same remote id. Main thread.

#include <QMetaType>
#include <QString>
#include <memory>
#include <optional>

#include "CLModel.h"
#include "HMDBIrDao.h"

class CLDevice;
using CLDevicePtr = std::shared_ptr<CLDevice>;

class CLDevice {
 public:
  CLDevice() = default;

  // A new remote of `type` and `brand`: a fresh remote id, a show name no stored remote
  // has, the brand's first code set (none when the brand lists no code set).
  static CLDevicePtr initWithType_Brand(const std::optional<HMIDeviceType>& type,
                                        const HMIDeviceBrand& brand);
  // A remote on the code set at `count` of the brand's code list (no code id when the
  // list has no such entry).
  static CLDevicePtr initWithType_Brand_Count_remoteId_showName(
      const std::optional<HMIDeviceType>& type, const HMIDeviceBrand& brand, qint64 count,
      const QString& remoteId, const QString& showName);
  // A remote rebuilt from stored values; the type and brand are looked up again (a brand
  // the database no longer holds gives the empty record, a type without record none).
  static CLDevicePtr initWithRemoteId_typeId_brandId_codeId_count_showName(
      const QString& remoteId, qint64 typeId, const QString& brandId, const QString& codeId,
      qint64 count, const QString& showName);
  // The same remote with a model of its own (an air conditioner's state starts again).
  static CLDevicePtr createWithCopyOtherDevice(const CLDevice& other);

  // The common body of the initialisers: stores the records and values, counts the
  // brand's code sets, brings the index into range (the code id is kept) and builds
  // the model.
  void initDataWithDeviceType_Brand_Count_ShowName_RemoteID_codeId(
      const std::optional<HMIDeviceType>& type, const HMIDeviceBrand& brand, qint64 count,
      const QString& showName, const QString& remoteId, const QString& codeId);

  // "<brand> <type>" in English ("<brand><type>" in Simplified Chinese), followed by the
  // first number from 1 that makes it differ from every stored remote's show name.
  static QString calculateTheShowNameWithType_Brand(const std::optional<HMIDeviceType>& type,
                                                    const HMIDeviceBrand& brand);

  // A new model of the class for `typeId`, built from code_id().
  std::shared_ptr<CLModel> createModelWithTypeId(qint64 typeId) const;

  QString remoteID() const { return remoteID_; }
  void setRemoteID(const QString& v) { remoteID_ = v; }
  QString showName() const { return showName_; }
  void setShowName(const QString& v) { showName_ = v; }
  qint64 nowCount() const { return nowCount_; }
  void setNowCount(qint64 v) { nowCount_ = v; }
  qint64 totalCount() const { return totalCount_; }
  void setTotalCount(qint64 v) { totalCount_ = v; }
  std::shared_ptr<CLModel> model() const { return model_; }
  void setModel(std::shared_ptr<CLModel> m) { model_ = std::move(m); }
  const std::optional<HMIDeviceType>& devType() const { return devType_; }
  void setDevType(const std::optional<HMIDeviceType>& v) { devType_ = v; }
  const HMIDeviceBrand& devBrand() const { return devBrand_; }
  void setDevBrand(const HMIDeviceBrand& v) { devBrand_ = v; }
  QString code_id() const { return code_id_; }
  void setCode_id(const QString& v) { code_id_ = v; }
  QString code_value() const { return code_value_; }
  void setCode_value(const QString& v) { code_value_ = v; }

 private:
  QString remoteID_;
  QString showName_;
  qint64 nowCount_ = 0;
  qint64 totalCount_ = 0;
  std::shared_ptr<CLModel> model_;
  std::optional<HMIDeviceType> devType_;
  HMIDeviceBrand devBrand_;
  QString code_id_;
  QString code_value_;
};

Q_DECLARE_METATYPE(CLDevicePtr)
