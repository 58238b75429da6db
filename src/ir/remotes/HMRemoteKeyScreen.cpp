/*
 * Turns a table of key rows into live controls and leads their presses to IR codes. On load,
 * buildRows() makes a control for each row and remember() files it by name, for enabling, and by
 * pointer, for finding the row of a press. Keys, bars and the wheel end in sendKey(), which looks
 * the key up in the current model, sends and logs; a button row without a model key opens the pad
 * instead. The row pointers are kept, so keyTable() must return the same unmoved vector for the
 * screen's whole life.
 */
#include "HMRemoteKeyScreen.h"

#include "ACLanguageUtil.h"
#include "HMIRSharedFunction.h"
#include "HMIrEvents.h"
#include "HMNormalButton.h"
#include "HMRemotePadVC.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <QtMath>

using namespace platform::ui;
using namespace remotekeys;

HMRemoteKeyScreen::HMRemoteKeyScreen(CLDevicePtr device, QObject* parent)
    : HMRemoteDevice(parent) {
  setDevice(std::move(device));
}

HMRemoteKeyScreen::~HMRemoteKeyScreen() {
  // The observer's lambda holds a bare this, so it must not outlive the screen. The call is made
  // for screens without a pad too, which never registered one.
  platform::core::NotificationCenter::defaultCenter().removeObserver(this);
  // The popover holds the pad; it goes with the screen.
  if (popVC_) {
    // Closed without animation because the controller is deleted right after.
    popVC_->dismissPopoverAnimated(false);
    delete popVC_.data();
  }
}

void HMRemoteKeyScreen::viewDidLoad() {
  HMRemoteDevice::viewDidLoad();
  // Virtual, so it is called here and not in the constructor, where the derived table and views
  // could not be reached yet.
  initViews();
  loadEnd();
  // A height above 0 on this class stands for having a pad; a screen that overrides makePad() must
  // return one here or it never hears the notification.
  if (padHeight(k568) > 0) {
    platform::core::NotificationCenter::defaultCenter().addObserver(
        this, QStringLiteral("NOTIFICATION_DISMISS_REMOTE_POPOVER"),
        [this](const platform::core::Notification&) { notificationDismissPopover(); });
  }
}

void HMRemoteKeyScreen::initViews() {
  buildRows();
  updateDeviceStatus();
}

void HMRemoteKeyScreen::remember(const KeyRow& row, QWidget* view) {
  view->setObjectName(QString::fromLatin1(row.name));
  views_.insert(view->objectName(), view);
  // Stores the row's address, so the caller must pass the table's own row and not a copy.
  rows_.insert(view, &row);
}

const KeyRow* HMRemoteKeyScreen::rowFor(const QObject* view) const {
  return rows_.value(view, nullptr);
}

void HMRemoteKeyScreen::styleTitle(Button* b, const KeyRow& row, ScreenClass c) {
  // Row strings use "" for none and are read through the pointer, so they must not be null.
  if (!*row.titleKey) return;
  b->setTitle(ACLanguageUtil::sharedInstance().localizedStringForKey(QString::fromLatin1(row.titleKey)),
              StateNormal);
  if (row.titleStyle == TitleStyle::Grey) {
    b->setTitleColor(rgb(128, 141, 157, 0.8), StateNormal);
    b->setTitleColor(rgb(156, 46, 45, 1), StateHighlighted);
  } else if (row.titleStyle == TitleStyle::White) {
    b->setTitleColor(Qt::white, StateNormal);
  }
  const bool zh = HMIRSharedFunction::getCurrentLanguage() == QStringLiteral("zh-Hans");
  // A row with sizes of 16 and fontZhHans 17 gets 17 in Simplified Chinese on every class and 16
  // elsewhere. A result of 0 leaves the button's own font.
  const double points = zh && row.fontZhHans > 0 ? row.fontZhHans : row.font[c];
  if (points > 0) b->setTitleFont(platform::ui::font(QStringLiteral("Helvetica"), points));
  if (row.titleLifted) b->setTitleEdgeInsets({0, 0, 5, 0});
}

void HMRemoteKeyScreen::buildRows() {
  QWidget* v = view();
  const ScreenMetrics m = currentMetrics();
  // Taken by reference, since remember() keeps the address; a copy would leave a dangling pointer
  // after each turn.
  for (const KeyRow& row : keyTable()) {
    const QRect frame = frameFor(row, m).toRect();
    QWidget* made = nullptr;
    switch (row.kind) {
      case Kind::Wheel: {
        auto* w = new HMSteeringWheelView(frame, v);
        w->setDelegate(static_cast<HMSteeringWheelViewDelegate*>(this));
        made = w;
        break;
      }
      case Kind::Bar: {
        auto* b = new HMLongBarView(frame, Image::named(QString::fromLatin1(row.normal)),
                                    Image::named(QString::fromLatin1(row.highlight)),
                                    Image::named(QString::fromLatin1(row.highlightRight)), v);
        b->setDelegate(static_cast<HMLongBarViewDelegate*>(this));
        b->setIsVolum(row.isVolum);
        made = b;
        break;
      }
      case Kind::Normal:
      case Kind::Text: {
        Button* b = nullptr;
        if (row.kind == Kind::Normal) {
          // A row without a picture gets an empty image instead of a lookup by an empty name.
          const auto pic = [](const char* n) {
            return *n ? Image::named(QString::fromLatin1(n)) : Image();
          };
          b = new HMNormalButton(frame, pic(row.normal), pic(row.highlight), row.remoteType,
                                 row.keyType, v);
        } else {
          b = new Button(v, Button::Custom);
          b->setGeometry(frame);
          b->setBackgroundImage(Image::named(QString::fromLatin1(row.normal)), StateNormal);
          b->setBackgroundImage(Image::named(QString::fromLatin1(row.highlight)),
                                StateHighlighted);
        }
        styleTitle(b, row, m.cls);
        // The button is captured because it serves as the sender, the key to its row in rows_.
        connect(b, &Control::touchUpInside, this, [this, b] { onButtonClickedUp(b); });
        connect(b, &Control::touchDown, this, [this] { onButtonClickedDown(); });
        made = b;
        break;
      }
    }
    remember(row, made);
    // Keys hidden on this class are still built and remembered, so key() finds them and their
    // enabled state is kept up.
    made->setVisible(!row.hidden[m.cls]);
  }
}

void HMRemoteKeyScreen::sendKey(const char* key, const char* label) {
  // Stays null without a device, a model or the key. There is no early return: the send goes on
  // with no list and the event is still logged.
  HMIControlPtr control;
  if (device() && device()->model()) control = device()->model()->named(key);
  if (!control) {
    platform::core::Log::info(QStringLiteral("remote"),
                              QStringLiteral("%1: no code for %2 in this set")
                                  .arg(eventKind(), QString::fromLatin1(key)));
  }
  sendIrData(control ? control->arrayCode() : std::nullopt);
  HMIrEvents::event(eventId(), {{QStringLiteral("type"), QString::fromUtf8(label)}});
}

void HMRemoteKeyScreen::onButtonClickedDown() {}

void HMRemoteKeyScreen::onButtonClickedUp(QObject* sender) {
  const KeyRow* row = rowFor(sender);
  if (!row) return;
  // An empty model key marks the button that opens the pad, and the button becomes the popover's
  // anchor.
  if (!*row->key) {
    popOverWindowWithView(qobject_cast<QWidget*>(sender));
    return;
  }
  sendKey(row->key, row->label);
}

void HMRemoteKeyScreen::beginLeftButtonClicked(HMLongBarView*) { onButtonClickedDown(); }
void HMRemoteKeyScreen::beginRightButtonClicked(HMLongBarView*) { onButtonClickedDown(); }

void HMRemoteKeyScreen::endLeftButtonClicked(HMLongBarView* bar) {
  if (const KeyRow* row = rowFor(bar)) sendKey(row->key, row->label);
}

void HMRemoteKeyScreen::endRightButtonClicked(HMLongBarView* bar) {
  // One bar row holds two keys: key and label for the left end, keyRight and labelRight for this
  // one.
  if (const KeyRow* row = rowFor(bar)) sendKey(row->keyRight, row->labelRight);
}

// The wheel has one row but five keys, so their model names are fixed here and not taken from the
// table.
void HMRemoteKeyScreen::endClickedForCertain(HMSteeringWheelView*) { sendKey("certain", "确定"); }
void HMRemoteKeyScreen::endClickedForUp(HMSteeringWheelView*) { sendKey("up", "上"); }
void HMRemoteKeyScreen::endClickedForDown(HMSteeringWheelView*) { sendKey("down", "下"); }
void HMRemoteKeyScreen::endClickedForLeft(HMSteeringWheelView*) { sendKey("left", "左"); }
void HMRemoteKeyScreen::endClickedForRight(HMSteeringWheelView*) { sendKey("right", "右"); }

void HMRemoteKeyScreen::updateRowStatus() {
  CLModel* model = device() ? device()->model().get() : nullptr;
  for (const KeyRow& row : keyTable()) {
    // Rows without a model key are skipped, or the key that opens the pad would be disabled for
    // lack of a code.
    if (row.alwaysEnabled || !*row.key) continue;
    if (QWidget* w = keyView(QString::fromLatin1(row.name))) {
      // Without a model every row that gets here is disabled.
      w->setEnabled(model && model->named(row.key));
    }
  }
}

void HMRemoteKeyScreen::updateDeviceStatus() {
  updateRowStatus();
  // The pad follows the code set the screen shows.
  if (pad_) pad_->setDevice(device());
}

void HMRemoteKeyScreen::popOverWindowWithView(QWidget* anchor) {
  if (!anchor) return;
  if (!pad_) {
    HMRemotePadVC* made = makePad();
    // The base makePad() returns null, so on a screen without a pad the press ends here.
    if (!made) return;
    pad_ = made;
    pad_->setDevice(device());
  }
  const ScreenMetrics m = currentMetrics();
  // The popover is made once around the kept pad, and its size is set only then: a width of 320
  // gives content 300 wide.
  if (!popVC_) {
    popVC_ = new PopoverController(pad_, this);
    popVC_->setPopoverContentSize(QSize(qRound(m.width - 20), qRound(padHeight(m.cls))));
    popVC_->backgroundColor = QColor(255, 255, 255, 230);
  }
  // Presented from the key itself: while the screen is drawn upside down the pad is
  // drawn turned with it, next to the key where the key shows, its arrow at the key.
  popVC_->presentPopoverFromRect(anchor->rect(), anchor, ArrowUp, true);
}

void HMRemoteKeyScreen::notificationDismissPopover() {
  QPointer<HMRemoteKeyScreen> self(this);
  // The closing runs later from the main queue, when the screen may be gone, so both it and the
  // popover are checked then.
  platform::core::dispatchMain([self] {
    if (self && self->popVC_) self->popVC_->dismissPopoverAnimated(false);
  });
}

void HMRemoteKeyScreen::updatePopStatus() {
  if (popVC_) popVC_->dismissPopoverAnimated(false);
}
