/*
 * Runs a form that edits one address record and turns the result into operations on the address
 * book. Region choices and the default box write to the record at once; the text fields are copied
 * into it when the user saves, after the check for missing entries. The update and delete steps
 * then compare the record with the book's stored entry to decide whether a second address must
 * gain or lose the default mark. Both end in send, whose callback either pops the page or releases
 * the hold for another try. Save and delete share that one hold, so one blocks the other.
 */
#include "HMAddressEditVC.h"

#include <QApplication>

#include "ACLanguageUtil.h"
#include "HMAddressForm.h"
#include "HMAddressHandler.h"
#include "HMIntegralHandler.h"
#include "HMUserData.h"
#include "platform/core/Clock.h"
#include "platform/core/DeviceInfo.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
constexpr int kAddressEditBarsHeight = 64;
constexpr int kLoggedIn = 2;

QString addressEditText(const char* key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(QLatin1String(key));
}

HMAddressHandler& handler() { return HMAddressHandler::sharedInstance(); }

// No loaded model and an empty book look the same to the callers. The list holds shared pointers,
// so copying it does not copy the records.
QList<std::shared_ptr<HMAddressInfo>> book() {
  const auto model = handler().addressModel();
  return model ? model->address() : QList<std::shared_ptr<HMAddressInfo>>();
}

// The marker as the list reads it: a missing one counts as the default.
qint64 markerOf(const std::optional<qint64>& index) { return index.value_or(0); }

// The last entry of the book that is this address.
std::shared_ptr<HMAddressInfo> storedEntry(const HMAddressInfo& record) {
  // Stays null when no entry has the ID; the update and delete steps then send the page's record
  // alone.
  std::shared_ptr<HMAddressInfo> found;
  for (const auto& entry : book()) {
    if (entry && entry->addressID() == record.addressID()) found = entry;
  }
  return found;
}
}  // namespace

HMAddressEditVC::HMAddressEditVC(QObject* parent) : HMMoreThirdBase(parent) {}

// The mode and the record must be set before the view loads, because the title, the field texts
// and the box's first state are read from them there.
HMAddressEditVC* HMAddressEditVC::initWithUpdateByModel(const HMAddressInfo& model) {
  auto* page = new HMAddressEditVC;
  page->isEdit_ = true;
  page->addressModel_ = *HMAddressInfo::initWithModel(model);
  return page;
}

// The titles are looked up on the first call and kept. Section 0 gives four, section 1 gives one,
// and any other section gives an empty list.
QStringList HMAddressEditVC::arrayCellName(int section) {
  if (arrayCellName_.isEmpty()) {
    arrayCellName_ = {
        {addressEditText("MORE_ADDRESS_NAME"), addressEditText("MORE_ADDRESS_REGION"),
         addressEditText("MORE_ADDRESS_TOWN"), addressEditText("MORE_ADDRESS_DETAIL")},
        {addressEditText("MORE_ADDRESS_DELETE")}};
  }
  return arrayCellName_.value(section);
}

void HMAddressEditVC::viewDidLoad() {
  HMMoreThirdBase::viewDidLoad();
  // The callbacks hold a QPointer, not a bare this, so one that runs after the page is destroyed
  // does nothing.
  QPointer<HMAddressEditVC> self(this);
  picker_ = new HMRegionPicker(
      view(),
      [self](const HMRegionPicker::Choice& c) {
        if (self) self->regionChosen(c);
      },
      this);
  initViews();
}

void HMAddressEditVC::initViews() {
  setBackgroundPattern(view(), Image::named(QStringLiteral("remote_back_ground")));
  setNavTitle(isEdit_ ? addressEditText("MORE_ADDRESS_EDIT") : addressEditText("MORE_ADDRESS_ADD"));
  // The rows and the second header must exist before the table gets its data source, which hands
  // them out.
  makeRows();

  auto* table = new TableView(TableViewStyle::Plain, view());
  table->setObjectName(QStringLiteral("addressEditTable"));
  table->setGeometry(view()->rect());
  table->setBackgroundColor(Qt::transparent);
  setBackgroundPattern(table, Image::named(QStringLiteral("remote_back_ground")));
  table->setSeparatorStyle(SeparatorStyle::None);
  // The inset leaves 64 free above the content, and the offset of -64 starts the table scrolled to
  // show that space.
  table->setContentInset({kAddressEditBarsHeight, 0, 0, 0});
  table->setContentOffset(QPointF(0, -kAddressEditBarsHeight));
  QPointer<HMAddressEditVC> self(this);
  Button* save = nullptr;
  table->setTableFooterView(HMAddressForm::makeFooter(
      platform::core::DeviceInfo::shared().profile().size().width(), QStringLiteral("addressSave"),
      addressEditText("MORE_SAVE"),
      [self] {
        if (self) self->onSaveBtnClicked();
      },
      [self] {
        if (self) self->dismissKeyboard();
      },
      &save));
  // makeFooter has filled in the pointer by the time it returns; it is kept so that a save can
  // disable the button.
  saveButton_ = save;
  table->setDataSource(static_cast<TableViewDataSource*>(this));
  table->setDelegate(static_cast<TableViewDelegate*>(this));
  tableView_ = table;
  if (auto* root = qobject_cast<View*>(view())) {
    // The table follows the size of the page's view at each layout. Both pointers are tested
    // because the handler belongs to the view, not to the page.
    root->onLayout = [self] {
      if (self && self->tableView_) self->tableView_->setGeometry(self->view()->rect());
    };
  }
}

void HMAddressEditVC::makeRows() {
  using namespace HMAddressForm;
  nameField_ = makeField(QStringLiteral("addressNameField"));
  regionLabel_ = makeValueLabel(QStringLiteral("addressRegionLabel"));
  townLabel_ = makeValueLabel(QStringLiteral("addressTownLabel"));
  detailAddrField_ = makeField(QStringLiteral("addressDetailField"));
  // In add mode the fields and labels stay empty, and firstMissing reports them until they are
  // filled.
  if (isEdit_) {
    nameField_->setText(addressModel_.userName());
    regionLabel_->setText(HMRegionPicker::regionText(addressModel_.provience(), addressModel_.city(),
                                                     addressModel_.county(), addressModel_.town()));
    townLabel_->setText(addressModel_.town());
    detailAddrField_->setText(addressModel_.detail());
  }
  const QStringList titles = arrayCellName(0);
  // The order matters: cellForRowAtIndexPath uses positions 0 to 3 for section 0 and 4 for delete.
  // The delete row is made in add mode too, but numberOfRowsInSection keeps it out of the table.
  rows_ = {
      makeRow(QStringLiteral("addressRowName"), titles[0], nameField_),
      makeRow(QStringLiteral("addressRowRegion"), titles[1], regionLabel_, QColor(160, 160, 160),
              true),
      makeRow(QStringLiteral("addressRowTown"), titles[2], townLabel_, QColor(160, 160, 160), true),
      makeRow(QStringLiteral("addressRowDetail"), titles[3], detailAddrField_),
      makeRow(QStringLiteral("addressRowDelete"), arrayCellName(1).value(0), nullptr,
              rgb(182, 18, 26))};
  for (auto& row : rows_) row->setParent(view());  // kept while the table hands them out

  QPointer<HMAddressEditVC> self(this);
  // This header is made once and kept, since it carries the box and with it the state of the tick.
  header1_ = HMAddressForm::makeClearHeader(kHeader1Height, [self] {
    if (self) self->dismissKeyboard();
  });
  header1_->setParent(view());
  header1_->hide();
  checkBox_ = new CLCheckbox(Image::named(QStringLiteral("check_box_n")),
                             Image::named(QStringLiteral("check_box_h")),
                             addressEditText("MORE_ADDRESS_SET_DETAULT"), header1_);
  checkBox_->setObjectName(QStringLiteral("addressDefaultBox"));
  checkBox_->setGeometry(10, (kHeader1Height - 40) / 2, header1_->width() - 10, 40);
  checkBox_->setCheckboxDelegate(static_cast<CLCheckboxDelegate*>(this));
  // An edited address with marker 0 or none starts ticked. A new one starts unticked with its
  // marker still unset, which lets the save step choose it.
  checkBox_->setChecked(isEdit_ && markerOf(addressModel_.index()) == 0);
}

// ---- Table

int HMAddressEditVC::numberOfSectionsInTableView(TableView&) { return 2; }

int HMAddressEditVC::numberOfRowsInSection(TableView&, int section) {
  // Section 1 has no row in add mode, but the section itself remains, so its header with the
  // default box still shows.
  return section == 0 ? 4 : (isEdit_ ? 1 : 0);
}

TableViewCell* HMAddressEditVC::cellForRowAtIndexPath(TableView&, IndexPath p) {
  const int i = p.section == 0 ? p.row : 4;
  TableViewCell* row = rows_.value(i);
  if (row) row->show();
  return row;
}

qreal HMAddressEditVC::heightForRowAtIndexPath(TableView&, IndexPath) { return kRowHeight; }

qreal HMAddressEditVC::heightForHeaderInSection(TableView&, int section) {
  return section == 0 ? kHeader0Height : kHeader1Height;
}

QWidget* HMAddressEditVC::viewForHeaderInSection(TableView&, int section) {
  if (section == 1) {
    header1_->show();
    return header1_;
  }
  QPointer<HMAddressEditVC> self(this);
  // Section 0's header holds no state, so a new one can be made for each call.
  return HMAddressForm::makeClearHeader(kHeader0Height, [self] {
    if (self) self->dismissKeyboard();
  });
}

void HMAddressEditVC::didSelectRowAtIndexPath(TableView&, IndexPath p) {
  // Taps within 500 ms of an accepted one are dropped, so a double tap does not open two alerts or
  // open the picker twice. didSelectedRow lifts the guard.
  if (isSelected_) return;
  isSelected_ = true;
  QPointer<HMAddressEditVC> self(this);
  platform::core::clock().schedule(kRowGuardMs, 0, [self] {
    if (self) self->didSelectedRow();
  });
  if (p.section == 1) {
    auto* alert = new AlertView(QString(), QStringLiteral("确定要删除这个地址?"),
                                QStringLiteral("取消"), {QStringLiteral("删除")});
    alert->onClickedButtonAtIndex = [self](int index) {
      // Index 1 is 删除; any other index leaves the address alone.
      if (self && index == 1) self->onDeleteBtnClick();
    };
    alert->show();
    return;
  }
  // Region and town share one picker, because a single choice delivers both.
  if (p.row == 1 || p.row == 2) showAddressPickerView();
}

void HMAddressEditVC::didSelectedRow() { isSelected_ = false; }

void HMAddressEditVC::dismissKeyboard() {
  // This acts on whichever widget of the application has the focus, so no field needs to be named.
  if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
}

void HMAddressEditVC::showAddressPickerView() {
  if (picker_) picker_->showAddressPickerView();
}

void HMAddressEditVC::regionChosen(const HMRegionPicker::Choice& choice) {
  HMAddressForm::applyRegionChoice(choice, addressModel_, regionLabel_, townLabel_);
}

// ---- Default box

void HMAddressEditVC::checkBoxSelected_status(CLCheckbox* box, bool checked) {
  // Marker 0 means default and 1 means not default.
  if (checked) {
    addressModel_.setIndex(0);
    return;
  }
  // When the book being edited holds a single address, the tick is put back and the record's
  // marker is left as it was. With two or more, another entry can take over, so the marker becomes
  // 1.
  if (isEdit_ && book().size() < 2) {
    if (box) box->setChecked(true);
    auto* alert =
        new AlertView(QString(), QStringLiteral("唯一默认地址不能取消"), QStringLiteral("OK"), {});
    alert->show();
    return;
  }
  addressModel_.setIndex(1);
}

// ---- Save and delete

void HMAddressEditVC::onSaveBtnClicked() {
  if (isSending()) return;
  dismissKeyboard();
  // The empty second argument is the mobile fault: this form has no mobile field, so that check
  // passes.
  const QString missing = HMAddressForm::firstMissing(nameField_->text(), QString(), addressModel_,
                                                      townLabel_->text(), detailAddrField_->text());
  if (!missing.isEmpty()) {
    Toast::show(missing, kToastMs, Toast::Position::Center, {}, view());
    return;
  }
  // The region names are the picker's (or the address's own), never the text split again.
  addressModel_.setUserName(nameField_->text());
  addressModel_.setTown(townLabel_->text());
  addressModel_.setDetail(detailAddrField_->text());
  if (!isEdit_) {
    // The marker is still unset if the user never touched the box. The first address of an empty
    // book then becomes the default with 0, and later ones get 1; a choice made with the box is
    // kept.
    if (!addressModel_.index()) addressModel_.setIndex(book().isEmpty() ? 0 : 1);
    // The ID is the clock in whole seconds, as text: 1700000000123 ms gives "1700000000".
    addressModel_.setAddressID(QString::number(platform::core::clock().nowMs() / 1000));
  }
  // The hold is taken after the checks, so a form with a missing entry stays usable.
  sendHold_.hold(saveButton_);
  Toast::makeActivity(view());
  handleAddressModelWithOperationUpdate();
}

// Actions and models are parallel lists: the first action applies to the first model, the second
// to the second. A change of default goes out as one batch of two, and entry 0 is treated as the
// present default.
void HMAddressEditVC::handleAddressModelWithOperationUpdate() {
  const QList<std::shared_ptr<HMAddressInfo>> entries = book();
  const QString update = QStringLiteral("update");
  if (!isEdit_) {
    const QString failed = QStringLiteral("添加地址失败");
    const bool first = entries.isEmpty();
    // The first address has no other default to displace, and a non-default one displaces none, so
    // a lone insert is enough.
    if (first || markerOf(addressModel_.index()) != 0) {
      send({QStringLiteral("insert")}, {addressModel_}, failed, first);
      return;
    }
    entries[0]->setIndex(1);
    send({QStringLiteral("insert"), update}, {addressModel_, *entries[0]}, failed, false);
    return;
  }
  const QString failed = QStringLiteral("修改地址失败");
  const std::shared_ptr<HMAddressInfo> stored = storedEntry(addressModel_);
  const qint64 mine = markerOf(addressModel_.index());
  // With the mark unchanged, or the address not found in the book, no other entry is concerned.
  if (!stored || markerOf(stored->index()) == mine) {
    send({update}, {addressModel_}, failed, false);
  } else if (markerOf(stored->index()) != 0 && !entries.isEmpty()) {
    // The address becomes the default: the old default gives up its mark.
    entries[0]->setIndex(1);
    send({update, update}, {addressModel_, *entries[0]}, failed, false);
  } else if (entries.size() >= 2) {
    // The default gives up its place to the next address.
    entries[1]->setIndex(0);
    send({update, update}, {addressModel_, *entries[1]}, failed, false);
  } else {
    send({update}, {addressModel_}, failed, false);
  }
}

void HMAddressEditVC::onDeleteBtnClick() {
  // hold refuses when a save or delete is already out, so this one call both tests and takes it.
  // No button is passed to be disabled.
  if (!sendHold_.hold(nullptr)) return;
  Toast::makeActivity(view());
  handleAddressModelWithOperationDelete();
}

void HMAddressEditVC::handleAddressModelWithOperationDelete() {
  const QList<std::shared_ptr<HMAddressInfo>> entries = book();
  const QString failed = QStringLiteral("删除地址失败");
  const QString del = QStringLiteral("delete");
  const std::shared_ptr<HMAddressInfo> stored = storedEntry(addressModel_);
  // Deleting a non-default, unknown or last address leaves no default to hand on.
  if (entries.size() <= 1 || !stored || markerOf(stored->index()) != 0) {
    send({del}, {addressModel_}, failed, false);
    return;
  }
  // Deleting A from A (0), B (1), C (1) sends a delete for A and an update that gives B marker 0.
  entries[1]->setIndex(0);
  send({del, QStringLiteral("update")}, {addressModel_, *entries[1]}, failed, false);
}

void HMAddressEditVC::send(const QStringList& actions, const QList<HMAddressInfo>& models,
                           const QString& failText, bool firstOfBook) {
  QPointer<HMAddressEditVC> self(this);
  // The book's first address earns its points whatever becomes of this page, while the
  // session that added it lasts.
  const quint64 session = HMUserData::sharedInstance().sessionGeneration();
  handler().addressOperationByActionTypeArray_modelArray_withBlock(
      actions, models,
      [self, failText, firstOfBook, session](bool ok, const std::optional<QJsonObject>&) {
        // The login state is read when the reply arrives, whereas the session was noted at
        // sending. This must stay above the test of self, or a closed page would lose the points.
        if (ok && firstOfBook && HMUserData::sharedInstance().shUserState() == kLoggedIn) {
          HMIntegralHandler::sharedInstance().reportUserBehaviorWithID_inSession(
              {kPointsBehaviour}, session);
        }
        if (!self) return;
        Toast::hideActivity(self->view());
        if (!ok) {
          // Releasing the hold lets the user save or delete again from the same page.
          self->sendHold_.release();
          Toast::show(failText, kToastMs, Toast::Position::Center, {}, self->view());
          return;
        }
        if (NavigationController* nav = self->navigationController()) {
          // If another page is on top by now, a pop would remove that one instead, so nothing is
          // popped.
          if (nav->topViewController() == self) nav->popViewControllerAnimated(true);
        }
      });
}
