#include "VEZApi.h"

#include "platform/core/AppContext.h"
#include "platform/core/Log.h"

namespace {
struct VEZState {
  QString appKey;
  QString userID;
  QString token;
  QList<QUrl> transfers;
};
VEZState& state() { return platform::core::AppContext::current().service<VEZState>(); }
}  // namespace

void VEZApi::registerAppTransfer(const QUrl& url) {
  state().transfers << url;
  platform::core::Log::info(QStringLiteral("warranty"),
                            QStringLiteral("opened by %1").arg(url.scheme()));
}

void VEZApi::registerAppKey_userID(const QString& appKey, const QString& userID) {
  auto& s = state();
  if (s.userID != userID) s.token.clear();
  s.appKey = appKey;
  s.userID = userID;
}

void VEZApi::removeuserIDAndToken() {
  auto& s = state();
  s.userID.clear();
  s.token.clear();
}

QString VEZApi::appKey() { return state().appKey; }
QString VEZApi::userID() { return state().userID; }
QString VEZApi::token() { return state().token; }
void VEZApi::setToken(const QString& token) { state().token = token; }
QList<QUrl> VEZApi::transferredUrls() { return state().transfers; }
