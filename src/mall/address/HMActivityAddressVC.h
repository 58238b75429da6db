#pragma once
// The delivery address of a prize or activity order: name, mobile number, region, town
// and street, attached to the order ("bizid") at the points service. It does not touch
// the address book. Ad action 7 opens it with the order id and a callable that calls the
// asking web page's script callback; after a successful submission that callable hears
// (7, "success") and the page closes. Cancel closes it without a call.
//
// It closes by ending its modal presentation when it was presented, else by leaving its
// navigation stack. While a submission is out, further taps on submit are ignored; a
// transport failure ends the spinner with "订单提交失败，请重试".

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "HMAddressInfo.h"
#include "HMNavigation.h"
#include "HMRegionPicker.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/ViewController.h"

class HMActivityAddressVC : public platform::ui::ViewController,
                            public platform::ui::TableViewDataSource,
                            public platform::ui::TableViewDelegate {
  Q_OBJECT
 public:
  using JsCallBack = std::function<void(const QJsonArray& args)>;
  using CompletionBlock = std::function<void(bool ok, const std::optional<QJsonObject>& reply)>;
  static constexpr qint64 kToastMs = 1000;
  static constexpr int kRows = 5;
  static constexpr int kAction = 7;

  HMActivityAddressVC(const QString& orderID, JsCallBack jsCallBack);
  static HMActivityAddressVC* initWithOrderID_jsCallBack(const QString& orderID,
                                                         JsCallBack jsCallBack);
  static HMActivityAddressVC* initWithOrderID_completionBlock(const QString& orderID,
                                                              CompletionBlock completionBlock);
  ~HMActivityAddressVC() override;

  QString orderID() const { return orderID_; }
  const JsCallBack& jsCallBack() const { return jsCallBack_; }
  const CompletionBlock& completionBlock() const { return completionBlock_; }
  const HMAddressInfo& addressModel() const { return addressModel_; }
  HMNavigation* hmNavigation() const { return hmNavigation_.get(); }
  QStringList arrayCellName();
  platform::ui::TableView* tableView() const { return tableView_; }
  platform::ui::TextField* nameField() const { return nameField_; }
  platform::ui::TextField* mobileField() const { return mobileField_; }
  platform::ui::TextField* detailAddrField() const { return detailAddrField_; }
  platform::ui::Label* regionLabel() const { return regionLabel_; }
  platform::ui::Label* townLabel() const { return townLabel_; }
  platform::ui::Button* cancelButton() const { return cancelButton_; }
  platform::ui::Button* submitButton() const { return submitButton_; }
  HMRegionPicker* regionPicker() const { return picker_; }
  bool isSending() const { return submitHold_.isHeld(); }

  void onSaveBtnClicked();
  void onCancelBtnClicked();
  void dismissKeyboard();
  void showAddressPickerView();

  int numberOfRowsInSection(platform::ui::TableView& t, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& t,
                                                     platform::ui::IndexPath p) override;
  qreal heightForRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;

 protected:
  void viewDidLoad() override;

 private:
  void initViews();
  void regionChosen(const HMRegionPicker::Choice& choice);
  void close();

  QString orderID_;
  JsCallBack jsCallBack_;
  CompletionBlock completionBlock_;
  HMAddressInfo addressModel_;
  std::unique_ptr<HMNavigation> hmNavigation_;
  QStringList arrayCellName_;
  QPointer<platform::ui::TableView> tableView_;
  QList<QPointer<platform::ui::TableViewCell>> rows_;
  QPointer<platform::ui::TextField> nameField_;
  QPointer<platform::ui::TextField> mobileField_;
  QPointer<platform::ui::TextField> detailAddrField_;
  QPointer<platform::ui::Label> regionLabel_;
  QPointer<platform::ui::Label> townLabel_;
  QPointer<platform::ui::Button> cancelButton_;
  QPointer<platform::ui::Button> submitButton_;
  QPointer<HMRegionPicker> picker_;
  // The submission is out (the key disabled); kept after a success, as the page goes.
  platform::ui::SendHold submitHold_;
};
