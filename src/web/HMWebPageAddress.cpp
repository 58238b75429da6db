#include "HMWebPageAddress.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

#include "HMPlugInShare.h"
#include "HMUserData.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/View.h"
#include "platform/web/ScriptBridge.h"
#include "platform/web/WebView.h"

namespace HMWebPageAddress {

bool isWebAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool commandsAllowed(const platform::web::WebView& view, const QUrl& target) {
  const platform::web::OriginAllowList allowed = platform::web::OriginAllowList::fromSettings();
  if (!allowed.allows(view.url())) return false;
  return !isWebAddress(target) || allowed.allows(target);
}

bool applyShareContent(const HMWebCommand& command, HMPlugInShare* share, bool textsOnly) {
  const std::optional<QJsonArray> values = command.paramArray(false);
  if (!share || !values || values->size() != 4) return false;
  if (textsOnly) {
    for (const QJsonValue& v : *values) {
      if (!v.isString()) return false;
    }
  }
  const auto text = [&](int i) {
    return values->at(i).isString() ? values->at(i).toString() : QString();
  };
  share->setShareTitle(text(0));
  share->setShareDesc(text(1));
  share->setShareUrl(text(2));
  share->setImageUrl(text(3));
  const QUrl picture(text(3));
  const QString scheme = picture.scheme().toLower();
  if (values->at(3).isString() && picture.isValid() &&
      (scheme == QLatin1String("http") || scheme == QLatin1String("https"))) {
    QPointer<HMPlugInShare> target(share);
    platform::ui::ImageCache::shared().loadImage(
        picture, 0, [target](const QImage& image, const QString&, const QUrl&) {
          if (target && !image.isNull()) target->setShareImage(image);
        });
  }
  return true;
}

QString userInfoText(bool idsAlways) {
  const HMUserData& user = HMUserData::sharedInstance();
  const bool loggedIn = user.shUserState() == 2;
  // Members in this order (a JSON object would sort them), each only with a value.
  QList<QPair<QString, QJsonValue>> members{{QStringLiteral("code"), QStringLiteral("0")},
                                            {QStringLiteral("message"), QStringLiteral("success")}};
  const auto add = [&](const char* key, const QString& value) {
    if (!value.isEmpty()) members.append({QLatin1String(key), value});
  };
  const QString uid = loggedIn ? user.sh_UserID() : QString();
  const QString token = loggedIn ? user.sh_AccessToken() : QString();
  if (idsAlways) {
    members.append({QStringLiteral("uid"), uid.isNull() ? QStringLiteral("") : uid});
    members.append({QStringLiteral("token"), token.isNull() ? QStringLiteral("") : token});
  } else {
    add("uid", uid);
    add("token", token);
  }
  add("mobile", user.sh_Mobile());
  add("nickName", user.sh_Nickname());
  add("avatar", user.sh_avatarUrl());
  const QVariant gender = user.sh_Gender();
  if (gender.isValid() && !gender.isNull() && !gender.toString().isEmpty())
    members.append({QStringLiteral("gender"), QJsonValue::fromVariant(gender)});
  QString text = QStringLiteral("{");
  for (const auto& [key, value] : members) {
    if (text.size() > 1) text += QLatin1Char(',');
    // Each member as JSON: the key and the value written as one-element arrays.
    const QString k =
        QString::fromUtf8(QJsonDocument(QJsonArray{key}).toJson(QJsonDocument::Compact));
    const QString v =
        QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
    text += k.mid(1, k.size() - 2) + QLatin1Char(':') + v.mid(1, v.size() - 2);
  }
  text += QLatin1Char('}');
  // As the pages have always had it: every blank and line break removed, values' too.
  text.remove(QLatin1Char('\n'));
  text.remove(QLatin1Char('\r'));
  text.remove(QLatin1Char(' '));
  return text;
}

platform::web::WebView* makePageWebView(QWidget* page, platform::web::WebViewDelegate* delegate) {
  using namespace platform::ui;
  auto* web = new platform::web::WebView(page);
  web->setObjectName(QStringLiteral("webView"));
  web->setDelegate(delegate);
  web->setPageBackgroundColor(Qt::transparent);
  setBackgroundColor(web, Qt::transparent);
  web->setScrollsToTop(true);
  web->setContentInset(EdgeInsets{double(NavigationBar::kHeight), 0, 0, 0});
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(web);
  return web;
}

}  // namespace HMWebPageAddress
