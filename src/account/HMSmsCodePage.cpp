#include "HMSmsCodePage.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

#include "HMAccountForm.h"
#include "platform/ui/Image.h"
#include "platform/core/DeviceInfo.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using namespace platform::ui;

void HMSmsCodePage::viewDidLoad() {
  HMMoreThirdBase::viewDidLoad();
  QPointer<HMSmsCodePage> self(this);
  auto* tap = new TapGestureRecognizer([self](GestureRecognizer&) {
    if (self) self->dismissKeyboard();
  });
  tap->shouldRecognizeSimultaneously = [](GestureRecognizer&) { return true; };
  tap->addToView(view());
}

void HMSmsCodePage::viewWillAppear(bool animated) {
  HMMoreThirdBase::viewWillAppear(animated);
  if (NavigationController* nav = navigationController()) nav->setNavigationBarHidden(false, false);
}

int HMSmsCodePage::screenWidth() {
  return platform::core::DeviceInfo::shared().profile().size().width();
}

HMFieldRow* HMSmsCodePage::addField(const QString& objectName, const QString& placeholder,
                                    const QRect& frame, bool secure) {
  auto* field = new HMFieldRow(placeholder, view());
  field->setObjectName(objectName);
  field->setGeometry(frame);
  field->setSecureTextEntry(secure);
  connect(field, &TextField::editingDidBegin, this, [this, field] { textFieldDidBeginEditing(field); });
  connect(field, &TextField::editingDidEnd, this, [this, field] { textFieldDidEndEditing(field); });
  QPointer<HMSmsCodePage> self(this);
  field->shouldReturn = [self, field] { return self ? self->textFieldShouldReturn(field) : true; };
  fields_ << field;
  return field;
}

Label* HMSmsCodePage::addRowLabel(const QString& text, const QRect& frame) {
  auto* label = new Label(view());
  label->setText(text);
  label->setFont(platform::ui::font(QStringLiteral("Helvetica"), 16));
  label->setTextColor(QColor(170, 170, 170));
  // At least the given width; a longer text widens the label rather than being cut.
  const int textW = int(std::ceil(QFontMetricsF(label->font()).horizontalAdvance(text))) + 4;
  label->setGeometry(frame.x(), frame.y(), std::max(frame.width(), textW), frame.height());
  return label;
}

Button* HMSmsCodePage::addLongKey(const QString& objectName, const QString& title,
                                  const QRect& frame) {
  auto* key = new Button(view());
  key->setObjectName(objectName);
  key->setGeometry(frame);
  key->setBackgroundImage(Image::named(QStringLiteral("recommend_long_btn")), StateNormal);
  key->setBackgroundImage(Image::named(QStringLiteral("recommend_long_btn")), StateHighlighted);
  key->setTitle(title);
  key->setTitleColor(Qt::white);
  return key;
}

void HMSmsCodePage::textFieldDidBeginEditing(HMFieldRow* field) {
  HMAccountForm::liftViewForField(view(), field);
}

void HMSmsCodePage::textFieldDidEndEditing(HMFieldRow*) { HMAccountForm::dropView(view()); }

bool HMSmsCodePage::textFieldShouldReturn(HMFieldRow* field) {
  if (field) field->clearFocus();
  return true;
}

QList<HMFieldRow*> HMSmsCodePage::fields() const {
  QList<HMFieldRow*> out;
  for (const auto& f : fields_) {
    if (f) out << f;
  }
  return out;
}

void HMSmsCodePage::dismissKeyboard() {
  for (HMFieldRow* f : fields()) f->clearFocus();
}

void HMSmsCodePage::showToastActivity() {
  if (isShowingToastActivity_) return;
  Toast::makeActivity(view());
  isShowingToastActivity_ = true;
}

void HMSmsCodePage::hideToastActivity() {
  if (!isShowingToastActivity_) return;
  Toast::hideActivity(view());
  isShowingToastActivity_ = false;
}
