/*
 * Loads the two packaged name tables on demand and hands out copies, with one mutex guarding both.
 * Each getter fills its table while holding the lock, so threads that ask at the same time do not
 * load it twice.
 */
#include "HMLanguageData.h"

#include "platform/core/AppContext.h"

#include <QFile>
#include <QJsonDocument>

#include "HMIRSharedFunction.h"
#include "platform/core/AppPaths.h"

namespace {

// Gives nothing for an unreadable file or a top level that is not an object, which leaves the
// getter's table unset.
std::optional<QJsonObject> loadTable(const QString& name) {
  QFile f(platform::core::paths::resource(QStringLiteral("ir/") + name + QStringLiteral(".json")));
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
  if (!doc.isObject()) return std::nullopt;
  return doc.object();
}

}  // namespace

HMLanguageData& HMLanguageData::sharedInstance() { return platform::core::AppContext::current().service<HMLanguageData>(); }

void HMLanguageData::registerLanguageTables() {
  // The lambdas fetch the tables when called, so registering loads no file.
  HMIRSharedFunction::setLanguageTables([] { return sharedInstance().dicLanType(); },
                                        [] { return sharedInstance().dicLanBrand(); });
}

QJsonObject HMLanguageData::dicLanBrand() {
  std::lock_guard lock(mutex_);
  if (!dicLanBrand_) dicLanBrand_ = loadTable(QStringLiteral("BrandsLanMap"));
  return dicLanBrand_.value_or(QJsonObject());
}

QJsonObject HMLanguageData::dicLanType() {
  std::lock_guard lock(mutex_);
  if (!dicLanType_) dicLanType_ = loadTable(QStringLiteral("TypesLanMap"));
  return dicLanType_.value_or(QJsonObject());
}

void HMLanguageData::setDicLanBrand(const QJsonObject& table) {
  std::lock_guard lock(mutex_);
  // Even an empty table counts as loaded from here on and keeps the packaged one from being read.
  dicLanBrand_ = table;
}

void HMLanguageData::setDicLanType(const QJsonObject& table) {
  std::lock_guard lock(mutex_);
  dicLanType_ = table;
}
