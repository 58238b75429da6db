/*
 * Builds a pad's buttons from the rows a subclass supplies and sends the matching key of the
 * current device on a tap. Two maps made in initViews serve the later steps: views_ finds a button
 * by row name when enabling keys, rows_ finds the row behind a tapped button. The device may be
 * set before or after loading, as either path ends in updateKeyStatus.
 */
#include "HMRemotePadVC.h"

#include "ACLanguageUtil.h"
#include "HMIrEvents.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

using namespace platform::ui;
using namespace remotekeys;

HMRemotePadVC::HMRemotePadVC(QObject* parent) : ViewController(parent) {}

void HMRemotePadVC::setDevice(CLDevicePtr d) {
  device_ = std::move(d);
  // Before loading there are no buttons to update; initViews applies the stored device's state at
  // its end.
  if (isViewLoaded()) updateKeyStatus();
}

void HMRemotePadVC::viewDidLoad() {
  ViewController::viewDidLoad();
  initViews();
}

void HMRemotePadVC::initViews() {
  QWidget* v = view();
  const ScreenMetrics m = currentMetrics();
  for (const KeyRow& row : keyTable()) {
    auto* b = new Button(v, Button::Custom);
    b->setObjectName(QString::fromLatin1(row.name));
    b->setGeometry(frameFor(row, m).toRect());
    b->setBackgroundImage(Image::named(QString::fromLatin1(row.normal)), StateNormal);
    b->setBackgroundImage(Image::named(QString::fromLatin1(row.highlight)), StateHighlighted);
    if (*row.titleKey) {
      b->setTitle(
          ACLanguageUtil::sharedInstance().localizedStringForKey(QString::fromLatin1(row.titleKey)),
          StateNormal);
      b->setTitleColor(Qt::white, StateNormal);
      if (row.font[m.cls] > 0) b->setTitleFont(font(QStringLiteral("Helvetica"), row.font[m.cls]));
    }
    connect(b, &Control::touchDown, this, [this] { onButtonClickedDown(); });
    connect(b, &Control::touchUpInside, this, [this, b] { onButtonClickedUp(b); });
    b->setVisible(!row.hidden[m.cls]);
    views_.insert(b->objectName(), b);
    // This keeps the row's address, so keyTable must return a vector that outlives the pad and
    // never reallocates.
    rows_.insert(b, &row);
  }
  updateKeyStatus();
}

void HMRemotePadVC::updateKeyStatus() {
  CLModel* model = device_ ? device_->model().get() : nullptr;
  for (const KeyRow& row : keyTable()) {
    if (QWidget* w = keyView(QString::fromLatin1(row.name))) {
      w->setEnabled(model && model->named(row.key));
    }
  }
}

void HMRemotePadVC::onButtonClickedDown() {}

void HMRemotePadVC::onButtonClickedUp(QObject* sender) {
  const KeyRow* row = rows_.value(sender, nullptr);
  if (!row) return;
  HMIControlPtr control = device_ && device_->model() ? device_->model()->named(row->key) : nullptr;
  // A key the model lacks still reaches sendIrData, as an empty list, and the event is logged
  // either way.
  sendIrData(control ? control->arrayCode() : std::nullopt);
  HMIrEvents::event(QStringLiteral("id_codesend_") + eventKind(),
                    {{QStringLiteral("type"), QString::fromUtf8(row->label)}});
}
