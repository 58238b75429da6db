#pragma once
// The warranty module's entry for the host app: its login state and the hand-over of
// addresses the warranty service's own app opens the host with. Main thread.
//
// Login state: "KEY_userID" and "KEY_appkey" in the preferences store, the warranty
// service's access token "KEY_token" in the keychain (never in the preferences). At every
// login the shell clears the user and token, then registers the app key and the user, so
// the token is empty after each login; only the get-token operation fills it again.
//
// `registerAppTransfer`: an address of one of the app's own schemes ("app.urlSchemes")
// whose path names the card creation page ("/createVez.aspx") or the card view page
// ("/viewVez.aspx") replaces the whole interface with that warranty screen, filled from
// the address's query; any other address changes nothing.

#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class VEZApi {
 public:
  // A user id other than the stored one empties the token; then both are stored.
  static void registerAppKey_userID(const QString& appKey, const QString& userID);
  // Empties the token and the user id; the app key stays.
  static void removeuserIDAndToken();
  // A non-empty token other than the stored one is stored; an empty one empties it.
  static void registerAppToken(const QString& token);

  static void registerAppTransfer(const QUrl& url);
  // Whether registerAppTransfer takes `url` (an own scheme and a page it names).
  static bool isTransfer(const QUrl& url);
  // Runs `then` once the module holds a token: at once when it holds one, else after
  // asking the warranty service for one with the stored user id and app key (stored when
  // it comes, for that user only; `then` runs whatever the answer). On the main thread.
  static void withToken(std::function<void()> then);
  // The card the hand-over builds from the query: items split at "&", each at its first
  // "=" (the value runs to the end of the item), names and values percent-decoded; an
  // item without "=" is skipped and a later name wins. A value longer than
  // maxTransferValueChars() leaves its field empty.
  static std::shared_ptr<class VSPropertySaveModel> transferCard(const QUrl& url);
  // The longest value a hand-over fills a field with ("warranty.maxTransferValueChars",
  // 4096 characters: a card's longest, its addresses and introduction, are far shorter).
  static qsizetype maxTransferValueChars();
  // Which page the path names: 1 creation, 2 view, 0 none (the patterns as written,
  // unanchored, "." any character; creation first).
  static int transferPage(const QString& path);

  // The stored values (the empty text when none).
  static QString token();
  static QString userID();
  static QString appKey();

  static const QString kTokenKey;   // "KEY_token"
  static const QString kUserIDKey;  // "KEY_userID"
  static const QString kAppKeyKey;  // "KEY_appkey"

 private:
  static void storeToken(const QString& token);
};
