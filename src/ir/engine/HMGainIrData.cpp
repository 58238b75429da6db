#include "HMGainIrData.h"

#include "platform/core/AppContext.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "HMCrypto.h"
#include "HMFile.h"
#include "HMIRSharedFunction.h"
#include "platform/core/AppPaths.h"

namespace {

QJsonDocument packagedTable(const QString& name) {
  QFile f(platform::core::paths::resource(QStringLiteral("ir/") + name + QStringLiteral(".json")));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(f.readAll());
}

qint64 integerOf(const QJsonValue& v) {
  if (v.isString()) return v.toString().toLongLong();
  return v.toVariant().toLongLong();
}

HMIDeviceType typeFrom(const QJsonObject& o) {
  return HMIDeviceType::initWithId_zh_en_en_long(integerOf(o.value(QStringLiteral("id"))),
                                                 o.value(QStringLiteral("name_zh")).toString(),
                                                 o.value(QStringLiteral("name_en")).toString(),
                                                 o.value(QStringLiteral("name_en_l")).toString());
}

// JSON text of a list or dictionary; a null text when the value is neither.
QString containerText(const QJsonValue& v) {
  if (v.isArray()) return QString::fromUtf8(QJsonDocument(v.toArray()).toJson());
  if (v.isObject()) return QString::fromUtf8(QJsonDocument(v.toObject()).toJson());
  return {};
}

}  // namespace

HMGainIrData& HMGainIrData::sharedInstance() { return platform::core::AppContext::current().service<HMGainIrData>(); }

QList<HMIDeviceBrand> HMGainIrData::getTop10BrandListWithTypeId(qint64 typeId) {
  QList<HMIDeviceBrand> result;
  const QJsonArray names =
      packagedTable(QStringLiteral("topBrands")).object().value(QString::number(typeId)).toArray();
  for (const QJsonValue& name : names) {
    // A name the database cannot answer for (file unreadable) is left out.
    if (auto brand = getBrandObjWithTypeId_brandNameEn(typeId, name.toString())) {
      result << *brand;
    }
  }
  return result;
}

QList<HMIDeviceType> HMGainIrData::getDeviceTypeList() {
  QList<HMIDeviceType> result;
  for (const QJsonValue& v : packagedTable(QStringLiteral("deviceTypes")).array()) {
    result << typeFrom(v.toObject());
  }
  return result;
}

std::optional<HMIDeviceType> HMGainIrData::getTypeObjWithTypeId(qint64 typeId) {
  for (const QJsonValue& v : packagedTable(QStringLiteral("deviceTypes")).array()) {
    if (integerOf(v.toObject().value(QStringLiteral("id"))) == typeId) {
      return typeFrom(v.toObject());
    }
  }
  return std::nullopt;
}

std::optional<QList<HMIDeviceBrand>> HMGainIrData::getBrandObjWithTypeId(qint64 typeId) {
  return HMDBIrDao::sharedIrDao().getBrandObjWithTypeId(typeId);
}

std::optional<QList<HMIDeviceBrand>> HMGainIrData::getBrandObjWithTypeId_hasArea(qint64 typeId,
                                                                                 bool hasArea) {
  return HMDBIrDao::sharedIrDao().getBrandObjWithTypeId_hasArea(typeId, hasArea);
}

std::optional<HMIDeviceBrand> HMGainIrData::getBrandObjWithBrandId(const QString& brandId) {
  return HMDBIrDao::sharedIrDao().getBrandObjWithBrandId(brandId);
}

std::optional<HMIDeviceBrand> HMGainIrData::getBrandObjWithTypeId_brandNameEn(
    qint64 typeId, const QString& nameEn) {
  return HMDBIrDao::sharedIrDao().getBrandObjWithTypeId_brandNameEn(typeId, nameEn);
}

std::optional<HMIDeviceBrand> HMGainIrData::getBrandObjWithTypeId_brandNameZh(
    qint64 typeId, const QString& nameZh) {
  return HMDBIrDao::sharedIrDao().getBrandObjWithTypeId_brandNameZh(typeId, nameZh);
}

std::optional<HMIDeviceCode> HMGainIrData::getCodeObjWithCodeId(const QString& codeId) {
  return HMDBIrDao::sharedIrDao().getCodeWithId(codeId);
}

bool HMGainIrData::isCodeExistWithCodeId(const QString& codeId) {
  return getCodeObjWithCodeId(codeId).has_value();
}

bool HMGainIrData::isBrandExistWithBrandId(const QString& brandId) {
  const auto brand = getBrandObjWithBrandId(brandId);
  return brand && !brand->brand_id().isNull();
}

bool HMGainIrData::databaseBrandListInsertWith(const QJsonValue& list) {
  if (!list.isArray()) return false;
  bool everyRowWritten = true;
  for (const QJsonValue& v : list.toArray()) {
    const QJsonObject entry = v.toObject();
    const QString id = entry.value(QStringLiteral("id")).toString();
    const QString en = entry.value(QStringLiteral("en")).toString();
    const QJsonValue zhValue = entry.value(QStringLiteral("zh"));
    const QString zh = zhValue.isString() ? zhValue.toString() : QString();
    const QString codeList = containerText(entry.value(QStringLiteral("code_list")));
    // A JSON null area reads as absent: the brand is not region-bound.
    const bool hasArea = !entry.value(QStringLiteral("area")).isUndefined() &&
                         !entry.value(QStringLiteral("area")).isNull();
    const QString area = hasArea ? containerText(entry.value(QStringLiteral("area"))) : QString();
    const int underscore = id.indexOf(QLatin1Char('_'));
    bool typeOk = false;
    const qint64 typeId = id.left(underscore).toLongLong(&typeOk);
    // An entry that cannot be written as the table needs it is skipped.
    if (id.isEmpty() || underscore <= 0 || !typeOk ||
        !entry.value(QStringLiteral("code_list")).isArray() || (hasArea && area.isNull())) {
      everyRowWritten = false;
      continue;
    }
    auto& dao = HMDBIrDao::sharedIrDao();
    const bool ok = isBrandExistWithBrandId(id)
                        ? dao.updateBrandWithBrandId_typeId_nameEn_nameZh_codeList_area(
                              id, typeId, en, zh, codeList, area)
                        : dao.insertToBrandWithBrandId_typeId_nameEn_nameZh_codeList_area(
                              id, typeId, en, zh, codeList, area);
    everyRowWritten = everyRowWritten && ok;
  }
  return everyRowWritten;
}

bool HMGainIrData::databaseCodeValueInsertWithFilePath(const QString& pathOrUrl) {
  // Only the last path component counts: the file of that name in Documents.
  const std::optional<QByteArray> sealed =
      HMFile::sharedInstance().readIcrementDBFileWithFilePath(pathOrUrl);
  if (!sealed) return false;

  auto& dao = HMDBIrDao::sharedIrDao();
  const QJsonObject object = dao.changeDownloadCodeData(*sealed).toObject();
  const QJsonValue idValue = object.value(QStringLiteral("id"));
  const QString codeId = idValue.isString()   ? idValue.toString()
                         : idValue.isDouble() ? QString::number(idValue.toInteger())
                                              : QString();
  const QJsonValue data = object.value(QStringLiteral("data"));
  if (codeId.isEmpty() || !data.isObject()) return false;
  const QByteArray resealed = handleGzipandBase64(data);
  if (resealed.isNull()) return false;
  if (!dao.insertToKeyValueWithCodeId_protocal_data(
          codeId, integerOf(object.value(QStringLiteral("protocal"))), resealed)) {
    return false;
  }
  HMFile::sharedInstance().deleteFileWithFilePath(pathOrUrl);
  return true;
}

QByteArray HMGainIrData::handleGzipandBase64(const QJsonValue& object) {
  QByteArray json;
  if (object.isObject()) {
    json = QJsonDocument(object.toObject()).toJson(QJsonDocument::Indented);
  } else if (object.isArray()) {
    json = QJsonDocument(object.toArray()).toJson(QJsonDocument::Indented);
  } else {
    return {};
  }
  // Padded with spaces to a multiple of 16 UTF-16 code units (not bytes).
  QString text = QString::fromUtf8(json);
  while (text.size() % 16 != 0) text.append(QLatin1Char(' '));
  const std::optional<QByteArray> gz = HMIRSharedFunction::gzipData(text.toUtf8());
  if (!gz) return {};
  return HMData::encryptAES_padding(*gz, HMDBDao::storageKey(), true).value_or(QByteArray());
}
