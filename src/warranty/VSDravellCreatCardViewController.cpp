/*
 * Carries one card object from a scanned product to a saved warranty card. Loading the view copies
 * the product data into that object, both table rows show it, and the date sheet writes the
 * purchase day back into it. The photo takes a second path: the picked image must be turned into
 * upload text before saving, which refuses to send without a day and that text. The answer is
 * handled without relying on the screen, so each delayed step checks again that the screen and the
 * session are still there.
 */
#include "VSDravellCreatCardViewController.h"

#include <QApplication>
#include <QDateTime>

#include "HMUserData.h"
#include "MEPopView.h"
#include "VEZApi.h"
#include "VSBaseHttpManager.h"
#include "VSCategories.h"
#include "VSCreateZevCardViewController.h"
#include "VSFapiaoPhoto.h"
#include "VSJsonParm.h"
#include "VSUserLogicManager.h"
#include "VSWarrantyServiceApi.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/View.h"

using namespace platform::ui;

VSPropertySaveModelPtr VSDravellCreatCardViewController::PropertySaveModel() {
  if (!PropertySaveModel_) PropertySaveModel_ = VSPropertySaveModel::create();
  return PropertySaveModel_;
}

std::optional<QList<VSClass>> VSDravellCreatCardViewController::wy_mutCellClasses() {
  return QList<VSClass>{VS_CLASS(VSZvCardBaseMessCell), VS_CLASS(VSZvCardInputCell)};
}

void VSDravellCreatCardViewController::viewDidLoad() {
  auto* table = new TableView(TableViewStyle::Plain, view());
  table->setObjectName(QStringLiteral("secondCardTable"));
  table->setSeparatorStyle(SeparatorStyle::None);
  setTableView(table);
  // The table is set before the base class runs its own load step, so that step finds this table.
  VSBaseTableViewController::viewDidLoad();
  view()->installEventFilter(this);
  vs_setTitleText(QStringLiteral(""));
  // The product fields are copied, so without a scanned model the card keeps the values it has.
  auto card = PropertySaveModel();
  if (SanZevModel_) {
    card->setPinpai(SanZevModel_->pinpai());
    card->setLeixing(SanZevModel_->leixing());
    card->setXinghao(SanZevModel_->xinghao());
    card->setGcode(SanZevModel_->gcode());
    card->setFullgcode(SanZevModel_->fullgcode());
    card->setProduct_img(SanZevModel_->product_img());
  }
  rebuildTable();
  placeTable();
}

void VSDravellCreatCardViewController::placeTable() {
  // The table takes what the bar leaves free: with a view 800 high and an inset of 64 it starts at
  // 64 and is 736 high.
  const int top = VSCreateZevCardViewController::barInset(this);
  tableView()->setGeometry(0, top, view()->width(), view()->height() - top);
}

bool VSDravellCreatCardViewController::eventFilter(QObject* watched, QEvent* e) {
  if (isViewLoaded() && watched == view() && e->type() == QEvent::Resize) placeTable();
  return VSBaseTableViewController::eventFilter(watched, e);
}

void VSDravellCreatCardViewController::rebuildTable() {
  const QVariant card = QVariant::fromValue(PropertySaveModel());
  // Two sections of one row each, both holding the same card object, so a change to the card
  // reaches both rows on reload.
  dataSource = {QVariant(QVariantList{card}), QVariant(QVariantList{card})};
  vs_reloadData();
}

void VSDravellCreatCardViewController::fp_ZvCardInputCell(VSZvCardInputCell*) { takePhoto(); }

void VSDravellCreatCardViewController::date_ZvCardInputCell_TimeTextFieldDidBeginEditing(
    VSZvCardInputCell*, QLineEdit* field) {
  VSTextFieldDidBeginEditing(field);
}

// ---- the purchase date ----

QString VSDravellCreatCardViewController::getBuyTimeString(const QDateTime& date) {
  QDateTime midnight;
  const QString day = VSCreateZevCardViewController::getBuyTimeString(date, &midnight);
  auto card = PropertySaveModel();
  card->setBuy_date(day);
  // The stored milliseconds come from midnight, not from the picked moment: 14:30 on 2024-03-05 at
  // UTC+8 gives "2024-03-05" and 1709568000000.
  card->setBuy_date_long(datetostring(midnight));
  return day;
}

QString VSDravellCreatCardViewController::datetostring(const QDateTime& date) {
  return VSCreateZevCardViewController::datetostring(date);
}

QString VSDravellCreatCardViewController::getHourTimeString(const QDateTime& date) {
  // Hours are read in the application clock's zone, whatever zone the date carries: 06:05 UTC
  // shows as "14:05" at UTC+8.
  return date.toTimeZone(platform::core::clock().timeZone()).toString(QStringLiteral("HH:mm"));
}

void VSDravellCreatCardViewController::VSTextFieldDidBeginEditing(QLineEdit* field) {
  if (QWidget* focus = QApplication::focusWidget()) {
    if (isViewLoaded() && view()->isAncestorOf(focus)) focus->clearFocus();
  }
  // While a sheet exists, further editing starts are ignored, so two sheets can't write to the
  // same card.
  if (!field || dateSheet_) return;
  const int t = platform::ui::tag(field);
  if (t != VSZvCardInputCell::kDateTag && t != kTimeTag) return;
  VSDatePicker* picker = nullptr;
  MEPopView* pop = VSCreateZevCardViewController::buyDateSheet(view(), &picker);
  if (t == kTimeTag) picker->setDatePickerMode(DatePicker::Mode::Time);
  // The sheet may outlive the screen, and a table reload may replace the field, so the save block
  // holds weak pointers. If one of them is gone, the sheet just closes and nothing is stored.
  QPointer<VSDravellCreatCardViewController> self(this);
  QPointer<VSDatePicker> wheel(picker);
  QPointer<QLineEdit> target(field);
  pop->setSaveblock_cancelBlock(
      [self, wheel, target, t](MEPopView* sheet) {
        if (self && wheel && target) {
          // A time only fills the field; a date also goes into the card, through getBuyTimeString.
          target->setText(t == kTimeTag ? getHourTimeString(wheel->date())
                                        : self->getBuyTimeString(wheel->date()));
        }
        sheet->hide(true);
      },
      [](MEPopView* sheet) { sheet->hide(true); });
  dateSheet_ = pop;
  pop->show(true);
}

// ---- the invoice photo ----

void VSDravellCreatCardViewController::pick(bool camera) {
  VSFapiaoPhoto::pickForScreen(this, camera);
}

void VSDravellCreatCardViewController::takePhoto() { pick(true); }
void VSDravellCreatCardViewController::getImageForLoca() { pick(false); }

void VSDravellCreatCardViewController::imagePickerController_didFinishPickingMediaWithInfo(
    const QImage& picture) {
  imgFaPiao_ = picture;
  // This text is for the card shown in the table; the save request sends imgstr_ instead.
  PropertySaveModel()->setFapiao(UIImageToBase64Str(picture));
  rebuildTable();
}

void VSDravellCreatCardViewController::HMUser_uploadFapiaoToServer() {
  // Has to run after a picture is picked and before saving. Without a picture imgstr_ stays as it
  // was.
  if (imgFaPiao_.isNull()) return;
  imgstr_ = VSFapiaoPhoto::uploadText(imgFaPiao_);
}

QString VSDravellCreatCardViewController::UIImageToBase64Str(const QImage& image) {
  return VSFapiaoPhoto::UIImageToBase64Str(image);
}

// ---- saving ----

void VSDravellCreatCardViewController::save_ZvCardInputCell(VSZvCardInputCell*) {
  auto card = PropertySaveModel();
  // Tests the millisecond value because that is what the request sends as the purchase date.
  if (card->buy_date_long().isEmpty()) {
    UIView::showTipsView(view(), QStringLiteral("购买日期不能为空"));
    return;
  }
  if (imgstr_.isEmpty()) {
    UIView::showTipsView(view(), QStringLiteral("发票不能为空"));
    return;
  }
  vs_showLoading();
  VSCreateCardModel request;
  // The card id goes along only if the card already has one.
  if (card->hasValue(QStringLiteral("bxkid"))) request.setBxkid(card->bxkid());
  request.setFullgcode(card->fullgcode());
  request.setToken(VEZApi::token());
  request.setBuy_date(card->buy_date_long());
  request.setImgstr(imgstr_);
  auto parm = VSJsonParm::createParmObj();
  parm->setPara(request.toJSONString());
  QPointer<VSDravellCreatCardViewController> self(this);
  // Taken before sending, so the answer can be matched against the session that asked for it.
  const quint64 session = HMUserData::sharedInstance().sessionGeneration();
  VSBaseHttpManager::vs_sendAPI_parm_httpMethod_successBlock_failedBlock_completeBlock(
      VSWarrantyServiceApi::vs_apiAddress(VSWarrantyServiceApi::kCreateCardPath), parm, 1, nullptr,
      nullptr,
      [self, session](const VSResultPtr&, const VSValue& raw) { saveReply(self, session, raw); });
}

void VSDravellCreatCardViewController::saveReply(
    const QPointer<VSDravellCreatCardViewController>& self, quint64 session, const VSValue& raw) {
  const auto reply = VSWarrantyServiceApi::vs_readReply(raw);
  const auto sessionLasts = [session] {
    return HMUserData::sharedInstance().isSessionGeneration(session);
  };
  // The card is the saving user's: stored and announced while that user's session lasts,
  // whether or not the screen is still there.
  const bool current = sessionLasts();
  if (current && reply.isSuccess()) {
    auto& cards = VSUserLogicManager::shareInstance();
    cards.vs_addPropertyInfo(VSWarrantyServiceApi::vs_cardsFromData(reply.data).value(0));
    cards.vs_saveUserData();
    // The session is checked again when the delay ends, since it may end within that second.
    // backAction posts the notice itself, so the other branch posts it only when the screen is
    // gone.
    platform::core::afterDelay(kBackAfterMs, [self, sessionLasts] {
      if (!sessionLasts()) return;
      if (self) {
        self->backAction();
      } else {
        platform::core::NotificationCenter::defaultCenter().post(kNotificationReloadBxk);
      }
    });
  }
  if (!self) return;
  const QString msg = reply.msg.isNull() ? QStringLiteral("") : reply.msg;
  // The loading display is removed even after the session ended; only the message is held back
  // then.
  self->vs_hideLoadingWithCompleteBlock([self, msg, current] {
    if (self && current) UIView::showTipsView(self->view(), msg);
  });
}

void VSDravellCreatCardViewController::backAction() {
  platform::core::NotificationCenter::defaultCenter().post(kNotificationReloadBxk);
  if (NavigationController* nav = navigationController()) {
    // Pops only when this screen is on top and not the root; otherwise the pop would remove a
    // screen opened above it.
    if (nav->viewControllers().size() > 1 && nav->viewControllers().last() == this)
      nav->popViewControllerAnimated(true);
  }
}
