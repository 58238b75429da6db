/*
 * Lays out the input bar, passes button taps to the owner's blocks and follows the keyboard. The
 * constructor builds the controls and then starts observing keyboard notices. Each notice resizes
 * the parent widget, not the bar itself, so the owner's layout must keep the bar at the parent's
 * bottom. The three blocks are optional and are looked up when an event comes, so they can be set
 * or replaced after construction.
 */
#include "HMStoreMsgBottomBar.h"

#include <QRect>
#include <cmath>

#include "ACLanguageUtil.h"
#include "platform/core/DeviceInfo.h"
#include "platform/ui/Animation.h"

using namespace platform::ui;

namespace {
constexpr double kImageButtonWidth = 25.2;
constexpr double kImageButtonHeight = 17.4;
constexpr int kSendWidth = 58;
constexpr int kSendHeight = 30;
constexpr int kFieldHeight = 40;
constexpr int kEdge = 10;
constexpr int kFieldGapRight = 5;
}  // namespace

HMStoreMsgBottomBar::HMStoreMsgBottomBar(QWidget* parent) : ImageView(parent) {
  initViews();
  keyboardObservation_ = platform::core::NotificationCenter::defaultCenter().observe(
      kKeyboardWillChangeFrameNotification,
      [this](const platform::core::Notification& n) { chatKeyboardWillChangeFrame(n); });
}

// The observation ends with the bar.
HMStoreMsgBottomBar::~HMStoreMsgBottomBar() = default;

void HMStoreMsgBottomBar::initViews() {
  setImage(Image::named(QStringLiteral("store_msg_input_back")));
  setContentMode(ContentMode::ScaleToFill);
  setAttribute(Qt::WA_TransparentForMouseEvents, false);  // user interaction on

  btnImage_ = new Button(this);
  btnImage_->setObjectName(QStringLiteral("btnImage"));
  btnImage_->setBackgroundImage(Image::named(QStringLiteral("store_msg_input_img")));
  connect(btnImage_, &Control::touchUpInside, this, &HMStoreMsgBottomBar::onImageClicked);

  inputText_ = new TextField(this);
  inputText_->setObjectName(QStringLiteral("inputText"));
  // A rounded-rectangle border; no delegate: the return key sends nothing.
  inputText_->setStyleSheet(
      QStringLiteral("QLineEdit { background: white; border: 1px solid #c8c8cc; border-radius: "
                     "5px; padding: 0 6px; }"));
  inputText_->shouldReturn = [] { return false; };

  btnSend_ = new Button(this);
  btnSend_->setObjectName(QStringLiteral("btnSend"));
  btnSend_->setBackgroundImage(Image::named(QStringLiteral("store_msg_input_send")));
  btnSend_->setTitle(
      ACLanguageUtil::sharedInstance().localizedStringForKey(QStringLiteral("STORE_CHAT_SEND")));
  btnSend_->setTitleColor(Qt::white);
  QColor highlighted(Qt::white);
  highlighted.setAlphaF(0.6);
  btnSend_->setTitleColor(highlighted, StateHighlighted);
  btnSend_->setTitleFont(platform::ui::font(QStringLiteral("Helvetica"), 16));
  connect(btnSend_, &Control::touchUpInside, this, &HMStoreMsgBottomBar::onSendClicked);
}

QSize HMStoreMsgBottomBar::sizeHint() const {
  const QSizeF s = image().size();
  return QSize(static_cast<int>(std::lround(s.width())), static_cast<int>(std::lround(s.height())));
}

// Places the controls by hand from the two edges inwards, and the field takes what is left. At a
// width of 320 the picture button covers 10 to 35, the send button starts at 320 - 10 - 58 = 252,
// and the field runs from 45 to 247, 202 wide.
void HMStoreMsgBottomBar::resizeEvent(QResizeEvent* e) {
  ImageView::resizeEvent(e);
  const int h = height();
  const int imgW = static_cast<int>(std::lround(kImageButtonWidth));
  const int imgH = static_cast<int>(std::lround(kImageButtonHeight));
  btnImage_->setGeometry(kEdge, (h - imgH) / 2, imgW, imgH);
  btnSend_->setGeometry(width() - kEdge - kSendWidth, (h - kSendHeight) / 2, kSendWidth,
                        kSendHeight);
  // QRect::right() is the last column inside the rectangle (left + width - 1), hence the extra 1.
  const int fieldLeft = btnImage_->geometry().right() + 1 + kEdge;
  const int fieldRight = btnSend_->geometry().left() - kFieldGapRight;
  // On a very narrow bar the right limit can fall left of the field's start; the width then stays
  // 0 instead of going negative.
  inputText_->setGeometry(fieldLeft, (h - kFieldHeight) / 2, std::max(0, fieldRight - fieldLeft),
                          kFieldHeight);
}

void HMStoreMsgBottomBar::onImageClicked() {
  // Calling an empty std::function throws, so a bar without a block ignores the tap.
  if (imageAction_) imageAction_();
}

void HMStoreMsgBottomBar::onSendClicked() {
  if (sendAction_) sendAction_();
}

// Moves the parent's bottom edge by as much as the keyboard's top edge moves. With a screen and
// parent 800 high and the keyboard's top going from 800 to 500, the new height is 800 + (500 -
// 800) = 500.
void HMStoreMsgBottomBar::chatKeyboardWillChangeFrame(const platform::core::Notification& n) {
  const QRect begin = n.userInfo.value(kKeyboardFrameBeginUserInfoKey).toRect();
  const QRect end = n.userInfo.value(kKeyboardFrameEndUserInfoKey).toRect();
  const double duration = n.userInfo.value(kKeyboardAnimationDurationUserInfoKey).toDouble();
  const int curve = n.userInfo.value(kKeyboardAnimationCurveUserInfoKey).toInt();
  QWidget* view = parentWidget();
  if (!view) return;
  const int screenHeight = platform::core::DeviceInfo::shared().profile().height;
  const QRect current = view->geometry();
  int newHeight = 0;
  bool runAction = false;
  // A keyboard whose top ends at the screen's height is gone. The full height is set outright
  // here, so the result does not depend on the height the parent had before.
  if (end.top() == screenHeight) {
    newHeight = screenHeight;  // the keyboard leaves the screen
  } else {
    newHeight = current.height() + (end.top() - begin.top());
    runAction = curve != 0;
  }
  // The owner's block runs before the animation starts, so it still finds the parent at its old
  // size. It is not called when the keyboard leaves or when the curve is 0.
  if (runAction && keyboardAction_) keyboardAction_();
  AnimationOptions options;
  // The notice gives seconds and the animator takes milliseconds: 0.25 becomes 250. A negative
  // duration counts as 0.
  options.durationMs = static_cast<qint64>(std::lround(std::max(0.0, duration) * 1000));
  Animator::animate(view, ViewTarget{QRect(0, 0, current.width(), newHeight)}, options);
}
