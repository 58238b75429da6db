#pragma once
// The packaged name-translation tables: Chinese brand and type names to other
// languages ({"海尔": {"en": "Haier"}}). Loaded on first read and kept; safe from any thread
// (the shared translation lookups may run off the main thread).

#include <QJsonObject>
#include <mutex>
#include <optional>

namespace platform::core {
class AppContext;
}

class HMLanguageData {
 public:
  static HMLanguageData& sharedInstance();

  // Empty when the table cannot be loaded; the next read then tries again.
  QJsonObject dicLanBrand();
  QJsonObject dicLanType();
  void setDicLanBrand(const QJsonObject& table);
  void setDicLanType(const QJsonObject& table);

  // Makes the shared translation lookups (HMIRSharedFunction's languageChange…) read
  // these tables; called once at start-up.
  static void registerLanguageTables();

 private:
  friend class platform::core::AppContext;  // builds the one instance
  HMLanguageData() = default;
  std::mutex mutex_;
  std::optional<QJsonObject> dicLanBrand_;
  std::optional<QJsonObject> dicLanType_;
};
