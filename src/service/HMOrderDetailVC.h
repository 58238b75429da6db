#pragma once
// One order of the order list. Installation, cleaning and order-centre orders show their
// service's web page (the booking pages' bridge: "payOrder" pays through WeChat Pay and
// the page's "callback_payOrder" hears 1 or 0, and 0 when the payment was refused); a
// payment address of the after-sales web host that the page navigates to is refused, and
// paid only when it comes from the main frame while it shows a page of the order's own
// servers (installation, after-sales and order-centre web hosts), after the user's press
// in the page that no payment took yet, within "web.pressBeforeRedirectMs" and in
// documents of the press's origin, and while none of its payments runs
// (platform/web/PageCommands.h); after a paid one the page reloads. Points orders show a
// native status header and a three-row table.
//
// Addresses carry the record's values escaped as query values; the payment address is
// matched on its parsed scheme, host, port and path, and its "notify_url" must be on an
// allowed notification host (HMPayOrder).

#include <QJsonObject>
#include <QPointer>
#include <QUrl>
#include <memory>

#include "HMMoreChildBase.h"
#include "HMOrderHandler.h"
#include "HMServiceBridge.h"
#include "platform/core/Clock.h"
#include "platform/ui/TableView.h"
#include "platform/web/PageCommands.h"
#include "platform/web/WebView.h"

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

class HMOrderDetailVC : public HMMoreThirdBase,
                        public platform::web::WebViewDelegate,
                        public JSObjcOrderDelegate,
                        public platform::ui::TableViewDataSource,
                        public platform::ui::TableViewDelegate {
  Q_OBJECT
 public:
  static constexpr const char* kLoadFailed = "页面加载失败!";
  static constexpr const char* kInstallPath = "/azwx_v5/order/queryOrderStatusPage.do";
  static constexpr const char* kCleanPath = "/app/order/detail/";
  static constexpr const char* kNewOrderPath = "/v1/orderinfo/detail-view";
  static constexpr const char* kPayPath = "/order/apppay";
  static constexpr int kHeaderHeight = 120;

  explicit HMOrderDetailVC(const HMOrderRecord& model, QObject* parent = nullptr);
  ~HMOrderDetailVC() override;
  static HMOrderDetailVC* initWithModel(const HMOrderRecord& model);

  const HMOrderRecord& orderModel() const { return orderModel_; }
  platform::web::WebView* webView() const { return webView_; }
  platform::web::ScriptBridge* jsContext() const { return jsContext_.get(); }
  platform::ui::TableView* tableView() const { return tableView_; }
  // Whether the page defined "callback_payOrder" when it last finished loading.
  bool cb_payOrder() const { return cb_payOrder_; }
  // The points header's step labels and images, left to right.
  QList<platform::ui::Label*> stepLabels() const;
  QList<platform::ui::ImageView*> stepImages() const;

  // The web kinds' addresses.
  static QUrl installOrderUrl(const HMInstallOrderModel& model);
  static QUrl cleanOrderUrl(const HMCleanOrderModel& model);
  static QUrl newOrderUrl(const HMNewOrder& model);
  // The marked status step of a points order (0 to 2), or -1 for none.
  static int activeStep(const HMIntegralOrderModel& model);
  // The texts of the points table's rows.
  static QStringList rowTexts(const HMIntegralOrderModel& model, int row);

  void setupInstallOrderDetailViewsWithModel(const HMInstallOrderModel& model);
  void setupCleanOrderDetailViewsWithModel(const HMCleanOrderModel& model);
  void setupNewOrderDetailViewsWithModel(const HMNewOrder& model);
  void setupIntegralOrderDetailViewsWithModel(const HMIntegralOrderModel& model);

  // JSObjcOrderDelegate
  // Only on the user's own press in the page while it is on top, one payment per press.
  void payOrder(qint64 type, const QString& text) override;
  // Pays an intercepted payment address's values (`payment`: the page's, held until the
  // result); the alert follows, and after a success the page reloads.
  void payOrderWithInfo(const QJsonObject& info,
                        std::shared_ptr<platform::web::PagePayment> payment = nullptr);
  // Whether `url` is the after-sales host's payment address (with its query).
  static bool isPaymentAddress(const QUrl& url);

  // WebViewDelegate
  void webViewDidFinishLoad(platform::web::WebView& view) override;
  void webView_didFailLoadWithError(platform::web::WebView& view,
                                    const platform::net::HttpError& error) override;
  bool webView_shouldStartLoadWithRequest_navigationType(
      platform::web::WebView& view, const platform::web::NavigationRequest& request,
      platform::web::NavigationType type) override;

  // Table of the points kind.
  int numberOfRowsInSection(platform::ui::TableView& t, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& t,
                                                     platform::ui::IndexPath p) override;
  qreal heightForRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;
  qreal heightForHeaderInSection(platform::ui::TableView& t, int section) override;
  QWidget* viewForHeaderInSection(platform::ui::TableView& t, int section) override;

 protected:
  void viewDidLoad() override;

 private:
  // Builds the web view and loads `url` unless the network is down.
  void setupWebView(const QUrl& url);
  void showActivity();
  void hideActivity();
  // The busy indicator of the newest payment: shown as it starts, taken down when it ends
  // or when "web.paymentAnswerMs" has passed (the page may pay again then; a payment the
  // pay app never answers would otherwise keep it until a newer one ended).
  void showPaymentActivity();
  void hidePaymentActivity();

  HMOrderRecord orderModel_;
  QPointer<platform::web::WebView> webView_;
  std::unique_ptr<platform::web::ScriptBridge> jsContext_;
  QPointer<platform::ui::TableView> tableView_;
  QPointer<QWidget> statusHeader_;
  bool cb_payOrder_ = false;
  // The newest payment started here: only its end (or its bound) hides the busy indicator,
  // so an older payment ended by a newer one leaves it shown.
  quint64 newestPayment_ = 0;
  platform::core::Timer paymentActivityBound_;
};
