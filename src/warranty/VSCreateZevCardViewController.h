#pragma once
// The warranty card creation screen: brand, type, model, machine code, purchase date,
// warranty years, service phone and invoice photo of a new card (add), of a card filled
// from a scanned product code (scan, `savetype` "扫码") or of a card being corrected
// (edit, `savetype` "更新"). A scan of the product QR code fills the product data from
// the warranty service; saving sends the entry (`CCInputModel`) to the service, puts the
// returned card first in the local card list, may ask the main screen for an infrared
// remote of the product ("NOTIFICATION_VEZ_REMOTE_ADD") and leaves after 1 s, announcing
// "Notification_reloadbxk". A card saved after the screen was left still goes into the
// local list and is announced 1 s later (no remote is offered then), while the user's
// session that saved it lasts.

#include <QImage>
#include <QPointer>
#include <memory>

#include "HMPlugInBack.h"
#include "PickerChoiceView.h"
#include "TempViewController.h"
#include "VSBaseTableViewController.h"
#include "VSCCScanCell.h"
#include "VSCCZvMesCell.h"
#include "VSPropertySaveModel.h"
#include "VSResultData.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Control.h"
class MEPopView;

inline const QString kNotificationReloadBxk = QStringLiteral("Notification_reloadbxk");

class VSCreateZevCardViewController : public VSBaseTableViewController,
                                      public VSCCScanCellDelegate,
                                      public TempViewControllerDelegate,
                                      public VSCCZvMesCellDelegate::PinPai,
                                      public VSCCZvMesCellDelegate::XingHao,
                                      public VSCCZvMesCellDelegate::Date,
                                      public VSCCZvMesCellDelegate::FaPiao,
                                      public VSCCZvMesCellDelegate::LookFaPiao,
                                      public VSCCZvMesCellDelegate::ListChoice,
                                      public TFPickerDelegate {
  Q_OBJECT
 public:
  static inline const QString kScanType = QStringLiteral("扫码");
  static inline const QString kUpdateType = QStringLiteral("更新");
  static constexpr qint64 kBackAfterMs = 1000;
  static constexpr qint64 kNoNetworkToastMs = 1500;
  static constexpr double kForeignScanTipSeconds = 1.2;

  explicit VSCreateZevCardViewController(QObject* parent = nullptr);
  ~VSCreateZevCardViewController() override;

  // What the opener hands over, before the view loads.
  std::shared_ptr<VSSanZevModel> SanZevModel() const { return SanZevModel_; }
  void setSanZevModel(std::shared_ptr<VSSanZevModel> m) { SanZevModel_ = std::move(m); }
  QString savetype() const { return savetype_; }
  void setSavetype(const QString& t) { savetype_ = t; }
  VSPropertySaveModelPtr PropModel() const { return PropModel_; }
  void setPropModel(VSPropertySaveModelPtr m) { PropModel_ = std::move(m); }
  // The entry; made on first use.
  std::shared_ptr<VSCCInputModel> CCInputModel();
  QImage imgFaPiao() const { return imgFaPiao_; }
  QString imgstr() const { return imgstr_; }
  QString pictype() const { return pictype_; }
  HMPlugInBack* plugInBack() const { return plugInBack_.get(); }

  std::optional<QList<VSClass>> wy_mutCellClasses() override;
  qreal heightForRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;

  void addDravellVEZButton();
  VSButton* saveButton() const { return saveButton_; }
  // A changed text field of this screen: its text into the entry by its tag.
  void CC_updateModel(const platform::core::Notification& n);
  void saveAddVEZAction();
  void backAction();
  // The back button and the edge swipe: a pop, or the main screen again at the root of
  // a hand-over's stack.
  void vs_leftButtonActon() override;
  void DravellSaveYK_carMes(const QString& fullgcode, const VSPropertySaveModelPtr& card);

  // Form cell.
  void CC_ZvMesCell_TimeTextFieldDidBeginEditing(VSCCZvMesCell* cell, QLineEdit* field) override;
  void CC_PinPaiZvMesCell_TimeTextFieldDidBeginEditing(VSCCZvMesCell* cell,
                                                       QLineEdit* field) override;
  void CC_XingHaoZvMesCell_TimeTextFieldDidBeginEditing(VSCCZvMesCell* cell,
                                                        QLineEdit* field) override;
  void CCFaPiao_ZvMesCell(VSCCZvMesCell* cell) override;
  void CCLookFaPiao_ZvMesCell(VSCCZvMesCell* cell) override;
  void CC_ZvMesCell_withBUtton_withNSString(VSCCZvMesCell* cell, QWidget* button,
                                            const QString& text) override;
  // Scan.
  void CC_ScanCell(VSCCScanCell* cell) override;
  void scanAction();
  void ScanQrView_ScanResult(SHBQRView* view, const QString& text) override;
  // Brand and type sheets.
  void PickerChoiceView_SelectorIndixString(PickerChoiceView* sheet, const QString& text) override;
  // The date sheet.
  void VSTextFieldDidBeginEditing(QLineEdit* field);
  MEPopView* dateSheet() const { return dateSheet_; }
  // The day of `date` ("yyyy-MM-dd") and its local midnight.
  static QString getBuyTimeString(const QDateTime& date, QDateTime* midnight = nullptr);
  // Milliseconds since 1970, decimal.
  static QString datetostring(const QDateTime& date);
  // The purchase-date pop-up of the creation screens over `host`'s window: "选择时间" with
  // "保存" and "取消", 172 high, white, not closed by outside touches, holding a date
  // picker (answered in `picker`) 10 points inside its content.
  static MEPopView* buyDateSheet(QWidget* host, VSDatePicker** picker);
  // How far a screen's view lies under its navigation bar (a translucent bar on show
  // covers the view's top; the table starts below it).
  static int barInset(platform::ui::ViewController* screen);
  // Photo.
  void takePhoto();
  void getImageForLoca();
  void imagePickerController_didFinishPickingMediaWithInfo(const QImage& picture);
  void imagePickerControllerDidCancel() {}
  void HMUser_uploadFapiaoToServer();
  static QString UIImageToBase64Str(const QImage& image);
  static QImage Base64StrToUIImage(const QString& text);
  // Codes.
  static QString handleleiXing_pinpai(const QString& leixing, const QString& pinpai);
  static QString handleleiXing(const QString& leixing);
  static QString handlepinpai(const QString& pinpai);
  static const QStringList& brandNames();
  static const QStringList& typePickerNames();
  // The card as a query text, and opening an address with it.
  static QString getURLStr(const VSPropertySaveModelPtr& card);
  // The same 18 items with each value percent-encoded; `typeCode` gives "leixingCode"
  // (the detail screen's link builder has a type table of its own).
  static QString escapedCardQuery(const VSPropertySaveModelPtr& card,
                                  QString (*typeCode)(const QString&));
  static void tijiaoMessageURL_zevCarMes(const QString& address,
                                         const VSPropertySaveModelPtr& card);

  void dismissKeyboard();
  void vezKeyboardWillChangeFrame(const platform::core::Notification& n);

 protected:
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void rebuildTable();
  void placeParts();
  void openSheet(const QString& type, const QStringList& names);
  void pick(bool camera);
  void saveReply(const VSValue& raw);
  // The save's answer after the screen went: the card still joins the local list (in
  // place of `edited`) and is announced 1 s later, while the session `session` lasts.
  static void keepSavedCard(const VSValue& raw, const VSPropertySaveModelPtr& edited,
                            quint64 session);
  // The card the service returned joins the local list in place of `edited`.
  static void storeSavedCard(const VSPropertySaveModelPtr& card,
                             const VSPropertySaveModelPtr& edited);
  void lookupReply(const VSValue& raw);

  std::shared_ptr<VSSanZevModel> SanZevModel_;
  QString savetype_;
  VSPropertySaveModelPtr PropModel_;
  std::shared_ptr<VSCCInputModel> CCInputModel_;
  QImage imgFaPiao_;
  QString imgstr_;
  QString pictype_;
  std::unique_ptr<HMPlugInBack> plugInBack_;
  QPointer<QWidget> bottomBar_;
  QPointer<VSButton> saveButton_;
  QPointer<MEPopView> dateSheet_;
  bool keyboardAnimating_ = false;
  bool photoPicked_ = false;  // the user picked an invoice photo on this screen
  // The look key, held while its invoice is read for the page it opens.
  platform::ui::SendHold lookHold_;
};
