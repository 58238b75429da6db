#pragma once
// The infrared code database ir.db (Documents/dbLocation/ir.db): brands per appliance
// type and sealed code sets, and the three records read from it. Every operation opens
// the file, runs one statement with bound values and closes it again; operations of the
// shared accessor run one at a time, from any thread.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

#include "HMDBDao.h"

namespace platform::core {
class AppContext;
}

// An appliance type of the packaged "deviceTypes" table.
class HMIDeviceType {
 public:
  HMIDeviceType() = default;
  static HMIDeviceType initWithId_zh_en_en_long(qint64 typeId, const QString& zh, const QString& en,
                                                const QString& enLong);

  qint64 type_id() const { return type_id_; }
  void setType_id(qint64 v) { type_id_ = v; }
  QString name_zh() const { return name_zh_; }
  void setName_zh(const QString& v) { name_zh_ = v; }
  QString name_en() const { return name_en_; }
  void setName_en(const QString& v) { name_en_ = v; }
  QString name_en_l() const { return name_en_l_; }
  void setName_en_l(const QString& v) { name_en_l_ = v; }

 private:
  qint64 type_id_ = 0;
  QString name_zh_, name_en_, name_en_l_;
};

// A brand of one appliance type. Null texts stand for nil; an unset record (isEmpty)
// is the empty record that lookups without a match answer.
class HMIDeviceBrand {
 public:
  HMIDeviceBrand() : d_(new Data) {}

  QString brand_id() const { return d_->brand_id; }
  void setBrand_id(const QString& v) { d_->brand_id = v; }
  qint64 type_id() const { return d_->type_id; }
  void setType_id(qint64 v) { d_->type_id = v; }
  QString brand_name_en() const { return d_->brand_name_en; }
  void setBrand_name_en(const QString& v) { d_->brand_name_en = v; }
  QString brand_name_zh() const { return d_->brand_name_zh; }
  void setBrand_name_zh(const QString& v) { d_->brand_name_zh = v; }
  // Code ids in trial order; nothing when the column is NULL or not a JSON list.
  std::optional<QStringList> code_list() const;
  void setCode_list(const std::optional<QStringList>& v) {
    d_->code_list = v;
    d_->codeListText.reset();
  }
  // Regions the brand is offered in; nothing when the brand is not region-bound.
  std::optional<QJsonArray> area() const;
  void setArea(const std::optional<QJsonArray>& v) {
    d_->area = v;
    d_->areaText.reset();
  }
  // The two JSON columns as the database holds them (a null text for NULL), read when
  // asked for: a brand list holds thousands and shows only names.
  void setStoredLists(const QString& codeList, const QString& area);
  QString ext() const { return d_->ext; }
  void setExt(const QString& v) { d_->ext = v; }

  bool isEmpty() const {
    return d_->brand_id.isNull() && d_->type_id == 0 && d_->brand_name_en.isNull() &&
           d_->brand_name_zh.isNull() && !d_->code_list && !d_->area && !d_->codeListText &&
           !d_->areaText && d_->ext.isNull();
  }

 private:
  // Shared between copies until one changes: pages hold a brand in several lists.
  struct Data : QSharedData {
    QString brand_id;
    qint64 type_id = 0;
    QString brand_name_en, brand_name_zh;
    std::optional<QStringList> code_list;
    std::optional<QJsonArray> area;
    std::optional<QString> codeListText, areaText;
    QString ext;
  };
  QSharedDataPointer<Data> d_;
};
Q_DECLARE_TYPEINFO(HMIDeviceBrand, Q_RELOCATABLE_TYPE);

// A code set: its key-code dictionary unsealed (`data`, nothing when the blob cannot be
// unsealed) and the blob exactly as stored (`orginData`).
class HMIDeviceCode {
 public:
  QString code_id() const { return code_id_; }
  void setCode_id(const QString& v) { code_id_ = v; }
  qint64 protocal() const { return protocal_; }
  void setProtocal(qint64 v) { protocal_ = v; }
  std::optional<QJsonObject> data() const { return data_; }
  void setData(const std::optional<QJsonObject>& v) { data_ = v; }
  QByteArray orginData() const { return orginData_; }
  void setOrginData(const QByteArray& v) { orginData_ = v; }
  QString ext() const { return ext_; }
  void setExt(const QString& v) { ext_ = v; }

 private:
  QString code_id_;
  qint64 protocal_ = 0;
  std::optional<QJsonObject> data_;
  QByteArray orginData_;
  QString ext_;
};

class HMDBIrDao : public HMDBDao {
 public:
  static HMDBIrDao& sharedIrDao();

  // Documents/dbLocation/ir.db.
  static QString databasePath();
  // The packaged copy: the bundle's ir/ir.db, else the one the build generated.
  static QString packagedDatabasePath();

  // Lists answer nothing when the file cannot be read, and an empty list for a type
  // without brands. With `hasArea`, brands that are not region-bound are left out.
  std::optional<QList<HMIDeviceBrand>> getBrandObjWithTypeId(qint64 typeId);
  std::optional<QList<HMIDeviceBrand>> getBrandObjWithTypeId_hasArea(qint64 typeId, bool hasArea);
  // The first matching row; the empty record when none matches (nothing when the file
  // cannot be read).
  std::optional<HMIDeviceBrand> getBrandObjWithBrandId(const QString& brandId);
  std::optional<HMIDeviceBrand> getBrandObjWithTypeId_brandNameEn(qint64 typeId,
                                                                  const QString& nameEn);
  // The first matching row; nothing when none matches.
  std::optional<HMIDeviceBrand> getBrandObjWithTypeId_brandNameZh(qint64 typeId,
                                                                  const QString& nameZh);
  std::optional<HMIDeviceCode> getCodeWithId(const QString& codeId);

  bool insertToKeyValueWithCodeId_protocal_data(const QString& codeId, qint64 protocal,
                                                const QByteArray& data);
  // codeList and area are JSON texts; a null nameZh or area is stored as NULL.
  bool insertToBrandWithBrandId_typeId_nameEn_nameZh_codeList_area(
      const QString& brandId, qint64 typeId, const QString& nameEn, const QString& nameZh,
      const QString& codeList, const QString& area);
  // Completes (YES) also when no row has that id; ext keeps its value.
  bool updateBrandWithBrandId_typeId_nameEn_nameZh_codeList_area(
      const QString& brandId, qint64 typeId, const QString& nameEn, const QString& nameZh,
      const QString& codeList, const QString& area);

  // The older layout of the same file: deviceType (_id, type, name, ind), deviceTypeBrand
  // (_id, type, brand, data, score, length, areaCode) whose data is a sealed list of
  // {"type", "indexKey"} entries, KeyValue (id, data) with one row per key index and
  // KeyValueIndex (id, indexValue) whose row 1 holds the highest key index in use. A
  // file in the current layout cannot hold these tables as well, so against it these
  // statements fail to prepare (or find nothing) and the operations answer their
  // failure values.

  // Column 2 (brand) of every row of the type; nothing when the file cannot be read.
  std::optional<QStringList> getDeviceBrandWithType(const QString& type);
  // Brands of type "STB" with a region (areaCode > 0) or, without `hasArea`, without one.
  std::optional<QStringList> getSTBDeviceByArea(bool hasArea);
  // The unsealed data of the first (type, brand) row; an empty list when there is no such
  // row; undefined when the file cannot be read or the data cannot be unsealed.
  QJsonValue getDeviceDataWithType_Brand(const QString& type, const QString& brand);
  // The unsealed data stored under a key index; the same answers as above.
  QJsonValue getKeyWithIndex(qint64 index);
  // Writes a type row; its _id is always 1000.
  bool insertDeviceTypeWithType_name_ind(const QString& type, const QString& name, qint64 ind);
  bool insertDeviceTypeBrandWithId_type_brand_data_score_length_areaCode(
      const QString& rowId, const QString& type, const QString& brand, const QByteArray& data,
      qint64 score, qint64 length, qint64 areaCode);
  // Completes (YES) also when no row matches.
  bool updateDeviceTypeBrandWithData_type_brand_length(const QByteArray& data, const QString& type,
                                                       const QString& brand, qint64 length);
  bool insertKeyValueWithId_data(qint64 index, const QByteArray& data);
  // indexValue of KeyValueIndex row 1; -1 when the file cannot be read, the statement
  // fails or the row is missing.
  qint64 getCurrentMaxKeyIndex();
  // Sets indexValue of row 1; YES when the statement completed.
  bool updateCurrentMaxKeyIndex(qint64 index);

  // Replaces the database file with a copy of `source` while no operation runs. The
  // copy goes to a temporary file first; when it fails the old file stays.
  bool replaceDatabaseWithFile(const QString& source);

 private:
  friend class platform::core::AppContext;  // builds the one instance
  HMDBIrDao() = default;
  bool openDBIr();
  std::optional<QList<HMIDeviceBrand>> brandsOfType(qint64 typeId, bool hasArea);

  // The brands of the type listed last, kept while the file stays as it was: the brand
  // page lists the same type again at every visit. The file's stamp (identity, size,
  // times and SQLite's own change counter) and a count of the writes made here tell when
  // it changed; a list is kept with the stamp taken before it was read.
  using FileStamp = std::array<qint64, 6>;
  std::optional<FileStamp> stampLocked() const;
  struct BrandListCache {
    qint64 typeId = 0;
    quint64 writes = 0;
    FileStamp stamp{};
    QList<HMIDeviceBrand> rows;
  };
  std::optional<BrandListCache> brandCache_;
  quint64 writes_ = 0;  // under mutex_
  // Runs a brand query whose values are bound by `bind`; the first row only when `first`.
  std::optional<QList<HMIDeviceBrand>> queryBrands(const char* sql,
                                                   const std::function<void(sqlite3_stmt*)>& bind,
                                                   bool first, std::optional<qint64> typeId);
  bool runWrite(const char* sql, const std::function<void(sqlite3_stmt*)>& bind);
  // Runs a query with bound values, handing each row to `onRow` until it answers false.
  // False when the file cannot be opened, the statement does not prepare or a step fails.
  bool runQuery(const char* sql, const std::function<void(sqlite3_stmt*)>& bind,
                const std::function<bool(sqlite3_stmt*)>& onRow);
  // Column 2 texts of every row of a query.
  std::optional<QStringList> brandNames(const char* sql,
                                        const std::function<void(sqlite3_stmt*)>& bind);
  // The unsealed blob in `column` of the first row (see getKeyWithIndex).
  QJsonValue unsealedFirstRow(const char* sql, const std::function<void(sqlite3_stmt*)>& bind,
                              int column);
};
