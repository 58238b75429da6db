#pragma once
// What the plug-in pages keep (the bridge's putValue / getValue / setShowNext): the
// values of the user whose session it is, in the preferences under a key of that user
// (a key of nobody's while no user id is held). So the next user reads none of them
// once the session ends, and the same user reads them again at a later login. The values
// of nobody go when a session ends (a logout, or a login as it starts), so the one who
// used the app without logging in leaves nothing to the user who logs in next.
//
// Built at start-up, it removes the values kept before they were the user's: one
// preferences key a value under "web.page.", which every user and page shared.
//
// A page's keys never reach the app's own settings: every value lives inside the one
// dictionary of its user. A context service; any thread (the preferences are).

#include <QJsonValue>
#include <QObject>
#include <QString>

namespace platform::core {
class AppContext;
}

class HMPageValues : public QObject {
  Q_OBJECT

 public:
  static HMPageValues& shared();
  explicit HMPageValues(platform::core::AppContext& context);

  // The value the user in force keeps under `key`; undefined when there is none.
  QJsonValue value(const QString& key) const;
  // Keeps `value` under `key` for the user in force and writes it through; undefined or
  // null removes the key's value.
  void setValue(const QString& key, const QJsonValue& value);

  // The preferences key holding the values of user `uid` (of nobody for the empty text).
  static QString storeKeyOf(const QString& uid);

 private:
  static QString storeKey();
};
