#pragma once
// Adds an address to the cloud address book, or changes or deletes one, and chooses the
// default address. The page works on its own record (a copy in edit mode) and sends each
// change as one batch of address operations; it pops itself when the service accepts.
// The region and town rows open the region picker, whose chosen names (not the region
// text split at spaces) go into the record.
//
// Beyond the page as first drawn: while a save or delete is out, further taps on save and
// delete are ignored (a double tap sent two inserts and popped twice), and a failure in
// transport ends the spinner with the operation's failure toast.

#include <QList>
#include <QPointer>
#include <QStringList>
#include <memory>

#include "CLCheckbox.h"
#include "HMAddressInfo.h"
#include "HMMoreChildBase.h"
#include "HMRegionPicker.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"

class HMAddressEditVC : public HMMoreThirdBase,
                        public platform::ui::TableViewDataSource,
                        public platform::ui::TableViewDelegate,
                        public CLCheckboxDelegate {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = 50;
  static constexpr int kHeader0Height = 40;
  static constexpr int kHeader1Height = 60;
  static constexpr int kFooterHeight = 85;
  static constexpr qint64 kToastMs = 1000;
  static constexpr qint64 kRowGuardMs = 500;
  static constexpr int kPointsBehaviour = 24;

  // init: add mode with an empty record.
  explicit HMAddressEditVC(QObject* parent = nullptr);
  // Edit mode on a copy of an address of the book.
  static HMAddressEditVC* initWithUpdateByModel(const HMAddressInfo& model);

  bool isEdit() const { return isEdit_; }
  const HMAddressInfo& addressModel() const { return addressModel_; }
  QStringList arrayCellName(int section);
  platform::ui::TableView* tableView() const { return tableView_; }
  platform::ui::TextField* nameField() const { return nameField_; }
  platform::ui::TextField* detailAddrField() const { return detailAddrField_; }
  platform::ui::Label* regionLabel() const { return regionLabel_; }
  platform::ui::Label* townLabel() const { return townLabel_; }
  CLCheckbox* checkBox() const { return checkBox_; }
  platform::ui::Button* saveButton() const { return saveButton_; }
  HMRegionPicker* regionPicker() const { return picker_; }
  bool isSelected() const { return isSelected_; }
  // A save or delete is out.
  bool isSending() const { return sendHold_.isHeld(); }

  void onSaveBtnClicked();
  void onDeleteBtnClick();
  void dismissKeyboard();
  void didSelectedRow();
  void showAddressPickerView();
  void handleAddressModelWithOperationUpdate();
  void handleAddressModelWithOperationDelete();

  void checkBoxSelected_status(CLCheckbox* box, bool checked) override;

  int numberOfSectionsInTableView(platform::ui::TableView& t) override;
  int numberOfRowsInSection(platform::ui::TableView& t, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& t,
                                                     platform::ui::IndexPath p) override;
  qreal heightForRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;
  qreal heightForHeaderInSection(platform::ui::TableView& t, int section) override;
  QWidget* viewForHeaderInSection(platform::ui::TableView& t, int section) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;

 protected:
  void viewDidLoad() override;

 private:
  void initViews();
  void makeRows();
  void regionChosen(const HMRegionPicker::Choice& choice);
  // Sends one batch; `failText` is the toast of a failure; `firstOfBook` reports points.
  void send(const QStringList& actions, const QList<HMAddressInfo>& models, const QString& failText,
            bool firstOfBook);

  bool isEdit_ = false;
  HMAddressInfo addressModel_;
  QList<QStringList> arrayCellName_;
  QPointer<platform::ui::TableView> tableView_;
  QList<QPointer<platform::ui::TableViewCell>> rows_;  // section 0's four, then delete
  QPointer<platform::ui::TextField> nameField_;
  QPointer<platform::ui::TextField> detailAddrField_;
  QPointer<platform::ui::Label> regionLabel_;
  QPointer<platform::ui::Label> townLabel_;
  QPointer<CLCheckbox> checkBox_;
  QPointer<QWidget> header1_;
  QPointer<platform::ui::Button> saveButton_;
  QPointer<HMRegionPicker> picker_;
  bool isSelected_ = false;
  // A save or delete is out (the save key disabled); kept after a success, as the page goes.
  platform::ui::SendHold sendHold_;
};
