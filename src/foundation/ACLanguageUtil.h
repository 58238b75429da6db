#pragma once
// The in-app language ("en", "zh-Hans", "zh-Hant"), chosen inside the app and kept in
// the preferences store, and the lookup of every visible text by key.
//
// A bundle is a folder; the app's main bundle for texts is resources/lang/, holding one
// "<id>.lproj" folder per language with its tables as "<Table>.json" (a flat JSON
// object of key → text). A bundle that is not a language folder answers from its
// "en.lproj" (the development language). A key that the table lacks answers itself.
// Lookups are safe from any thread.

#include <QString>
#include <mutex>

class ACLanguageUtil {
 public:
  // The one instance; created on first call (runs the initial-language choice).
  static ACLanguageUtil& sharedInstance();
  // Chooses the initial language: the stored one, else the first preferred language.
  ACLanguageUtil();

  QString localizedStringForKey(const QString& key) const;
  QString localizedStringForKey_fromTable(const QString& key, const QString& table) const;
  // The chosen language's folder inside `bundle`, or `bundle` itself. Reads the stored
  // identifier on every call.
  QString manualLanguageBundle(const QString& bundle) const;
  // Switches when the identifier is supported; anything else changes nothing.
  void setLanguage(const QString& identifier);
  static bool doSupportTheNewLanguage(const QString& identifier);

  QString currentLanguage() const;
  void setCurrentLanguage(const QString& v);

  // The app's main bundle for texts (resources/lang).
  static QString mainBundle();
  // Looks `key` up in `bundle`'s table; the key itself when absent.
  static QString lookup(const QString& bundle, const QString& table, const QString& key);

 private:
  mutable std::mutex mutex_;
  QString currentLanguage_;
};

// A simpler lookup that keeps one bundle: the main bundle, or a language's folder after
// setLanguage(). Logs each switch.
class HMLocalizeHelper {
 public:
  static HMLocalizeHelper& sharedLocalSystem();
  HMLocalizeHelper();

  void setLanguage(const QString& identifier);
  QString localizedStringForKey(const QString& key) const;
  QString bundle() const;

 private:
  mutable std::mutex mutex_;
  QString bundle_;
};
