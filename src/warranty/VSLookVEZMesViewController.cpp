/*
 * Shows one card record as a two-section table over a bar of three buttons, and turns taps into
 * pushed screens, a call prompt or a manual download. The card has to be set before the view
 * loads, because viewDidLoad puts it into the data source then, while the tap handlers read
 * PrModel_ at each tap and treat a null card as empty texts. New screens go through pushScreen,
 * which takes ownership of them. A manual goes from its address to a digest-named file and then to
 * the open-in menu. The download's callbacks can outlive the screen and its overlay, so they reach
 * both through guarded pointers.
 */
#include "VSLookVEZMesViewController.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QJsonObject>

#include "HMCallPrompt.h"
#include "HMIRSharedFunction.h"
#include "HMPageRegistry.h"
#include "MEPopView.h"
#include "VSCategories.h"
#include "VSCreateZevCardViewController.h"
#include "VSInvoiceScreens.h"
#include "VSTextUtilities.h"
#include "VSWebViewController.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Clock.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/net/DownloadBounds.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using namespace platform::ui;
using platform::docs::DocumentInteractionController;

namespace {
const QString kWarrantyLog = QStringLiteral("warranty");

const QColor kLookVEZMesBackground(241, 243, 242);
const QColor kButtonRed(198, 39, 35);

// The link builder's own type table (it differs from the creation screen's from "8" on).
constexpr vs::NameCode kLookVEZMesTypes[] = {{"电视", "1"},       {"空调", "2"},   {"冰箱", "3"},
                                             {"冷柜", "3"},       {"洗衣机", "4"}, {"机顶盒", "5"},
                                             {"空气净化器", "6"}, {"净水机", "7"}, {"电暖桌", "8"},
                                             {"安防", "9"},       {"商显", "A"}};

}  // namespace

VSLookVEZMesViewController::VSLookVEZMesViewController(QObject* parent)
    : VSBaseTableViewController(parent) {}

// Leaving the screen for good ends a running manual download. The handle is null until a manual
// has been asked for.
VSLookVEZMesViewController::~VSLookVEZMesViewController() {
  if (sharedDownloadManager_) sharedDownloadManager_->cancel();
}

// Listed in the order of the two sections viewDidLoad fills. heightForRowAtIndexPath counts on the
// details being section 1, so a change of order must be made in all three places.
std::optional<QList<VSClass>> VSLookVEZMesViewController::wy_mutCellClasses() {
  return QList<VSClass>{VS_CLASS(VSLookVEZBaseCell), VS_CLASS(VSLookVEZDetailCell)};
}

qreal VSLookVEZMesViewController::heightForRowAtIndexPath(TableView& t, IndexPath p) {
  // The note line reaches below the 290-point row; the desktop clips a cell's children
  // to the row, so the row takes it in.
  if (p.section == 1) return VSLookVEZDetailCell::kNoteBottom;
  return VSBaseTableViewController::heightForRowAtIndexPath(t, p);
}

// ---- set-up ----

void VSLookVEZMesViewController::viewDidLoad() {
  TableView* table = vs_usePlainTable(QStringLiteral("cardDetailTable"));
  VSBaseTableViewController::viewDidLoad();
  vs_setTitleText(kTitle);
  setBackgroundColor(view(), kLookVEZMesBackground);
  setBackgroundColor(table, Qt::transparent);
  // Ends in placeParts, so this call also gives the table its first frame above the buttons.
  bottomViewThridButton();
  // A plain item in the bar's white.
  auto* edit = new VSButton(QRect(0, 0, 44, 44));
  edit->setObjectName(QStringLiteral("editItem"));
  edit->setTitle(QStringLiteral("编辑"), StateNormal);
  edit->setTitleColor(Qt::white, StateNormal);
  edit->setTitleFont(systemFont(16));
  connect(edit, &Control::touchUpInside, this, &VSLookVEZMesViewController::edititemAction);
  navigationItem()->setRightBarButtonItem(new BarButtonItem(edit, navigationItem()));
  // The same record backs both rows: each section is a list with this one entry, and the two cell
  // classes pick different fields from it. Without a card the variant holds a null pointer and the
  // data source still has two rows.
  const QVariant card = QVariant::fromValue(PrModel_);
  dataSource = {QVariant(QVariantList{card}), QVariant(QVariantList{card})};
  vs_reloadData();
}

// Points times scale give pixels: 414 × 736 at 3 is 1242 × 2208, hence 120. The match is exact, so
// the same sizes turned sideways fall through to 90. The widths must leave room for three buttons
// and the two 10-point margins: 3 × 120 + 20 = 380 of 414, and 3 × 110 + 20 = 350 of 375.
int VSLookVEZMesViewController::buttonWidth() {
  const auto profile = platform::core::DeviceInfo::shared().profile();
  const QSize pixels(profile.width * profile.scale, profile.height * profile.scale);
  if (pixels == QSize(1242, 2208)) return 120;
  if (pixels == QSize(750, 1334)) return 110;
  return 90;
}

// The three arrays are read side by side by index, and the order is fixed by the accessors: 0 is
// weixiuButton, 1 anzhuangButton, 2 baoyangButton. Call it once per view, as each call adds three
// new buttons.
void VSLookVEZMesViewController::bottomViewThridButton() {
  const QString titles[3] = {QStringLiteral("一键维修"), QStringLiteral("一键安装"),
                             QStringLiteral("一键保养")};
  const char* names[3] = {"weixiuButton", "anzhuangButton", "baoyangButton"};
  void (VSLookVEZMesViewController::*actions[3])() = {
      &VSLookVEZMesViewController::weixiuButtonAction,
      &VSLookVEZMesViewController::anzhuangButtonAction,
      &VSLookVEZMesViewController::baoyangButtonAction};
  for (int i = 0; i < 3; ++i) {
    auto* b = new VSButton(view());
    b->setObjectName(QString::fromLatin1(names[i]));
    b->setTitle(titles[i], StateNormal);
    b->setTitleColor(Qt::white, StateNormal);
    setBackgroundColor(b, kButtonRed);
    connect(b, &Control::touchUpInside, this, actions[i]);
    // Qt keeps a child added to an already visible parent hidden until it is shown.
    b->show();
    buttons_[i] = b;
  }
  placeParts();
}

// Lays out the table and the bar from the view's current size. With a view of 414 × 736 and an
// inset of 64, the table is 736 - 60 - 64 = 612 high and ends at 676, and the buttons start at
// 686. kBottomBarHeight is thus the 40-point button with 10 above and 10 below, and must change
// together with the numbers here.
void VSLookVEZMesViewController::placeParts() {
  if (!isViewLoaded()) return;
  const int w = view()->width(), h = view()->height();
  const int top = vs_barInset(this);
  // On a view lower than the bar and the inset together the height stops at 0 instead of going
  // negative.
  tableView()->setGeometry(0, top, w, std::max(0, h - kBottomBarHeight - top));
  // A resize can arrive before the buttons are made. They are made together and placed afterwards,
  // so testing the first is enough.
  if (!buttons_[0]) return;
  const int bw = buttonWidth(), y = h - 10 - 40;
  buttons_[0]->setGeometry(10, y, bw, 40);
  buttons_[1]->setGeometry((w - bw) / 2, y, bw, 40);
  buttons_[2]->setGeometry(w - 10 - bw, y, bw, 40);
}

// Follows the view's size and still hands the event on to the base class. isViewLoaded is asked
// first so that view() is not called for a view that does not exist yet.
bool VSLookVEZMesViewController::eventFilter(QObject* watched, QEvent* e) {
  if (isViewLoaded() && watched == view() && e->type() == QEvent::Resize) placeParts();
  return VSBaseTableViewController::eventFilter(watched, e);
}

void VSLookVEZMesViewController::viewDidAppear(bool animated) {
  VSBaseTableViewController::viewDidAppear(animated);
  placeParts();
  // Each appearance makes a new gesture object, and the assignment frees the one from the
  // appearance before. The block holds a guarded pointer, so a swipe reported after the screen is
  // gone does nothing.
  plugInBack_ = std::make_unique<HMPlugInBack>(this);
  QPointer<VSLookVEZMesViewController> self(this);
  plugInBack_->addBackGestureWithBlock([self] {
    if (self) self->vs_leftButtonActon();
  });
}

// The gesture is taken off while another screen covers this one, so a swipe there does not go back
// from here. The pointer is null if the screen never appeared.
void VSLookVEZMesViewController::viewDidDisappear(bool animated) {
  VSBaseTableViewController::viewDidDisappear(animated);
  if (plugInBack_) plugInBack_->removeBackGesture();
}

// A true result means the hand-over root has already been left, and vs_back must not run as well.
void VSLookVEZMesViewController::vs_leftButtonActon() {
  if (!vs_leaveHandOverRoot()) vs_back();
}

// Takes ownership of the screen: the navigation stack gets it, or it is deleted when there is no
// stack. Callers must finish setting it up before the call and not touch it afterwards. Null is
// ignored.
void VSLookVEZMesViewController::pushScreen(ViewController* screen) {
  if (!screen) return;
  if (NavigationController* nav = navigationController()) {
    nav->pushViewController(screen, true);
  } else {
    delete screen;
  }
}

// ---- edit ----

bool VSLookVEZMesViewController::mayEdit(const QString& rtime, double now) {
  // A time shorter than "yyyy-MM-ddTHH:mm:ss" cannot be read: not set.
  if (rtime.size() < 19) return true;
  // A result of 0 stands for a time that could not be read and leaves the card editable. The limit
  // itself still counts as inside: a card created at 1700000000 may be edited up to and including
  // 1707776000.
  const double created =
      HMIRSharedFunction::getUnixTimestampWithTime(HMIRSharedFunction::formartVEZCreateTime(rtime));
  return created == 0 || !(now > created + kEditWindowSeconds);
}

void VSLookVEZMesViewController::edititemAction() {
  const QString rtime = PrModel_ ? PrModel_->rtime() : QString();
  // mayEdit compares seconds, so the clock's milliseconds are divided first.
  const double now = platform::core::clock().nowMs() / 1000.0;
  if (!mayEdit(rtime, now)) {
    auto* alert =
        new AlertView(kEditRefusedTitle, kEditRefusedMessage, QString(), {QStringLiteral("确定")});
    alert->show();
    return;
  }
  auto* edit = new VSCreateZevCardViewController;
  edit->setPropModel(PrModel_);
  edit->setSavetype(VSCreateZevCardViewController::kUpdateType);
  pushScreen(edit);
}

// ---- service buttons ----

void VSLookVEZMesViewController::openServicePage(const QString& className, bool withCard) {
  // Pages are found by class name at run time, so this screen does not depend on their headers. A
  // name the registry has no page for is logged and nothing opens.
  auto& registry = HMPageRegistry::sharedInstance();
  ViewController* page = nullptr;
  if (withCard) {
    // The card's values as they are; a missing one is the empty text.
    auto text = [this](QString (VSPropertySaveModel::*field)() const) {
      return PrModel_ ? (PrModel_.get()->*field)() : QString();
    };
    // The keys are the contract with the opened page and must keep their spelling. proId is the
    // first two characters of fullgcode, so "AB1234" gives "AB" and a shorter text is passed
    // whole.
    const QJsonObject args{{QStringLiteral("proId"), text(&VSPropertySaveModel::fullgcode).left(2)},
                           {QStringLiteral("eNo"), text(&VSPropertySaveModel::gcode)},
                           {QStringLiteral("pDate"), text(&VSPropertySaveModel::buy_date)},
                           {QStringLiteral("mNo"), text(&VSPropertySaveModel::xinghao)}};
    page = registry.pageWithClassName_args(className, args);
  } else {
    page = registry.pageWithClassName(className);
  }
  if (!page) {
    platform::core::Log::warn(QStringLiteral("warranty"),
                              QStringLiteral("no page %1 to open").arg(className));
    return;
  }
  pushScreen(page);
}

void VSLookVEZMesViewController::weixiuButtonAction() {
  openServicePage(QStringLiteral("HMMaintenceServiceVC"), true);
}

void VSLookVEZMesViewController::anzhuangButtonAction() {
  openServicePage(QStringLiteral("HMInstallServiceVC"), true);
}

// Unlike the other two service buttons, this one passes no card values to its page.
void VSLookVEZMesViewController::baoyangButtonAction() {
  openServicePage(QStringLiteral("HMApplianceCleanVC"), false);
}

// ---- details ----

void VSLookVEZMesViewController::LookVEZDetail_lookfpcell(VSLookVEZDetailCell*) {
  auto* look = new VSfpViewController;
  look->setFpstr(PrModel_ ? PrModel_->fapiao() : QString());
  pushScreen(look);
}

void VSLookVEZMesViewController::LookVEZDetail_lookPhonecell(VSLookVEZDetailCell*) {
  // The number asked about is the one dialled: the first of a text that lists several,
  // as written (the whole text was dialled as one number that was none of them). A text
  // without a number asks nothing.
  const QString phone = PrModel_ ? PrModel_->after_salephone() : QString();
  HMCallPrompt::askToCall(phone, QStringLiteral("warranty"), QStringLiteral("确认要拨打%1吗?"));
}

// "a/b/guide.pdf" gives "guide.pdf", and an address ending in "/" gives the empty text. The result
// serves for display and for choosing the viewer, never as a path.
QString VSLookVEZMesViewController::manualFileName(const QString& address) {
  const qsizetype slash = address.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? address : address.mid(slash + 1);
}

// The same address gives the same name every time, which is how a later tap finds the file of an
// earlier download. The name is 64 hexadecimal digits plus ".pdf", so it holds no path separator.
QString VSLookVEZMesViewController::manualStoredName(const QString& address) {
  const QByteArray digest = QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha256);
  return QString::fromLatin1(digest.toHex()) + QStringLiteral(".pdf");
}

QString VSLookVEZMesViewController::configBaseDatafileFolder() {
  const QString folder = platform::core::paths::library() + QStringLiteral("/pdfFile");
  if (!QFileInfo::exists(folder)) QDir().mkpath(folder);
  return folder;
}

void VSLookVEZMesViewController::LookVEZDetail_lookshuomingshucell_withButton(VSLookVEZDetailCell*,
                                                                              QWidget*) {
  const QString manual = PrModel_ ? PrModel_->manual() : QString();
  if (manual.isEmpty()) {
    UIView::showTipsView(view(), kNoManual);
    return;
  }
  const QString fileName = manualFileName(manual);
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  // The comparison is case-sensitive and takes everything after the last dot: "guide.pdf" goes to
  // the stored file or the download, "guide.PDF" to the web page. A name without a dot is compared
  // whole.
  const QString extension = dot < 0 ? fileName : fileName.mid(dot + 1);
  if (extension != QLatin1String("pdf")) {
    pushScreen(VSWebViewController::initWithWebTitle_url(fileName, QUrl(manual)));
    return;
  }
  // Must stay the same place download_name writes to, that is configBaseDatafileFolder() plus
  // manualStoredName(). If the two drift apart, each tap downloads the manual again.
  const QString path =
      platform::core::paths::library() + QStringLiteral("/pdfFile/") + manualStoredName(manual);
  if (QFileInfo(path).isFile()) {
    showOpenInMenu(path, fileName);
  } else {
    download_name(manual, fileName);
  }
}

void VSLookVEZMesViewController::download_name(const QString& address, const QString& fileName) {
  auto* hud = new ProgressHud(view());
  setTag(hud, kDownloadHudTag);
  hud->setMode(ProgressHud::Mode::Determinate);
  hud->setLabelText(kDownloading);
  hud->showAnimated(true);
  // The overlay is a child of the view and may be destroyed while the transfer runs, so the
  // callbacks check it before each use.
  QPointer<ProgressHud> overlay(hud);
  QPointer<VSLookVEZMesViewController> self(this);
  // The overlay's last word, once: the label, then it hides after 1 s.
  auto finish = [overlay](const QString& label) {
    // The label doubles as the state: while it still reads kDownloading the outcome is open. Both
    // the last progress report and the completion may call this, and the first one wins. Any other
    // text set on the overlay in between would block the final message.
    if (!overlay || overlay->labelText() != kDownloading) return;
    overlay->setLabelText(label);
    overlay->hideAnimated(true, kHudHideMs);
  };

  // One download at a time: the handle is about to be overwritten, and the older transfer could
  // not be cancelled afterwards.
  if (sharedDownloadManager_) sharedDownloadManager_->cancel();
  platform::net::HttpRequest request;
  request.url = QUrl(address);
  request.downloadProgress = [overlay, finish](qint64 received, qint64 total) {
    // A total of 0 or less means the length is not known, so no fraction can be formed. Otherwise
    // 512 of 2048 bytes gives 0.25.
    if (!overlay || total <= 0) return;
    const float fraction = float(double(received) / double(total));
    overlay->setProgress(fraction);
    if (fraction >= 1.0f) finish(kDownloaded);
  };
  // A server trickling the manual is given up at the deadline or the pace floor: the
  // download fails as any other does.
  const auto bounds = platform::net::DownloadBounds::make(manualDownloadPace(), kWarrantyLog);
  // Has to come before the download call, which moves the request away.
  bounds->watch(request);
  // The completion runs on the main queue, as it touches the overlay and pushes up the menu. The
  // returned task is kept so that a new download or the destructor can cancel it.
  sharedDownloadManager_ = platform::net::HttpClient::shared().download(
      std::move(request), configBaseDatafileFolder(), manualStoredName(address),
      platform::core::mainQueue(),
      [self, overlay, finish, fileName, bounds](const platform::net::HttpResponse& r) {
        // Comes first so that the bounds end on success and on failure alike.
        bounds->stop();
        if (r.failed()) {
          platform::core::Log::info(
              kWarrantyLog,
              QStringLiteral("manual download failed: %1").arg(r.error->description.left(120)));
          finish(kDownloadFailed);
          return;
        }
        // A server that announced no length reports no fraction: done is done.
        if (overlay) overlay->setProgress(1.0f);
        finish(kDownloaded);
        // If the screen has gone meanwhile, no menu opens, but the file is stored and the next tap
        // on that manual finds it.
        if (self) self->showOpenInMenu(r.filePath, fileName);
      });
  // Needs the task, which exists only once the download call has returned.
  bounds->start(sharedDownloadManager_);
}

// These are the values used where the settings give none. At the floor, one window of 10 s amounts
// to 20480 bytes.
platform::net::DownloadPace VSLookVEZMesViewController::manualDownloadPace() {
  platform::net::DownloadPace defaults;
  defaults.deadlineMs = 300000;
  defaults.windowMs = 10000;
  defaults.minBytesPerSecond = 2048;
  return platform::net::DownloadPace::fromSettings(QStringLiteral("warranty.manual"), defaults);
}

void VSLookVEZMesViewController::showOpenInMenu(const QString& path, const QString& name) {
  // Deletion waits for the event loop, so a controller that is still handling a call is not
  // destroyed under it. The guarded member turns null by itself once the object is gone.
  if (documentInteractionController_) documentInteractionController_->deleteLater();
  auto* dic =
      DocumentInteractionController::interactionControllerWithURL(QUrl::fromLocalFile(path), this);
  // The stored file is named by a digest, so the menu needs the readable name separately.
  dic->setName(name);
  dic->setDelegate(this);
  documentInteractionController_ = dic;
  dic->presentOpenInMenuFromRect_inView_animated(QRect(760, 20, 100, 100), view(), true);
}

ViewController* VSLookVEZMesViewController::documentInteractionControllerViewControllerForPreview(
    DocumentInteractionController&) {
  return this;
}

// ---- the card link builder ----

QString VSLookVEZMesViewController::handleleiXing(const QString& leixing) {
  // Types may share a code: "冰箱" and "冷柜" both give "3". A code therefore does not lead back to
  // one type.
  return vs::codeOf(kLookVEZMesTypes, leixing);
}

QString VSLookVEZMesViewController::handlepinpai(const QString& pinpai) {
  return VSCreateZevCardViewController::handlepinpai(pinpai);
}

QString VSLookVEZMesViewController::getURLStr(const VSPropertySaveModelPtr& card) {
  // The query is built by the creation screen's code, with this screen's type table passed in as
  // the coder. Changes to the items there change this link too.
  return VSCreateZevCardViewController::escapedCardQuery(card, &handleleiXing);
}

void VSLookVEZMesViewController::tijiaoMessageURL(const QString& prefix) {
  // The listed characters stay as they are, so the prefix keeps its URL structure. "%" is among
  // them, so escapes already in the prefix are not encoded twice: "?a=%20" is unchanged, while "中"
  // becomes "%E4%B8%AD". The card's part is appended already encoded.
  const QString address =
      QString::fromLatin1(QUrl::toPercentEncoding(prefix, "!#$&'()*+,/:;=?@[]~%")) +
      getURLStr(PrModel_);
  if (!HMIRSharedFunction::isOpenableUrl(address)) return;
  HMIRSharedFunction::openUrl(address);
}
