/*
 * Stands in for the WeChat app in memory: calls are recorded in plain fields and logged, and a
 * payment is answered by a URL the code builds itself. That URL travels from sendReq through the
 * main queue to openAppUrl and the opener kept in the app context. It reaches a delegate only if
 * the opener passes it to handleOpenURL_delegate, which accepts the schemes of ids registered
 * earlier.
 */
#include "platform/kits/WeChatApi.h"

#include <QUrlQuery>

#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/kits/KitSlot.h"

namespace platform::kits {

namespace {
struct AppUrlOpenerSlot {
  WeChatApi::UrlOpener opener;
};
}  // namespace

WeChatApi& WeChatApi::shared() { return kitInForce<WeChatApi, RecordingWeChatApi>(); }

void WeChatApi::install(std::unique_ptr<WeChatApi> api) { installKit(std::move(api)); }

WeChatApi::~WeChatApi() = default;

void WeChatApi::setAppUrlOpener(UrlOpener opener) {
  core::AppContext::current().service<AppUrlOpenerSlot>().opener = std::move(opener);
}

bool WeChatApi::openAppUrl(const QUrl& url) {
  // The local copy keeps the callable alive during the call, even if it installs another opener
  // through setAppUrlOpener.
  const UrlOpener opener = core::AppContext::current().service<AppUrlOpenerSlot>().opener;
  return opener && opener(url);
}

bool RecordingWeChatApi::registerApp_withDescription(const QString& id, const QString& text) {
  appId = id;
  description = text;
  ++registerCount;
  registrations.append({id, text});
  // Kept in lower case because URL schemes ignore case: an id "wxAB" is stored as "wxab" and
  // matches either spelling.
  registeredIds.insert(id.toLower());
  core::Log::info(QStringLiteral("wechat"), QStringLiteral("would register %1").arg(id));
  return true;
}

bool RecordingWeChatApi::sendReq(const WeChatPayReq& request) {
  payRequests << request;
  core::Log::info(QStringLiteral("wechat"),
                  QStringLiteral("would hand a payment to WeChat (prepay id %1)")
                      .arg(core::Log::oneLine(request.prepayId)));
  // Still true without an answer: the request was recorded, but no return URL is queued.
  if (!payAnswer || appId.isEmpty()) return true;
  QUrl url;
  url.setScheme(appId);
  url.setHost(QStringLiteral("pay"));
  url.setPath(QStringLiteral("/"));
  url.setQuery(QStringLiteral("returnKey=&ret=%1").arg(*payAnswer));
  // The WeChat app comes back after the user has paid (or not), never within the call.
  core::dispatchMain([url] {
    // The context may be gone by the time the queue runs this, and openAppUrl needs a current one.
    if (core::AppContext::exists()) WeChatApi::openAppUrl(url);
  });
  return true;
}

bool RecordingWeChatApi::handleOpenURL_delegate(const QUrl& url, WeChatApiDelegate* delegate) {
  handledUrls << url;
  if (url.scheme().isEmpty() || !registeredIds.contains(url.scheme().toLower())) return false;
  const QUrlQuery query(url);
  const QString kind = url.host();
  if (kind != QLatin1String("pay") && kind != QLatin1String("oauth")) {
    WeChatRequest request{kind, query.queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded)};
    core::Log::info(QStringLiteral("wechat"),
                    QStringLiteral("request %1").arg(core::Log::oneLine(kind)));
    if (delegate) delegate->onReq(request);
    return true;
  }
  WeChatResponse response;
  response.kind = kind;
  // Only a "ret" the WeChat app gave says how it went: none, one that does not read or two
  // of them are a failure, never a success.
  const QStringList rets = query.allQueryItemValues(QStringLiteral("ret"));
  bool ok = false;
  // "ret=-2" gives -2, while "ret=abc" or "ret=0&ret=0" leaves ok false and so ends as
  // kWeChatErrorCommon.
  const int code = rets.size() == 1 ? rets.first().toInt(&ok) : 0;
  response.errCode = ok ? code : kWeChatErrorCommon;
  response.errStr = query.queryItemValue(QStringLiteral("errStr"), QUrl::FullyDecoded);
  core::Log::info(QStringLiteral("wechat"),
                  QStringLiteral("answer %1 %2").arg(response.kind).arg(response.errCode));
  if (delegate) delegate->onResp(response);
  return true;
}

}  // namespace platform::kits
