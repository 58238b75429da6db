#include "platform/kits/WeChatApi.h"

#include <QUrlQuery>

#include "platform/core/Log.h"
#include "platform/kits/KitSlot.h"

namespace platform::kits {

WeChatApi& WeChatApi::shared() { return kitInForce<WeChatApi, RecordingWeChatApi>(); }

void WeChatApi::install(std::unique_ptr<WeChatApi> api) { installKit(std::move(api)); }

WeChatApi::~WeChatApi() = default;

bool RecordingWeChatApi::registerApp_withDescription(const QString& id, const QString& text) {
  appId = id;
  description = text;
  ++registerCount;
  core::Log::info(QStringLiteral("wechat"), QStringLiteral("would register %1").arg(id));
  return true;
}

bool RecordingWeChatApi::handleOpenURL_delegate(const QUrl& url, WeChatApiDelegate* delegate) {
  handledUrls << url;
  if (appId.isEmpty() || url.scheme().compare(appId, Qt::CaseInsensitive) != 0) return false;
  const QUrlQuery query(url);
  WeChatResponse response;
  response.kind = url.host();
  bool ok = false;
  const int code = query.queryItemValue(QStringLiteral("ret")).toInt(&ok);
  response.errCode = ok ? code : 0;
  response.errStr = query.queryItemValue(QStringLiteral("errStr"), QUrl::FullyDecoded);
  core::Log::info(QStringLiteral("wechat"),
                  QStringLiteral("answer %1 %2").arg(response.kind).arg(response.errCode));
  if (delegate) delegate->onResp(response);
  return true;
}

}  // namespace platform::kits
