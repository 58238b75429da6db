/*
 * Page that collects a delivery address and binds it to an activity order. viewDidLoad makes the
 * region picker and then five fixed rows in a table; name, mobile and detail are typed, while
 * region and town come from the picker through regionChosen. onSaveBtnClicked checks the input,
 * copies it into addressModel_ and sends it through HMLotteryHandler. A successful reply reaches
 * the asker by whichever callback the page was created with, and then the page closes; a failed
 * one leaves it open for another try.
 */
#include "HMActivityAddressVC.h"

#include <QApplication>

#include "ACLanguageUtil.h"
#include "HMAddressForm.h"
#include "HMLotteryHandler.h"
#include "HMMoreChildBase.h"
#include "HMTextHelpers.h"
#include "HMUserData.h"
#include "platform/core/DeviceInfo.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
QString activityAddressText(const char* key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(QLatin1String(key));
}
const QString kFailed = QStringLiteral("订单提交失败，请重试");
constexpr int kActivityAddressBarsHeight = 64;
}  // namespace

HMActivityAddressVC::HMActivityAddressVC(const QString& orderID, JsCallBack jsCallBack)
    : orderID_(orderID), jsCallBack_(std::move(jsCallBack)) {}

HMActivityAddressVC* HMActivityAddressVC::initWithOrderID_jsCallBack(const QString& orderID,
                                                                     JsCallBack jsCallBack) {
  return new HMActivityAddressVC(orderID, std::move(jsCallBack));
}

// The constructor takes only the script callback, so that one stays null here and the completion
// block is set afterwards. The reply handler tests both before calling.
HMActivityAddressVC* HMActivityAddressVC::initWithOrderID_completionBlock(
    const QString& orderID, CompletionBlock completionBlock) {
  auto* page = new HMActivityAddressVC(orderID, nullptr);
  page->completionBlock_ = std::move(completionBlock);
  return page;
}

HMActivityAddressVC::~HMActivityAddressVC() = default;

// Filled on first use and then kept, so the titles stay in the language of that moment. initViews
// takes them by index, 0 for the name to 4 for the detail, so the order here must match the rows.
QStringList HMActivityAddressVC::arrayCellName() {
  if (arrayCellName_.isEmpty()) {
    arrayCellName_ = {
        activityAddressText("MORE_ADDRESS_NAME"), activityAddressText("MORE_ADDRESS_MOBILE"),
        activityAddressText("MORE_ADDRESS_REGION"), activityAddressText("MORE_ADDRESS_TOWN"),
        activityAddressText("MORE_ADDRESS_DETAIL")};
  }
  return arrayCellName_;
}

void HMActivityAddressVC::viewDidLoad() {
  ViewController::viewDidLoad();
  // The guarded pointer turns null when the page is deleted, which makes a late choice from the
  // picker do nothing.
  QPointer<HMActivityAddressVC> self(this);
  picker_ = new HMRegionPicker(
      view(),
      [self](const HMRegionPicker::Choice& c) {
        if (self) self->regionChosen(c);
      },
      this);
  initViews();
}

void HMActivityAddressVC::initViews() {
  setBackgroundPattern(view(), Image::named(QStringLiteral("remote_back_ground")));
  hmNavigation_ = HMNavigation::navigationWithController(this);
  hmNavigation_->setNavBarTitle(activityAddressText("MORE_ADDRESS_SHIPPING"));
  auto* cancel = HMMoreChildBase::makeBarTextButton(QStringLiteral("activityAddressCancel"),
                                                    activityAddressText("MORE_CANCEL"));
  cancel->resize(60, 40);
  cancel->setTitleFont(font(QStringLiteral("Helvetica"), 15));
  cancel->setTitleColor(Qt::white);
  cancel->setTitleColor(rgb(255, 255, 255, 0.6), StateHighlighted);
  connect(cancel, &Control::touchUpInside, this, &HMActivityAddressVC::onCancelBtnClicked);
  cancelButton_ = cancel;
  hmNavigation_->setNavBarButton_Position(cancel, 1);
  hmNavigation_->setNavBarHidden(false);

  using namespace HMAddressForm;
  const QStringList titles = arrayCellName();
  nameField_ = makeField(QStringLiteral("activityNameField"));
  mobileField_ = makeField(QStringLiteral("activityMobileField"));
  mobileField_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
  regionLabel_ = makeValueLabel(QStringLiteral("activityRegionLabel"));
  townLabel_ = makeValueLabel(QStringLiteral("activityTownLabel"));
  detailAddrField_ = makeField(QStringLiteral("activityDetailField"));
  const QColor grey(160, 160, 160);
  // The position in this list is the table's row number: cellForRowAtIndexPath looks rows up by
  // it, and didSelectRowAtIndexPath expects region and town at 2 and 3. Moving a row means
  // changing that test as well.
  rows_ = {makeRow(QStringLiteral("activityRowName"), titles[0], nameField_),
           makeRow(QStringLiteral("activityRowMobile"), titles[1], mobileField_),
           makeRow(QStringLiteral("activityRowRegion"), titles[2], regionLabel_, grey, true),
           makeRow(QStringLiteral("activityRowTown"), titles[3], townLabel_, grey, true),
           makeRow(QStringLiteral("activityRowDetail"), titles[4], detailAddrField_)};
  // The rows are built once and kept, so typed text stays in their fields when the table reloads.
  // Qt hides a widget when its parent changes, hence the show() in cellForRowAtIndexPath.
  for (auto& row : rows_) row->setParent(view());

  auto* table = new TableView(TableViewStyle::Plain, view());
  table->setObjectName(QStringLiteral("activityAddressTable"));
  table->setGeometry(view()->rect());
  table->setBackgroundColor(Qt::transparent);
  setBackgroundPattern(table, Image::named(QStringLiteral("remote_back_ground")));
  table->setSeparatorStyle(SeparatorStyle::None);
  // The rows start under the translucent bar.
  table->setContentInset({kActivityAddressBarsHeight, 0, 0, 0});
  // With a top inset of 64 the resting position is an offset of -64; at 0 the first row would lie
  // beneath the bar.
  table->setContentOffset(QPointF(0, -kActivityAddressBarsHeight));
  QPointer<HMActivityAddressVC> self(this);
  Button* submit = nullptr;
  table->setTableFooterView(makeFooter(
      platform::core::DeviceInfo::shared().profile().size().width(),
      QStringLiteral("activitySubmit"), activityAddressText("MORE_SUBMIT"),
      [self] {
        if (self) self->onSaveBtnClicked();
      },
      [self] {
        if (self) self->dismissKeyboard();
      },
      &submit));
  // makeFooter fills this through the pointer passed to it, so it can be read only after that
  // call.
  submitButton_ = submit;
  table->setDataSource(static_cast<TableViewDataSource*>(this));
  table->setDelegate(static_cast<TableViewDelegate*>(this));
  tableView_ = table;
  if (auto* root = qobject_cast<View*>(view())) {
    // The table took its size from the view once, at load; this keeps it as large as the view
    // after later layouts.
    root->onLayout = [self] {
      if (self && self->tableView_) self->tableView_->setGeometry(self->view()->rect());
    };
  }
}

int HMActivityAddressVC::numberOfRowsInSection(TableView&, int) { return kRows; }

TableViewCell* HMActivityAddressVC::cellForRowAtIndexPath(TableView&, IndexPath p) {
  // value() gives an empty entry for an index outside the list, where operator[] would read past
  // its end.
  TableViewCell* row = rows_.value(p.row);
  if (row) row->show();
  return row;
}

qreal HMActivityAddressVC::heightForRowAtIndexPath(TableView&, IndexPath) {
  return HMAddressForm::kRowHeight;
}

void HMActivityAddressVC::didSelectRowAtIndexPath(TableView&, IndexPath p) {
  if (p.row == 2 || p.row == 3) showAddressPickerView();
}

void HMActivityAddressVC::dismissKeyboard() {
  // Acts on whichever widget of the application has the focus, so no field has to be named.
  if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
}

void HMActivityAddressVC::showAddressPickerView() {
  if (picker_) picker_->showAddressPickerView();
}

void HMActivityAddressVC::regionChosen(const HMRegionPicker::Choice& choice) {
  HMAddressForm::applyRegionChoice(choice, addressModel_, regionLabel_, townLabel_);
}

void HMActivityAddressVC::onSaveBtnClicked() {
  if (isSending()) return;
  dismissKeyboard();
  // The mobile check goes in as a message: empty for a valid number, otherwise the text to show.
  // An empty result means that the form may be sent.
  const QString missing = HMAddressForm::firstMissing(
      nameField_->text(),
      HMText::isValidateMobileNumber(mobileField_->text()) ? QString()
                                                           : QStringLiteral("手机号码格式错误"),
      addressModel_, townLabel_->text(), detailAddrField_->text());
  if (!missing.isEmpty()) {
    Toast::show(missing, kToastMs, Toast::Position::Center, {}, view());
    return;
  }
  // The model takes the typed values only once all checks have passed, so a refused form leaves
  // these four entries as they were.
  addressModel_.setUserName(nameField_->text());
  addressModel_.setUserMobile(mobileField_->text());
  addressModel_.setTown(townLabel_->text());
  addressModel_.setDetail(detailAddrField_->text());

  // Held until a failed reply releases it, so that the user can submit again.
  submitHold_.hold(submitButton_);
  Toast::makeActivity(view());
  // The reply may come after the page is gone. The handler therefore holds the page weakly but
  // copies both callbacks, and it takes the session number at sending time.
  QPointer<HMActivityAddressVC> self(this);
  // The prize's address is bound whatever becomes of this page: the asker hears it while
  // the session that sent it lasts.
  HMLotteryHandler::sharedInstance().bindAddress_toActivityOrder_withBlock(
      addressModel_, orderID_,
      [self, jsCallBack = jsCallBack_, completion = completionBlock_,
       session = HMUserData::sharedInstance().sessionGeneration()](
          bool ok, const std::optional<QJsonObject>& reply) {
        if (self) Toast::hideActivity(self->view());
        if (!ok) {
          // Failure is shown on the page alone: neither callback runs, and without a page nothing
          // is left to do.
          if (!self) return;
          self->submitHold_.release();
          Toast::show(kFailed, kToastMs, Toast::Position::Center, {}, self->view());
          return;
        }
        // If the session number was 4 at sending and is 5 now, the reply belongs to an ended
        // session and no callback hears it.
        if (!HMUserData::sharedInstance().isSessionGeneration(session)) return;
        if (jsCallBack) jsCallBack(QJsonArray{kAction, QStringLiteral("success")});
        if (completion) completion(true, reply);
        // Tested again because the callbacks above may have deleted the page.
        if (self) self->close();
      });
}

void HMActivityAddressVC::onCancelBtnClicked() { close(); }

// A presented page is dismissed. Otherwise it is popped only while on top of its stack, since
// popping at another time would remove the page above it.
void HMActivityAddressVC::close() {
  if (presentingViewController()) {
    dismissViewControllerAnimated(true);
    return;
  }
  NavigationController* nav = navigationController();
  if (nav && nav->topViewController() == this) nav->popViewControllerAnimated(true);
}
