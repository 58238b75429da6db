#pragma once
// The warranty module's entry points for the host app. STAND-IN until the warranty
// module is built: it keeps the host's application key and user (a changed user id
// empties the stored token) and the URLs the warranty service's app opened the host
// with, in memory. Main thread.

#include <QList>
#include <QString>
#include <QUrl>

class VEZApi {
 public:
  static void registerAppTransfer(const QUrl& url);
  static void registerAppKey_userID(const QString& appKey, const QString& userID);
  static void removeuserIDAndToken();

  // What the module holds.
  static QString appKey();
  static QString userID();
  static QString token();
  static void setToken(const QString& token);
  static QList<QUrl> transferredUrls();
};
