/*
 * Keeps the warranty session, with the token in the keychain and the user id and app key in the
 * preferences, and turns a hand-over address into a card screen. The token belongs to the stored
 * user: registering another user clears it, and a requested token is kept only if the user is
 * still the same when the reply comes. A hand-over address is first checked for scheme and path,
 * then its query is read into a new card, and the screen for that card replaces the app's root.
 */
#include "VEZApi.h"

#include <QHash>
#include <QJsonArray>
#include <QRegularExpression>

#include "HMAppShell.h"
#include "HMIRSharedFunction.h"
#include "MEPopView.h"
#include "VSCreateZevCardViewController.h"
#include "VSJsonHelper.h"
#include "VSLookVEZMesViewController.h"
#include "VSNavigationViewController.h"
#include "VSPropertySaveModel.h"
#include "VSWarrantyServiceApi.h"
#include "platform/core/AppContext.h"
#include "platform/core/Keychain.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/Settings.h"
#include "platform/ui/Navigation.h"

using platform::core::Keychain;
using platform::core::Preferences;

const QString VEZApi::kTokenKey = QStringLiteral("KEY_token");
const QString VEZApi::kUserIDKey = QStringLiteral("KEY_userID");
const QString VEZApi::kAppKeyKey = QStringLiteral("KEY_appkey");

namespace {

// The warranty module's bar colour for the hand-over's stack.
const QColor kTransferBarColor(195, 40, 41);

QString storedText(const QString& key) {
  const QString s = Preferences::standard().stringForKey(key);
  return s.isNull() ? QStringLiteral("") : s;
}

}  // namespace

// A null token is stored as empty text, so clearing the token means overwriting the keychain
// entry, not removing it; token() then reads as empty.
void VEZApi::storeToken(const QString& token) {
  const QString service = HMIRSharedFunction::keychainService();
  Keychain::shared().setSecretText(service, kTokenKey, token.isNull() ? QStringLiteral("") : token);
  // Never leave a copy in the preferences store.
  if (Preferences::standard().hasStoredValue(kTokenKey)) {
    Preferences::standard().removeObjectForKey(kTokenKey);
  }
}

void VEZApi::registerAppKey_userID(const QString& appKey, const QString& userID) {
  auto& prefs = Preferences::standard();
  // This comparison must come before the new user id is written, or a change of user would go
  // unnoticed and the old token would stay. Null and empty ids compare equal.
  if (storedText(kUserIDKey) != userID) storeToken(QString());
  prefs.setString(kAppKeyKey, appKey.isNull() ? QStringLiteral("") : appKey);
  prefs.setString(kUserIDKey, userID.isNull() ? QStringLiteral("") : userID);
  prefs.synchronize();
}

void VEZApi::removeuserIDAndToken() {
  storeToken(QString());
  Preferences::standard().setString(kUserIDKey, QStringLiteral(""));
  Preferences::standard().synchronize();
}

// An empty token clears the stored one, and a token equal to the stored one causes no keychain
// write.
void VEZApi::registerAppToken(const QString& token) {
  if (token.isEmpty()) {
    storeToken(QString());
  } else if (token != VEZApi::token()) {
    storeToken(token);
  }
}

qsizetype VEZApi::maxTransferValueChars() {
  return qsizetype(platform::core::Settings::shared().integer(
      QStringLiteral("warranty.maxTransferValueChars"), 4096));
}

// Gives 1 for the creation page, 2 for the view page and 0 for anything else; the patterns are not
// anchored, so a match anywhere in the path counts.
int VEZApi::transferPage(const QString& path) {
  static const QRegularExpression create(QStringLiteral("/createVez.aspx"));
  static const QRegularExpression look(QStringLiteral("/viewVez.aspx"));
  if (create.match(path).hasMatch()) return 1;
  if (look.match(path).hasMatch()) return 2;
  return 0;
}

// Unknown names are skipped and absent ones leave the new card's field as created. If a name is
// repeated the last one wins, even when it is too long and so empties the field.
VSPropertySaveModelPtr VEZApi::transferCard(const QUrl& url) {
  using Setter = void (VSPropertySaveModel::*)(const QString&);
  static const QHash<QString, Setter> fields = {
      {QStringLiteral("usrid"), &VSPropertySaveModel::setUsrid},
      {QStringLiteral("gcode"), &VSPropertySaveModel::setGcode},
      {QStringLiteral("bxkid"), &VSPropertySaveModel::setBxkid},
      {QStringLiteral("pinpaiStr"), &VSPropertySaveModel::setPinpai},
      {QStringLiteral("leixingStr"), &VSPropertySaveModel::setLeixing},
      {QStringLiteral("xinghao"), &VSPropertySaveModel::setXinghao},
      {QStringLiteral("product_img"), &VSPropertySaveModel::setProduct_img},
      {QStringLiteral("buy_date"), &VSPropertySaveModel::setBuy_date_long},
      {QStringLiteral("fapiao"), &VSPropertySaveModel::setFapiao},
      {QStringLiteral("wy"), &VSPropertySaveModel::setWy},
      {QStringLiteral("fullgcode"), &VSPropertySaveModel::setFullgcode},
      {QStringLiteral("after_salephone"), &VSPropertySaveModel::setAfter_salephone},
      {QStringLiteral("manual"), &VSPropertySaveModel::setManual},
      {QStringLiteral("introduction"), &VSPropertySaveModel::setIntroduction}};
  auto card = VSPropertySaveModel::create();
  const qsizetype maxChars = maxTransferValueChars();
  // The query is split while still encoded, so an escaped separator stays inside its value:
  // "gcode=A%26B" gives the one value "A&B".
  const QByteArray query = url.query(QUrl::FullyEncoded).toLatin1();
  for (const QByteArray& item : query.split('&')) {
    // Only the first '=' separates name from value; later ones belong to the value.
    const qsizetype eq = item.indexOf('=');
    // Every field's name is short: a long one is no field's and is not decoded.
    if (eq < 0 || eq > 64) continue;
    const QString name = QString::fromUtf8(QByteArray::fromPercentEncoding(item.left(eq)));
    const auto it = fields.constFind(name);
    if (it == fields.cend()) continue;
    // A value longer than any card's is no card's: its field stays empty (each character
    // takes at most 12 encoded bytes, so a longer item is refused before it is decoded).
    const QByteArrayView encoded = QByteArrayView(item).sliced(eq + 1);
    QString value;
    // With the default of 4096 characters, an item over 49152 encoded bytes is not decoded; a
    // shorter one is still measured after decoding.
    if (encoded.size() <= 12 * maxChars) {
      value = QString::fromUtf8(QByteArray::fromPercentEncoding(encoded.toByteArray()));
    }
    if (encoded.size() > 12 * maxChars || value.size() > maxChars) {
      platform::core::Log::info(QStringLiteral("warranty"),
                                QStringLiteral("hand-over: %1 longer than %2 characters left empty")
                                    .arg(name)
                                    .arg(maxChars));
      (card.get()->*(*it))(QString());
      continue;
    }
    (card.get()->*(*it))(value);
  }
  return card;
}

bool VEZApi::isTransfer(const QUrl& url) {
  // Only the app's own schemes; WeChat's and others' addresses pass untouched.
  bool own = false;
  const QString scheme = url.scheme().toLower();
  for (const QJsonValue& known :
       platform::core::Settings::shared().value(QStringLiteral("app.urlSchemes")).toArray()) {
    if (!scheme.isEmpty() && known.toString().toLower() == scheme) own = true;
  }
  // Both conditions are needed: registerAppTransfer relies on a page of 1 or 2 once this has
  // returned true.
  return own && transferPage(url.path()) != 0;
}

// Runs `then` at once if a token is stored, otherwise after the reply. It also runs after a
// refused request, so `then` must cope with an empty token.
void VEZApi::withToken(std::function<void()> then) {
  if (!token().isEmpty()) {
    then();
    return;
  }
  // Taken before the request goes out, so that the reply can be compared with whoever is the user
  // by then.
  const QString user = userID();
  VSWarrantyServiceApi::vs_getToken(
      [then = std::move(then), user](const VSResultPtr&, const VSValue& raw) {
        const auto reply = VSWarrantyServiceApi::vs_readReply(raw);
        // A token for the user it was asked for only: a login meanwhile cleared that one.
        if (reply.isSuccess() && userID() == user) {
          registerAppToken(VSJsonHelper::textValue(reply.data));
        }
        then();
      });
}

void VEZApi::registerAppTransfer(const QUrl& url) {
  if (!isTransfer(url)) return;
  const int page = transferPage(url.path());
  platform::core::Log::info(
      QStringLiteral("warranty"),
      QStringLiteral("hand-over to the %1 page")
          .arg(page == 1 ? QStringLiteral("creation") : QStringLiteral("view")));
  const VSPropertySaveModelPtr card = transferCard(url);
  platform::ui::ViewController* screen = nullptr;
  if (page == 1) {
    auto* create = new VSCreateZevCardViewController;
    create->setPropModel(card);
    screen = create;
  } else {
    auto* look = new VSLookVEZMesViewController;
    look->setPrModel(card);
    screen = look;
  }
  // The screen gets its card before it enters the stack, and the new stack takes the place of the
  // root, so there is no earlier screen beneath it.
  auto* nav = new VSNavigationViewController(screen);
  nav->navigationBar()->setBarTintColor(kTransferBarColor);
  HMAppShell::replaceRoot(nav);
}

// A missing entry reads as empty text, so callers need only test isEmpty().
QString VEZApi::token() {
  const QString t = Keychain::shared().secretText(HMIRSharedFunction::keychainService(), kTokenKey);
  return t.isNull() ? QStringLiteral("") : t;
}

QString VEZApi::userID() { return storedText(kUserIDKey); }
QString VEZApi::appKey() { return storedText(kAppKeyKey); }
