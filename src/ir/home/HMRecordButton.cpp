/*
 * Translates the touch signals of a button into calls to a weakly held delegate, and reports each
 * press to the points service and to analytics.
 */
#include "HMRecordButton.h"

#include <QMouseEvent>

#include "HMIntegralHandler.h"
#include "HMUserData.h"
#include "platform/kits/Analytics.h"
#include "platform/ui/Image.h"

using namespace platform::ui;

HMRecordButton::HMRecordButton(QWidget* parent) : Button(parent) {
  setImage(Image::named(QStringLiteral("voice_main_btn_say_n")), StateNormal);
  setImage(Image::named(QStringLiteral("voice_main_btn_say_h")), StateHighlighted);
  // The highlighted state has a picture of its own, so the automatic change of the image is
  // switched off.
  adjustsImageWhenHighlighted = false;
  connect(this, &Control::touchDown, this, &HMRecordButton::down);
  connect(this, &Control::touchUpInside, this,
          [this] { delegate_.with([](HMRecordButtonDelegate& d) { d.stopRecognizer(); }); });
}

void HMRecordButton::down() {
  // Listening starts before the reports are made.
  delegate_.with([](HMRecordButtonDelegate& d) { d.startRecognizer(); });
  if (HMUserData::sharedInstance().shUserState() == 2) HMIntegralHandler::sharedInstance().reportUserBehaviorWithID({9});
  platform::kits::Analytics::shared().event(QStringLiteral("id_voice_btn"));
}

void HMRecordButton::mouseMoveEvent(QMouseEvent* e) {
  // Read before the base class handles the move, since that call may change the tracking state.
  const bool held = isTracking();
  Button::mouseMoveEvent(e);
  if (held) delegate_.with([](HMRecordButtonDelegate& d) { d.continueTracking(); });
}
