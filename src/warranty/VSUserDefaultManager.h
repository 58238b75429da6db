#pragma once
// The warranty module's access to the preferences store: the saveable records keep
// their archives there under their class names. Every change is written at once.

#include <QString>
#include <QVariant>

#include "VSBaseManager.h"
#include "VSSingleInstance.h"

namespace platform::core {
class Preferences;
}

class VSUserDefaultManager : public VSBaseManager, public VSSingleInstance<VSUserDefaultManager> {
 public:
  // The stored value; invalid when nothing is stored.
  QVariant vs_objectForKey(const QString& key) const;
  // Stores the value under the key, or removes the key for no (an invalid) value; does
  // nothing without a key.
  void vs_setObject_forKey(const QVariant& value, const QString& key);
  void vs_removeObjectForKey(const QString& key);
  void vs_synchronize();
  platform::core::Preferences& userDefault();

  // The text under "test".
  QString vsm_strTest() const;
  void setVsm_strTest(const QString& text);

 private:
  friend class platform::core::AppContext;  // builds the one instance
  VSUserDefaultManager() = default;
  platform::core::Preferences* userDefault_ = nullptr;
};
