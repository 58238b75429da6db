/*
 * Downloads a list of blocked address fragments and a set of per-site scripts and cookies, stores
 * both in preferences, and applies the stored set to a page on request. The first tool starts the
 * downloads; their replies write the preferences, and removeAd_with reads the set from there on
 * each call, so a newly stored set takes effect without any notice to the tools. The static
 * helpers at the end decide which downloaded entries are kept and which pages they may touch.
 */
#include "ZEVWebTool.h"

#include <QDateTime>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkCookie>
#include <QTimeZone>

#include "HMRoqMediaHandler.h"
#include "ZEVCatalogueText.h"
#include "platform/core/AppContext.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/Settings.h"
#include "platform/web/WebProfile.h"
#include "platform/web/WebView.h"

namespace {

namespace core = platform::core;

const QString kWebToolCategory = QStringLiteral("webtool");

core::Preferences& prefs() { return core::Preferences::standard(); }

// The key is looked up under the "videoBrowser." prefix: limit("maxAdSetBytes", 262144) reads
// "videoBrowser.maxAdSetBytes".
qint64 limit(const char* key, qint64 fallback) {
  return core::Settings::shared().integer(QStringLiteral("videoBrowser.") + QLatin1String(key),
                                          fallback);
}

bool isWebScheme(const QUrl& url) {
  return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

// Hosts of the app's own pages: the bridge's origins and the content service's site.
QStringList ownHosts() {
  QStringList out;
  for (const QJsonValue& v :
       core::Settings::shared().value(QStringLiteral("web.bridgeOrigins")).toArray()) {
    const QString host = QUrl(v.toString()).host();
    // An origin written without a scheme parses to an empty host and is left out.
    if (!host.isEmpty()) out << host.toLower();
  }
  const QString content = core::Settings::shared().string(QStringLiteral("tv.sites.contentHost"));
  if (!content.isEmpty()) out << content.toLower();
  return out;
}

// Gives an empty object when nothing is stored or the stored value is not an object; removeAd_with
// then does nothing.
QJsonObject storedSet() {
  const QVariant v = prefs().objectForKey(ZEVWebTool::kJsCodeKey);
  if (!v.isValid()) return {};
  return core::json::fromVariant(v).toObject();
}

}  // namespace

ZEVWebToolDownloads& ZEVWebToolDownloads::shared() {
  return core::AppContext::current().service<ZEVWebToolDownloads>();
}

ZEVWebTool::ZEVWebTool(platform::web::WebView* webView, QObject* parent)
    : QObject(parent), webView_(webView) {
  ZEVWebToolDownloads& downloads = ZEVWebToolDownloads::shared();
  if (downloads.started) return;
  // Set before the requests go out, so a tool made while they are pending does not repeat them. It
  // is not reset when one fails, so later tools do not retry.
  downloads.started = true;
  requestBlackList();
  requestRemoveAdData();
}

void ZEVWebTool::getBlackList(BlackListBlock block) {
  // Kept even when nothing is stored yet, so that this tool's pending black list request can
  // deliver the first list.
  blackListBlock_ = std::move(block);
  const QStringList stored =
      blackListFrom(core::json::fromVariant(prefs().objectForKey(kBlackListKey)));
  if (!stored.isEmpty() && blackListBlock_) blackListBlock_(stored);
}

void ZEVWebTool::requestBlackList() {
  core::Log::info(kWebToolCategory, QStringLiteral("开始请求黑名单"));
  // The reply may come after the tool is gone; the list is then still stored, only the block is
  // not called.
  QPointer<ZEVWebTool> self(this);
  HMRoqMediaHandler::hm_roqRequestWebSiteBlackListWithcompletionHandler(
      [self](bool success, const QJsonValue& reply, const HMRoqMediaHandler::Error&) {
        if (!success || !reply.isObject()) return;
        const QStringList list = blackListFrom(reply.toObject().value(QLatin1String("data")));
        // An empty or malformed list leaves the stored one in place.
        if (list.isEmpty()) return;
        // Must be read before the new list is written below. The block is called only when there
        // was no stored list; otherwise the new list is stored quietly and reaches a browser at
        // its next getBlackList.
        const bool nothingStored =
            blackListFrom(core::json::fromVariant(prefs().objectForKey(kBlackListKey))).isEmpty();
        if (nothingStored && self && self->blackListBlock_) self->blackListBlock_(list);
        prefs().setObject(kBlackListKey, QVariant(QVariantList(list.begin(), list.end())));
      });
}

void ZEVWebTool::requestRemoveAdData() {
  const QString server = core::Settings::shared().string(QStringLiteral("servers.catalogue"));
  if (!downloadAllowedFrom(server)) {
    core::Log::warn(kWebToolCategory,
                    QStringLiteral("ad-removal set not fetched: the server is not https"));
    return;
  }
  const QString stored = prefs().stringForKey(kUpdateTimeKey);
  // The handler captures the stored time but not the tool, so the set is saved even if the tool
  // has been destroyed.
  HMRoqMediaHandler::hm_roqRequestWebJSCodeWithUpdateTime_completionHandler(
      QString(), [stored](bool success, const QJsonValue& reply, const HMRoqMediaHandler::Error&) {
        if (!success || !reply.isObject()) return;
        const QJsonObject o = reply.toObject();
        if (catalogueInteger(o.value(QLatin1String("result"))) < 1) return;
        const QJsonObject data = o.value(QLatin1String("data")).toObject();
        if (data.isEmpty()) return;
        const QString time = catalogueText(data, QLatin1String("lastUpdateTime"));
        // An unchanged time means the stored set is current, and the reply is dropped before its
        // text is parsed.
        if (time.isNull() || time == stored) return;
        const QJsonArray values = data.value(QLatin1String("values")).toArray();
        if (values.isEmpty() || !values.first().isObject()) return;
        // Only the first element of "values" is used. Its "delAdvJs" is a string that itself holds
        // JSON, hence the second parse below.
        const QJsonValue text = values.first().toObject().value(QLatin1String("delAdvJs"));
        if (!text.isString()) return;
        const std::optional<QJsonObject> set = adSetFromText(text.toString().toUtf8());
        // A valid object without usable entries gives an empty set, not nullopt, and so still
        // replaces the stored one.
        if (!set) return;
        // The time goes with its set only: a set that could not be taken up is asked
        // for again at the next start.
        core::Log::info(kWebToolCategory,
                        QStringLiteral("jsonObj = %1").arg(set->keys().join(QLatin1Char(','))));
        prefs().setObject(kJsCodeKey, core::json::toVariant(*set));
        prefs().setString(kUpdateTimeKey, time);
      });
}

void ZEVWebTool::removeAd_with(const QString& address, uint kind) {
  if (kind > 1) return;
  const QJsonObject set = storedSet();
  if (set.isEmpty()) return;
  const std::optional<QString> key = matchingKey(set, address);
  if (!key) return;
  const QJsonObject entry = set.value(*key).toObject();
  const QUrl page(address);
  if (kind == 1) {
    const QJsonValue cookies = entry.value(QLatin1String("cookies"));
    if (!cookies.isArray()) return;
    core::Log::info(
        kWebToolCategory,
        QStringLiteral("cookies for %1: %2").arg(page.host()).arg(cookies.toArray().size()));
    // Entries that are not objects, or are empty, are skipped without stopping the rest.
    for (const QJsonValue& c : cookies.toArray()) {
      if (c.isObject() && !c.toObject().isEmpty()) setCookie(c.toObject(), page);
    }
    return;
  }
  const QJsonValue scripts = entry.value(QLatin1String("jsCode"));
  if (!scripts.isArray()) return;
  for (const QJsonValue& s : scripts.toArray()) {
    if (s.isString()) runJSCode(s.toString(), page.host());
  }
}

void ZEVWebTool::runJSCode(const QString& script, const QString& host) {
  if (!webView_) return;
  core::Log::info(kWebToolCategory, QStringLiteral("run code:%1").arg(script.left(200)));
  // Going through a JSON array quotes and escapes the host as a script literal: for "example.com"
  // the test reads location.hostname === ["example.com"][0].
  const QString hostLiteral =
      QString::fromUtf8(QJsonDocument(QJsonArray{host}).toJson(QJsonDocument::Compact));
  // The host is tested when the script runs, since the page may have moved on by then. The
  // two-argument arg() substitutes in one pass, so a "%1" inside the script stays as it is, and
  // the line break before the closing brace keeps a trailing "//" comment from swallowing it.
  webView_->evaluateScriptInIsolatedWorld(
      QStringLiteral("if (location.hostname === %1[0]) {\n%2\n}").arg(hostLiteral, script));
}

void ZEVWebTool::setCookie(const QJsonObject& cookie, const QUrl& page) {
  const QString name = catalogueText(cookie, QLatin1String("name"));
  const QString domain = catalogueText(cookie, QLatin1String("domain"));
  if (name.isEmpty() || domain.isEmpty()) return;
  if (!isWebScheme(page) || !domainCovers(domain, page.host())) {
    core::Log::info(
        kWebToolCategory,
        QStringLiteral("cookie %1 for %2 refused on %3").arg(name, domain, page.host()));
    return;
  }
  QNetworkCookie c(name.toUtf8(), catalogueText(cookie, QLatin1String("value")).toUtf8());
  c.setDomain(domain);
  const QString path = catalogueText(cookie, QLatin1String("path"));
  c.setPath(path.isEmpty() ? QStringLiteral("/") : path);
  // A fixed far date makes this a persistent cookie rather than a session one; the entry's own
  // expiry is not read.
  c.setExpirationDate(QDateTime(QDate(4001, 1, 1), QTime(0, 0), QTimeZone::utc()));
  core::Log::info(kWebToolCategory,
                  QStringLiteral("set cookie,cookieDic = {name: %1, domain: %2, path: %3}")
                      .arg(name, domain, c.path()));
  platform::web::WebProfile::shared().setCookie(c, page);
}

QStringList ZEVWebTool::blackListFrom(const QJsonValue& list) {
  QStringList out;
  const qint64 max = limit("maxBlackListEntries", 2000);
  for (const QJsonValue& v : list.toArray()) {
    // The cap counts kept entries, not visited ones: with a cap of 2, ["a", "", 5, "b", "c"] gives
    // "a" and "b". A value that is no array gives an empty list.
    if (out.size() >= max) break;
    if (v.isString() && !v.toString().isEmpty()) out << v.toString();
  }
  return out;
}

std::optional<QJsonObject> ZEVWebTool::adSetFromText(const QByteArray& text) {
  // Checked before parsing, so an oversized text costs no parse. The default is 256 KiB.
  if (text.size() > limit("maxAdSetBytes", 262144)) return std::nullopt;
  const std::optional<QJsonValue> parsed = core::json::parse(text);
  if (!parsed || !parsed->isObject()) return std::nullopt;
  QJsonObject out;
  const QJsonObject o = parsed->toObject();
  for (auto it = o.begin(); it != o.end(); ++it) {
    if (!it.key().isEmpty() && it.value().isObject()) out.insert(it.key(), it.value());
  }
  return out;
}

std::optional<QString> ZEVWebTool::matchingKey(const QJsonObject& set, const QString& address) {
  const QUrl page(address);
  if (!isWebScheme(page) || page.host().isEmpty()) return std::nullopt;
  const QString host = page.host().toLower();
  if (ownHosts().contains(host)) return std::nullopt;
  // Keys come in sorted order and the first match wins: with both "example.com" and
  // "example.com/video" in the set, the shorter one is returned for a page under /video.
  for (auto it = set.begin(); it != set.end(); ++it) {
    const QString& key = it.key();
    if (key.isEmpty() || !address.contains(key) || !it.value().isObject()) continue;
    QString keyHost = key;
    const int scheme = keyHost.indexOf(QLatin1String("://"));
    if (scheme >= 0) keyHost = keyHost.mid(scheme + 3);
    keyHost = keyHost.section(QLatin1Char('/'), 0, 0).section(QLatin1Char(':'), 0, 0);
    if (!domainCovers(keyHost, host)) continue;
    return key;
  }
  return std::nullopt;
}

bool ZEVWebTool::domainCovers(const QString& domain, const QString& host) {
  QString d = domain.toLower();
  if (d.startsWith(QLatin1Char('.'))) d.remove(0, 1);
  const QString h = host.toLower();
  if (d.isEmpty() || h.isEmpty()) return false;
  if (d == h) return true;
  // The added dot makes the suffix match on whole labels: "example.com" covers "m.example.com" but
  // not "notexample.com". A domain without a dot, such as "com", matches only an identical host.
  return d.contains(QLatin1Char('.')) && h.endsWith(QLatin1Char('.') + d);
}

bool ZEVWebTool::downloadAllowedFrom(const QString& server) {
  const QUrl url(server);
  if (url.scheme() == QLatin1String("https")) return !url.host().isEmpty();
  if (url.scheme() != QLatin1String("http")) return false;
  const QHostAddress address(url.host());
  return !address.isNull() && address.isLoopback();
}
