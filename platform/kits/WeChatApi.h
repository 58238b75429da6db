#pragma once
// The WeChat interface: the app registers its WeChat application id, sends requests to
// the WeChat app (a pay request), and URLs that WeChat opens the app with (answers to a
// payment or a login) are handed to it with a delegate that hears the answer. The
// implementation in force records and logs; nothing leaves the machine.

#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

namespace platform::kits {

// WeChat's general failure code.
constexpr int kWeChatErrorCommon = -1;

// WeChat's answer carried by the URL.
struct WeChatResponse {
  QString kind;     // the URL's host: "pay", "oauth", …
  int errCode = 0;  // "ret" of the query: 0 success, -2 cancelled by the user; -1 (failed)
                    // when the URL holds no single readable "ret"
  QString errStr;

  bool isPayResponse() const { return kind == QLatin1String("pay"); }
};

// A request the WeChat app sends to this app (a message it shows, for instance).
struct WeChatRequest {
  QString kind;  // the URL's host
  QString text;
};

// A payment handed to the WeChat app.
struct WeChatPayReq {
  QString partnerId;
  QString prepayId;
  QString package;
  QString nonceStr;
  quint32 timeStamp = 0;
  QString sign;
};

class WeChatApiDelegate {
 public:
  virtual ~WeChatApiDelegate() = default;
  virtual void onResp(const WeChatResponse& response) { Q_UNUSED(response); }
  virtual void onReq(const WeChatRequest& request) { Q_UNUSED(request); }
};

class WeChatApi {
 public:
  // The interface in force (a RecordingWeChatApi unless another was installed).
  static WeChatApi& shared();
  static void install(std::unique_ptr<WeChatApi> api);
  virtual ~WeChatApi();

  // How the app is opened with a URL (its URL entry point), as the WeChat app opens it
  // when it comes back. Set by the app at start-up (or by a test); kept by the context.
  using UrlOpener = std::function<bool(const QUrl& url)>;
  static void setAppUrlOpener(UrlOpener opener);
  // Opens the app with `url` through the opener; false without one.
  static bool openAppUrl(const QUrl& url);

  virtual bool registerApp_withDescription(const QString& appId, const QString& description) = 0;
  // Hands the request to the WeChat app; answers whether it was handed over.
  virtual bool sendReq(const WeChatPayReq& request) = 0;
  // Answers whether the URL was WeChat's; its answer then goes to `delegate` (none:
  // nobody), synchronously.
  virtual bool handleOpenURL_delegate(const QUrl& url, WeChatApiDelegate* delegate) = 0;
};

class RecordingWeChatApi : public WeChatApi {
 public:
  bool registerApp_withDescription(const QString& appId, const QString& description) override;
  // Records the request. When `payAnswer` holds a code the WeChat app comes back later
  // (on the main queue) by opening "<app id>://pay/?returnKey=&ret=<code>" in this app;
  // without one it never comes back. The app id is the one registered last.
  bool sendReq(const WeChatPayReq& request) override;
  // A URL is WeChat's when its scheme is an application id registered in this run.
  // "pay" and "oauth" URLs are answers (onResp), any other host a request (onReq).
  bool handleOpenURL_delegate(const QUrl& url, WeChatApiDelegate* delegate) override;

  QString appId;
  QString description;
  int registerCount = 0;
  QList<QPair<QString, QString>> registrations;  // (app id, description), in order
  QSet<QString> registeredIds;                   // lower case
  QList<QUrl> handledUrls;                       // every URL handed in, WeChat's or not
  QList<WeChatPayReq> payRequests;
  std::optional<int> payAnswer = 0;  // what the WeChat app answers a payment with
};

}  // namespace platform::kits
