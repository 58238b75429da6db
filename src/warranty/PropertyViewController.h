#pragma once
// "我的保修卡": the user's warranty cards in the server's order (`VSPropertyCell` rows),
// shown from the local card list at once and replaced by the warranty service's list.
// From it a card is added ("添加保修卡"), started from a scanned product QR code
// ("扫一扫"), opened (a row tap: the card detail screen) or deleted (a long press; only
// within 90 days of its creation). Outside data opens it by class name (action 6).
//
// The screen keeps a token of its own: the stored "KEY_token" when the view loads, else
// the one a token request gives (then stored in the keychain). The list and delete
// requests carry that token. A refused or failed request changes neither the rows nor
// the local list. The booking and remote links go to the warranty web host (setting
// "warranty.cardWebHost") under "app://" and open through HMIRSharedFunction::openUrl,
// which opens no scheme it does not know: here they do nothing.

#include <QPointer>
#include <memory>

#include "HMPlugInBack.h"
#include "TempViewController.h"
#include "VSBaseTableViewController.h"
#include "VSBaseWidgets.h"
#include "VSPropertyCells.h"
#include "VSPropertySaveModel.h"
#include "VSResultData.h"

// The list's 10-point header (no screen names it).
class VSProperSection : public VSBaseSectionView,
                        public vs::WySetInit,
                        public vs::WyUpdateUIWithModel {
  Q_OBJECT
 public:
  using VSBaseSectionView::VSBaseSectionView;
  static qreal vp_viewHeightWithModel(const QVariant&) { return 10; }
  void wy_setInit() override;
  void wy_updateUIWithModel(const QVariant&) override {}
};

class PropertyViewController : public VSBaseTableViewController,
                               public vs::VpRefresh,
                               public vs::VpLoadMore,
                               public vs::VpDeleteAtIndexPath,
                               public TempViewControllerDelegate,
                               public VSPropertyCellDelegate::LongPress,
                               public PropertyCellDelegate::Phone,
                               public PropertyCellDelegate::Baoxiu,
                               public PropertyCellDelegate::Fapiao,
                               public PropertyCellDelegate::WeiXiu {
  Q_OBJECT
 public:
  static inline const QString kTitle = QStringLiteral("我的保修卡");
  static inline const QString kEmptyMessage =
      QStringLiteral("您还没有添加任何家电保修卡赶紧添加吧!");
  static inline const QString kAddTitle = QStringLiteral("添加保修卡");
  static inline const QString kScanTitle = QStringLiteral("扫一扫");
  static inline const QString kNoNumber = QStringLiteral("暂无号码");
  static inline const QString kUnknownCode = QStringLiteral("未能识别二维码");
  static inline const QString kFetchingCode = QStringLiteral("正在获取二维码信息...");
  static inline const QString kNoCodeInfo = QStringLiteral("没有获取到二维码信息！");
  static inline const QString kManualQuestion =
      QStringLiteral("没有获取到二维码信息，是否手动添加保修卡？");
  static inline const QString kDeleteRefusedTitle = QStringLiteral("无法删除您的电子保修卡");
  static inline const QString kDeleteRefusedMessage =
      QStringLiteral("电子保修卡已经创建超过90天，不可以删除！");
  static inline const QString kDeleteTitle = QStringLiteral("确认删除您的电子保修卡？");
  static inline const QString kDeleteMessage = QStringLiteral("电子保修卡删除后，不可以重新创建！");
  static inline const QString kScanChoiceTitle = QStringLiteral("扫码结果");
  static inline const QString kBadToken = QStringLiteral("token无效");
  static constexpr double kDeleteWindowSeconds = 7776000;  // 90 days
  static constexpr double kUnknownCodeTipSeconds = 1.2;

  explicit PropertyViewController(QObject* parent = nullptr);
  ~PropertyViewController() override;

  // The cards shown, in row order.
  QList<VSPropertySaveModelPtr>& vezArray() { return vezArray_; }
  QString token() const { return token_; }
  void setToken(const QString& t) { token_ = t; }
  qint64 pageIndex() const { return pageIndex_; }
  void setPageIndex(qint64 i) { pageIndex_ = i; }
  // The empty-list message, made on first read.
  VSLabel* tishilabel();
  HMPlugInBack* plugInBack() const { return plugInBack_.get(); }
  VSButton* addButton() const { return addButton_; }

  std::optional<VSClass> wy_cellClass() override;
  bool canEditRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;

  void addVEZAction();
  void scanAction();
  void ScanQrView_ScanResult(SHBQRView* view, const QString& text) override;
  void getToken();
  // Load type 0 replaces the list, any other appends.
  void WX_selectionMaintenanceProjects_loadType(qint64 pageIndex, int loadType);
  void vp_refresh() override;
  void vp_loadMore() override;
  void reloadbxk();
  // A committed swipe delete (rows cannot be edited, so it does not come).
  void vp_deleteAtIndexPath(platform::ui::IndexPath p) override;

  void longPress_PropertyCell(platform::ui::TableViewCell* cell) override;
  void deleteVEZ(const VSPropertySaveModelPtr& card);
  // Whether a card created at `rtime` may be deleted at `now` (seconds since 1970): a
  // missing, short (under 19 characters) or unreadable time counts as 0, which may.
  static bool mayDelete(const QString& rtime, double now);

  void listphone_PropertyCell_withButton(PropertyCell* cell, QWidget* button) override;
  void listfapiao_PropertyCell_withButton(PropertyCell* cell, QWidget* button) override;
  void listbaoxiu_PropertyCell_withButton(PropertyCell* cell, QWidget* button) override;
  void listWeiXiu_PropertyCell_withButton(PropertyCell* cell, QWidget* button) override;
  void tijiaoMessage_PropertyCell_withURL(QWidget* cell, const QString& linkStart);
  // The 18 booking pairs of a card, each value percent-encoded; a missing field or code
  // gives the empty value.
  static QString getURLStr(const VSPropertySaveModelPtr& card);
  static QString handlepinpai(const QString& pinpai);
  static QString handleleiXing(const QString& leixing);
  // "app://" + the warranty web host + path (e.g. "/yuyueInstall.aspx?").
  static QString cardWebLink(const QString& path);
  // The 12 pairs of the remote link for a product record.
  static QString remoteQuery(const std::shared_ptr<VSSanZevModel>& product);

  void ScanGetMessage_tagNum_withScanModel(const QString& text, int tag,
                                           const std::shared_ptr<VSSanZevModel>& product);
  void dravell_editVez_withFullgcode(const std::shared_ptr<VSSanZevModel>& product,
                                     const QString& text);

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  VSPropertySaveModelPtr cardOf(QWidget* cell);
  QList<VSPropertySaveModelPtr> localCards() const;
  void showRows(const QList<VSPropertySaveModelPtr>& rows);
  // `asked`: the local list's change count when the query was sent.
  void listReply(const VSValue& raw, int loadType, quint64 asked);
  void tokenReply(const VSValue& raw);
  static void deleteReply(const QPointer<PropertyViewController>& self, const VSValue& raw,
                          const VSPropertySaveModelPtr& card, quint64 session);
  void productReply(const VSValue& raw);
  void pushScreen(platform::ui::ViewController* screen);
  void openLink(const QString& address);
  void placeParts();

  QList<VSPropertySaveModelPtr> vezArray_;
  QString token_;
  qint64 pageIndex_ = 0;
  QPointer<VSLabel> tishilabel_;
  QPointer<VSButton> addButton_;
  std::unique_ptr<HMPlugInBack> plugInBack_;
};
