/*
 * Fronts the shared preferences store for the module. Reads go straight to the store, while both
 * writers change it and then synchronize before they return. An empty key never reaches the store.
 */
#include "VSUserDefaultManager.h"

#include "platform/core/Preferences.h"

using platform::core::Preferences;

Preferences& VSUserDefaultManager::userDefault() {
  userDefault_ = &Preferences::standard();
  return *userDefault_;
}

QVariant VSUserDefaultManager::vs_objectForKey(const QString& key) const {
  if (key.isEmpty()) return QVariant();
  return Preferences::standard().objectForKey(key);
}

void VSUserDefaultManager::vs_setObject_forKey(const QVariant& value, const QString& key) {
  if (key.isEmpty()) return;
  // Null is treated like invalid, so storing either one erases what was under the key.
  if (!value.isValid() || value.isNull()) {
    userDefault().removeObjectForKey(key);
  } else {
    userDefault().setObject(key, value);
  }
  vs_synchronize();
}

void VSUserDefaultManager::vs_removeObjectForKey(const QString& key) {
  if (key.isEmpty()) return;
  userDefault().removeObjectForKey(key);
  vs_synchronize();
}

void VSUserDefaultManager::vs_synchronize() { userDefault().synchronize(); }

QString VSUserDefaultManager::vsm_strTest() const {
  return vs_objectForKey(QStringLiteral("test")).toString();
}

void VSUserDefaultManager::setVsm_strTest(const QString& text) {
  // A null text removes the entry, while an empty but non-null one is handed on as a value.
  vs_setObject_forKey(text.isNull() ? QVariant() : QVariant(text), QStringLiteral("test"));
}
