#pragma once
// The second card creation screen: a card for a product whose data came from a scanned
// code (`SanZevModel`). It shows the product (`VSZvCardBaseMessCell`) and asks only for
// the purchase date and an invoice photo (`VSZvCardInputCell`); saving sends
// `VSCreateCardModel` (the product code as scanned), puts the returned card first in the
// local card list and pops after 1 s, announcing "Notification_reloadbxk".
//
// A saved card is kept whatever became of the screen: left before the answer, the card
// still goes into the local list and the notice still comes 1 s later, so the card list
// shows it. Both only while the user's session that saved it lasts
// (HMUserData::sessionGeneration): an answer of an ended session changes nothing.

#include <QImage>
#include <QPointer>

#include "VSBaseTableViewController.h"
#include "VSPropertySaveModel.h"
#include "VSResultData.h"
#include "VSZvCardCells.h"

class MEPopView;

class VSDravellCreatCardViewController : public VSBaseTableViewController,
                                         public VSZvCardInputCellDelegate::FaPiao,
                                         public VSZvCardInputCellDelegate::Date,
                                         public VSZvCardInputCellDelegate::Save {
  Q_OBJECT
 public:
  static constexpr qint64 kBackAfterMs = 1000;
  static constexpr int kTimeTag = 1987001;

  using VSBaseTableViewController::VSBaseTableViewController;

  // The card being entered; made empty on first use.
  VSPropertySaveModelPtr PropertySaveModel();
  std::shared_ptr<VSSanZevModel> SanZevModel() const { return SanZevModel_; }
  void setSanZevModel(std::shared_ptr<VSSanZevModel> m) { SanZevModel_ = std::move(m); }
  QString savetype() const { return savetype_; }
  void setSavetype(const QString& t) { savetype_ = t; }
  QImage imgFaPiao() const { return imgFaPiao_; }
  QString imgstr() const { return imgstr_; }
  MEPopView* dateSheet() const { return dateSheet_; }

  std::optional<QList<VSClass>> wy_mutCellClasses() override;

  void fp_ZvCardInputCell(VSZvCardInputCell* cell) override;
  void date_ZvCardInputCell_TimeTextFieldDidBeginEditing(VSZvCardInputCell* cell,
                                                         QLineEdit* field) override;
  void save_ZvCardInputCell(VSZvCardInputCell* cell) override;
  void VSTextFieldDidBeginEditing(QLineEdit* field);
  // "yyyy-MM-dd" of the day; stores the day in the card (buy_date, and buy_date_long the
  // milliseconds of its local midnight).
  QString getBuyTimeString(const QDateTime& date);
  static QString datetostring(const QDateTime& date);
  static QString getHourTimeString(const QDateTime& date);

  void takePhoto();
  void getImageForLoca();
  void imagePickerController_didFinishPickingMediaWithInfo(const QImage& picture);
  void imagePickerControllerDidCancel() {}
  void HMUser_uploadFapiaoToServer();
  static QString UIImageToBase64Str(const QImage& image);
  void backAction();

 protected:
  void viewDidLoad() override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void rebuildTable();
  void placeTable();
  void pick(bool camera);
  // The save's answer for the session `session`; `self` may be gone.
  static void saveReply(const QPointer<VSDravellCreatCardViewController>& self, quint64 session,
                        const VSValue& raw);

  VSPropertySaveModelPtr PropertySaveModel_;
  std::shared_ptr<VSSanZevModel> SanZevModel_;
  QString savetype_;
  QImage imgFaPiao_;
  QString imgstr_;
  QPointer<MEPopView> dateSheet_;
};
