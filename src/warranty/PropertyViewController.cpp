/*
 * Lists the user's warranty cards and starts what can be done with them: opening, adding,
 * scanning, deleting, calling and following web links. Without a token the screen fetches one and
 * then the list; with one it shows the locally stored cards, or asks the service when there are
 * none. Replies land in vezArray_, which is written to the local store and drawn by showRows. Row
 * actions find their card by index in vezArray_, so it must stay in step with the table. Request
 * callbacks hold the screen weakly, as it may close before a reply comes.
 */
#include "PropertyViewController.h"

#include <QEvent>
#include <QUrl>

#include "HMIRSharedFunction.h"
#include "HMUserData.h"
#include "HMNotificationNames.h"
#include "MEPopView.h"
#include "VEZApi.h"
#include "VSBaseLogicManager.h"
#include "VSCategories.h"
#include "VSCreateZevCardViewController.h"
#include "VSDravellCreatCardViewController.h"
#include "VSInvoiceScreens.h"
#include "VSJsonHelper.h"
#include "VSLookVEZMesViewController.h"
#include "VSUserLogicManager.h"
#include "VSWarrantyServiceApi.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using namespace platform::ui;
using platform::core::NotificationCenter;

namespace {

const QColor kPropertyListBackground(239, 240, 242);
const QColor kPropertyListRed(198, 39, 35);
const QColor kPropertyListGrey(132, 132, 132);
constexpr int kPropertyListBottomBar = 60;

// "key=value" pairs joined by "&", each value percent-encoded on its own.
QString propertyListQuery(const QList<std::pair<QString, QString>>& pairs) {
  // Encoding each value before joining keeps a "&" or "=" inside it from splitting the query: the
  // value A&B under gcode becomes gcode=A%26B. Keys are written as they are, so they must already
  // be plain.
  QStringList items;
  for (const auto& [key, value] : pairs)
    items << key + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value));
  return items.join(QLatin1Char('&'));
}

}  // namespace

// ---- VSProperSection ----

void VSProperSection::wy_setInit() {
  platform::ui::setBackgroundColor(this, kPropertyListBackground);
}

// ---- PropertyViewController ----

PropertyViewController::PropertyViewController(QObject* parent)
    : VSBaseTableViewController(parent) {}

// The reload observer captures a bare this, so it has to be removed before the object goes.
PropertyViewController::~PropertyViewController() {
  NotificationCenter::defaultCenter().removeObserver(this);
}

std::optional<VSClass> PropertyViewController::wy_cellClass() { return VS_CLASS(VSPropertyCell); }

bool PropertyViewController::canEditRowAtIndexPath(TableView&, IndexPath) { return false; }

VSLabel* PropertyViewController::tishilabel() {
  // Made once and then reused. It is a child of the screen's view, and callers decide whether it
  // shows.
  if (!tishilabel_) {
    tishilabel_ = new VSLabel(view());
    tishilabel_->setObjectName(QStringLiteral("tishilabel"));
    tishilabel_->setText(kEmptyMessage);
    tishilabel_->setTextAlignment(Qt::AlignCenter);
    tishilabel_->setTextColor(kPropertyListGrey);
    tishilabel_->setFont(systemFont(20));
    tishilabel_->setNumberOfLines(0);
  }
  return tishilabel_;
}

QList<VSPropertySaveModelPtr> PropertyViewController::localCards() const {
  return VSUserLogicManager::shareInstance().userDataInfo()->userPropertyInfos();
}

void PropertyViewController::showRows(const QList<VSPropertySaveModelPtr>& rows) {
  // All cards go into a single section in the order given, so a row number is also an index into
  // vezArray_. Callers set vezArray_ to the same list first; otherwise a tap or a delete would
  // reach a different card.
  QVariantList section;
  for (const auto& card : rows) section << QVariant::fromValue(card);
  dataSource = {QVariant(section)};
  vs_reloadData();
}

// ---- set-up ----

void PropertyViewController::viewDidLoad() {
  vs_usePlainTable(QStringLiteral("propertyTable"));
  VSBaseTableViewController::viewDidLoad();
  vs_setTitleText(kTitle);
  setBackgroundColor(view(), kPropertyListBackground);
  // This copy is used for all requests here. If it is empty, tokenReply fills it later.
  token_ = VEZApi::token();
  pageIndex_ = 1;
  vs_showRefreshHead(true);

  addButton_ = new VSButton(view());
  addButton_->setObjectName(QStringLiteral("addVEZButton"));
  addButton_->setTitle(kAddTitle, StateNormal);
  addButton_->setTitleColor(Qt::white, StateNormal);
  addButton_->setTitleFont(systemFont(20));
  setBackgroundColor(addButton_, kPropertyListRed);
  connect(addButton_, &Control::touchUpInside, this, &PropertyViewController::addVEZAction);
  addButton_->show();
  tishilabel()->hide();
  isCanEdit = true;
  // Runs after the button and the label exist, because placeParts skips a part that has not been
  // made.
  placeParts();

  NotificationCenter::defaultCenter().addObserver(
      this, kNotificationReloadBxk, [this](const platform::core::Notification&) { reloadbxk(); });
  // "扫一扫" at the right edge, then an item with no title that does nothing.
  auto* scan = new VSButton(QRect(0, 0, 60, 44));
  scan->setObjectName(QStringLiteral("scanItem"));
  scan->setTitle(kScanTitle, StateNormal);
  scan->setTitleColor(Qt::white, StateNormal);
  scan->setTitleFont(systemFont(16));
  connect(scan, &Control::touchUpInside, this, &PropertyViewController::scanAction);
  auto* blank = new VSButton(QRect(0, 0, 20, 44));
  blank->setObjectName(QStringLiteral("blankItem"));
  navigationItem()->setRightBarButtonItems(
      {new BarButtonItem(scan, navigationItem()), new BarButtonItem(blank, navigationItem())});

  // Three ways to start. An empty token must be fetched first, and tokenReply then asks for the
  // list. Stored cards are shown without any request, so they change only on a refresh, a reload
  // notification or a delete. With a token but no stored cards the empty message stands while the
  // service is asked.
  if (token_.isEmpty()) {
    getToken();
  } else if (const auto local = localCards(); !local.isEmpty()) {
    vezArray_ = local;
    tishilabel()->hide();
    showRows(local);
  } else {
    tishilabel()->show();
    WX_selectionMaintenanceProjects_loadType(pageIndex_, 0);
  }
}

void PropertyViewController::placeParts() {
  if (!isViewLoaded()) return;
  const int w = view()->width(), h = view()->height();
  const int top = vs_barInset(this);
  // The table takes what lies between the bar inset and the 60-point strip for the add button. For
  // a 375 by 667 view with an inset of 64 it is 543 high, and the button sits at 617, ending 10
  // points above the bottom. The max calls keep sizes from going negative in a very small view.
  tableView()->setGeometry(0, top, w, std::max(0, h - kPropertyListBottomBar - top));
  if (addButton_) addButton_->setGeometry(10, h - 10 - 40, std::max(0, w - 20), 40);
  if (tishilabel_) {
    tishilabel_->setGeometry(50, (h - 100) / 2, std::max(0, w - 100), 100);
    // Keeps the message above the table, which covers the same area.
    tishilabel_->raise();
  }
}

bool PropertyViewController::eventFilter(QObject* watched, QEvent* e) {
  // Follows size changes of the root view only, and still passes the event on to the base class.
  if (isViewLoaded() && watched == view() && e->type() == QEvent::Resize) placeParts();
  return VSBaseTableViewController::eventFilter(watched, e);
}

void PropertyViewController::viewWillAppear(bool animated) {
  VSBaseTableViewController::viewWillAppear(animated);
  // Posted at each appearance, so returning from a pushed screen hides the tab bar again.
  NotificationCenter::defaultCenter().post(NOTIFICATION_HIDE_MAIN_TAB_BAR, true);
}

void PropertyViewController::viewDidAppear(bool animated) {
  VSBaseTableViewController::viewDidAppear(animated);
  placeParts();
  // A fresh helper is made at each appearance and replaces the earlier one; viewDidDisappear takes
  // its gesture off again.
  plugInBack_ = std::make_unique<HMPlugInBack>(this);
  QPointer<PropertyViewController> self(this);
  plugInBack_->addBackGestureWithBlock([self] {
    if (self) self->vs_back();
  });
}

void PropertyViewController::viewDidDisappear(bool animated) {
  VSBaseTableViewController::viewDidDisappear(animated);
  if (plugInBack_) plugInBack_->removeBackGesture();
}

void PropertyViewController::pushScreen(ViewController* screen) {
  // Takes ownership of the screen: the navigation controller receives it, or it is deleted when
  // there is none. Callers must not use the pointer after this call.
  if (!screen) return;
  if (NavigationController* nav = navigationController()) {
    nav->pushViewController(screen, true);
  } else {
    delete screen;
  }
}

// ---- opening ----

void PropertyViewController::addVEZAction() { pushScreen(new VSCreateZevCardViewController); }

void PropertyViewController::scanAction() {
  auto* scanner = new TempViewController;
  // The scanner reports back through ScanQrView_ScanResult, where the lookup of the code begins.
  scanner->setDelegate(this);
  pushScreen(scanner);
}

void PropertyViewController::didSelectRowAtIndexPath(TableView& t, IndexPath p) {
  t.deselectRowAtIndexPath(p, true);
  // The table may still show a row that the list no longer has, so the index is checked before
  // use.
  if (p.row < 0 || p.row >= vezArray_.size()) return;
  auto* detail = new VSLookVEZMesViewController;
  detail->setPrModel(vezArray_.at(p.row));
  pushScreen(detail);
}

// ---- requests ----

void PropertyViewController::getToken() {
  vs_showLoading();
  QPointer<PropertyViewController> self(this);
  VSWarrantyServiceApi::vs_getToken([self](const VSResultPtr&, const VSValue& raw) {
    if (self) self->tokenReply(raw);
  });
}

void PropertyViewController::tokenReply(const VSValue& raw) {
  const auto reply = VSWarrantyServiceApi::vs_readReply(raw);
  QPointer<PropertyViewController> self(this);
  if (reply.isSuccess()) {
    // The token must be stored before the list is requested, since that request reads token_. The
    // loading sign for the token is taken down first because the list request puts up its own.
    token_ = VSJsonHelper::textValue(reply.data);
    vs_hideLoadingWithCompleteBlock();
    WX_selectionMaintenanceProjects_loadType(pageIndex_, 0);
    VEZApi::registerAppToken(token_);
    return;
  }
  // The message waits until the loading sign has gone. No list is requested here and token_ stays
  // as it was, so a later pull to refresh ends at once while it is empty.
  vs_hideLoadingWithCompleteBlock([self, msg = reply.msg] {
    if (self && !msg.isEmpty()) UIView::showTipsView(self->view(), msg);
  });
}

void PropertyViewController::WX_selectionMaintenanceProjects_loadType(qint64, int loadType) {
  vs_showLoading();
  QPointer<PropertyViewController> self(this);
  // Remembers the state of the local list at the time of asking. listReply compares it with the
  // count on arrival to notice an add or delete made in between. The page argument is not used, so
  // each request asks for the same list.
  const quint64 asked = VSUserLogicManager::shareInstance().changeCount();
  VSWarrantyServiceApi::vs_queryCards_token(
      token_, [self, loadType, asked](const VSResultPtr&, const VSValue& raw) {
        if (self) self->listReply(raw, loadType, asked);
      });
}

void PropertyViewController::listReply(const VSValue& raw, int loadType, quint64 asked) {
  // A reply has three outcomes: it is out of date and the list is asked for again, it failed and
  // the rows stay, or it succeeded and updates both the rows and the local list.
  const auto reply = VSWarrantyServiceApi::vs_readReply(raw);
  QPointer<PropertyViewController> self(this);
  if (reply.isSuccess() && asked != VSUserLogicManager::shareInstance().changeCount()) {
    // Asked before the user's latest add or delete: the rows and the local list already
    // hold more than it knows. The list is asked again (as the address book is), so the
    // user's refresh ends with the service's list as it is now.
    WX_selectionMaintenanceProjects_loadType(pageIndex_, loadType);
    return;
  }
  if (!reply.isSuccess()) {
    // The rows stay; the message follows the local list.
    tishilabel()->setVisible(localCards().isEmpty());
    vs_hideLoadingWithCompleteBlock([self, msg = reply.msg] {
      if (!self) return;
      self->vs_endLoadingState();
      if (!msg.isEmpty()) UIView::showTipsView(self->view(), msg);
    });
    return;
  }
  const QList<VSPropertySaveModelPtr> received = VSWarrantyServiceApi::vs_cardsFromData(reply.data);
  tishilabel()->setVisible(received.isEmpty());
  // Type 0 replaces the rows and other types append. With 3 cards held and 5 received, type 0
  // leaves 5 and another type 8. The calls in this class start with 0.
  if (loadType == 0) vezArray_.clear();
  vezArray_ += received;
  // The local list gets the full set of rows, not just the cards received, because the next
  // opening and deleteReply both read their rows from it.
  VSUserLogicManager::shareInstance().vs_replacePropertyInfos(vezArray_);
  showRows(vezArray_);
  vs_hideLoadingWithCompleteBlock([self] {
    if (self) self->vs_endLoadingState();
  });
}

void PropertyViewController::vp_refresh() {
  // Without a token there is nothing to ask with, so the refresh indicator is simply ended.
  if (token_.isEmpty()) {
    vs_endLoadingState();
    return;
  }
  pageIndex_ = 1;
  WX_selectionMaintenanceProjects_loadType(pageIndex_, 0);
}

// The list is not paged, so loading more only ends its indicator.
void PropertyViewController::vp_loadMore() { vs_endLoadingState(); }

void PropertyViewController::reloadbxk() {
  WX_selectionMaintenanceProjects_loadType(pageIndex_, 0);
}

// ---- deleting ----

VSPropertySaveModelPtr PropertyViewController::cardOf(QWidget* cell) {
  // Turns a cell into its card by way of its current row. The result is null for a widget that is
  // not a table cell, a cell the table no longer places, or a row beyond the list, so callers have
  // to check it.
  auto* row = qobject_cast<TableViewCell*>(cell);
  if (!row || !isViewLoaded()) return nullptr;
  const std::optional<IndexPath> p = tableView()->indexPathForCell(row);
  if (!p || p->row < 0 || p->row >= vezArray_.size()) return nullptr;
  return vezArray_.at(p->row);
}

bool PropertyViewController::mayDelete(const QString& rtime, double now) {
  // The same 90 days as editing a card.
  return VSLookVEZMesViewController::mayEdit(rtime, now);
}

void PropertyViewController::longPress_PropertyCell(TableViewCell* cell) {
  const VSPropertySaveModelPtr card = cardOf(cell);
  if (!card) return;
  // The clock gives milliseconds and mayDelete takes seconds. Dividing by 1000.0 keeps the
  // fraction: 1500 becomes 1.5.
  const double now = platform::core::clock().nowMs() / 1000.0;
  if (!mayDelete(card->rtime(), now)) {
    auto* alert = new AlertView(kDeleteRefusedTitle, kDeleteRefusedMessage, QString(),
                                {QStringLiteral("确定")});
    alert->show();
    return;
  }
  auto* alert =
      new AlertView(kDeleteTitle, kDeleteMessage, QStringLiteral("取消"), {QStringLiteral("确定")});
  QPointer<PropertyViewController> self(this);
  // The card itself is captured, not its row, so a reload while the question is open cannot change
  // which card is deleted. Index 1 is the confirming button; 0 is cancel.
  alert->onClickedButtonAtIndex = [self, card](int index) {
    if (self && index == 1) self->deleteVEZ(card);
  };
  alert->show();
}

void PropertyViewController::vp_deleteAtIndexPath(IndexPath p) {
  // A row outside the list is ignored.
  if (p.row >= 0 && p.row < vezArray_.size()) deleteVEZ(vezArray_.at(p.row));
}

void PropertyViewController::deleteVEZ(const VSPropertySaveModelPtr& card) {
  if (!card) return;
  vs_showLoading();
  QPointer<PropertyViewController> self(this);
  // Noted before the request goes out, so that a reply arriving after the session has changed does
  // not alter the next session's local list.
  const quint64 session = HMUserData::sharedInstance().sessionGeneration();
  VSWarrantyServiceApi::vs_deleteCard_token(
      card->bxkid(), token_, [self, card, session](const VSResultPtr&, const VSValue& raw) {
        deleteReply(self, raw, card, session);
      });
}

void PropertyViewController::deleteReply(const QPointer<PropertyViewController>& self,
                                         const VSValue& raw, const VSPropertySaveModelPtr& card,
                                         quint64 session) {
  // Works without the screen: the local list is corrected first, and only then is self checked.
  // For that reason the screen comes in as a weak pointer and may be null.
  const auto reply = VSWarrantyServiceApi::vs_readReply(raw);
  const bool sessionLasts = HMUserData::sharedInstance().isSessionGeneration(session);
  // The card is gone from the service: it leaves the user's local list whatever became of
  // this screen, while the session that deleted it lasts.
  if (reply.isSuccess() && sessionLasts) VSUserLogicManager::shareInstance().vs_delPropertyInfo(card);
  if (!self) return;
  // Any message from the service is shown, on success as well as on failure.
  self->vs_hideLoadingWithCompleteBlock([self, msg = reply.msg] {
    if (self && !msg.isEmpty()) UIView::showTipsView(self->view(), msg);
  });
  if (!reply.isSuccess() || !sessionLasts) return;
  // The rows are read back from the local list, which has just lost the card, so the table and the
  // store agree. After a failure or a change of session the rows stay as they are.
  self->vezArray_ = self->localCards();
  self->tishilabel()->setVisible(self->vezArray_.isEmpty());
  self->showRows(self->vezArray_);
}

// ---- the large row's buttons ----

void PropertyViewController::listphone_PropertyCell_withButton(PropertyCell* cell, QWidget*) {
  const VSPropertySaveModelPtr card = cardOf(cell);
  // A cell without a card and a card without a number end the same way, with the tip.
  const QString phone = card ? card->after_salephone() : QString();
  if (phone.isEmpty()) {
    UIView::showTipsView(view(), kNoNumber);
    return;
  }
  VSBaseLogicManager::vs_makeCallToTel(phone);
}

void PropertyViewController::listfapiao_PropertyCell_withButton(PropertyCell* cell, QWidget*) {
  const VSPropertySaveModelPtr card = cardOf(cell);
  auto* look = new VSfpViewController;
  // The screen opens even without a card, with an empty text.
  look->setFpstr(card ? card->fapiao() : QString());
  pushScreen(look);
}

void PropertyViewController::listbaoxiu_PropertyCell_withButton(PropertyCell* cell, QWidget*) {
  // This button and the repair one differ only in the page; the card's own query is added by
  // tijiaoMessage_PropertyCell_withURL.
  tijiaoMessage_PropertyCell_withURL(cell, cardWebLink(QStringLiteral("/yuyueInstall.aspx?")));
}

void PropertyViewController::listWeiXiu_PropertyCell_withButton(PropertyCell* cell, QWidget*) {
  tijiaoMessage_PropertyCell_withURL(cell, cardWebLink(QStringLiteral("/yuyueRepair.aspx?")));
}

// ---- links ----

QString PropertyViewController::cardWebLink(const QString& path) {
  // The host comes from the settings at each call. The paths passed in this class end with "?", so
  // a query can be appended directly.
  return QStringLiteral("app://") +
         platform::core::Settings::shared().string(QStringLiteral("warranty.cardWebHost")) + path;
}

// This and the next two helpers pass straight to the creation and detail screens, so a change to
// the rules there also changes the links built here.
QString PropertyViewController::handlepinpai(const QString& pinpai) {
  return VSCreateZevCardViewController::handlepinpai(pinpai);
}

QString PropertyViewController::handleleiXing(const QString& leixing) {
  return VSLookVEZMesViewController::handleleiXing(leixing);
}

QString PropertyViewController::getURLStr(const VSPropertySaveModelPtr& card) {
  return VSLookVEZMesViewController::getURLStr(card);
}

void PropertyViewController::openLink(const QString& address) {
  // The system opens only the schemes it knows; an "app://" link here is refused.
  if (HMIRSharedFunction::isOpenableUrl(address)) HMIRSharedFunction::openUrl(address);
}

void PropertyViewController::tijiaoMessage_PropertyCell_withURL(QWidget* cell,
                                                                const QString& linkStart) {
  openLink(linkStart + getURLStr(cardOf(cell)));
}

QString PropertyViewController::remoteQuery(const std::shared_ptr<VSSanZevModel>& product) {
  // Reads a field by name and gives an empty text when there is no product, so the query keeps all
  // its keys in the same order even for a null product.
  auto text = [&product](const char* field) {
    return product ? product->textValue(QString::fromLatin1(field)) : QString();
  };
  const QString none = QStringLiteral("");
  return propertyListQuery({{QStringLiteral("useid"), none},
                            {QStringLiteral("gcode"), text("gcode")},
                            {QStringLiteral("bxkid"), none},
                            {QStringLiteral("pinpai"), text("pinpai")},
                            {QStringLiteral("leixing"), text("leixing")},
                            {QStringLiteral("xinghao"), text("xinghao")},
                            {QStringLiteral("product_img"), text("product_img")},
                            {QStringLiteral("buy_date"), none},
                            {QStringLiteral("fapiao"), none},
                            {QStringLiteral("addressid"), none},
                            {QStringLiteral("fullgcode"), text("fullgcode")},
                            {QStringLiteral("wy"), text("wy")}});
}

// ---- scanning ----

void PropertyViewController::ScanQrView_ScanResult(SHBQRView* scanner, const QString& text) {
  // Scanning stops before the text is examined, whether or not it turns out to hold a usable code.
  if (scanner) scanner->stopScan();
  const auto fullgcode = VSWarrantyServiceApi::vs_fullgcodeFromScan(text);
  if (!fullgcode) {
    UIView::showTipsView_afterDelay_completeBlock(view(), kUnknownCode, kUnknownCodeTipSeconds, {});
    return;
  }
  vs_showLoadingWithMessage(kFetchingCode);
  QPointer<PropertyViewController> self(this);
  VSWarrantyServiceApi::vs_getProductInfo(*fullgcode,
                                          [self](const VSResultPtr&, const VSValue& raw) {
                                            if (self) self->productReply(raw);
                                          });
}

void PropertyViewController::productReply(const VSValue& raw) {
  const auto reply = VSWarrantyServiceApi::vs_readReply(raw);
  QPointer<PropertyViewController> self(this);
  if (!reply.isSuccess()) {
    // The service's own message is preferred, and the fixed text stands in when it sent none.
    vs_hideLoadingWithCompleteBlock([self, msg = reply.msg] {
      if (self) UIView::showTipsView(self->view(), msg.isEmpty() ? kNoCodeInfo : msg);
    });
    return;
  }
  // A record that does not read still opens the creation screen, empty.
  auto product = VSWarrantyServiceApi::vs_productFromData(reply.data);
  if (!product) product = VSSanZevModel::create();
  // The screen is prepared now but pushed only after the loading sign has gone and perhaps a
  // question has been answered. The weak pointer covers its being deleted in between.
  QPointer<VSCreateZevCardViewController> create = new VSCreateZevCardViewController;
  create->setSanZevModel(product);
  create->setSavetype(VSCreateZevCardViewController::kScanType);
  // A product without a model needs the user's consent to go on by hand; one with a model opens
  // the creation screen directly.
  const bool askFirst = product->lacksModel();
  vs_hideLoadingWithCompleteBlock([self, create, askFirst] {
    if (!self || !create) return;
    if (!askFirst) {
      self->pushScreen(create);
      return;
    }
    auto* alert =
        new AlertView(kManualQuestion, QString(), QStringLiteral("取消"), {QStringLiteral("确定")});
    alert->onClickedButtonAtIndex = [self, create](int index) {
      if (!create) return;
      if (index == 1 && self) {
        self->pushScreen(create);
      } else {
        // No navigation controller has taken the screen yet, so declining has to delete it here.
        create->deleteLater();
      }
    };
    alert->show();
  });
}

void PropertyViewController::ScanGetMessage_tagNum_withScanModel(
    const QString& text, int tag, const std::shared_ptr<VSSanZevModel>& product) {
  QStringList buttons;
  // The optional button comes first and shifts the other. With tag 1, index 1 is "保存遥控" and 2 is
  // "新建保修卡"; with any other tag, index 1 is already "新建保修卡". The handler therefore tests the tag
  // together with the index.
  if (tag == 1) buttons << QStringLiteral("保存遥控");
  buttons << QStringLiteral("新建保修卡");
  auto* alert = new AlertView(kScanChoiceTitle, QString(), QStringLiteral("取消"), buttons);
  QPointer<PropertyViewController> self(this);
  alert->onClickedButtonAtIndex = [self, tag, text, product](int index) {
    if (!self || index == 0) return;
    if (tag == 1 && index == 1) {
      self->openLink(cardWebLink(QStringLiteral("/remote.aspx?")) + remoteQuery(product));
      return;
    }
    // Only the new card needs a token; the remote-control link above is opened without one.
    if (self->token_.isEmpty()) {
      UIView::showTipsView(self->view(), kBadToken);
      return;
    }
    self->dravell_editVez_withFullgcode(product, text);
  };
  alert->show();
}

void PropertyViewController::dravell_editVez_withFullgcode(
    const std::shared_ptr<VSSanZevModel>& product, const QString&) {
  auto* create = new VSDravellCreatCardViewController;
  // The product is passed on as it came, and the scanned text is not used here.
  create->setSanZevModel(product);
  create->setSavetype(QStringLiteral("保存"));
  pushScreen(create);
}
