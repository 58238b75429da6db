#pragma once
// The warranty card detail screen "保修卡信息": the product header, the card's details and
// three service buttons (repair, installation, cleaning) under them; "编辑" opens the card
// in the creation screen unless it was created more than 90 days ago. The details open
// the invoice picture, the service phone's dialler and the electronic manual: a PDF
// manual is downloaded once into "Library/pdfFile" and shown in the open-in menu,
// anything else opens in the warranty web page. The screen shows the card handed to it
// and sends no request of its own.
//
// Manual files are named after the SHA-256 of the manual's whole address plus ".pdf",
// so no name from the address or the server picks the path and two manuals with the
// same file name at different addresses stay apart. A failed download leaves no file.

#include <QPointer>
#include <memory>

#include "HMPlugInBack.h"
#include "VSBaseTableViewController.h"
#include "VSLookVEZCells.h"
#include "VSPropertySaveModel.h"
#include "platform/docs/DocumentInteraction.h"
#include "platform/net/DownloadPace.h"
#include "platform/net/HttpClient.h"

class VSButton;

class VSLookVEZMesViewController : public VSBaseTableViewController,
                                   public VSLookVEZDetailCellDelegate::LookFp,
                                   public VSLookVEZDetailCellDelegate::LookShuomingshu,
                                   public VSLookVEZDetailCellDelegate::LookPhone,
                                   public platform::docs::DocumentInteractionDelegate {
  Q_OBJECT
 public:
  static inline const QString kTitle = QStringLiteral("保修卡信息");
  static inline const QString kNoManual = QStringLiteral("暂无说明书");
  static inline const QString kDownloading = QStringLiteral("下载中...");
  static inline const QString kDownloaded = QStringLiteral("下载完成");
  static inline const QString kDownloadFailed = QStringLiteral("下载失败,请稍后再试!");
  static inline const QString kEditRefusedTitle = QStringLiteral("无法编辑您的电子保修卡");
  static inline const QString kEditRefusedMessage =
      QStringLiteral("电子保修卡已经创建超过90天，不可以修改！");
  static constexpr double kEditWindowSeconds = 7776000;  // 90 days
  static constexpr int kDownloadHudTag = 1000;
  static constexpr qint64 kHudHideMs = 1000;
  static constexpr int kBottomBarHeight = 60;

  explicit VSLookVEZMesViewController(QObject* parent = nullptr);
  ~VSLookVEZMesViewController() override;

  VSPropertySaveModelPtr PrModel() const { return PrModel_; }
  void setPrModel(VSPropertySaveModelPtr card) { PrModel_ = std::move(card); }
  platform::net::HttpTaskPtr sharedDownloadManager() const { return sharedDownloadManager_; }
  platform::docs::DocumentInteractionController* documentInteractionController() const {
    return documentInteractionController_;
  }
  HMPlugInBack* plugInBack() const { return plugInBack_.get(); }

  std::optional<QList<VSClass>> wy_mutCellClasses() override;
  qreal heightForRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;

  void bottomViewThridButton();
  VSButton* weixiuButton() const { return buttons_[0]; }
  VSButton* anzhuangButton() const { return buttons_[1]; }
  VSButton* baoyangButton() const { return buttons_[2]; }
  // The buttons' width for the main screen's display mode in pixels: 1242 × 2208 gives
  // 120, 750 × 1334 gives 110, anything else 90.
  static int buttonWidth();

  void edititemAction();
  // Whether a card created at `rtime` ("yyyy-MM-ddTHH:mm:ss…") may still be edited at
  // `now` (seconds since 1970): a missing, short or unreadable time always may.
  static bool mayEdit(const QString& rtime, double now);
  void weixiuButtonAction();
  void anzhuangButtonAction();
  void baoyangButtonAction();

  // VSLookVEZDetailCellDelegate
  void LookVEZDetail_lookfpcell(VSLookVEZDetailCell* cell) override;
  void LookVEZDetail_lookshuomingshucell_withButton(VSLookVEZDetailCell* cell,
                                                    QWidget* button) override;
  void LookVEZDetail_lookPhonecell(VSLookVEZDetailCell* cell) override;

  // The manual's file name (after the last "/", the whole text without one).
  static QString manualFileName(const QString& address);
  // Where a manual is stored: the folder plus the digest of the whole address + ".pdf".
  static QString manualStoredName(const QString& address);
  static QString configBaseDatafileFolder();
  // Downloads the manual under the overlay, within the bounds of manualDownloadPace().
  void download_name(const QString& address, const QString& fileName);
  // The manual download's bounds: a check every "warranty.manual.downloadRateWindowMs"
  // (10 s) against the floor "warranty.manual.downloadMinBytesPerSecond" (2048 B/s), and a
  // deadline of "warranty.manual.downloadDeadlineMs" (300 s from when it was sent) grown by
  // the time what is announced or has come takes at the floor.
  static platform::net::DownloadPace manualDownloadPace();
  // The open-in menu for a stored file, showing `name` (the manual's own file name).
  void showOpenInMenu(const QString& path, const QString& name);
  platform::ui::ViewController* documentInteractionControllerViewControllerForPreview(
      platform::docs::DocumentInteractionController& controller) override;

  // The card link builder (no screen calls it): opens prefix + getURLStr(card) through
  // HMIRSharedFunction::openUrl, which opens only schemes it knows.
  void tijiaoMessageURL(const QString& prefix);
  // 18 items "name=value" joined by "&"; each value percent-encoded.
  static QString getURLStr(const VSPropertySaveModelPtr& card);
  static QString handleleiXing(const QString& leixing);
  static QString handlepinpai(const QString& pinpai);

  // The back button and the edge swipe: at the root of its stack (opened by the
  // hand-over) the main screen comes back, else the screen pops.
  void vs_leftButtonActon() override;

 protected:
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void placeParts();
  void openServicePage(const QString& className, bool withCard);
  void pushScreen(platform::ui::ViewController* screen);

  VSPropertySaveModelPtr PrModel_;
  platform::net::HttpTaskPtr sharedDownloadManager_;
  QPointer<platform::docs::DocumentInteractionController> documentInteractionController_;
  std::unique_ptr<HMPlugInBack> plugInBack_;
  VSButton* buttons_[3] = {};
};
