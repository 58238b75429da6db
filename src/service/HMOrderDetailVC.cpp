/*
 * Shows one order, as a web page or as a native table, depending on the kind of record it was made
 * with. Installation, cleaning and order-centre orders each build an address and share
 * setupWebView, while points orders get a header with three delivery steps and a table of three
 * rows. The web page can start a payment in two ways, by calling payOrder through the script
 * bridge or by navigating to the payment address. Both must first obtain a payment from
 * pageMayPay, and both count newestPayment_ up, so that late news of an older payment leaves the
 * newer one's activity indicator alone.
 */
#include "HMOrderDetailVC.h"

#include <QPainter>

#include "HMApplianceCleanVC.h"
#include "HMHttpService.h"
#include "HMHttpServiceOrder.h"
#include "HMOrderManagerVC.h"
#include "HMPayOrder.h"
#include "HMPointsUI.h"
#include "HMServiceBookingBase.h"
#include "HMUserData.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {

const QColor kOrderDetailLightGray(170, 170, 170);
const char* const kSteps[] = {"准备物流", "已寄出", "已签收"};
// Each height fits what cellForRowAtIndexPath stacks. Row 1 needs 10 + 30 + 30 + 50 = 120 of its
// 130, and row 2 needs 10 + 3 * 30 = 100 of its 110, which leaves 10 below the last line.
constexpr int kRowHeights[] = {110, 130, 110};

// The section header's label with its thin light border.
class BorderedLabel : public Label {
 public:
  using Label::Label;

 protected:
  void paintEvent(QPaintEvent* e) override {
    // The label paints first, so the translucent border lies on top of its background and text.
    // The inset of 0.25, half the pen's width, keeps the line inside the widget.
    Label::paintEvent(e);
    QPainter p(this);
    p.setPen(QPen(QColor(255, 255, 255, 153), 0.5));
    p.drawRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25));
  }
};

Label* rowLabel(QWidget* parent, const QString& text, const QColor& color) {
  auto* label = new Label(text, parent);
  label->setFont(systemFont(16));
  label->setTextColor(color);
  label->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return label;
}

}  // namespace

HMOrderDetailVC::HMOrderDetailVC(const HMOrderRecord& model, QObject* parent)
    : HMMoreThirdBase(parent), orderModel_(model) {
  setObjectName(QStringLiteral("HMOrderDetailVC"));
}

HMOrderDetailVC* HMOrderDetailVC::initWithModel(const HMOrderRecord& model) {
  return new HMOrderDetailVC(model);
}

// Both views hold raw pointers to this object, and the web view also one to the bridge that
// jsContext_ owns. They are cleared here because members are destroyed after this body has run.
// Whichever view was not built for this kind is null and skipped.
HMOrderDetailVC::~HMOrderDetailVC() {
  if (webView_) {
    webView_->setDelegate(static_cast<platform::web::WebViewDelegate*>(nullptr));
    webView_->setScriptBridge(nullptr);
  }
  if (tableView_) {
    tableView_->setDataSource(static_cast<TableViewDataSource*>(nullptr));
    tableView_->setDelegate(static_cast<TableViewDelegate*>(nullptr));
  }
}

void HMOrderDetailVC::viewDidLoad() {
  HMMoreThirdBase::viewDidLoad();
  setBackgroundPattern(view(), Image::named(QStringLiteral("remote_back_ground")));
  setNavTitle(HMPointsUI::L(QStringLiteral("MORE_ORDER_DETAIL")));
  struct Visitor {
    HMOrderDetailVC* self;
    void operator()(const HMInstallOrderModel& m) const {
      self->setupInstallOrderDetailViewsWithModel(m);
    }
    void operator()(const HMCleanOrderModel& m) const {
      self->setupCleanOrderDetailViewsWithModel(m);
    }
    void operator()(const HMIntegralOrderModel& m) const {
      self->setupIntegralOrderDetailViewsWithModel(m);
    }
    void operator()(const HMNewOrder& m) const { self->setupNewOrderDetailViewsWithModel(m); }
  };
  // The record is set in the constructor, so its kind decides here, once, which views get built.
  // Each kind in the variant needs an overload above, or the code does not compile.
  std::visit(Visitor{this}, orderModel_);
}

void HMOrderDetailVC::showActivity() { Toast::makeActivity(view()); }
void HMOrderDetailVC::hideActivity() { Toast::hideActivity(view()); }

// Shows the activity indicator with a time limit: if no result has hidden it after
// paymentAnswerMs(), the timer does, so a payment that never answers cannot leave it up.
void HMOrderDetailVC::showPaymentActivity() {
  showActivity();
  paymentActivityBound_.startOnce(platform::web::paymentAnswerMs(), [this] { hideActivity(); });
}

void HMOrderDetailVC::hidePaymentActivity() {
  // Stops the timer too, or it could fire later and hide an indicator shown for something else.
  paymentActivityBound_.stop();
  hideActivity();
}

// --- addresses --------------------------------------------------------------------------

QUrl HMOrderDetailVC::installOrderUrl(const HMInstallOrderModel& model) {
  return QUrl(
      HMHttpService::serverAddress(QStringLiteral("installWeb")) + QLatin1String(kInstallPath) +
          QLatin1Char('?') +
          HMHttpService::queryInOrder({{QStringLiteral("phone"), model.customer.customerPhone},
                                       {QStringLiteral("orderid"), model.orderID}}),
      QUrl::StrictMode);
}

// The order number is part of the path, between kCleanPath and the question mark, and not one of
// the query's pairs.
QUrl HMOrderDetailVC::cleanOrderUrl(const HMCleanOrderModel& model) {
  HMUserData& user = HMUserData::sharedInstance();
  return QUrl(
      HMHttpService::serverAddress(QStringLiteral("afterSalesWeb")) + QLatin1String(kCleanPath) +
          QString::number(model.orderNO) + QLatin1Char('?') +
          HMHttpService::queryInOrder({{QStringLiteral("from"), QStringLiteral("morvask")},
                                       {QStringLiteral("accesstoken"), user.sh_AccessToken()},
                                       {QStringLiteral("uid"), user.sh_UserID()}}),
      QUrl::StrictMode);
}

QUrl HMOrderDetailVC::newOrderUrl(const HMNewOrder& model) {
  return QUrl(HMHttpServiceOrder::orderCentreUrl(QLatin1String(kNewOrderPath),
                                                 QJsonObject{{"orderid", model.orderID},
                                                             {"bizid", model.bizid},
                                                             {"order_type", model.orderType}}),
              QUrl::StrictMode);
}

// --- web kinds --------------------------------------------------------------------------

void HMOrderDetailVC::setupInstallOrderDetailViewsWithModel(const HMInstallOrderModel& model) {
  setupWebView(installOrderUrl(model));
}

void HMOrderDetailVC::setupCleanOrderDetailViewsWithModel(const HMCleanOrderModel& model) {
  setupWebView(cleanOrderUrl(model));
}

void HMOrderDetailVC::setupNewOrderDetailViewsWithModel(const HMNewOrder& model) {
  setupWebView(newOrderUrl(model));
}

// Prepares the bridge, the allowed origins and the web view before the request is loaded, so the
// page's first scripts already meet the finished setup.
void HMOrderDetailVC::setupWebView(const QUrl& url) {
  jsContext_ = HMServiceBridge::makeBridge();
  HMServiceBridge::exportOrder(*jsContext_, this);
  platform::web::WebView* web = HMServiceBookingBase::makePageWebView(view(), this);
  // The page commands only from the order's own servers (platform/web/PageCommands.h).
  web->setPageOrigins(HMServiceBookingBase::originsOf(
      {QStringLiteral("installWeb"), QStringLiteral("afterSalesWeb"), QStringLiteral("orderCentre")}));
  // The web view gets a plain pointer while jsContext_ keeps ownership, which is why the
  // destructor takes it away again.
  web->setScriptBridge(jsContext_.get());
  webView_ = web;
  // Without a network the method ends before the activity indicator appears. No load starts, so no
  // load callback would come to hide it.
  if (!HMPointsUI::networkMayBeReachable()) {
    Toast::show(HMPointsUI::L(QStringLiteral("TOAST_NETWORK_CANNOT_WORK")), 1500,
                Toast::Position::Center, {}, view());
    return;
  }
  showActivity();
  web->loadRequest(url);
}

void HMOrderDetailVC::webViewDidFinishLoad(platform::web::WebView& view) {
  hideActivity();
  QPointer<HMOrderDetailVC> self(this);
  // typeof gives 'undefined' for a name that does not exist, where naming it directly would throw.
  // The answer arrives through a callback, by which time this object may be gone.
  view.evaluateScript(QStringLiteral("typeof callback_payOrder === 'function'"),
                      [self](const QVariant& defined) {
                        if (self) self->cb_payOrder_ = defined.toBool();
                      });
}

void HMOrderDetailVC::webView_didFailLoadWithError(platform::web::WebView&,
                                                   const platform::net::HttpError&) {
  hideActivity();
  // The web view parameter is left unnamed, so view() here is the screen's own root view, over
  // which the message is centred.
  Toast::show(QString::fromUtf8(kLoadFailed), 1500, Toast::Position::Center, {}, view());
}

// Asks for the exact path, in upper or lower case, and a query. The pay path followed by ?a=1
// counts, while the same path without a query, or with a further segment after it, does not.
bool HMOrderDetailVC::isPaymentAddress(const QUrl& url) {
  return HMServiceBookingBase::isPageOf(url, QStringLiteral("afterSalesWeb"),
                                        QLatin1String(kPayPath)) &&
         url.path().compare(QLatin1String(kPayPath), Qt::CaseInsensitive) == 0 && url.hasQuery();
}

bool HMOrderDetailVC::webView_shouldStartLoadWithRequest_navigationType(
    platform::web::WebView& view, const platform::web::NavigationRequest& request,
    platform::web::NavigationType) {
  if (!isPaymentAddress(request.url)) return true;
  // Paid only from the page itself, after a press in it that no payment took yet, never
  // two at once (platform/web/PageCommands.h).
  if (auto payment = platform::web::pageMayPay({view, request}, u"payment address")) {
    // The query is passed fully encoded, so a %26 inside a value cannot be mistaken for the &
    // between two pairs.
    payOrderWithInfo(
        HMApplianceCleanVC::paymentInfoFromQuery(request.url.query(QUrl::FullyEncoded)),
        std::move(payment));
  }
  // A payment address is never loaded as a page, not even when the payment was refused.
  return false;
}

// Entry point for the page's script. The page is answered through callback_payOrder with one
// number: 0 on a refusal, otherwise the value HMPayOrder reports.
void HMOrderDetailVC::payOrder(qint64 type, const QString& text) {
  QPointer<HMOrderDetailVC> self(this);
  // Checks both the screen and its bridge, since the result may arrive after either has gone; the
  // answer is then dropped.
  const auto answer = [self](int paid) {
    if (self && self->jsContext_) {
      self->jsContext_->callPageFunction(QStringLiteral("callback_payOrder"), {paid});
    }
  };
  // A payment hands the order to the pay app and ends in an alert: only on the user's own
  // press in the page while it is on top, one per press and one at a time; a refusal
  // answers the page as not paid.
  auto payment = platform::web::pageMayPay(webView_.data(), u"payOrder", [&] { answer(0); });
  if (!payment) return;
  // Each payment remembers its own number. If payment 1 reports that it is no longer busy after
  // payment 2 has begun, 1 differs from newestPayment_, which is 2, and the report is ignored.
  const quint64 serial = ++newestPayment_;
  HMPayOrder::payOrder(
      type, text, [answer, payment](int paid) { answer(paid); },
      [self, serial](bool busy) {
        if (!self || self->newestPayment_ != serial) return;
        if (busy) {
          self->showPaymentActivity();
        } else {
          self->hidePaymentActivity();
        }
      });
}

// Pays for an intercepted navigation. Unlike payOrder it gets no busy reports, so it shows the
// indicator itself at the start and hides it with the result. The callback's copy of payment keeps
// that object alive until the callback is released.
void HMOrderDetailVC::payOrderWithInfo(const QJsonObject& info,
                                       std::shared_ptr<platform::web::PagePayment> payment) {
  showPaymentActivity();
  const quint64 serial = ++newestPayment_;
  QPointer<HMOrderDetailVC> self(this);
  HMPayOrder::payOrderWithInfo_notifyURL(
      info, info.value(QStringLiteral("notify_url")).toString(),
      [self, payment, serial](int code, const QString&) {
        if (self) {
          // Just the indicator depends on being the newest payment; the reload below happens for
          // any payment that ended with code 0.
          if (self->newestPayment_ == serial) self->hidePaymentActivity();
          // The page shows the order as the server holds it now (paid).
          if (code == 0 && self->webView_) self->webView_->reload();
        }
        // Stands outside the test of self, so the user learns the result even after leaving this
        // screen.
        HMPayOrder::showResultAlert(code);
      });
}

// --- points kind ------------------------------------------------------------------------

int HMOrderDetailVC::activeStep(const HMIntegralOrderModel& model) {
  // Statuses 0 to 2 are the index of a step. Anything else gives -1, which matches no index in the
  // header's loop, so all three steps are drawn as off.
  return model.orderStatus >= 0 && model.orderStatus < 3 ? int(model.orderStatus) : -1;
}

// Row 0 has two texts and rows 1 and 2 have three. cellForRowAtIndexPath indexes the list by these
// counts without checking them, so the two must change together.
QStringList HMOrderDetailVC::rowTexts(const HMIntegralOrderModel& m, int row) {
  switch (row) {
    case 0:
      return {m.goodsName, QStringLiteral("%1积分").arg(m.serviceCost)};
    case 1:
      return {QStringLiteral("姓名:  %1").arg(m.customer.customerName),
              QStringLiteral("电话:  %1").arg(m.customer.customerPhone),
              QStringLiteral("地址:  %1").arg(m.customer.customerDetailAddr)};
    case 2:
      // The arg call with two strings fills both places in one pass, so a "%2" inside the company
      // name would stay as it is.
      return {QStringLiteral("快递单号:%1%2").arg(m.expressCompany, m.expressNo),
              QStringLiteral("订单编号:%1").arg(m.orderID),
              QStringLiteral("兑换时间:%1").arg(m.serviceTime)};
    default:
      return {};
  }
}

void HMOrderDetailVC::setupIntegralOrderDetailViewsWithModel(const HMIntegralOrderModel& model) {
  QWidget* root = view();
  TableView* table = makeOrderPageTable(root, QStringLiteral("orderDetailTable"), this);
  const int w = root->width();
  auto* header = new QWidget;
  header->setObjectName(QStringLiteral("orderStatusHeader"));
  header->resize(w, kHeaderHeight);
  setBackgroundPattern(header, Image::named(QStringLiteral("remote_back_ground")));
  const int active = activeStep(model);
  // cy is the centre of the icons. Icon and label together reach from cy - 15 to cy + 45, so
  // moving cy up by 15 centres the pair in the header.
  const int cx = w / 2, cy = kHeaderHeight / 2 - 15;
  for (int i = 0; i < 3; ++i) {
    // The steps stand 100 apart around the middle: at a width of 320 their centres are 60, 160 and
    // 260.
    const int x = cx + (i - 1) * 100;
    auto* image = new ImageView(header);
    image->setObjectName(QStringLiteral("stepImage%1").arg(i));
    image->setImage(Image::named(i == active ? QStringLiteral("order_status_on")
                                             : QStringLiteral("order_status_off")));
    image->setGeometry(x - 15, cy - 15, 30, 30);
    auto* label = new Label(QString::fromUtf8(kSteps[i]), header);
    label->setObjectName(QStringLiteral("stepLabel%1").arg(i));
    label->setFont(systemFont(18));
    label->setTextAlignment(Qt::AlignCenter);
    label->setTextColor(i == active ? HMPointsUI::themeRed() : kOrderDetailLightGray);
    label->setGeometry(x - 40, cy + 15, 80, 30);
    if (i < 2) {
      auto* line = new QWidget(header);
      setBackgroundColor(line, kOrderDetailLightGray);
      // Joins two icons: from the right edge of this one at x + 15, the 70 wide line ends at x +
      // 85, where the next icon begins.
      line->setGeometry(x + 15, cy, 70, 1);
    }
  }
  statusHeader_ = header;
  table->setTableHeaderView(header);
  tableView_ = table;
}

// Finds the labels by the object names given in setupIntegralOrderDetailViewsWithModel, so the
// names must match. Without a status header, as for the web kinds, the list is empty.
QList<Label*> HMOrderDetailVC::stepLabels() const {
  QList<Label*> out;
  for (int i = 0; i < 3 && statusHeader_; ++i) {
    out << statusHeader_->findChild<Label*>(QStringLiteral("stepLabel%1").arg(i));
  }
  return out;
}

QList<ImageView*> HMOrderDetailVC::stepImages() const {
  QList<ImageView*> out;
  for (int i = 0; i < 3 && statusHeader_; ++i) {
    out << statusHeader_->findChild<ImageView*>(QStringLiteral("stepImage%1").arg(i));
  }
  return out;
}

int HMOrderDetailVC::numberOfRowsInSection(TableView&, int) { return 3; }

qreal HMOrderDetailVC::heightForRowAtIndexPath(TableView&, IndexPath p) {
  return p.row >= 0 && p.row < 3 ? kRowHeights[p.row] : 0;
}

qreal HMOrderDetailVC::heightForHeaderInSection(TableView&, int) { return 30; }

QWidget* HMOrderDetailVC::viewForHeaderInSection(TableView& t, int) {
  // The leading spaces in the text serve as its left margin.
  auto* label = new BorderedLabel(QStringLiteral("    积分兑换"));
  label->setObjectName(QStringLiteral("integralSectionHeader"));
  // The height must agree with heightForHeaderInSection, which also gives 30.
  label->resize(t.width(), 30);
  setBackgroundColor(label, HMPointsUI::themeRed());
  label->setTextColor(Qt::white);
  label->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return label;
}

// Builds a new cell on each call, with an empty reuse identifier and no dequeuing, so no labels
// from an earlier use need removing. For another kind of record, or a row outside 0 to 2, the cell
// stays blank.
TableViewCell* HMOrderDetailVC::cellForRowAtIndexPath(TableView& t, IndexPath p) {
  const auto* model = std::get_if<HMIntegralOrderModel>(&orderModel_);
  auto* cell = new TableViewCell(TableViewCellStyle::Default, QString());
  cell->setObjectName(QStringLiteral("orderDetailRow%1").arg(p.row));
  cell->selectionStyle = CellSelectionStyle::None;
  cell->setBackgroundColor(Qt::transparent);
  if (!model || p.row < 0 || p.row > 2) return cell;
  QWidget* content = cell->contentView();
  const int w = t.width();
  const int h = kRowHeights[p.row];
  const QStringList texts = rowTexts(*model, p.row);
  if (p.row == 0) {
    auto* image = new ImageView(Image::named(QStringLiteral("order_integral")), content);
    image->setGeometry(15, (h - 60) / 2, 60, 60);
    auto* points = rowLabel(content, texts[1], HMPointsUI::themeRed());
    points->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    points->setGeometry(w - 10 - 80, (h - 30) / 2, 80, 30);
    auto* name = rowLabel(content, texts[0], kOrderDetailLightGray);
    name->setNumberOfLines(0);
    // The name takes what is left between icon and points, so points must be placed first. At a
    // width of 375 points starts at 285 and the name covers 85 to 285.
    name->setGeometry(85, (h - 50) / 2, std::max(0, points->x() - 85), 50);
  } else {
    int y = 10;
    for (int i = 0; i < 3; ++i) {
      auto* label = rowLabel(content, texts[i], kOrderDetailLightGray);
      // Only the address, the third line of row 1, may wrap. It gets 50 instead of 30 and is
      // aligned to the top, and y grows by the height actually used.
      const bool address = p.row == 1 && i == 2;
      const int height = address ? 50 : 30;
      if (address) {
        label->setNumberOfLines(0);
        label->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
      }
      label->setGeometry(15, y, address ? std::max(0, w - 10 - 15) : w - 15, height);
      y += height;
    }
  }
  HMPointsUI::addRowSeparator(cell, h - 0.5, w, 0.7);
  return cell;
}
