/*
 * Runs the form that adds or edits a warranty card: one input model gathers what is typed, picked,
 * photographed or scanned, and saving sends that model as JSON. viewDidLoad fills the model from a
 * scanned product, an existing card or defaults, depending on savetype_. Typed text goes straight
 * into the model, while a choice from a sheet, a new photo or a scan also rebuilds the table. A
 * save's reply reaches the local card list even when the screen has closed, provided the user
 * session is still the one that sent it. After a successful save the screen waits a moment, posts
 * the reload notification and leaves.
 */
#include "VSCreateZevCardViewController.h"

#include <QApplication>
#include <QDateTime>
#include <QResizeEvent>
#include <QUrl>

#include "ACLanguageUtil.h"
#include "HMIRSharedFunction.h"
#include "HMNotificationNames.h"
#include "HMPlugInBack.h"
#include "HMTextHelpers.h"
#include "HMUserData.h"
#include "MEPopView.h"
#include "VEZApi.h"
#include "VSBaseHttpManager.h"
#include "VSCategories.h"
#include "VSFapiaoPhoto.h"
#include "VSInvoiceScreens.h"
#include "VSJsonHelper.h"
#include "VSJsonParm.h"
#include "VSTextUtilities.h"
#include "VSUserLogicManager.h"
#include "VSWarrantyServiceApi.h"
#include "platform/core/Clock.h"
#include "platform/core/DeviceInfo.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/View.h"

using namespace platform::ui;
using platform::core::NotificationCenter;

namespace {

const QColor kCreateZevCardBackground(241, 243, 242);
// Height kept free at the bottom for the save bar; both placeParts and the keyboard handler
// subtract it from the table.
constexpr int kBarHeight = 60;

// Brand names and codes.
constexpr vs::NameCode kBrands[] = {{"德澜", "0"}, {"诺瓦", "1"}};
// Type names and codes; "冷柜" shares "冰箱"'s code and is not offered.
constexpr vs::NameCode kCreateZevCardTypes[] = {
    {"电视", "1"},   {"空调", "2"},       {"冰箱", "3"},    {"冷柜", "3"},   {"洗衣机", "4"},
    {"机顶盒", "5"}, {"空气净化器", "6"}, {"净水机", "7"},  {"电暖炉", "8"}, {"监视器", "9"},
    {"广告机", "A"}, {"电教", "B"},       {"液晶拼接", "C"}};

// The card's query entries in order (a missing field gives the empty text).
QList<std::pair<QString, QString>> queryEntries(const VSPropertySaveModelPtr& card,
                                                QString (*typeCode)(const QString&)) {
  // A null card still yields every entry, with empty card values, so the set of parameters does
  // not depend on the card.
  auto text = [&](const char* field) {
    return card ? card->textValue(QString::fromLatin1(field)) : QString();
  };
  QList<std::pair<QString, QString>> out;
  // The query says "useid" where the card's field is "usrid", so this pair cannot join the loop
  // below, which uses one name for both.
  out.append({QStringLiteral("useid"), text("usrid")});
  for (const char* f : {"gcode", "bxkid", "xinghao", "product_img", "buy_date", "fapiao",
                        "fullgcode", "wy", "manual", "introduction", "after_salephone"}) {
    out.append({QString::fromLatin1(f), text(f)});
  }
  const QString pinpai = text("pinpai"), leixing = text("leixing");
  // The brand's code comes from this screen's own table, but the type's code comes from the
  // function passed in, so a caller of escapedCardQuery can bring another type table.
  out.append({QStringLiteral("pinpaiCode"), VSCreateZevCardViewController::handlepinpai(pinpai)});
  out.append({QStringLiteral("leixingCode"), typeCode(leixing)});
  out.append({QStringLiteral("pinpaiStr"), pinpai});
  out.append({QStringLiteral("leixingStr"), leixing});
  out.append({QStringLiteral("addressid"), QStringLiteral("")});
  out.append({QStringLiteral("pinpai_en"),
              pinpai.isEmpty() ? QString() : HMText::getUppercaseString(pinpai)});
  return out;
}

}  // namespace

VSCreateZevCardViewController::VSCreateZevCardViewController(QObject* parent)
    : VSBaseTableViewController(parent) {}

VSCreateZevCardViewController::~VSCreateZevCardViewController() {
  // The observers' callbacks hold a bare this, so they must be gone before the object is.
  NotificationCenter::defaultCenter().removeObserver(this);
  // The sheet is placed in the window, not in this screen's view, so it would stay up after the
  // screen has gone.
  if (dateSheet_) dateSheet_->hide(false);
}

std::shared_ptr<VSCCInputModel> VSCreateZevCardViewController::CCInputModel() {
  // Made on first use and then kept: the table's row holds this same object, so what one part of
  // the screen writes is what the others read.
  if (!CCInputModel_) CCInputModel_ = VSCCInputModel::create();
  return CCInputModel_;
}

std::optional<QList<VSClass>> VSCreateZevCardViewController::wy_mutCellClasses() {
  // The order follows the two sections that rebuildTable supplies: the scan cell for section 0,
  // the form for section 1.
  return QList<VSClass>{VS_CLASS(VSCCScanCell), VS_CLASS(VSCCZvMesCell)};
}

qreal VSCreateZevCardViewController::heightForRowAtIndexPath(TableView& t, IndexPath p) {
  // The form's prompt lines reach below its 360-point row; the desktop clips a cell's
  // children to the row, so the row takes them in.
  if (p.section == 1) return VSCCZvMesCell::promptBottom();
  return VSBaseTableViewController::heightForRowAtIndexPath(t, p);
}

// ---- set-up ----

void VSCreateZevCardViewController::viewDidLoad() {
  TableView* table = vs_usePlainTable(QStringLiteral("createCardTable"));
  VSBaseTableViewController::viewDidLoad();
  QWidget* root = view();
  setBackgroundColor(root, kCreateZevCardBackground);
  vs_setTitleText(QStringLiteral("添加保修卡"));
  CCInputModel()->setToken(VEZApi::token());
  addDravellVEZButton();

  auto& center = NotificationCenter::defaultCenter();
  center.addObserver(this, kTextFieldTextDidChangeNotification,
                     [this](const platform::core::Notification& n) { CC_updateModel(n); });

  auto model = CCInputModel();
  // The scan branch sets neither a purchase date nor an invoice picture; the user adds both, and
  // saveAddVEZAction asks for them. Without a product the entry is still marked as coming from a
  // code.
  if (savetype_ == kScanType) {
    if (SanZevModel_) {
      model->setPinpai(SanZevModel_->pinpai());
      model->setFullgcode(SanZevModel_->fullgcode());
      model->setGcode(SanZevModel_->gcode());
      model->setLeixing(SanZevModel_->leixing());
      model->setWy(SanZevModel_->wy());
      model->setXinghao(SanZevModel_->xinghao());
      model->setAfter_salephone(SanZevModel_->after_salephone());
    }
    model->setIs_qrcode(1);
  } else if (savetype_ == kUpdateType) {
    vs_setTitleText(QStringLiteral("编辑保修卡"));
    if (PropModel_) {
      model->setPinpai(PropModel_->pinpai());
      model->setLeixing(PropModel_->leixing());
      model->setXinghao(PropModel_->xinghao());
      model->setGcode(PropModel_->gcode());
      // The entry keeps its date as text of epoch milliseconds, which is how the date sheet parses
      // it, hence the card's long form here.
      model->setBuy_date(PropModel_->buy_date_long());
      model->setWy(PropModel_->wy());
      model->setAfter_salephone(PropModel_->after_salephone());
      model->setFullgcode(PropModel_->fullgcode());
      // Of the three branches only this one hands on a bxkid; the other two leave it as the new
      // model has it.
      model->setBxkid(PropModel_->bxkid());
      model->setIs_qrcode(PropModel_->is_qrcode());
      const QUrl address = UIImageView::vs_webImageAddress(PropModel_->fapiao());
      if (!address.isEmpty()) {
        QPointer<VSCreateZevCardViewController> self(this);
        // A photo the user picked meanwhile is what the cell shows and the save sends:
        // the stored invoice arrives too late to replace it.
        ImageCache::shared().loadImage(address, ImageRefreshCached,
                                       [self](const QImage& image, const QString&, const QUrl&) {
                                         if (!self || image.isNull() || self->photoPicked_) return;
                                         self->imgFaPiao_ = image;
                                         // Puts the loaded invoice into the model as text too;
                                         // without that, saving an otherwise unchanged card would
                                         // stop at the empty-invoice check.
                                         self->HMUser_uploadFapiaoToServer();
                                       });
      }
    }
  } else {
    // The default names must be entries of the two code tables: this pair codes to "0" and "1", so
    // an untouched default gives a full code beginning with "01".
    model->setPinpai(QStringLiteral("德澜"));
    model->setLeixing(QStringLiteral("电视"));
    model->setWy(QStringLiteral("1"));
    model->setIs_qrcode(0);
    // The clock counts seconds and the model wants milliseconds: 1700000000 becomes
    // "1700000000000". The 64-bit factor keeps the product out of int range trouble.
    model->setBuy_date(QString::number(platform::core::clock().nowSeconds() * qint64(1000)));
  }

  table->setBackgroundColor(kCreateZevCardBackground);
  rebuildTable();

  auto* tap = new TapGestureRecognizer([this](GestureRecognizer&) { dismissKeyboard(); });
  // The tap covers the whole view, so it is allowed to run beside other gestures instead of
  // competing with those of the table and its cells.
  tap->shouldRecognizeSimultaneously = [](GestureRecognizer&) { return true; };
  tap->addToView(root);
  // Resizes of the root view arrive in eventFilter, which places the table, bar and button again.
  root->installEventFilter(this);
  center.addObserver(
      this, kKeyboardWillChangeFrameNotification,
      [this](const platform::core::Notification& n) { vezKeyboardWillChangeFrame(n); });
  placeParts();
}

void VSCreateZevCardViewController::addDravellVEZButton() {
  QWidget* root = view();
  auto* bar = new View(root);
  bar->setObjectName(QStringLiteral("createCardBar"));
  setBackgroundColor(bar, Qt::white);
  bottomBar_ = bar;
  // The button is a child of the root, not of the bar, because placeParts gives it root
  // coordinates. It is created after the bar, so it lies above it.
  auto* save = new VSButton(root);
  save->setObjectName(QStringLiteral("createCardSave"));
  save->setTitle(QStringLiteral("保存"), StateNormal);
  save->setTitleColor(Qt::white, StateNormal);
  save->setTitleFont(systemFont(20));
  setBackgroundColor(save, QColor(198, 39, 35));
  QObject::connect(save, &Control::touchUpInside, this, [this] { saveAddVEZAction(); });
  saveButton_ = save;
  bar->show();
  save->show();
  placeParts();
}

void VSCreateZevCardViewController::placeParts() {
  QWidget* root = view();
  // In a 360 × 640 view with a top inset of 64, the table gets y 64 and height 516, the bar y 580
  // and height 60, and the button sits at (10, 590) with a size of 340 × 40.
  const int w = root->width(), h = root->height();
  const int top = barInset(this);
  // While the keyboard is up, vezKeyboardWillChangeFrame owns the table's height; a resize in that
  // time must not stretch the table back behind the keyboard.
  if (!keyboardAnimating_) tableView()->setGeometry(0, top, w, h - kBarHeight - top);
  if (bottomBar_) bottomBar_->setGeometry(0, h - kBarHeight, w, kBarHeight);
  if (saveButton_) saveButton_->setGeometry(10, h - 10 - 40, w - 20, 40);
}

int VSCreateZevCardViewController::barInset(ViewController* screen) { return vs_barInset(screen); }

bool VSCreateZevCardViewController::eventFilter(QObject* watched, QEvent* e) {
  // The event is only watched: it goes on to the base class whether or not the parts were placed.
  if (isViewLoaded() && watched == view() && e->type() == QEvent::Resize) placeParts();
  return VSBaseTableViewController::eventFilter(watched, e);
}

void VSCreateZevCardViewController::rebuildTable() {
  // Two sections of one row each: an empty text stands in for the scan cell, which needs no data,
  // and the shared model feeds the form. Typed values are already in the model, so a reload shows
  // them again.
  dataSource = {QVariant(QVariantList{QStringLiteral("")}),
                QVariant(QVariantList{QVariant::fromValue(CCInputModel())})};
  vs_reloadData();
}

void VSCreateZevCardViewController::viewDidAppear(bool animated) {
  VSBaseTableViewController::viewDidAppear(animated);
  // Built anew at each appearance and undone in viewDidDisappear, so this screen's back gesture
  // does not act while another screen is in front.
  plugInBack_ = std::make_unique<HMPlugInBack>(this);
  QPointer<VSCreateZevCardViewController> self(this);
  plugInBack_->addBackGestureWithBlock([self] {
    if (self) self->vs_leftButtonActon();
  });
}

void VSCreateZevCardViewController::viewDidDisappear(bool animated) {
  VSBaseTableViewController::viewDidDisappear(animated);
  if (plugInBack_) plugInBack_->removeBackGesture();
}

void VSCreateZevCardViewController::dismissKeyboard() {
  QWidget* focus = QApplication::focusWidget();
  // Focus is cleared only when it lies inside this view, so a field of another screen or of an
  // overlay in the window keeps it.
  if (focus && isViewLoaded() && view()->isAncestorOf(focus)) focus->clearFocus();
}

void VSCreateZevCardViewController::vezKeyboardWillChangeFrame(
    const platform::core::Notification& n) {
  if (!isViewLoaded()) return;
  const QRect begin = n.userInfo.value(kKeyboardFrameBeginUserInfoKey).toRect();
  const QRect end = n.userInfo.value(kKeyboardFrameEndUserInfoKey).toRect();
  const double seconds = n.userInfo.value(kKeyboardAnimationDurationUserInfoKey).toDouble();
  const int screenHeight = platform::core::DeviceInfo::shared().profile().height;
  TableView* table = tableView();
  const int top = barInset(this);
  // A keyboard that ends at the screen's bottom edge restores the full height. Otherwise the table
  // changes by the keyboard's travel divided by 1.5: with a screen of 800 and an inset of 64 the
  // table is 676 high, and a keyboard moving from 800 to 500 makes it 676 - 200 = 476. Travel is
  // measured from the last frame, so a further rise of 40 takes off about 27 more.
  const int height = end.top() == screenHeight
                         ? screenHeight - kBarHeight - top
                         : int(table->height() + (end.top() - begin.top()) / 1.5);
  // Stays true for as long as the keyboard is up, not just during the animation, and is set before
  // the animation so that placeParts already leaves the table alone. The height below is held at
  // zero or more, since repeated rises could otherwise make it negative.
  keyboardAnimating_ = end.top() != screenHeight;
  Animator::animate(table, ViewTarget{QRect(0, top, table->width(), std::max(0, height)), {}, {}},
                    {qint64(seconds * 1000)});
}

// ---- typing and choosing ----

void VSCreateZevCardViewController::CC_updateModel(const platform::core::Notification& n) {
  auto* field = qobject_cast<QLineEdit*>(n.object.value<QObject*>());
  // Fields of other screens may carry the same tags.
  if (!field || !isViewLoaded() || !view()->isAncestorOf(field)) return;
  auto model = CCInputModel();
  // Brand (1001), type (1002) and date (1005) are chosen rather than typed, so their tags have no
  // case here and fall through to the default.
  switch (platform::ui::tag(field)) {
    case 1003:
      model->setXinghao(field->text());
      break;
    case 1004:
      model->setGcode(field->text());
      break;
    case 1006:
      model->setWy(field->text());
      break;
    case 1007:
      model->setAfter_salephone(field->text());
      break;
    default:
      break;
  }
}

void VSCreateZevCardViewController::CC_ZvMesCell_TimeTextFieldDidBeginEditing(VSCCZvMesCell*,
                                                                              QLineEdit* field) {
  VSTextFieldDidBeginEditing(field);
}

const QStringList& VSCreateZevCardViewController::brandNames() {
  static const QStringList names{QStringLiteral("德澜"), QStringLiteral("诺瓦")};
  return names;
}

const QStringList& VSCreateZevCardViewController::typePickerNames() {
  // Each name must be spelt as in kCreateZevCardTypes, because the picked text itself goes into
  // the model and is looked up there for its code. The list is built once, so the returned
  // reference stays valid.
  static const QStringList names{
      QStringLiteral("电视"),   QStringLiteral("空调"),   QStringLiteral("冰箱"),
      QStringLiteral("洗衣机"), QStringLiteral("机顶盒"), QStringLiteral("空气净化器"),
      QStringLiteral("净水机"), QStringLiteral("电暖炉"), QStringLiteral("监视器"),
      QStringLiteral("广告机"), QStringLiteral("电教"),   QStringLiteral("液晶拼接")};
  return names;
}

void VSCreateZevCardViewController::openSheet(const QString& type, const QStringList& names) {
  dismissKeyboard();
  // The sheet reports only the chosen text, so the kind of choice is remembered here for
  // PickerChoiceView_SelectorIndixString.
  pictype_ = type;
  // Over the whole window, bars included: the panel sits at the screen's bottom.
  QWidget* root = view()->window();
  auto* sheet = new PickerChoiceView(root->rect());
  sheet->setParent(root);
  sheet->selectLb()->setText(type);
  sheet->setCustomArr(names);
  sheet->setDelegate(this);
  sheet->show();
  sheet->raise();
}

void VSCreateZevCardViewController::CC_PinPaiZvMesCell_TimeTextFieldDidBeginEditing(VSCCZvMesCell*,
                                                                                    QLineEdit*) {
  openSheet(QStringLiteral("品牌"), brandNames());
}

void VSCreateZevCardViewController::CC_XingHaoZvMesCell_TimeTextFieldDidBeginEditing(VSCCZvMesCell*,
                                                                                     QLineEdit*) {
  openSheet(QStringLiteral("类型"), typePickerNames());
}

void VSCreateZevCardViewController::PickerChoiceView_SelectorIndixString(PickerChoiceView*,
                                                                         const QString& text) {
  // Compares with the titles that openSheet was given; a title changed in one place only would
  // make the choice vanish without a trace.
  if (pictype_ == QStringLiteral("品牌")) {
    CCInputModel()->setPinpai(text);
  } else if (pictype_ == QStringLiteral("类型")) {
    CCInputModel()->setLeixing(text);
  }
  rebuildTable();
}

void VSCreateZevCardViewController::CC_ZvMesCell_withBUtton_withNSString(VSCCZvMesCell*,
                                                                         QWidget* button,
                                                                         const QString& text) {
  if (!button) return;
  // Only the brand and type buttons matter; any other tag leaves the model as it is.
  const int t = platform::ui::tag(button);
  if (t == 1001) CCInputModel()->setPinpai(text);
  if (t == 1002) CCInputModel()->setLeixing(text);
}

// ---- the purchase date ----

QString VSCreateZevCardViewController::getBuyTimeString(const QDateTime& date,
                                                        QDateTime* midnight) {
  // The calendar day depends on the zone of the clock: 17:30 UTC is already 01:30 of the next day
  // at UTC+8, so that next day is the result and its midnight is 16:00 UTC.
  const QTimeZone zone = platform::core::clock().timeZone();
  const QDate day = date.toTimeZone(zone).date();
  if (midnight) *midnight = QDateTime(day, QTime(0, 0), zone);
  return day.toString(QStringLiteral("yyyy-MM-dd"));
}

QString VSCreateZevCardViewController::datetostring(const QDateTime& date) {
  // An instant before the epoch becomes "0"; cast directly, a negative count would wrap to a huge
  // unsigned number.
  return QString::number(quint64(std::max<qint64>(0, date.toMSecsSinceEpoch())));
}

MEPopView* VSCreateZevCardViewController::buyDateSheet(QWidget* host, VSDatePicker** picker) {
  // The sheet is returned unshown and without actions: the caller sets its save and cancel blocks
  // and then shows it. The wheel is handed out through picker, which may be null.
  auto* pop = (new MEPopView)
                  ->initWithTitle_saveTitle_cancelTitle_height_inView(
                      QStringLiteral("选择时间"), QStringLiteral("保存"), QStringLiteral("取消"),
                      172, host ? host->window() : nullptr);
  pop->setObjectName(QStringLiteral("buyDateSheet"));
  pop->setTouchOtherHide(false);
  pop->setContentBlackColor(Qt::white);
  VSView* content = pop->contentView();
  auto* wheel = vs::make<VSDatePicker>(content);
  wheel->setObjectName(QStringLiteral("buyDatePicker"));
  wheel->setDatePickerMode(DatePicker::Mode::Date);
  wheel->setGeometry(content->rect().adjusted(10, 10, -10, -10));
  wheel->show();
  if (picker) *picker = wheel;
  return pop;
}

void VSCreateZevCardViewController::VSTextFieldDidBeginEditing(QLineEdit* field) {
  dismissKeyboard();
  if (!field || platform::ui::tag(field) != 1005) return;
  // One sheet at a time: editing that begins again while the sheet is up would otherwise put a
  // second one over it.
  if (dateSheet_) return;
  VSDatePicker* picker = nullptr;
  MEPopView* pop = buyDateSheet(view(), &picker);
  const QString stored = CCInputModel()->buy_date();
  // A stored date that is empty or not a number leaves the wheel on its own starting date.
  bool ok = false;
  const qint64 ms = stored.toLongLong(&ok);
  if (ok) {
    picker->setDate(QDateTime::fromMSecsSinceEpoch(ms, platform::core::clock().timeZone()));
  }
  QPointer<VSCreateZevCardViewController> self(this);
  // The sheet lives in the window and can be touched independently of this screen, so its save
  // block holds both the screen and the wheel weakly and does nothing once either is gone.
  QPointer<VSDatePicker> wheel(picker);
  pop->setSaveblock_cancelBlock(
      [self, wheel](MEPopView* sheet) {
        if (!self || !wheel) return;
        QDateTime midnight;
        // Reduces the choice to the start of its day before comparing. Today therefore passes at
        // any hour, because its midnight is not later than now, while tomorrow's midnight is.
        getBuyTimeString(wheel->date(), &midnight);
        // A day after today is refused before it is stored: the entry keeps its date.
        if (platform::core::clock().nowSeconds() * qint64(1000) < midnight.toMSecsSinceEpoch()) {
          auto* alert =
              new AlertView(QStringLiteral("提示"), QStringLiteral("选择日期不能大于当前日期"),
                            QStringLiteral("取消"), {});
          alert->show();
          // Returns without hiding the sheet, so another day can be picked straight away.
          return;
        }
        self->CCInputModel()->setBuy_date(datetostring(midnight));
        self->rebuildTable();
        sheet->hide(true);
      },
      [](MEPopView* sheet) { sheet->hide(true); });
  dateSheet_ = pop;
  pop->show(true);
}

// ---- the invoice photo ----

void VSCreateZevCardViewController::pick(bool camera) {
  VSFapiaoPhoto::pickForScreen(this, camera);
}

void VSCreateZevCardViewController::takePhoto() { pick(true); }
void VSCreateZevCardViewController::getImageForLoca() { pick(false); }

void VSCreateZevCardViewController::imagePickerController_didFinishPickingMediaWithInfo(
    const QImage& picture) {
  // Read by the invoice loader in viewDidLoad, whose reply may still be on its way when an
  // existing card is being edited.
  photoPicked_ = true;
  imgFaPiao_ = picture;
  CCInputModel()->setImgstr(UIImageToBase64Str(picture));
  rebuildTable();
}

void VSCreateZevCardViewController::HMUser_uploadFapiaoToServer() {
  if (imgFaPiao_.isNull()) return;
  // Makes no request of its own, whatever the method's name suggests: the picture becomes text in
  // the model and goes out with the next save. Without a picture, the model's invoice text is left
  // untouched.
  imgstr_ = VSFapiaoPhoto::uploadText(imgFaPiao_);
  CCInputModel()->setImgstr(imgstr_);
}

QString VSCreateZevCardViewController::UIImageToBase64Str(const QImage& image) {
  return VSFapiaoPhoto::UIImageToBase64Str(image);
}

QImage VSCreateZevCardViewController::Base64StrToUIImage(const QString& text) {
  return VSFapiaoPhoto::Base64StrToUIImage(text);
}

void VSCreateZevCardViewController::CCFaPiao_ZvMesCell(VSCCZvMesCell*) { takePhoto(); }

void VSCreateZevCardViewController::CCLookFaPiao_ZvMesCell(VSCCZvMesCell* cell) {
  // The invoice is read off the main thread by the picture decoder; its page opens with
  // the picture, once, the key held until then.
  if (!lookHold_.hold(cell ? cell->lookButton() : nullptr)) return;
  QPointer<VSCreateZevCardViewController> self(this);
  VSFapiaoPhoto::readBase64Picture(this, CCInputModel()->imgstr(), [self](const QImage& picture) {
    // Released before the navigation check, so the key works again even when no page opens.
    self->lookHold_.release();
    NavigationController* nav = self->navigationController();
    // The screen may have left its navigation stack while the picture was being decoded; the page
    // is then not created at all.
    if (!nav) return;
    auto* look = new VSCCLookFaPiaoViewController;
    look->setImage(picture);
    nav->pushViewController(look, true);
  });
}

// ---- codes ----

QString VSCreateZevCardViewController::handleleiXing(const QString& leixing) {
  return vs::codeOf(kCreateZevCardTypes, leixing);
}

QString VSCreateZevCardViewController::handlepinpai(const QString& pinpai) {
  return vs::codeOf(kBrands, pinpai);
}

QString VSCreateZevCardViewController::handleleiXing_pinpai(const QString& leixing,
                                                            const QString& pinpai) {
  // Brand first, then type, the same order that saving uses: "诺瓦" with "空调" gives "1" + "2" =
  // "12".
  return handlepinpai(pinpai) + handleleiXing(leixing);
}

// ---- saving ----

void VSCreateZevCardViewController::saveAddVEZAction() {
  dismissKeyboard();
  // Checked before the form, so without a network the user sees only that message, and no loading
  // overlay is started.
  if (platform::net::Reachability::shared().status() ==
      platform::net::Reachability::Status::NotReachable) {
    Toast::show(ACLanguageUtil::sharedInstance().localizedStringForKey(
                    QStringLiteral("TOAST_NETWORK_CANNOT_WORK")),
                kNoNetworkToastMs, Toast::Position::Center);
    return;
  }
  auto model = CCInputModel();
  const struct {
    QString value;
    const char* tip;
  } checks[] = {{model->pinpai(), "品牌不能为空"},       {model->leixing(), "类型不能为空"},
                {model->xinghao(), "型号不能为空"},      {model->gcode(), "机编码不能为空"},
                {model->buy_date(), "购买日期不能为空"}, {model->imgstr(), "发票不能为空"}};
  // The first empty value in the order of the table names itself in a tip and ends the save; later
  // ones are reported on the next attempt.
  for (const auto& c : checks) {
    if (c.value.isEmpty()) {
      UIView::showTipsView(view(), QString::fromUtf8(c.tip));
      return;
    }
  }
  // For "德澜", "空气净化器" and a gcode of "X100" the full code becomes "0" + "6" + "X100" = "06X100",
  // replacing whatever a scan or the edited card had put there.
  const QString brand = handlepinpai(model->pinpai()), type = handleleiXing(model->leixing());
  // A brand or type the tables do not know (one the service gave) keeps the code it came with.
  if (!brand.isEmpty() && !type.isEmpty()) model->setFullgcode(brand + type + model->gcode());
  model->setDev_vuid(HMIRSharedFunction::getUUIDString());
  vs_showLoading();
  auto parm = VSJsonParm::createParmObj();
  parm->setPara(model->toJSONString());
  QPointer<VSCreateZevCardViewController> self(this);
  // Taken before the request leaves and compared when the reply comes, so a card saved under one
  // login is not written into the list of the next.
  const quint64 session = HMUserData::sharedInstance().sessionGeneration();
  // The reply is handled in the complete block alone. That block holds its own reference to the
  // edited card, because the card must still be replaceable after the screen, and PropModel_ with
  // it, has gone.
  VSBaseHttpManager::vs_sendAPI_parm_httpMethod_successBlock_failedBlock_completeBlock(
      VSWarrantyServiceApi::vs_apiAddress(VSWarrantyServiceApi::kCreateCardPath), parm, 1, nullptr,
      [](const VSResultPtr&, const VSValue&) {},
      [self, session, edited = PropModel_](const VSResultPtr&, const VSValue& raw) {
        if (!HMUserData::sharedInstance().isSessionGeneration(session)) {
          // Another user's now: nothing of this card is kept here.
          if (self) self->vs_hideLoadingWithCompleteBlock();
        } else if (self) {
          self->saveReply(raw);
        } else {
          // The service has answered although the screen is closed; the static path updates the
          // local list without touching any view.
          keepSavedCard(raw, edited, session);
        }
      });
}

// The edited card gives way only to the card the service returned: an answer without one
// leaves the local list as it was (the next refresh brings the saved card).
void VSCreateZevCardViewController::storeSavedCard(const VSPropertySaveModelPtr& card,
                                                   const VSPropertySaveModelPtr& edited) {
  if (!card) return;
  auto& cards = VSUserLogicManager::shareInstance();
  // The old version goes first: were the two to match as the same card, removing it after the
  // addition could take out the new one.
  if (edited) cards.vs_delPropertyInfo(edited);
  cards.vs_addPropertyInfo(card);
  cards.vs_saveUserData();
}

void VSCreateZevCardViewController::keepSavedCard(const VSValue& raw,
                                                  const VSPropertySaveModelPtr& edited,
                                                  quint64 session) {
  const auto reply = VSWarrantyServiceApi::vs_readReply(raw);
  if (!reply.isSuccess()) return;
  // Takes the first card of the reply; an empty list gives a null card, which storeSavedCard
  // ignores.
  storeSavedCard(VSWarrantyServiceApi::vs_cardsFromData(reply.data).value(0), edited);
  platform::core::afterDelay(kBackAfterMs, [session] {
    // The session is compared a second time, since the user may change during the delay.
    if (HMUserData::sharedInstance().isSessionGeneration(session)) {
      NotificationCenter::defaultCenter().post(kNotificationReloadBxk);
    }
  });
}

void VSCreateZevCardViewController::saveReply(const VSValue& raw) {
  const auto reply = VSWarrantyServiceApi::vs_readReply(raw);
  QPointer<VSCreateZevCardViewController> self(this);
  if (!reply.isSuccess()) {
    // The tip waits until the loading overlay has gone. The message is copied into the block
    // because reply ends with this method; a failure without a message just ends the loading.
    vs_hideLoadingWithCompleteBlock([self, msg = reply.msg] {
      if (self && !msg.isEmpty()) UIView::showTipsView(self->view(), msg);
    });
    return;
  }
  const VSPropertySaveModelPtr card = VSWarrantyServiceApi::vs_cardsFromData(reply.data).value(0);
  // Stored at once, before any overlay or delay, so leaving the screen early does not lose the
  // card.
  storeSavedCard(card, PropModel_);
  const bool editing = savetype_ == kUpdateType;
  // Copied now, so the block works with the code as it stood when the reply came, even if the form
  // changes while the overlay hides.
  const QString fullgcode = CCInputModel()->fullgcode();
  vs_hideLoadingWithCompleteBlock([self, editing, fullgcode, card, msg = reply.msg] {
    if (!self) return;
    if (editing) {
      UIView::showTipsView(self->view(), QStringLiteral("编辑成功"));
    } else {
      // Only a new card can announce a remote control; an edited one just confirms the change.
      self->DravellSaveYK_carMes(fullgcode, card);
      if (!msg.isEmpty()) UIView::showTipsView(self->view(), msg);
    }
  });
  // The delay runs from the reply and leaves time to read the tip. If the user closes the screen
  // meanwhile, backAction cannot run, so the reload notification is posted directly.
  platform::core::afterDelay(kBackAfterMs, [self] {
    if (self) {
      self->backAction();
    } else {
      NotificationCenter::defaultCenter().post(kNotificationReloadBxk);
    }
  });
}

void VSCreateZevCardViewController::backAction() {
  // Posted before leaving, so the reload is announced whichever way out is taken below.
  NotificationCenter::defaultCenter().post(kNotificationReloadBxk);
  if (vs_leaveHandOverRoot()) return;
  NavigationController* nav = navigationController();
  const QList<ViewController*> stack = nav->viewControllers();
  // Pops down to the second screen of the stack, however many pages lie between: with this screen
  // on top of a stack of four, the upper two go in one step. Getting here requires a navigation
  // controller with at least two screens.
  if (stack.at(1) != this) nav->popToViewController(stack.at(1), true);
}

void VSCreateZevCardViewController::vs_leftButtonActon() {
  // Unlike backAction, this goes one way back and posts no reload, as nothing was saved.
  if (!vs_leaveHandOverRoot()) vs_back();
}

void VSCreateZevCardViewController::DravellSaveYK_carMes(const QString& fullgcode,
                                                         const VSPropertySaveModelPtr& card) {
  const QJsonValue remotes = VSJsonHelper::connvertJSONFileToObj(QStringLiteral("Dravell_yk"));
  // The first two characters are the brand and type codes, so "06X100" looks up "06" in the JSON
  // file. The notification goes out only for a pair listed there, and only when the service
  // returned a card.
  const QString key = fullgcode.left(2);
  if (!card || key.isEmpty() || !remotes.isObject() || !remotes.toObject().contains(key)) return;
  NotificationCenter::defaultCenter().post(
      NOTIFICATION_VEZ_REMOTE_ADD, QVariant(),
      QVariantMap{{QStringLiteral("pinpai"), card->pinpai()},
                  {QStringLiteral("leixing"), card->leixing()}});
}

// ---- scanning ----

void VSCreateZevCardViewController::CC_ScanCell(VSCCScanCell*) { scanAction(); }

void VSCreateZevCardViewController::scanAction() {
  auto* scanner = new TempViewController;
  scanner->setDelegate(this);
  // Without a navigation controller nothing would take over the scanner, so it is deleted here.
  if (NavigationController* nav = navigationController())
    nav->pushViewController(scanner, true);
  else
    delete scanner;
}

void VSCreateZevCardViewController::ScanQrView_ScanResult(SHBQRView* scanner, const QString& text) {
  // Stopped first, so the code still in front of the camera is not reported again while the lookup
  // runs.
  if (scanner) scanner->stopScan();
  const auto fullgcode = VSWarrantyServiceApi::vs_fullgcodeFromScan(text);
  // A code that holds no full code ends here with a tip; no request is sent for it.
  if (!fullgcode) {
    UIView::showTipsView_afterDelay(view(), QStringLiteral("未能识二维码"), kForeignScanTipSeconds);
    return;
  }
  vs_showLoadingWithMessage(QStringLiteral("正在获取二维码信息..."));
  QPointer<VSCreateZevCardViewController> self(this);
  VSWarrantyServiceApi::vs_getProductInfo(*fullgcode,
                                          [self](const VSResultPtr&, const VSValue& raw) {
                                            if (self) self->lookupReply(raw);
                                          });
}

void VSCreateZevCardViewController::lookupReply(const VSValue& raw) {
  const auto reply = VSWarrantyServiceApi::vs_readReply(raw);
  // Null stands both for a failed reply and for a successful one without a product, so the block
  // below needs a single test for the two.
  const auto product =
      reply.isSuccess() ? VSWarrantyServiceApi::vs_productFromData(reply.data) : nullptr;
  QPointer<VSCreateZevCardViewController> self(this);
  vs_hideLoadingWithCompleteBlock([self, product, msg = reply.msg] {
    if (!self) return;
    if (!product) {
      UIView::showTipsView(self->view(),
                           msg.isEmpty() ? QStringLiteral("没有获取到二维码信息！") : msg);
      return;
    }
    // Only a hint: the method goes on, and the fields the product does have are still filled in.
    if (product->lacksModel()) {
      UIView::showTipsView(self->view(), QStringLiteral("没有获取到设备信息，请手动填写！"));
    }
    // A field keeps its text when the product leaves its value empty (the cell never
    // clears a field), so the entry keeps it too: what a field shows is what is saved.
    auto model = self->CCInputModel();
    // Values are copied by field name, so each name here must be known to both the product and the
    // input model. A value found by the scan replaces what was typed; the purchase date and photo
    // are not in the list and stay.
    for (const char* field :
         {"pinpai", "fullgcode", "gcode", "leixing", "wy", "xinghao", "after_salephone"}) {
      const QString value = product->textValue(QLatin1String(field));
      if (!value.isEmpty()) model->setTextValue(QLatin1String(field), value);
    }
    model->setIs_qrcode(1);
    self->rebuildTable();
  });
}

// ---- the card as a query ----

QString VSCreateZevCardViewController::getURLStr(const VSPropertySaveModelPtr& card) {
  // Values are joined as they are, without escaping; tijiaoMessageURL_zevCarMes uses
  // escapedCardQuery for its address instead.
  QString text;
  for (const auto& [key, value] : queryEntries(card, &handleleiXing))
    text += key + QLatin1Char('=') + value + QLatin1Char('&');
  // Every entry adds a trailing "&" and the list of entries is never empty, so exactly the last
  // separator is cut off.
  text.chop(1);
  return text;
}

QString VSCreateZevCardViewController::escapedCardQuery(const VSPropertySaveModelPtr& card,
                                                        QString (*typeCode)(const QString&)) {
  // Each value is escaped on its own, so that a "&" or "=" in one cannot add a parameter.
  QString text;
  for (const auto& [key, value] : queryEntries(card, typeCode)) {
    // A value "A&B=1" becomes "A%26B%3D1". The keys are fixed plain names and need no escaping,
    // and the encoded bytes are ASCII, so reading them as Latin-1 loses nothing.
    text += key + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value)) +
            QLatin1Char('&');
  }
  text.chop(1);
  return text;
}

void VSCreateZevCardViewController::tijiaoMessageURL_zevCarMes(const QString& address,
                                                               const VSPropertySaveModelPtr& card) {
  // The query is appended directly, with no separator added, so the address must already end where
  // parameters can begin, for instance with "?".
  const QString url = address + escapedCardQuery(card, &handleleiXing);
  if (HMIRSharedFunction::isOpenableUrl(url)) HMIRSharedFunction::openUrl(url);
}
