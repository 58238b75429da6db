#pragma once
// The one entry to infrared data: the packaged type and top-brand tables, brands and
// code sets of ir.db, the import of downloaded code sets and brand lists, and sealing.
// Stateless; brand-list import runs on a background queue, the rest on the main thread.

#include <QJsonValue>

#include "HMDBIrDao.h"
#include "HMGainData.h"

namespace platform::core {
class AppContext;
}

class HMGainIrData : public HMGainData {
 public:
  static HMGainIrData& sharedInstance();

  // For each English name listed under the type in "topBrands", its brand record (the
  // empty record when the database lacks it); empty when the type has no entry.
  QList<HMIDeviceBrand> getTop10BrandListWithTypeId(qint64 typeId);
  QList<HMIDeviceType> getDeviceTypeList();
  std::optional<HMIDeviceType> getTypeObjWithTypeId(qint64 typeId);

  std::optional<QList<HMIDeviceBrand>> getBrandObjWithTypeId(qint64 typeId);
  std::optional<QList<HMIDeviceBrand>> getBrandObjWithTypeId_hasArea(qint64 typeId, bool hasArea);
  std::optional<HMIDeviceBrand> getBrandObjWithBrandId(const QString& brandId);
  std::optional<HMIDeviceBrand> getBrandObjWithTypeId_brandNameEn(qint64 typeId,
                                                                  const QString& nameEn);
  std::optional<HMIDeviceBrand> getBrandObjWithTypeId_brandNameZh(qint64 typeId,
                                                                  const QString& nameZh);
  std::optional<HMIDeviceCode> getCodeObjWithCodeId(const QString& codeId);
  bool isCodeExistWithCodeId(const QString& codeId);
  bool isBrandExistWithBrandId(const QString& brandId);

  // Inserts or updates one brand row per entry {"id", "en", "zh", "code_list", "area"};
  // entries that cannot be written are skipped. YES only when `list` is an array and
  // every entry was written; NO for anything else.
  bool databaseBrandListInsertWith(const QJsonValue& list);
  // Imports a downloaded code set: the file of that name (last path component) in
  // Documents, sealed with the download key. YES when it was stored; the file is then
  // deleted, otherwise it stays.
  bool databaseCodeValueInsertWithFilePath(const QString& pathOrUrl);
  // Seals a dictionary or list with the storage key; null bytes on failure.
  QByteArray handleGzipandBase64(const QJsonValue& object);

 private:
  friend class platform::core::AppContext;  // builds the one instance
  HMGainIrData() = default;
};
