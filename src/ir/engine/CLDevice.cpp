/*
 * Builds a remote device from a type, a brand and a code id, and gives it the key model that fits
 * the type. The factory functions differ in where the ids and the name come from, but they all end
 * in initDataWithDeviceType_Brand_Count_ShowName_RemoteID_codeId, which fills the fields and then
 * creates the model. The model is made from code_id_, so that field has to be set before
 * createModelWithTypeId runs.
 */
#include "CLDevice.h"

#include "CLAir.h"
#include "HMGainIrData.h"
#include "HMGainListData.h"
#include "HMIRSharedFunction.h"

namespace {

// Gives a null string when the brand has no code list or the index lies outside it, so a device
// can still be built without a code.
QString codeIdAt(const HMIDeviceBrand& brand, qint64 index) {
  const QStringList list = brand.code_list().value_or(QStringList());
  if (index < 0 || index >= list.size()) return {};
  return list.at(index);
}

}  // namespace

// Starts a fresh remote: a generated id, a name not yet in the stored list, and the brand's code
// at index 0.
CLDevicePtr CLDevice::initWithType_Brand(const std::optional<HMIDeviceType>& type,
                                         const HMIDeviceBrand& brand) {
  const QString remoteId = HMIRSharedFunction::generateRemoteId();
  const QString showName = calculateTheShowNameWithType_Brand(type, brand);
  auto device = std::make_shared<CLDevice>();
  device->initDataWithDeviceType_Brand_Count_ShowName_RemoteID_codeId(type, brand, 0, showName,
                                                                      remoteId, codeIdAt(brand, 0));
  return device;
}

CLDevicePtr CLDevice::initWithType_Brand_Count_remoteId_showName(
    const std::optional<HMIDeviceType>& type, const HMIDeviceBrand& brand, qint64 count,
    const QString& remoteId, const QString& showName) {
  auto device = std::make_shared<CLDevice>();
  device->initDataWithDeviceType_Brand_Count_ShowName_RemoteID_codeId(
      type, brand, count, showName, remoteId, codeIdAt(brand, count));
  return device;
}

// Looks type and brand up by id but takes the code id as given, without checking it against the
// entry at count. An unknown brand becomes a default HMIDeviceBrand, while the code id passed in
// still goes to the model.
CLDevicePtr CLDevice::initWithRemoteId_typeId_brandId_codeId_count_showName(
    const QString& remoteId, qint64 typeId, const QString& brandId, const QString& codeId,
    qint64 count, const QString& showName) {
  auto& gain = HMGainIrData::sharedInstance();
  const auto type = gain.getTypeObjWithTypeId(typeId);
  const HMIDeviceBrand brand = gain.getBrandObjWithBrandId(brandId).value_or(HMIDeviceBrand());
  auto device = std::make_shared<CLDevice>();
  device->initDataWithDeviceType_Brand_Count_ShowName_RemoteID_codeId(type, brand, count, showName,
                                                                      remoteId, codeId);
  return device;
}

// Only ids, count and name are handed over, with 0 for a missing type. The copy shares the other's
// remote id, and any status held in the other's model is not passed on.
CLDevicePtr CLDevice::createWithCopyOtherDevice(const CLDevice& other) {
  return initWithRemoteId_typeId_brandId_codeId_count_showName(
      other.remoteID(), other.devType() ? other.devType()->type_id() : 0,
      other.devBrand().brand_id(), other.code_id(), other.nowCount(), other.showName());
}

void CLDevice::initDataWithDeviceType_Brand_Count_ShowName_RemoteID_codeId(
    const std::optional<HMIDeviceType>& type, const HMIDeviceBrand& brand, qint64 count,
    const QString& showName, const QString& remoteId, const QString& codeId) {
  devType_ = type;
  devBrand_ = brand;
  remoteID_ = remoteId;
  showName_ = showName;
  code_id_ = codeId;
  totalCount_ = brand.code_list().value_or(QStringList()).size();
  // An index outside the list falls back to 0: with three codes, 2 stays 2 and 3 becomes 0. An
  // empty list gives 0 as well.
  nowCount_ = (count < 0 || count >= totalCount_) ? 0 : count;
  model_ = createModelWithTypeId(type ? type->type_id() : 0);
}

QString CLDevice::calculateTheShowNameWithType_Brand(const std::optional<HMIDeviceType>& type,
                                                     const HMIDeviceBrand& brand) {
  const QString typeEn = type ? type->name_en() : QString();
  QString base = QStringLiteral("%1 %2").arg(brand.brand_name_en(), typeEn);
  if (HMIRSharedFunction::getCurrentLanguage() == QLatin1String("zh-Hans")) {
    // The Chinese form joins brand and type without a space and uses the English brand name when
    // the Chinese one is null.
    const QString brandName =
        brand.brand_name_zh().isNull() ? brand.brand_name_en() : brand.brand_name_zh();
    base = brandName + (type ? type->name_zh() : QString());
  }
  const QStringList names =
      HMGainListData::sharedInstance().getShowNameList().value_or(QStringList());
  // The bare name is tried first, then numbers from 1 are appended: if "A B" and "A B1" are
  // stored, the result is "A B2".
  QString candidate = base;
  int n = 0;
  // Every walk that meets the candidate moves to the next number and starts again; a
  // walk that meets none ends it. n never passes the number of stored names.
  while (names.contains(candidate)) candidate = base + QString::number(++n);
  return candidate;
}

std::shared_ptr<CLModel> CLDevice::createModelWithTypeId(qint64 typeId) const {
  // Type ids without a case, including the 0 used for a missing type, get the base CLModel with
  // the same code id.
  switch (typeId) {
    case 1:
      return CLModel::modelWithCode<CLTV>(code_id_);
    case 2:
      return CLModel::modelWithCode<CLSTB>(code_id_);
    case 3:
      return CLModel::modelWithCode<CLAir>(code_id_);
    case 4:
      return CLModel::modelWithCode<CLDVD>(code_id_);
    case 5:
      return CLModel::modelWithCode<CLFan>(code_id_);
    case 6:
      return CLModel::modelWithCode<CLPower>(code_id_);
    case 9:
      return CLModel::modelWithCode<CLProj>(code_id_);
    case 11:
      return CLModel::modelWithCode<CLCar>(code_id_);
    case 12:
      return CLModel::modelWithCode<CLBath>(code_id_);
    case 14:
      return CLModel::modelWithCode<CLDesk>(code_id_);
    default:
      return CLModel::modelWithCode<CLModel>(code_id_);
  }
}
