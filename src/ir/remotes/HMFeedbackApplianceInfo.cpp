/*
 * Runs a form that reports an appliance the app cannot control, with an optional photo, and the
 * camera page that takes the photo. A submit checks the fields, waits for a photo still being
 * shrunk, and then sends one report; the answer closes the form or leaves it open for another try.
 * The flags sending_, submitWaiting_, compressing_ and accepted_ carry this state between the
 * callbacks. The type is chosen on a sliding wheel instead of being typed. The camera page hands
 * its latest preview frame back to the form, which shrinks it on a background queue.
 */
#include "HMFeedbackApplianceInfo.h"

#include <QApplication>
#include <QEvent>
#include <QSysInfo>

#include "ACLanguageUtil.h"
#include "HMAppShell.h"
#include "HMGainIrData.h"
#include "HMIRSharedFunction.h"
#include "HMIntegralHandler.h"
#include "HMRemoteDevice.h"
#include "HMUIFunction.h"
#include "HMUserData.h"
#include "UIImage.h"
#include "platform/core/Clock.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Dispatch.h"
#include "platform/kits/Analytics.h"
#include "platform/media/Capture.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/SlideMenu.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

using namespace platform::ui;

namespace {

QString lang(const char* key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(QString::fromLatin1(key));
}

const QColor kBlue = colorWithHexString(QStringLiteral("#00abf3"));
const QColor kText = rgb(58, 58, 58);

}  // namespace

// Starts with the first type in the list. If the list is empty the type stays unset, the type
// field opens blank, and a submit is refused until that field has text.
HMFeedbackApplianceInfo::HMFeedbackApplianceInfo(QObject* parent) : HMMoreThirdBase(parent) {
  if (!typeArray().isEmpty()) applianceType_ = typeArray().first();
}

HMFeedbackApplianceInfo::HMFeedbackApplianceInfo(const std::optional<HMIDeviceType>& type,
                                                 QObject* parent)
    : HMMoreThirdBase(parent), applianceType_(type) {}

HMFeedbackApplianceInfo::~HMFeedbackApplianceInfo() = default;

// The list is fetched on the first call and kept for the life of the form. The wheel's row count
// and row titles both read this one copy, so a row number means the same type in each.
const QList<HMIDeviceType>& HMFeedbackApplianceInfo::typeArray() {
  if (!typeArray_) typeArray_ = HMGainIrData::sharedInstance().getDeviceTypeList();
  return *typeArray_;
}

// Simplified Chinese gets the Chinese name; every other language gets the English one.
QString HMFeedbackApplianceInfo::type_OfCurrentLanguage(const HMIDeviceType& type) {
  return HMIRSharedFunction::getCurrentLanguage() == QLatin1String("zh-Hans") ? type.name_zh()
                                                                              : type.name_en();
}

// Without a source this is false, so the form then behaves as if a remote screen had opened it.
bool HMFeedbackApplianceInfo::sourceIsHelpPage() const {
  // The help-and-feedback page is the one opener that is no remote screen.
  return sourceVC_ && !qobject_cast<HMRemoteDevice*>(sourceVC_.data());
}

void HMFeedbackApplianceInfo::setSwipe(bool on) {
  if (SlideMenuController* menu = HMAppShell::slideMenu()) menu->setPanEnabled(on);
}

void HMFeedbackApplianceInfo::viewDidLoad() {
  HMMoreThirdBase::viewDidLoad();
  initViews();
  view()->installEventFilter(this);
}

// The side menu's pan is switched off while a form opened from a remote screen is up, and on again
// as the form leaves. Opened from the help page, the form leaves the pan as it is.
void HMFeedbackApplianceInfo::viewWillAppear(bool animated) {
  HMMoreThirdBase::viewWillAppear(animated);
  if (!sourceIsHelpPage()) setSwipe(false);
}

void HMFeedbackApplianceInfo::viewWillDisappear(bool animated) {
  HMMoreThirdBase::viewWillDisappear(animated);
  if (qobject_cast<HMRemoteDevice*>(sourceVC_.data())) setSwipe(true);
}

// The page is not a widget, so it learns of its view's resizes through this filter, which
// viewDidLoad installs after the form is built. The event still goes on to the view unless the
// base filter stops it.
bool HMFeedbackApplianceInfo::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize && isViewLoaded() && watched == view()) {
    viewDidLayoutSubviews();
  }
  return HMMoreThirdBase::eventFilter(watched, event);
}

void HMFeedbackApplianceInfo::viewDidLayoutSubviews() {
  // The width follows the view, while the height is the one initViews added up. initViews calls
  // this itself once that sum is known.
  if (scrollView_) scrollView_->setContentSize(QSizeF(view()->width(), contentHight));
}

// From the help page, back is the base class's ordinary step. From elsewhere it drops the whole
// stack down to the root page, so the tab bar has to be shown again. An accepted report leaves the
// form by this same path.
void HMFeedbackApplianceInfo::onBackBtnClicked() {
  if (sourceIsHelpPage()) {
    HMMoreThirdBase::onBackBtnClicked();
    return;
  }
  if (NavigationController* nav = navigationController()) nav->popToRootViewControllerAnimated(true);
  hideMainTabBar(false);
}

Label* HMFeedbackApplianceInfo::addTitle(const QString& key, int top) {
  auto* label = new Label(scrollView_->contentView());
  label->setGeometry(15, top, scrollView_->width() - 30, 35);
  label->setText(ACLanguageUtil::sharedInstance().localizedStringForKey(key));
  label->setTextColor(kBlue);
  label->setFont(platform::ui::font(QStringLiteral("Helvetica"), 16));
  label->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return label;
}

// Makes one 35-high input row and wires its editing events. An empty labelKey gives a row without
// a caption, as for the contact field, which sets a 5-wide spacer in that place instead.
TextField* HMFeedbackApplianceInfo::addField(const QString& labelKey, int top) {
  auto* field = new TextField(scrollView_->contentView());
  field->setGeometry(15, top, scrollView_->width() - 30, 35);
  setBackgroundPattern(field, Image::named(QStringLiteral("more_feedback_phone_background")));
  field->setFrame(false);
  field->setTextColor(kText);
  field->setFont(platform::ui::font(QString(), 16));
  if (!labelKey.isEmpty()) {
    auto* left = new Label;
    const QFont f = platform::ui::font(QStringLiteral("Helvetica"), 16);
    left->setFont(f);
    left->setTextColor(kBlue);
    left->setText(ACLanguageUtil::sharedInstance().localizedStringForKey(labelKey));
    // The caption is as wide as its text in the current language plus 6. Being right-aligned, it
    // has that spare width on its left.
    left->resize(QFontMetrics(f).horizontalAdvance(left->text()) + 6, 35);
    left->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setLeftView(left, TextField::ViewMode::Always);
  }
  connect(field, &TextField::editingDidBegin, this, [this, field] { textFieldDidBeginEditing(field); });
  connect(field, &TextField::editingDidEnd, this, [this] { textFieldDidEndEditing(); });
  // Return gives up the focus, which ends the editing and so brings a raised page back down.
  field->shouldReturn = [field] {
    field->clearFocus();
    return true;
  };
  return field;
}

void HMFeedbackApplianceInfo::initViews() {
  QWidget* v = view();
  setBackgroundPattern(v, Image::named(QStringLiteral("remote_back_ground")));
  setNavTitle(lang("MORE_CANNOT_REMOTE"));

  commitBtn_ = addRightBarTextButton(QStringLiteral("commitBtn"), lang("MORE_SUBMIT"));
  connect(commitBtn_, &Control::touchUpInside, this, [this] { onCommitBtnClicked(); });

  const auto profile = platform::core::DeviceInfo::shared().profile();
  scrollView_ = new ScrollView(v);
  scrollView_->setObjectName(QStringLiteral("formScroll"));
  scrollView_->setGeometry(0, 64, profile.width, profile.height - 64);
  scrollView_->showsVerticalScrollIndicator = false;
  scrollView_->bounces = true;
  const int w = scrollView_->width();

  // A tap on the page ends the editing and puts the type wheel away.
  auto* tap = new TapGestureRecognizer([this](GestureRecognizer&) { dismissKeyboard(); });
  tap->addToView(v);

  // y is the running top edge of the next row, so a new row needs its own step here or all below
  // it overlap. For a width of 375: fields at 10, 55 and 100, description title at 145 and box at
  // 180, contact title at 320 and field at 355, photo title at 400, squares at 435.
  int y = 10;
  typeField_ = addField(QStringLiteral("MORE_APPLIANCE_TYPE"), y);
  typeField_->setObjectName(QStringLiteral("typeField"));
  if (applianceType_) typeField_->setText(type_OfCurrentLanguage(*applianceType_));
  y += 45;
  brandField_ = addField(QStringLiteral("MORE_APPLIANCE_BRAND"), y);
  brandField_->setObjectName(QStringLiteral("brandField"));
  brandField_->setClearButtonMode(TextField::ViewMode::WhileEditing);
  y += 45;
  modelField_ = addField(QStringLiteral("MORE_APPLIANCE_MODEL"), y);
  modelField_->setObjectName(QStringLiteral("modelField"));
  modelField_->setClearButtonMode(TextField::ViewMode::WhileEditing);
  y += 45;
  addTitle(QStringLiteral("MORE_APPLIANCE_DESCRIPTION"), y);
  y += 35;
  auto* box = new ImageView(Image::named(QStringLiteral("more_feedback_content_background")),
                            scrollView_->contentView());
  box->setGeometry(15, y, w - 30, 130);
  contentText_ = new HMPlaceholderTextView(QRect(15, y, w - 30, 130), scrollView_->contentView());
  contentText_->setObjectName(QStringLiteral("contentText"));
  contentText_->setPlaceholder(lang("MORE_APPLIANCE_PROBLEM"));
  setBackgroundColor(contentText_, Qt::transparent);
  contentText_->setFont(platform::ui::font(QStringLiteral("Arial"), 15));
  QPalette pal = contentText_->palette();
  pal.setColor(QPalette::Text, kText);
  pal.setColor(QPalette::Base, Qt::transparent);
  contentText_->setPalette(pal);
  contentText_->setFrameStyle(0);
  connect(contentText_, &TextView::didBeginEditing, this, [this] { textViewDidBeginEditing(); });
  y += 130 + 10;
  addTitle(QStringLiteral("MORE_CONTACT_TITLE"), y);
  y += 35;
  phoneText_ = addField(QString(), y);
  phoneText_->setObjectName(QStringLiteral("phoneText"));
  phoneText_->setPlaceholderText(lang("MORE_CONTACT_WAY"));
  phoneText_->setFont(platform::ui::font(QStringLiteral("Arial"), 15));
  auto* margin = new QWidget;
  margin->resize(5, 35);
  phoneText_->setLeftView(margin, TextField::ViewMode::Always);
  phoneText_->setClearButtonMode(TextField::ViewMode::WhileEditing);
  y += 35 + 10;
  addTitle(QStringLiteral("MORE_APPLIANCE_UPLOAD"), y);
  y += 35;
  // Two equal squares share the width between margins of 15, with 10 between them: for w = 375,
  // (375 − 40) / 2 = 167 in whole points.
  const int side = (w - 30 - 10) / 2;
  showImage = new ImageView(Image::named(lang("PIC_MORE_FEEDBACK_IMAGE_SHOW")),
                             scrollView_->contentView());
  showImage->setGeometry(15, y, side, side);
  showImage->clipsToBounds = true;
  auto* caption = new Label(showImage);
  caption->setGeometry(0, side - 20, side - 4, 20);
  caption->setText(lang("MORE_EXAMPLE_PIC"));
  caption->setTextColor(colorWithHexString(QStringLiteral("#7b7b7b")));
  caption->setFont(platform::ui::font(QStringLiteral("Helvetica"), 13));
  caption->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  addImage_ = new Button(scrollView_->contentView());
  addImage_->setObjectName(QStringLiteral("addImage"));
  addImage_->setGeometry(15 + side + 10, y, side, side);
  addImage_->setTitle(lang("MORE_UPLOAD_PIC"));
  QColor grey = colorWithHexString(QStringLiteral("#7b7b7b"));
  grey.setAlphaF(0.8);
  addImage_->setTitleColor(grey);
  addImage_->setTitleFont(platform::ui::font(QStringLiteral("Helvetica"), 14));
  addImage_->setTitleEdgeInsets(EdgeInsets{side * 0.6, 0, 0, 0});
  addImage_->setBackgroundImage(Image::named(lang("PIC_MORE_FEEDBACK_IMAGE_ADD")));
  connect(addImage_, &Control::touchUpInside, this, [this] { onAddPictureBtnClicked(); });
  y += side + 10;
  auto* bottom = new Label(scrollView_->contentView());
  bottom->setGeometry(0, y, w, 30);
  bottom->setText(lang("MORE_QQ_GROUP"));
  bottom->setFont(platform::ui::font(QStringLiteral("Helvetica"), 14));
  bottom->setTextColor(QColor(Qt::lightGray));
  bottom->setTextAlignment(Qt::AlignCenter);
  // The last row's height and 10 of space below it close the sum. With w = 375 the bottom line is
  // at 435 + 167 + 10 = 612 and the content is 652 high.
  contentHight = y + 30 + 10;
  viewDidLayoutSubviews();
  for (TextField* f : {typeField_.data(), brandField_.data(), modelField_.data(), phoneText_.data()}) {
    f->show();
  }
}

void HMFeedbackApplianceInfo::textFieldDidBeginEditing(TextField* field) {
  // The type field does not keep the focus: touching it opens the wheel in place of the keyboard.
  if (field == typeField_) {
    dismissKeyboard();
    // isPickerShow_ turns true only when the wheel has finished sliding up, so typePicker_ is
    // tested too, to cover the slide itself. While the wheel is up, the dismissKeyboard above has
    // just begun to hide it, so a second touch on the field closes it.
    if (!isPickerShow_ && !typePicker_) showPickerView();
    return;
  }
  if (isPickerShow_) hidePickerView();
  const int pageHeight = view()->height();
  const QPoint inPage = field->mapTo(view(), QPoint(0, 0));
  // How far the field's lower edge would lie under the keyboard. With a page 667 high, a keyboard
  // of 216 and a lower edge at 500, this is 500 − 451 = 49, and the page slides up by 49. Zero or
  // less means the field is clear and the page stays. mapTo gives the position on the page, with
  // any scrolling already counted.
  const int amount = inPage.y() + field->height() - (pageHeight - int(kKeyboardHeight));
  if (amount > 0) {
    Animator::animate(view(), ViewTarget{QRect(0, -amount, view()->width(), pageHeight), {}, {}},
                      {kKeyboardSlideMs, 0, Curve::EaseInOut});
  }
}

void HMFeedbackApplianceInfo::textViewDidBeginEditing() {
  if (isPickerShow_) hidePickerView();
}

void HMFeedbackApplianceInfo::textFieldDidEndEditing() {
  // Takes back the upward shift that textFieldDidBeginEditing may have given the page.
  view()->move(0, 0);
  // The keys leave a field before it reports that its editing ended: a field the user
  // clicked or tabbed into holds them already, and keeps them.
  endEditingExcept(QApplication::focusWidget());
}

void HMFeedbackApplianceInfo::dismissKeyboard() { endEditingExcept(nullptr); }

// Takes the focus from the form's inputs, except keep, and hides the wheel if it is fully up.
// Passing nullptr spares none.
void HMFeedbackApplianceInfo::endEditingExcept(const QWidget* keep) {
  if (scrollView_) {
    // Looks at direct children alone, so an input nested in another container would keep its
    // focus. Clearing a field can lead back here through textFieldDidEndEditing; the field has
    // lost the focus by then, so the nested call does not clear it again.
    for (QWidget* w : scrollView_->contentView()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (w != keep && w->hasFocus()) w->clearFocus();
    }
  }
  if (isPickerShow_) hidePickerView();
}

void HMFeedbackApplianceInfo::showPickerView() {
  QWidget* v = view();
  if (!typePicker_) {
    typePicker_ = new PickerView(v);
    typePicker_->setObjectName(QStringLiteral("typePicker"));
    // Starts just below the page's lower edge; the animation at the end of this method brings it
    // into view.
    typePicker_->setGeometry(0, v->height(), v->width(), int(kPickerHeight));
    setBackgroundColor(typePicker_, Qt::white);
    typePicker_->showsSelectionIndicator = true;
    typePicker_->setDataSource(this);
    typePicker_->setDelegate(this);
    // Asks this page for the row count and titles, so it has to come after setDataSource and
    // setDelegate.
    typePicker_->reloadAllComponents();
    // Escape puts the wheel away as a tap into another field does (the page stays).
    setEscapeAction(typePicker_, [this] { hidePickerView(); });
    typePicker_->show();
    typePicker_->raise();
  }
  QPointer<HMFeedbackApplianceInfo> self(this);
  Animator::animate(typePicker_,
                    ViewTarget{QRect(0, v->height() - int(kPickerHeight), v->width(),
                                     int(kPickerHeight)),
                               {}, {}},
                    {kPickerSlideMs, 0, Curve::EaseInOut}, [self](bool) {
                      // The flag marks the end of the slide, not its start. Code that must know of
                      // a wheel still on its way up has to look at typePicker_ as well.
                      if (self) self->isPickerShow_ = true;
                    });
}

void HMFeedbackApplianceInfo::hidePickerView() {
  if (!typePicker_) return;
  QWidget* v = view();
  QPointer<HMFeedbackApplianceInfo> self(this);
  QPointer<PickerView> picker(typePicker_);
  // The end sets the page's flags, so it belongs to the page: it runs also when the wheel
  // goes while it slides.
  Animator::animate(typePicker_,
                    ViewTarget{QRect(0, v->height(), v->width(), int(kPickerHeight)), {}, {}},
                    {kPickerSlideMs, 0, Curve::EaseInOut}, this, [self, picker](bool) {
                      // The wheel is slid out and then destroyed, so the next opening builds a new
                      // one. typePicker_ is cleared only if it still points to the wheel this
                      // animation was started for; a newer one would be kept.
                      if (!self) return;
                      self->isPickerShow_ = false;
                      if (picker) picker->deleteLater();
                      if (self->typePicker_ == picker) self->typePicker_ = nullptr;
                    });
}

int HMFeedbackApplianceInfo::numberOfComponentsInPickerView(PickerView&) { return 1; }

int HMFeedbackApplianceInfo::numberOfRowsInComponent(PickerView&, int) {
  return int(typeArray().size());
}

QString HMFeedbackApplianceInfo::titleForRow(PickerView&, int row, int) {
  // A row outside the list gives an empty title instead of reading past the end.
  if (row < 0 || row >= typeArray().size()) return {};
  return type_OfCurrentLanguage(typeArray()[row]);
}

// feedbackInfo reads the type from this field's text, so the name written here is what the report
// carries.
void HMFeedbackApplianceInfo::didSelectRow(PickerView& p, int row, int component) {
  // The name only: the appliance type the form was opened with stays.
  typeField_->setText(titleForRow(p, row, component));
}

void HMFeedbackApplianceInfo::onCommitBtnClicked() {
  dismissKeyboard();
  // One report at a time: a second submit while one is out or waiting sends nothing, nor
  // does one in the second between an accepted report and the form's closing (it sent the
  // report again and earned its points twice).
  if (sending_ || submitWaiting_ || accepted_) return;
  auto check = [](const char* key) {
    Toast::show(lang(key), kCheckToastMs, Toast::Position::Center);
  };
  // The checks stop at the first gap, so the user sees one message at a time. Type, brand and
  // contact are required; the model may stay empty.
  if (typeField_->text().isEmpty()) return check("TOAST_APPLIANCE_NO_TYPE");
  if (brandField_->text().isEmpty()) return check("TOAST_APPLIANCE_NO_BRAND");
  if (phoneText_->text().isEmpty()) return check("TOAST_FEEDBACK_NO_CONTACT");
  // Either a text or a photo will do as a description. A photo still being shrunk counts too,
  // though pickerImage_ is null for that time.
  if (contentText_->toPlainText().isEmpty() && pickerImage_.isNull() && !compressing_) {
    return check("TOAST_APPLIANCE_NO_DESCRIPTION");
  }
  // The busy sign goes up before the wait for the photo as well, and stays until
  // resultOfWebRequestFeedback takes it down.
  Toast::makeActivity(view());
  if (compressing_) {
    submitWaiting_ = true;  // sent when the photo is ready
    return;
  }
  updateFeedbackMessage();
}

// Collects the fields as they stand at the moment of sending. If the submit had to wait for the
// photo, text changed in the meantime goes out in its new form.
QVariantMap HMFeedbackApplianceInfo::feedbackInfo() const {
  const auto& device = platform::core::DeviceInfo::shared();
  const auto profile = device.profile();
  const QString mobileModel =
      QStringLiteral("设备类型:%1, 设备型号:%2, 尺寸:%3, 系统:%4, 系统版本号:%5")
          .arg(QSysInfo::productType(), HMIRSharedFunction::getMachine(),
               QStringLiteral("%1x%2").arg(int(profile.width)).arg(int(profile.height)),
               device.systemName(), device.systemVersion());
  QVariantMap info{
      {QStringLiteral("macInfo"), QSysInfo::machineHostName()},
      {QStringLiteral("contactInfo"), phoneText_->text()},
      {QStringLiteral("contentInfo"), contentText_->toPlainText()},
      {QStringLiteral("mobileModel"), mobileModel},
      {QStringLiteral("versionCode"), device.appShortVersion()},
      {QStringLiteral("applianceType"), typeField_->text()},
      {QStringLiteral("applianceBrand"), brandField_->text()},
      {QStringLiteral("applianceModel"), modelField_->text()},
      {QStringLiteral("dazavidori_userfeedback"), QStringLiteral("true")},
  };
  // The data entry holds either the image itself or the text "#" when there is no photo, so its
  // type differs between the two cases.
  if (pickerImage_.isNull()) {
    info.insert(QStringLiteral("data"), QStringLiteral("#"));
  } else {
    info.insert(QStringLiteral("data"), pickerImage_);
  }
  return info;
}

void HMFeedbackApplianceInfo::updateFeedbackMessage() {
  sending_ = true;
  // The session number is kept twice: the member lets the answer be matched to the session that
  // sent it, and the copy in the callback awards the points without touching the form.
  const quint64 session = sendSession_ = HMUserData::sharedInstance().sessionGeneration();
  // An accepted report earns its points whatever became of the form, while the session
  // that sent it lasts.
  HMHttpServiceFeedback::sharedInstance().requestFeedbackUpdate(
      feedbackInfo(), static_cast<HMHttpServiceFeedbackDelegate*>(this), [session] {
        HMIntegralHandler::sharedInstance().reportUserBehaviorWithID_inSession(
            {kPointsBehaviour}, session);
      });
}

// Ends the send that updateFeedbackMessage began. After a refusal in the same session, sending_ is
// down, accepted_ is still false and the fields are untouched, so the user can submit again at
// once.
void HMFeedbackApplianceInfo::resultOfWebRequestFeedback(bool accepted) {
  sending_ = false;
  Toast::hideActivity(view());
  // A report sent in a session that has ended since tells the next user nothing and earns
  // them no points; one the server took is not sent again, and the form goes.
  if (!HMUserData::sharedInstance().isSessionGeneration(sendSession_)) {
    if (accepted) {
      accepted_ = true;
      if (commitBtn_) commitBtn_->setEnabled(false);
      onBackBtnClicked();
    }
    return;
  }
  auto& analytics = platform::kits::Analytics::shared();
  if (!accepted) {
    Toast::show(lang("TOAST_FEEDBACK_UPLOAD_FAILED"), kResultToastMs, Toast::Position::Center);
    analytics.event(QStringLiteral("id_feedback_nouse_submit"),
                    {{QStringLiteral("type"), QStringLiteral("失败")}});
    return;
  }
  // From here until the form closes, accepted_ makes onCommitBtnClicked return early, and the
  // disabled button shows that to the user.
  accepted_ = true;
  if (commitBtn_) commitBtn_->setEnabled(false);
  Toast::show(lang("TOAST_FEEDBACK_UPLOAD_SUCCESS"), kResultToastMs, Toast::Position::Center);
  QPointer<HMFeedbackApplianceInfo> self(this);
  // The form stays for a moment so the success message can be read. It may be closed by hand
  // before the delay ends, hence the guarded pointer.
  platform::core::afterDelay(kBackAfterMs, [self] {
    if (self) self->onBackBtnClicked();
  });
  analytics.event(QStringLiteral("id_feedback_nouse_submit"),
                  {{QStringLiteral("type"), QStringLiteral("成功")}});
}

// ---- photo ----

void HMFeedbackApplianceInfo::onAddPictureBtnClicked() {
  dismissKeyboard();
  getMediaFromSource();
}

void HMFeedbackApplianceInfo::getMediaFromSource() {
  // Three cases: with a camera, the camera page opens; without one, the album if it is available;
  // with neither, an alert.
  auto camera = platform::media::CaptureDevice::defaultVideoDevice();
  using platform::ui::ImagePicker;
  ImagePicker& album = ImagePicker::shared();
  if (!camera && album.isSourceTypeAvailable(ImagePicker::SourceType::PhotoLibrary)) {
    // A machine without a camera takes the photo from the album folder, as the other
    // photo pickers do.
    QPointer<HMFeedbackApplianceInfo> self(this);
    album.present(this, ImagePicker::SourceType::PhotoLibrary, lang("MORE_SELECT_PHOTO"),
                  [self](const std::optional<platform::ui::PickedMedia>& media) {
                    // No media, or media that is not an image, leaves the form and any earlier
                    // photo as they were.
                    if (!self || !media || media->mediaType != platform::ui::PickedMedia::kImageType) {
                      return;
                    }
                    self->imagePickerController_didFinishPickingMediaWithInfo(media->originalImage);
                  });
    return;
  }
  if (!camera) {
    auto* alert = new AlertView(lang("MORE_ALERT_ERROR_MESSAGE"), lang("MORE_ALERT_CAMERA_NOT_SUPPORT"),
                                lang("MORE_ALERT_OK"), {});
    alert->show();
    return;
  }
  // The device moves into the camera page, which hands it to its capture session; camera is empty
  // after this line.
  picker_ = new HMFeedbackCameraVC(std::move(camera), this);
  presentViewController(picker_, true);
}

void HMFeedbackApplianceInfo::takePhoto() {
  // The photo is the preview's latest frame. If none has arrived yet the frame is null, and the
  // call below just closes the camera page.
  if (!picker_) return;
  imagePickerController_didFinishPickingMediaWithInfo(picker_->lastFrame());
}

void HMFeedbackApplianceInfo::cancelCamera() {
  if (picker_) picker_->dismissViewControllerAnimated(true);
}

// Shrinks the picture until its full-quality JPEG is below kPhotoBytesBelow, and returns the
// scaled image, not the JPEG bytes. It runs on a background queue, so it must not use the form's
// state. A null picture comes back null.
QImage HMFeedbackApplianceInfo::compressedPhoto(const QImage& picture) {
  QImage image = picture;
  while (!image.isNull()) {
    if (UIImage::jpegData(image, 1.0).size() < kPhotoBytesBelow) break;
    // Both sides shrink by the same factor from the last result, so the proportions hold and the
    // pixel count falls by its square: a step of 0.5 would take 4000 × 3000 to 2000 × 1500, a
    // quarter of the pixels.
    const QSizeF next(image.width() * kPhotoStep, image.height() * kPhotoStep);
    // Keeps the loop finite: rather than scale a side below one pixel, it returns the image as it
    // is, even if that is still over the limit.
    if (next.width() < 1 || next.height() < 1) break;
    image = HMUIFunction::scalingImageReal_size(image, next);
  }
  return image;
}

void HMFeedbackApplianceInfo::imagePickerController_didFinishPickingMediaWithInfo(
    const QImage& picture) {
  // Takes the picture from both the camera and the album. A null one changes nothing on the form.
  if (!picture.isNull()) {
    addImage_->setImage(Image::fromPixmap(QPixmap::fromImage(
        HMUIFunction::scalingImageReal_size(picture, QSizeF(addImage_->size())))));
    addImage_->setTitle(QString());
    // The earlier photo is dropped at once, so it cannot go out under the new thumbnail. While
    // compressing_ is set, a submit waits instead of sending without a photo.
    pickerImage_ = QImage();
    compressing_ = true;
    // Marks the newest photo. If a second is chosen while the first is still being shrunk, the
    // first returns with 1 against a current 2 and is ignored; compressing_ stays set until the
    // second is done.
    const quint64 generation = ++photoGeneration_;
    QPointer<HMFeedbackApplianceInfo> self(this);
    platform::core::globalQueue()->async([self, picture, generation] {
      const QImage done = compressedPhoto(picture);
      // The form's members are changed back on the main queue, and the form may have gone by then.
      platform::core::mainQueue()->async([self, done, generation] {
        if (!self || generation != self->photoGeneration_) return;
        self->pickerImage_ = done;
        self->compressing_ = false;
        // Sends the report that onCommitBtnClicked held back. Its checks were made at that time
        // and are not repeated here.
        if (self->submitWaiting_) {
          self->submitWaiting_ = false;
          self->updateFeedbackMessage();
        }
      });
    });
  }
  // Closes the camera page after a shot; it does nothing when no camera page was opened.
  cancelCamera();
}

// ---- camera page ----

HMFeedbackCameraVC::HMFeedbackCameraVC(std::unique_ptr<platform::media::CaptureDevice> camera,
                                       HMFeedbackApplianceInfo* form)
    : form_(form), session_(std::make_unique<platform::media::CaptureSession>()) {
  session_->addInput(std::move(camera));
}

HMFeedbackCameraVC::~HMFeedbackCameraVC() {
  // Stops the capture when the page goes, however it was closed.
  if (session_) session_->stopRunning();
}

void HMFeedbackCameraVC::viewDidLoad() {
  QWidget* v = view();
  setBackgroundColor(v, Qt::black);
  const auto profile = platform::core::DeviceInfo::shared().profile();
  const int w = profile.width, h = profile.height;
  v->resize(w, h);
  preview_ = new ImageView(v);
  preview_->setObjectName(QStringLiteral("cameraPreview"));
  preview_->setGeometry(0, 0, w, h);
  preview_->setContentMode(ContentMode::ScaleAspectFill);
  preview_->clipsToBounds = true;

  // Created after the preview, so it lies over the picture and its keys get the presses.
  auto* overlay = new QWidget(v);  // customView
  overlay->setObjectName(QStringLiteral("cameraOverlay"));
  overlay->setGeometry(0, 0, w, h);
  auto* hint = new Label(overlay);
  hint->setGeometry(0, h - 140, w, 55);
  hint->setText(lang("MORE_CAMERA_TOTAL_REMOTE_CONTROL"));
  hint->setTextColor(Qt::white);
  hint->setTextAlignment(Qt::AlignCenter);
  hint->setNumberOfLines(0);
  cancel_ = new Button(overlay);
  cancel_->setObjectName(QStringLiteral("cameraCancel"));
  cancel_->setGeometry(10, h - 70, 60, 60);
  cancel_->setTitle(lang("MORE_CANCEL"));
  cancel_->setTitleColor(Qt::white);
  shutter_ = new Button(overlay);
  shutter_->setObjectName(QStringLiteral("cameraShutter"));
  shutter_->setGeometry((w - 60) / 2, h - 70, 60, 60);
  shutter_->setImage(Image::named(QStringLiteral("more_feedback_camera_n")), StateNormal);
  shutter_->setImage(Image::named(QStringLiteral("more_feedback_camera_h")), StateHighlighted);
  // Shared by the cancel key and Escape. The form closes the page, as it is the one that presented
  // it.
  const auto cancel = [this] {
    if (form_) form_->cancelCamera();
  };
  connect(cancel_, &Control::touchUpInside, this, cancel);
  setEscapeAction(v, cancel);  // as the cancel key
  connect(shutter_, &Control::touchUpInside, this, [this] {
    if (form_) form_->takePhoto();
  });

  QPointer<HMFeedbackCameraVC> self(this);
  // Each frame is both shown and kept; the kept one is what the shutter hands over, so no separate
  // still is taken.
  session_->setPreviewHandler([self](const QImage& frame) {
    if (!self) return;
    self->lastFrame_ = frame;
    if (self->preview_) self->preview_->setImage(Image::fromPixmap(QPixmap::fromImage(frame)));
  });
  // Started last, when the handler and the preview view are in place for the first frame.
  session_->startRunning();
}
