/*
 * Shows a form with a complaint and a contact field and sends both with device details to the
 * feedback service. A submit passes two gates, a non-empty complaint and a free commitHold_,
 * before the message is built and a progress indicator is put up. The answer comes back on two
 * paths: a callback that holds just the session number and reports the points, and
 * resultOfWebRequestFeedback, which updates the page. A refusal frees the hold for another try,
 * while an acceptance leaves it taken and closes the page after a delay.
 */
#include "HMFeedbackVC.h"

#include <QSysInfo>

#include "ACLanguageUtil.h"
#include "HMIRSharedFunction.h"
#include "HMIntegralHandler.h"
#include "HMUserData.h"
#include "platform/core/Clock.h"
#include "platform/core/DeviceInfo.h"
#include "platform/kits/Analytics.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
const QColor kText(58, 58, 58);
QString feedbackText(const char* key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(QLatin1String(key));
}
// The toasts are placed at this point, the middle of the whole screen and not of the page's view.
QPointF screenCentre() {
  const QSize s = platform::core::DeviceInfo::shared().profile().size();
  return QPointF(s.width() / 2.0, s.height() / 2.0);
}
}  // namespace

HMFeedbackVC::HMFeedbackVC(QObject* parent) : HMMoreThirdBase(parent) {}

void HMFeedbackVC::viewDidLoad() {
  HMMoreThirdBase::viewDidLoad();
  initViews();
}

void HMFeedbackVC::initViews() {
  QWidget* v = view();
  setBackgroundPattern(v, Image::named(QStringLiteral("remote_back_ground")));
  setNavTitle(feedbackText("MORE_COMPLAIN"));

  commitBtn_ = addRightBarTextButton(QStringLiteral("commitBtn"), feedbackText("MORE_SUBMIT"));
  connect(commitBtn_, &Control::touchUpInside, this, [this] { onCommitBtnClicked(); });

  const int w = v->width();
  const QColor blue = colorWithHexString(QStringLiteral("#00abf3"));
  auto title = [&](const char* key, int top) {
    auto* label = new Label(v);
    label->setGeometry(15, top, w - 30, 35);
    label->setText(feedbackText(key));
    label->setFont(platform::ui::font(QStringLiteral("Helvetica"), 16));
    label->setTextColor(blue);
    label->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
  };
  // y is the top of the next item and moves down by each height: complaint title at 74, text box
  // at 109, contact title at 249 (130 for the box and a gap of 10), contact field at 284.
  int y = 74;
  contentTitle_ = title("MORE_COMPLAIN_TITLE", y);
  contentTitle_->setObjectName(QStringLiteral("contentTitle"));
  y += 35;
  auto* frame = new ImageView(Image::named(QStringLiteral("more_feedback_content_background")), v);
  frame->setGeometry(15, y, w - 30, 130);
  // Same rectangle as the background image and created after it, so it lies on top. Its own
  // background is made transparent below, or it would hide the image.
  contentText_ = new HMPlaceholderTextView(QRect(15, y, w - 30, 130), v);
  contentText_->setObjectName(QStringLiteral("contentText"));
  contentText_->setPlaceholder(feedbackText("MORE_COMPLAIN_CONTENT"));
  setBackgroundColor(contentText_, Qt::transparent);
  contentText_->setFont(platform::ui::font(QStringLiteral("Arial"), 15));
  QPalette pal = contentText_->palette();
  pal.setColor(QPalette::Text, kText);
  pal.setColor(QPalette::Base, Qt::transparent);
  contentText_->setPalette(pal);
  contentText_->setFrameStyle(0);
  y += 130 + 10;
  phoneTitle_ = title("MORE_CONTACT_TITLE", y);
  phoneTitle_->setObjectName(QStringLiteral("phoneTitle"));
  y += 35;
  phoneText_ = new TextField(v);
  phoneText_->setObjectName(QStringLiteral("phoneText"));
  phoneText_->setGeometry(15, y, w - 30, 35);
  setBackgroundPattern(phoneText_, Image::named(QStringLiteral("more_feedback_phone_background")));
  phoneText_->setFrame(false);
  phoneText_->setTextColor(kText);
  phoneText_->setFont(platform::ui::font(QStringLiteral("Arial"), 15));
  phoneText_->setPlaceholderText(feedbackText("MORE_CONTACT_WAY"));
  phoneText_->setClearButtonMode(TextField::ViewMode::WhileEditing);
  auto* margin = new QWidget;
  margin->resize(5, 35);
  phoneText_->setLeftView(margin, TextField::ViewMode::Always);
  // The closure is stored in the field itself and tracks it by QPointer, so it neither keeps the
  // field alive nor touches it once destroyed.
  QPointer<TextField> field = phoneText_;
  phoneText_->shouldReturn = [field] {
    if (field) field->clearFocus();
    return true;
  };

  qqGroup_ = new Label(v);
  qqGroup_->setObjectName(QStringLiteral("qqGroup"));
  // Placed from the bottom edge: in a view 480 high the label covers 440 to 470.
  qqGroup_->setGeometry(0, v->height() - 10 - 30, w, 30);
  qqGroup_->setText(feedbackText("MORE_QQ_GROUP"));
  qqGroup_->setFont(platform::ui::font(QStringLiteral("Helvetica"), 14));
  qqGroup_->setTextColor(QColor(Qt::lightGray));
  qqGroup_->setTextAlignment(Qt::AlignCenter);

  // Runs without looking at the gesture's state; a repeated call does nothing once neither field
  // has the focus.
  auto* tap = new TapGestureRecognizer([this](GestureRecognizer&) { dismissKeyboard(); });
  tap->addToView(v);
}

void HMFeedbackVC::dismissKeyboard() {
  if (phoneText_ && phoneText_->hasFocus()) {
    phoneText_->clearFocus();
  } else if (contentText_ && contentText_->hasFocus()) {
    contentText_->clearFocus();
  }
}

void HMFeedbackVC::onCommitBtnClicked() {
  dismissKeyboard();
  // Tested before the hold is taken, so an empty complaint leaves the submit key usable. The text
  // isn't trimmed, so a single space counts as input.
  if (contentText_->toPlainText().isEmpty()) {
    Toast::show(feedbackText("TOAST_FEEDBACK_NO_INPUT"), kEmptyToastMs, Toast::Position::Point,
                screenCentre());
    return;
  }
  // Stops a second submit while one is unanswered; the hold is released in the refusal branch of
  // resultOfWebRequestFeedback.
  if (!commitHold_.hold(commitBtn_)) return;
  updateFeedbackMessage();
  Toast::makeActivity(view());
}

QVariantMap HMFeedbackVC::feedbackMessage() const {
  const auto& device = platform::core::DeviceInfo::shared();
  const auto profile = device.profile();
  // The five values go in with one arg() call, which replaces all markers in a single pass, so a
  // "%1" inside a device value stays as it is. The size is formatted on its own first, with
  // fractions cut off, for example "320x568".
  const QString mobileModel =
      QStringLiteral("设备类型:%1, 设备型号:%2, 尺寸:%3, 系统:%4, 系统版本号:%5")
          .arg(QSysInfo::productType(), HMIRSharedFunction::getMachine(),
               QStringLiteral("%1x%2").arg(int(profile.width)).arg(int(profile.height)),
               device.systemName(), device.systemVersion());
  // Both texts are read from the fields at the time of the call and sent as typed; a blank contact
  // field goes out as an empty string.
  return {
      {QStringLiteral("macInfo"), QSysInfo::machineHostName()},
      {QStringLiteral("contactInfo"), phoneText_->text()},
      {QStringLiteral("contentInfo"), contentText_->toPlainText()},
      {QStringLiteral("mobileModel"), mobileModel},
      {QStringLiteral("versionCode"), HMIRSharedFunction::getCurrentVersion()},
      {QStringLiteral("data"), QStringLiteral("#")},
      {QStringLiteral("dazavidori_userfeedback"), QStringLiteral("true")},
  };
}

void HMFeedbackVC::updateFeedbackMessage() {
  // Taken at the send and copied into the callback, which must not capture the page, since the
  // page may be gone when the answer comes.
  const quint64 session = HMUserData::sharedInstance().sessionGeneration();
  // An accepted complaint earns a logged-in user its points whatever became of the page,
  // while the session that sent it lasts.
  HMHttpServiceFeedback::sharedInstance().requestFeedbackUpdate(
      feedbackMessage(), static_cast<HMHttpServiceFeedbackDelegate*>(this), [session] {
        // The user state is read when the answer arrives, not when the complaint was sent, so a
        // user who has logged out meanwhile earns nothing.
        if (HMUserData::sharedInstance().shUserState() != 2) return;
        HMIntegralHandler::sharedInstance().reportUserBehaviorWithID_inSession(
            {kPointsBehaviour}, session);
      });
}

void HMFeedbackVC::resultOfWebRequestFeedback(bool accepted) {
  // Comes before the branch because the indicator put up by the submit must go on either outcome.
  Toast::hideActivity(view());
  auto& analytics = platform::kits::Analytics::shared();
  if (!accepted) {
    commitHold_.release();  // the texts stay for another try
    Toast::show(feedbackText("TOAST_FEEDBACK_UPLOAD_FAILED"), kResultToastMs,
                Toast::Position::Point, screenCentre());
    analytics.event(QStringLiteral("id_feedback_tucao_submit"),
                    {{QStringLiteral("type"), QStringLiteral("失败")}});
    return;
  }
  // Submit stays off: the page closes with the complaint sent.
  Toast::show(feedbackText("TOAST_FEEDBACK_UPLOAD_SUCCESS"), kResultToastMs, Toast::Position::Point,
              screenCentre());
  // The delayed call can run after the page was destroyed; the QPointer is then null and nothing
  // happens.
  QPointer<HMFeedbackVC> self(this);
  platform::core::afterDelay(kBackAfterMs, [self] {
    // Only this page goes, and only while it is the one on top.
    if (!self) return;
    NavigationController* nav = self->navigationController();
    if (nav && nav->topViewController() == self) self->onBackBtnClicked();
  });
  analytics.event(QStringLiteral("id_feedback_tucao_submit"),
                  {{QStringLiteral("type"), QStringLiteral("成功")}});
}

void HMFeedbackVC::onBackBtnClicked() {
  if (NavigationController* nav = navigationController()) {
    // A second call, such as a back tap followed by the delayed close, finds another page on top
    // and pops nothing, so the page below stays.
    if (nav->topViewController() == this) nav->popViewControllerAnimated(true);
  }
}
