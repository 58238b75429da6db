#pragma once
// The one entry to infrared data: the packaged type and top-brand tables, brands and
// code sets of ir.db, the import of downloaded code sets and brand lists, and sealing.
// Stateless; the imports of brand lists and downloaded code sets run on background
// queues, the rest on the main thread (ir.db's accessor takes a lock per operation).

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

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

  // The older layout of ir.db (see HMDBIrDao): brand names of type "STB" with or
  // without a region, brand names of a type, and a brand's code-set index, a list of
  // {"type": key type, "indexKey": key index} entries (empty when the row is missing,
  // nothing when the file cannot be read).
  std::optional<QStringList> getSTBDevice(bool hasArea);
  std::optional<QStringList> getDeviceBrandListWithType(const QString& type);
  std::optional<QJsonArray> getDataIndexWithType_Brand(const QString& type, const QString& brand);
  qint64 getTotalCountWithType_Brand(const QString& type, const QString& brand);
  // "indexKey" of entry n of the index; -1 when there is no entry n.
  qint64 getIndexWithType_Brand_Count(const QString& type, const QString& brand, qint64 n);
  // "type" of entry n of the index; a null text when there is no entry n.
  QString getCombineTypeWithType_Brand_Count(const QString& type, const QString& brand, qint64 n);
  // The unsealed key data stored under a key index (undefined when unreadable).
  QJsonValue getKeyWithIndex(qint64 index);
  // The integers of the older key format (HMDBDao::changeDataFromBase64ForKey).
  QList<qint64> changeDataFromBase64ForKey(const QString& text);
  // Applies an incremental update file in the older layout: the file of that name (last
  // path component) in Documents. YES when the file was read; it is then deleted and the
  // database version raised to the file's "version".
  bool databaseIncrementUpdateWithFilePath(const QString& pathOrUrl);

  // Inserts or updates one brand row per entry {"id", "en", "zh", "code_list", "area"};
  // entries that cannot be written are skipped and logged. YES when `list` is an array
  // and every entry that could be written was; NO for anything else. A malformed entry
  // does not hold the rest back: the list's version is then stored, and the list is not
  // fetched again at every check for an entry that would be skipped again.
  bool databaseBrandListInsertWith(const QJsonValue& list);
  // Imports a downloaded code set asked for under `codeId`: the file of that name (last
  // path component) in Documents, sealed with the download key. It is stored only under
  // `codeId`, only when the file names that id and its key-code dictionary is usable
  // (isUsableCodeSet). YES when it was stored; the file is then deleted, otherwise it
  // stays and nothing is stored.
  bool databaseCodeValueInsertWithFilePath(const QString& pathOrUrl, const QString& codeId);
  // A key-code dictionary the remotes can send from: every member a code object, and at
  // least one of them decoding to a timing list (HMIControl::decodeData).
  static bool isUsableCodeSet(const QJsonObject& data);
  // Seals a dictionary or list with the storage key, written as compact JSON text; null
  // bytes on failure.
  QByteArray handleGzipandBase64(const QJsonValue& object);

  // Parsers from bytes alone (no files, sockets or database), bounded by their inputs
  // and `maxBytes`.

  // A downloaded code set file: {"id", "protocal", "data"} sealed under `hexKey`.
  struct DownloadedCodeSet {
    QString code_id;
    qint64 protocal = 0;
    QJsonObject data;  // the key-code dictionary
  };
  static std::optional<DownloadedCodeSet> parseDownloadedCodeSet(const QByteArray& sealed,
                                                                 const QString& hexKey,
                                                                 qsizetype maxBytes);

  // The DeviceTypeBrand row a brand-list entry writes: JSON texts for the lists, null
  // texts for a missing Chinese name or area.
  struct BrandRow {
    QString brand_id;
    qint64 type_id = 0;
    QString brand_name_en, brand_name_zh, code_list, area;
  };
  struct BrandRows {
    QList<BrandRow> rows;  // the entries that can be written, in order
    int skipped = 0;       // entries that cannot
    // The first kNamedSkips skipped entries, each as "#<position> <id>", for the log.
    QStringList skippedEntries;
  };
  static constexpr int kNamedSkips = 10;
  // Nothing when `list` is not an array.
  static std::optional<BrandRows> brandRowsFromList(const QJsonValue& list);

  // An incremental update file: {"version", "items": [{"type", "brand", "areaCode",
  // "index", "keyType", "data" (Base64)}]}. Anything unreadable reads as version 0 with
  // no items.
  struct IncrementItem {
    QString type, brand;
    qint64 areaCode = 0;
    qint64 index = 0;
    QString keyType;
    QByteArray data;  // null when "data" is not Base64
  };
  struct IncrementUpdate {
    qint64 version = 0;
    QList<IncrementItem> items;
  };
  static IncrementUpdate parseIncrementUpdate(const QByteArray& bytes);

 private:
  friend class platform::core::AppContext;  // builds the one instance
  HMGainIrData() = default;
};
