#pragma once
// The WeChat interface: the app registers its WeChat application id, and URLs that
// WeChat opens the app with (answers to a payment or a login) are handed to it with a
// delegate that hears the answer. The implementation in force records and logs; nothing
// leaves the machine.

#include <QList>
#include <QString>
#include <QUrl>
#include <memory>

namespace platform::kits {

// WeChat's answer carried by the URL.
struct WeChatResponse {
  QString kind;     // the URL's host: "pay", "oauth", …
  int errCode = 0;  // "ret" of the query: 0 success, -2 cancelled by the user
  QString errStr;
};

class WeChatApiDelegate {
 public:
  virtual ~WeChatApiDelegate() = default;
  virtual void onResp(const WeChatResponse& response) { Q_UNUSED(response); }
};

class WeChatApi {
 public:
  // The interface in force (a RecordingWeChatApi unless another was installed).
  static WeChatApi& shared();
  static void install(std::unique_ptr<WeChatApi> api);
  virtual ~WeChatApi();

  virtual bool registerApp_withDescription(const QString& appId, const QString& description) = 0;
  // Answers whether the URL was WeChat's; its answer then goes to `delegate` (none:
  // nobody), synchronously.
  virtual bool handleOpenURL_delegate(const QUrl& url, WeChatApiDelegate* delegate) = 0;
};

class RecordingWeChatApi : public WeChatApi {
 public:
  bool registerApp_withDescription(const QString& appId, const QString& description) override;
  // A URL is WeChat's when its scheme is the registered application id.
  bool handleOpenURL_delegate(const QUrl& url, WeChatApiDelegate* delegate) override;

  QString appId;
  QString description;
  int registerCount = 0;
  QList<QUrl> handledUrls;  // every URL handed in, WeChat's or not
};

}  // namespace platform::kits
