/*
 * Drives a two-row remote bar: a tap on an upper button can slide the bar open to twice the row
 * height, with controls for that button's tag in the lower row. The tap arrives in
 * remoteBtnViewClick, which resets the other buttons, moves the rows and then tells the delegate,
 * though power-off asks the user first. The upper buttons are built from dataSource_, so it must
 * be filled before reload. Choices in the lower row go to the TV link, the delegate or both.
 * preUpperTag_ remembers the upper tag in force, and isOpen_ makes a rebuild of the buttons close
 * the bar.
 */
#include "ZEVRemoteButtomBar.h"

#include <QJsonValue>

#include "ZEVCurState.h"
#include "ZEVDevModel.h"
#include "ZEVHud.h"
#include "ZEVUdpSocket.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/Settings.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {

// True when the current device's type is in the list. The type is read again on each call, so a
// change of device counts at once.
bool isType(std::initializer_list<int> types) {
  const int t = ZEVCurState::sharedManager().m_deviceType();
  for (int x : types)
    if (x == t) return true;
  return false;
}

// Gives text for a value that may arrive as a string or a number. The number 12 becomes "12" with
// no decimals; a bool, null, object or missing value becomes a null string.
QString jsonText(const QJsonValue& v) {
  if (v.isString()) return v.toString();
  if (v.isDouble()) return QString::number(v.toDouble(), 'g', 17);
  return QString();
}

}  // namespace

int ZEVRemoteButtomBar::screenWidth() {
  return platform::core::DeviceInfo::shared().profile().width;
}

ZEVRemoteButtomBar::ZEVRemoteButtomBar(const QRect& frame, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("remoteButtomBar"));
  setGeometry(frame);
  setBackgroundColor(this, QColor(0, 0, 0, 51));
  // The closed frame, in the parent's coordinates. Open frames are worked out from this and not
  // from the present geometry, so repeated moves don't add up.
  rect_ = frame;
  preUpperTag_ = 0;

  // Made before upperContainer_, because later siblings are stacked on top in Qt: while the bar is
  // closed both rows lie in the same place and the upper one must cover this one.
  lowerScroll_ = new ScrollView(this);
  lowerScroll_->setObjectName(QStringLiteral("remoteBarLower"));
  lowerScroll_->setGeometry(0, 0, frame.width(), frame.height());
  setBackgroundColor(lowerScroll_, QColor(0, 0, 0, 51));

  initModelControls();
  // Takes its sizes from lowerScroll_, so the geometry above has to be set first.
  initVolumeControls();

  upperContainer_ = new QWidget(this);
  upperContainer_->setGeometry(0, 0, frame.width(), frame.height());
  setBackgroundPattern(upperContainer_, Image::named(QStringLiteral("buttomBarBg")));
  upperScroll_ = new ScrollView(upperContainer_);
  upperScroll_->setObjectName(QStringLiteral("remoteBarUpper"));
  upperScroll_->setGeometry(0, 0, frame.width(), frame.height());
  setBackgroundColor(upperScroll_, Qt::transparent);

  // Titles by tag, read whenever the upper buttons are built. changeTitle_key replaces entries
  // here.
  titleDic_ = {{kVolume, QStringLiteral("音量")},       {kVoice, QStringLiteral("语音")},
               {kMode, QStringLiteral("模式")},         {kStandby, QStringLiteral("待机")},
               {kDefinition, QStringLiteral("清晰度")}, {kEpisode, QStringLiteral("选集")},
               {kMouse, QStringLiteral("鼠标")},        {kMotion, QStringLiteral("重力感应")},
               {kDirection, QStringLiteral("通用")},    {kFilm, QStringLiteral("影视")},
               {kStop, QStringLiteral("终止")},         {kBack, QStringLiteral("返回")},
               {kDisplay, QStringLiteral("显示")},      {kAutoPush, QStringLiteral("自动推送")},
               {kRotate, QStringLiteral("旋转90°")},    {kCloseApp, QStringLiteral("关闭应用")},
               {kPowerOff, QStringLiteral("关机")}};
  hud_ = new ZEVHud(QRectF(), this);
  isOpen_ = false;
}

// ---- lower row controls -------------------------------------------------------------------

void ZEVRemoteButtomBar::initModelControls() {
  // Picks the modes offered for the device type and the one that starts as current. Both are
  // settled when the bar is built, so a later change of device type does not alter them here.
  _arrayModel.clear();
  switch (ZEVCurState::sharedManager().m_deviceType()) {
    case ZEVDeviceZevdgtv:
      _arrayModel = {kFilm, kMouse, kMotion};
      _currentModel = kFilm;
      break;
    case ZEVDeviceAndroidTV:
      _arrayModel = {kDirection, kMouse, kMotion};
      _currentModel = kDirection;
      break;
    case ZEVDeviceAndroidTVNew: {
      _arrayModel = {kFilm, kDirection, kMouse, kMotion};
      auto& prefs = platform::core::Preferences::standard();
      const QString key = QString::fromLatin1(kLastModelKey);
      // This type starts in the mode stored last, or in kFilm when nothing is stored.
      // modelBtnClick writes the key for kDirection and kFilm, not for the mouse or motion modes.
      _currentModel = prefs.hasStoredValue(key) ? int(prefs.integerForKey(key)) : kFilm;
      break;
    }
    default:
      // With no modes listed, the mode row comes up without buttons.
      _currentModel = 0;
      break;
  }
}

void ZEVRemoteButtomBar::initVolumeControls() {
  // The mute button and the slider are made once and then only shown or hidden, unlike the choice
  // buttons, which are built anew for each row.
  QWidget* content = lowerScroll_->contentView();
  const int h = lowerScroll_->height();
  muteBtn_ = new ZEVAlphaButton(QRect(0, 0, 60, h), content);
  muteBtn_->setObjectName(QStringLiteral("remoteMute"));
  muteBtn_->setImage(Image::named(QStringLiteral("remote_new_sound_on")), StateNormal);
  muteBtn_->setImage(Image::named(QStringLiteral("remote_new_sound_off")), StateSelected);
  // Keeps the muted picture while a selected button is being pressed.
  muteBtn_->setImage(Image::named(QStringLiteral("remote_new_sound_off")),
                     StateSelected | StateHighlighted);
  setBackgroundColor(muteBtn_, Qt::transparent);
  connect(muteBtn_, &Control::touchUpInside, this, &ZEVRemoteButtomBar::muteBtnClick);

  volumSlider_ = new Slider(content);
  volumSlider_->setObjectName(QStringLiteral("remoteVolumeSlider"));
  // The slider starts where the 60-wide mute button ends and leaves 10 free on the right: in a row
  // 320 wide it is 250 wide and ends at 310.
  volumSlider_->setGeometry(60, 0, lowerScroll_->width() - 70, h);
  volumSlider_->setThumbImage(Image::named(QStringLiteral("slide_thumb_new_up")), StateNormal);
  volumSlider_->minimumValue = 0;
  volumSlider_->maximumValue = 100;
  volumSlider_->setValue(0);
  volumSlider_->minimumTrackTintColor = Qt::white;
  volumSlider_->maximumTrackTintColor = QColor(255, 255, 255, 38);
  connect(volumSlider_, &Control::valueChanged, this, &ZEVRemoteButtomBar::volumUpdateSlider);
  connect(volumSlider_, &Control::touchUpInside, this, &ZEVRemoteButtomBar::volumUpdateSliderEnd);
  connect(volumSlider_, &Control::touchCancel, this, &ZEVRemoteButtomBar::volumUpdateSliderCancel);
  // Both stay hidden until resetLowerView is asked for the volume row.
  volumSlider_->hide();
  muteBtn_->hide();
  // The slider has just been set to 0, so the button starts out showing the muted picture.
  muteBtn_->setSelected(volumSlider_->value() <= 0);
}

// The mode buttons take their titles from here and not from titleDic_, so changeTitle_key does not
// affect them. An unknown tag gives a null string.
QString ZEVRemoteButtomBar::getModleTitleWithType(int tag) const {
  switch (tag) {
    case kMouse:
      return QStringLiteral("鼠标");
    case kMotion:
      return QStringLiteral("重力感应");
    case kDirection:
      return QStringLiteral("通用");
    case kFilm:
      return QStringLiteral("影视");
    default:
      return QString();
  }
}

// ---- upper row ----------------------------------------------------------------------------

void ZEVRemoteButtomBar::reload() {
  const QString model =
      platform::core::Settings::shared().string(QStringLiteral("tv.remote.noPowerOffModel"));
  // An empty setting must not count as a match, or a device with an empty model name would lose
  // its button.
  if (!model.isEmpty() && ZEVCurState::sharedManager().m_deviceModel() == model) {
    // This changes dataSource_ itself, so the button stays away on later rebuilds until the list
    // is filled again.
    dataSource_.removeAll(kPowerOff);
  }
  resetUpperViewBtns();
}

void ZEVRemoteButtomBar::clearUpperViewSubViews() {
  for (QWidget* w :
       upperScroll_->contentView()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    w->hide();
    w->deleteLater();
    // Detaching takes the widget out of findChildren at once, so upperButtons() sees only the new
    // buttons. The deletion itself waits for the event loop, as the button may still be in its own
    // click handler.
    w->setParent(nullptr);
  }
}

void ZEVRemoteButtomBar::resetUpperViewBtns() {
  const int n = int(dataSource_.size());
  // An empty source leaves the present buttons in place and also keeps the width below from being
  // divided by zero.
  if (n == 0) return;
  clearUpperViewSubViews();
  const float sw = float(screenWidth());
  // Up to four buttons share the screen width; with more, each gets width / 4.5, so that a
  // half-visible fifth hints at scrolling. On a 360-wide screen three buttons are 120 wide and
  // four are 90, while five are 80 and the fifth shows 40 of its width.
  const float w = float(n) * (sw * 0.25f) > sw ? sw / 4.5f : sw / float(n);
  const int h = rowHeight();
  upperScroll_->setContentSize(QSizeF(n * w, h));
  for (int i = 0; i < n; ++i) {
    const int tag = dataSource_[i];
    auto* b = new ZEVRemoteBtnView(QRectF(i * w, 0, w, h).toRect(), upperScroll_->contentView());
    b->setObjectName(QStringLiteral("remoteBarBtn%1").arg(tag));
    b->setNormalColor_hightLightColor(Qt::transparent, QColor(0, 0, 0, 51));
    b->setTitle(titleDic_.value(tag));
    b->setM_tag(tag);
    b->setDelegate(this);
    if (tag == kVolume || tag == kMode || tag == kDefinition || tag == kDisplay ||
        tag == kAutoPush) {
      b->setM_highWhenUp(true);
      // The new button takes over the highlight of the tag in force. isHigh_ is set along with the
      // colour, so that the next release turns the highlight off and not on again.
      if (tag == preUpperTag_) {
        setBackgroundColor(b, QColor(0, 0, 0, 51));
        b->setM_isHigh(true);
      }
    } else if (tag == kStandby || tag == kStop || tag == kPowerOff) {
      b->setM_highWhenUp(false);
    }
    b->show();
  }
  // A rebuild under an open bar closes it, and the lower controls go at once instead of staying
  // for the length of the slide.
  if (isOpen_) {
    closeUpperView();
    clearAllLower();
  }
}

// Reads the buttons from the widget tree, so there is no second list to keep in step. They are
// sorted by x to give the order seen on screen.
QList<ZEVRemoteBtnView*> ZEVRemoteButtomBar::upperButtons() const {
  QList<ZEVRemoteBtnView*> out;
  for (QWidget* w :
       upperScroll_->contentView()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (auto* b = qobject_cast<ZEVRemoteBtnView*>(w)) out << b;
  }
  std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
  return out;
}

QList<ZEVAlphaButton*> ZEVRemoteButtomBar::lowerButtons() const {
  QList<ZEVAlphaButton*> out;
  for (QWidget* w :
       lowerScroll_->contentView()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    auto* b = qobject_cast<ZEVAlphaButton*>(w);
    // The mute button has the same class and lives in this row for good. If it were counted as a
    // choice, displayBtnClick would clear its muted mark along with the other selections.
    if (b && b != muteBtn_) out << b;
  }
  std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
  return out;
}

// Handles a tap on an upper button, after the button has settled its own colour and isHigh_. The
// rows start to move before the delegate is told.
void ZEVRemoteButtomBar::remoteBtnViewClick(ZEVRemoteBtnView* button) {
  const int tag = button->m_tag();
  for (ZEVRemoteBtnView* other : upperButtons()) {
    // Only one upper button may stay highlighted, so the others lose both the colour and isHigh_.
    if (other->m_tag() != tag) other->resetColor();
  }
  moveButtomViewWithTag(tag);
  if (tag == kPowerOff) {
    // The question is styled on its own: grey titles for its plain buttons only.
    auto* sheet = new ActionSheet(QStringLiteral("确定要关机吗？"), QStringLiteral("取消"),
                                  QStringLiteral("关机"), {});
    sheet->setObjectName(QStringLiteral("powerOffSheet"));
    for (int i = 0; i < sheet->numberOfButtons(); ++i) {
      // The destructive button keeps the colour the sheet gives it.
      if (i != sheet->destructiveButtonIndex()) {
        sheet->buttonAtIndex(i)->setTitleColor(QColor(68, 68, 68), StateNormal);
      }
    }
    // The sheet may outlive the bar, so its callback checks that the bar still exists.
    QPointer<ZEVRemoteButtomBar> self(this);
    sheet->onClickedButtonAtIndex = [self, sheet](int index) {
      if (self) self->actionSheet_clickedButtonAtIndex(sheet, index);
    };
    sheet_ = sheet;
    sheet->show();
    // Leaves before the delegate call below: for power-off the delegate hears nothing until the
    // sheet is answered.
    return;
  }
  if (auto* d = delegate_.get()) d->upperBtnClickCallBack(tag);
}

void ZEVRemoteButtomBar::actionSheet_clickedButtonAtIndex(ActionSheet*, int index) {
  // Index 0 passes the power-off on to the delegate; any other answer just ends the question.
  if (index != 0) return;
  if (auto* d = delegate_.get()) d->upperBtnClickCallBack(kPowerOff);
}

void ZEVRemoteButtomBar::changeTitle_key(const QString& title, int tag) {
  // A null title changes nothing, while an empty but non-null one does replace the title.
  if (title.isNull()) return;
  // Stored as well as shown, so that a later rebuild of the buttons keeps the new title.
  titleDic_.insert(tag, title);
  for (ZEVRemoteBtnView* b : upperButtons()) {
    if (b->m_tag() == tag) b->setTitle(title);
  }
}

// ---- moving -------------------------------------------------------------------------------

bool ZEVRemoteButtomBar::getUpperIsOpen() const { return height() >= 2 * rowHeight(); }

// Moves the bar and its two rows together with the same timing. barFrame is in the parent's
// coordinates, while upper and lower are in the bar's own. `done` may be empty and runs once, from
// the bar's own animation.
void ZEVRemoteButtomBar::animateRows(const QRect& barFrame, const QRect& upper, const QRect& lower,
                                     std::function<void()> done) {
  const AnimationOptions o{kMoveMs, 0, Curve::EaseInOut};
  Animator::animate(this, ViewTarget{barFrame, {}, {}}, o, [done = std::move(done)](bool) {
    if (done) done();
  });
  Animator::animate(upperContainer_, ViewTarget{upper, {}, {}}, o);
  Animator::animate(lowerScroll_, ViewTarget{lower, {}, {}}, o);
}

void ZEVRemoteButtomBar::moveButtomViewWithTag(int tag) {
  const int h = rowHeight();
  // The bar grows upwards and its lower edge stays put. With rect_ at y 500 and a row height of
  // 50, the open frame starts at 450 and is 100 high, and the lower row sits at y 50 inside it.
  const QRect open(rect_.x(), rect_.y() - h, rect_.width(), 2 * h);
  const QRect upperOpen(0, 0, rect_.width(), h);
  const QRect lowerOpen(0, open.height() - h, rect_.width(), h);
  switch (tag) {
    case kVolume:
    case kMode:
    case kDefinition:
    case kDisplay:
      if (height() <= h) {
        // Filled before the slide begins, so that the controls are already there as the row comes
        // into view.
        resetLowerView(tag);
        preUpperTag_ = tag;
        isOpen_ = true;
        animateRows(open, upperOpen, lowerOpen);
      } else if (tag == preUpperTag_) {
        closeUpperView();
      } else {
        // A different row was asked for while the bar is open: it stays open and the lower
        // controls are swapped.
        preUpperTag_ = tag;
        animateRows(open, upperOpen, lowerOpen);
        resetLowerView(tag);
      }
      break;
    case kVoice:
    case kStandby:
    case kStop:
    case kPowerOff:
      // These buttons have no lower row, so a row left open by another button is closed.
      closeUpperView();
      break;
    default:
      // Other tags move nothing and are only remembered. For kAutoPush this is what keeps its
      // highlight through a close or a rebuild.
      preUpperTag_ = tag;
      break;
  }
}

// Slides both rows back to the same place, the upper over the lower. The lower controls are not
// removed here: they lie covered until the next resetLowerView or a rebuild clears them.
void ZEVRemoteButtomBar::closeUpperView() {
  isOpen_ = false;
  // kAutoPush is a lasting state and not an open row, so closing must not forget it.
  if (preUpperTag_ != kAutoPush) preUpperTag_ = 0;
  const QRect row(0, 0, rect_.width(), rowHeight());
  QPointer<ZEVRemoteButtomBar> self(this);
  animateRows(rect_, row, row, [self] {
    // Tested again at the end of the slide, because the bar may be gone or the tag may have
    // changed while it ran.
    if (!self || self->preUpperTag_ == kAutoPush) return;
    for (ZEVRemoteBtnView* b : self->upperButtons()) b->resetColor();
  });
}

// ---- lower row ----------------------------------------------------------------------------

namespace {
// The lower row a choice button was made for.
const char* const kChoiceKind = "lowerRowKind";
}  // namespace

ZEVAlphaButton* ZEVRemoteButtomBar::makeChoice(int index, int count, const QString& title,
                                               int kind) {
  const float sw = float(screenWidth());
  // The buttons share what is left after a gap of 10 before, between and after them. For 3 buttons
  // on a 320-wide screen that is (320 - 40) / 3, about 93.3, and the last one ends at 310. `count`
  // must not be 0.
  const float w = (sw - float(count + 1) * 10.0f) / float(count);
  auto* b =
      new ZEVAlphaButton(QRectF(10 + index * (w + 10), 10, w, lowerScroll_->height() - 20).toRect(),
                         lowerScroll_->contentView());
  b->setTitle(title, StateNormal);
  b->setTitleColor(Qt::white, StateNormal);
  b->setTitleColor(Qt::white, StateSelected);
  b->setTitleFont(platform::ui::font(QStringLiteral("STHeitiSC-Light"), 14));
  setBackgroundColor(b, QColor(255, 255, 255, 15));
  b->setBackgroundImage(Image::named(QStringLiteral("liveLine")), StateHighlighted);
  b->setBackgroundImage(Image::named(QStringLiteral("liveLine")), StateSelected);
  // Marks the button with its row, which removeChoicesOf uses to find it later.
  b->setProperty(kChoiceKind, kind);
  // Qt does not show a child that is added to a parent already on screen, so this has to be done
  // by hand. The caller still has to set the tag, the selection and the click handler.
  b->show();
  return b;
}

// Returns the display titles and, when `keys` is given, the matching keys in the same order. For
// example, an older-shape map with a numeric "current" of 1 and the entries "1" and "2" sets
// curDisplay_ to "1" and yields two titles; the next call yields the same two and leaves
// curDisplay_ as it is.
QStringList ZEVRemoteButtomBar::displayTitles(QStringList* keys) {
  // The older shape gives up its "current" entry on the first read; the key read then
  // stays current (the entry is absent afterwards, which must not clear it).
  const QVariant current = displaySource_.value(QStringLiteral("current"));
  // Only text counts here: a numeric "current" leaves this empty, and that is how the older shape
  // is recognised.
  const QString currentText =
      current.typeId() == QMetaType::QString ? current.toString() : QString();
  if (displaySource_.contains(QStringLiteral("current"))) curDisplay_ = currentText;
  QStringList titles;
  if (!currentText.isEmpty() || isType({ZEVDeviceAndroidTVNew})) {
    curDisplay_ = currentText;
    titles = displaySource_.value(QStringLiteral("displayList")).toStringList();
    // In the list shape a title is also its own key.
    if (keys) *keys = titles;
    return titles;
  }
  // The older shape: a map of key to title, with the current key under "current".
  if (displaySource_.contains(QStringLiteral("current"))) {
    curDisplay_ = jsonText(QJsonValue::fromVariant(current));
    // Removed before the loop, or the marker would turn up as a choice of its own.
    displaySource_.remove(QStringLiteral("current"));
  }
  for (auto it = displaySource_.cbegin(); it != displaySource_.cend(); ++it) {
    if (keys) *keys << it.key();
    titles << it.value().toString();
  }
  return titles;
}

// Replaces whatever the lower row holds with the controls for `tag`. Everything is cleared first,
// so choices of two kinds never stand side by side. A tag without a row of its own leaves it
// empty.
void ZEVRemoteButtomBar::resetLowerView(int tag) {
  clearAllLower();
  switch (tag) {
    case kVolume:
      muteBtn_->show();
      volumSlider_->show();
      break;
    case kMode:
      for (int i = 0; i < _arrayModel.size(); ++i) {
        const int mode = _arrayModel[i];
        auto* b = makeChoice(i, int(_arrayModel.size()), getModleTitleWithType(mode), kMode);
        // modelBtnClick reads the mode back from this tag. Definitions and display modes are named
        // by text, so they use the string tag instead.
        b->setM_tag(mode);
        b->setSelected(mode == _currentModel);
        connect(b, &Control::touchUpInside, this, [this, b] { modelBtnClick(b); });
      }
      break;
    case kDefinition:
      for (int i = 0; i < definitionSource_.size(); ++i) {
        const QString& name = definitionSource_[i];
        auto* b = makeChoice(i, int(definitionSource_.size()), name, kDefinition);
        b->setM_strTag(name);
        b->setSelected(name == curDefinition_);
        connect(b, &Control::touchUpInside, this, [this, b] { definitionBtnClick(b); });
      }
      break;
    case kDisplay: {
      QStringList keys;
      // clearAllLower has already taken the older shape's "current" entry, so this read finds only
      // real choices and curDisplay_ is up to date.
      const QStringList titles = displayTitles(&keys);
      for (int i = 0; i < titles.size(); ++i) {
        auto* b = makeChoice(i, int(titles.size()), titles[i], kDisplay);
        b->setM_strTag(keys.value(i));
        b->setSelected(keys.value(i) == curDisplay_);
        connect(b, &Control::touchUpInside, this, [this, b] { displayBtnClick(b); });
      }
      break;
    }
    default:
      break;
  }
}

void ZEVRemoteButtomBar::removeChoicesOf(int kind) {
  // By the row each button was made for, not by today's lists: the TV may have changed
  // its definitions or display modes since, and a button left behind would send a choice
  // for a title no longer playing.
  for (ZEVAlphaButton* b : lowerButtons()) {
    if (b->property(kChoiceKind).toInt() != kind) continue;
    b->hide();
    b->setParent(nullptr);
    b->deleteLater();
  }
}

void ZEVRemoteButtomBar::clearLowerControls(int tag) {
  switch (tag) {
    case kVolume:
      muteBtn_->hide();
      volumSlider_->hide();
      break;
    case kMode:
    case kDefinition:
      removeChoicesOf(tag);
      break;
    case kDisplay:
      // Reading the display list takes the older shape's "current" entry into
      // m_curDisplay, as a clear always has.
      displayTitles(nullptr);
      removeChoicesOf(tag);
      break;
    default:
      break;
  }
}

void ZEVRemoteButtomBar::clearAllLower() {
  // Clears all four kinds and not just the one in preUpperTag_, because closing the bar resets
  // that tag while the controls are still there.
  for (int tag : {kDisplay, kDefinition, kMode, kVolume}) clearLowerControls(tag);
}

// ---- actions ------------------------------------------------------------------------------

void ZEVRemoteButtomBar::muteBtnClick() {
  auto& link = ZEVUdpSocket::sharedManager();
  // These types take mute as a system setting with an on or off value; other types get one of two
  // separate commands.
  const bool tv = isType({ZEVDeviceAndroidTV, ZEVDeviceTVRqTV, ZEVDeviceAndroidTVNew});
  // The selected state means muted, and it still holds the state from before this tap, so a
  // selected button asks for the sound back.
  if (muteBtn_->isSelected()) {
    hud_->showWith_text_type_time(this, QStringLiteral("静音已关闭"), 1, 1.2);
    if (tv) {
      link.ZEVSetSystemInfo_itemValue(QStringLiteral("ZEV_CFG_TV_AUDIO_MUTE"),
                                      QStringLiteral("ZEV_CFG_TV_OFF_MODE"));
    } else {
      link.ZEVTVControl_withValue(QStringLiteral("ZEV_COMMAND_SET_UNMUTE"), QString());
    }
  } else {
    hud_->showWith_text_type_time(this, QStringLiteral("静音已打开"), 1, 1.2);
    if (tv) {
      link.ZEVSetSystemInfo_itemValue(QStringLiteral("ZEV_CFG_TV_AUDIO_MUTE"),
                                      QStringLiteral("ZEV_CFG_TV_ON_MODE"));
    } else {
      link.ZEVTVControl_withValue(QStringLiteral("ZEV_COMMAND_SET_MUTE"), QString());
    }
  }
  // Flipped only after the branch above has read it. The button changes at once, without waiting
  // for an answer from the TV.
  muteBtn_->setSelected(!muteBtn_->isSelected());
}

void ZEVRemoteButtomBar::volumUpdateSlider() {
  // Moving the slider ends the muted look, even when it is moved to 0.
  muteBtn_->setSelected(false);
  // The first argument tells the delegate the stage: 0 while the value changes, 1 on release, 2 on
  // cancel.
  if (auto* d = delegate_.get()) d->volumeSlider_slider(0, volumSlider_);
  curVolum_ = volumSlider_->value();
}

void ZEVRemoteButtomBar::volumUpdateSliderEnd() {
  // The shared volume is written before the delegate is told, so a delegate that reads it gets the
  // new value. While the slider is still moving only curVolum_ changes.
  ZEVCurState::sharedManager().setM_curVloume(curVolum_);
  if (auto* d = delegate_.get()) d->volumeSlider_slider(1, volumSlider_);
}

void ZEVRemoteButtomBar::volumUpdateSliderCancel() {
  // A cancelled drag keeps the last value reached; it does not go back to the volume from before
  // the drag.
  ZEVCurState::sharedManager().setM_curVloume(curVolum_);
  if (auto* d = delegate_.get()) d->volumeSlider_slider(2, volumSlider_);
}

void ZEVRemoteButtomBar::modelBtnClick(ZEVAlphaButton* button) {
  const int m = button->m_tag();
  ZEVAlphaButton* old = nullptr;
  // The button of the present mode has to be found now, before choose() overwrites _currentModel.
  for (ZEVAlphaButton* b : lowerButtons()) {
    if (b->m_tag() == _currentModel) old = b;
  }
  auto choose = [&] {
    _currentModel = m;
    // Tapping the mode already selected does not tell the delegate again.
    if (button->isSelected()) return;
    if (old) old->setSelected(false);
    button->setSelected(true);
    if (auto* d = delegate_.get()) d->lowerBtnClickCallBack(m);
  };
  switch (m) {
    case kMouse:
      choose();
      break;
    case kMotion:
      // Motion is passed on but never becomes the current mode here, so the earlier button stays
      // selected and each tap is reported.
      if (auto* d = delegate_.get()) d->lowerBtnClickCallBack(kMotion);
      break;
    case kDirection:
    case kFilm:
      // Stored before choose(), because choose() may return early; initModelControls reads this
      // key back.
      platform::core::Preferences::standard().setInteger(QString::fromLatin1(kLastModelKey), m);
      platform::core::Preferences::standard().synchronize();
      choose();
      break;
    default:
      break;
  }
}

void ZEVRemoteButtomBar::definitionBtnClick(ZEVAlphaButton* button) {
  closeUpperView();
  // The delegate hears of the tap even when the definition stays the same; only the command to the
  // TV depends on a change.
  if (auto* d = delegate_.get()) d->lowerBtnClickCallBack(kDefinition);
  if (button->m_strTag() == curDefinition_) return;
  const QString title = button->title(StateNormal);
  // These types are sent the title as it is shown; the others need a code from the table below.
  if (isType({ZEVDeviceAndroidTV, ZEVDeviceTVRqTV, ZEVDeviceAndroidTVNew})) {
    ZEVUdpSocket::sharedManager().ZEVTVControl_withValue(
        QStringLiteral("ZEV_COMMAND_DONGLE_SWITCH_SOURCE"), title);
  } else {
    static const QMap<QString, QString> kCodes{
        {QStringLiteral("高清"), QStringLiteral("SOURCE_HD")},
        {QStringLiteral("标清"), QStringLiteral("SOURCE_SD")},
        {QStringLiteral("超清"), QStringLiteral("SOURCE_UD")}};
    // A title outside the table sends no command.
    if (kCodes.contains(title)) {
      ZEVUdpSocket::sharedManager().ZEVTVControl_withValue(
          QStringLiteral("ZEV_COMMAND_DONGLE_SWITCH_SOURCE"), kCodes.value(title));
    }
  }
  curDefinition_ = button->m_strTag();
  preUpperTag_ = 0;
}

void ZEVRemoteButtomBar::displayBtnClick(ZEVAlphaButton* button) {
  closeUpperView();
  const QString key = button->m_strTag();
  // Tapping the current mode sends nothing to the TV, but the bar still closes and the delegate is
  // still told.
  if (key != curDisplay_) {
    ZEVUdpSocket::sharedManager().ZEVDGTVDiaplayChange(key);
    button->setSelected(true);
    curDisplay_ = key;
    // The list shape keeps its current entry; the older shape (key to title) would read
    // an entry written back as the list shape and lose its buttons.
    if (displaySource_.contains(QStringLiteral("displayList"))) {
      displaySource_.insert(QStringLiteral("current"), key);
    }
    for (ZEVAlphaButton* b : lowerButtons()) {
      // Drops the earlier selection now, because the buttons stay in place until the row is next
      // cleared.
      if (b != button && b->isSelected() && b->m_strTag() != key) b->setSelected(false);
    }
  }
  if (auto* d = delegate_.get()) d->upperBtnClickCallBack(kDisplay);
}

// ---- episode panel ------------------------------------------------------------------------

void ZEVRemoteButtomBar::refreshDramaViewWithData(const QList<ZEVMediaEpisodeMode>& episodes) {
  // The panel is made on first use and kept afterwards; later calls only replace its buttons.
  if (!dramaScroll_) {
    dramaScroll_ = new ScrollView(this);
    dramaScroll_->setObjectName(QStringLiteral("remoteBarEpisodes"));
    // QRect::bottom() is the last row inside the rectangle, so one is added to start just below
    // it.
    dramaScroll_->setGeometry(0, upperContainer_->geometry().bottom() + 1, width(), 100);
    setBackgroundColor(dramaScroll_, QColor(0, 0, 0, 51));
  } else {
    for (QWidget* w : dramaScroll_->contentView()->findChildren<QWidget*>(
             QString(), Qt::FindDirectChildrenOnly)) {
      w->setParent(nullptr);
      w->deleteLater();
    }
  }
  dramaScroll_->show();
  if (episodes.isEmpty()) return;
  const QString first = jsonText(episodes.first().episodeIndex());
  // The first index decides the layout for the whole list: up to 6 characters gives four columns,
  // anything longer gives two. On a 360-wide screen the buttons are then 77.5 or 165 wide.
  const int c = first.size() > 6 ? 2 : 4;
  const float sw = float(screenWidth());
  const float w = (sw - float(c + 1) * 10.0f) / float(c);
  const int lowerH = lowerScroll_->height();
  int contentHeight = 0;
  // Goes one step past the list on purpose: the last pass makes the extra button that stands for
  // no episode.
  for (int i = 0; i <= episodes.size(); ++i) {
    auto* b = new ZEVAlphaButton(
        QRectF((i % c) * (w + 10) + 10, (i / c) * 50 + 10, w, lowerH - 20).toRect(),
        dramaScroll_->contentView());
    b->setTitleColor(Qt::white, StateNormal);
    b->setTitleColor(Qt::white, StateSelected);
    b->setTitleFont(platform::ui::font(QStringLiteral("STHeitiSC-Light"), 14));
    setBackgroundColor(b, QColor(255, 255, 255, 15));
    b->setBackgroundImage(Image::named(QStringLiteral("liveLine")), StateHighlighted);
    b->setBackgroundImage(Image::named(QStringLiteral("liveLine")), StateSelected);
    // The position plus 100; dramaBtnClick takes the 100 off again.
    b->setM_tag(100 + i);
    if (i < episodes.size()) {
      const QString index = jsonText(episodes[i].episodeIndex());
      b->setTitle(index, StateNormal);
      b->setM_strTag(jsonText(episodes[i].episodeEpisodeUrl()));
      bool okA = false, okB = false;
      const qint64 a = _m_currentEpisode.toLongLong(&okA);
      const qint64 bIdx = index.toLongLong(&okB);
      // Compared as numbers, so "01" matches "1". Both conversions must succeed, since text that
      // is not a number converts to 0 and two such texts would otherwise match.
      b->setSelected(okA && okB && a == bIdx);
    } else {
      b->setTitle(QStringLiteral("更多"), StateNormal);
      b->setM_strTag(QStringLiteral("更多"));
      // The extra button is always in the last row, so its lower edge plus a margin of 10 is the
      // content height. With 8 episodes in four columns it sits at y 110; if it is 30 high, the
      // content is 150 high.
      contentHeight = b->geometry().bottom() + 1 + 10;
    }
    connect(b, &Control::touchUpInside, this, [this, b] { dramaBtnClick(b); });
    b->show();
  }
  dramaScroll_->setContentSize(QSizeF(dramaScroll_->width(), contentHeight));
  // Taller content is cut off at 160 and reached by scrolling.
  const int panelHeight = std::min(contentHeight, 160);
  dramaScroll_->setGeometry(dramaScroll_->x(), dramaScroll_->y(), dramaScroll_->width(),
                            panelHeight);
  lowerScroll_->setGeometry(dramaScroll_->geometry());
  // The bar grows upwards by the panel's height and its lower edge stays where it was. With rect_
  // at y 500 and 50 high, a panel of 150 gives y 350 and a height of 200.
  Animator::animate(this,
                    ViewTarget{QRect(rect_.x(), rect_.y() - panelHeight, rect_.width(),
                                     rect_.height() + panelHeight),
                               {},
                               {}},
                    AnimationOptions{kMoveMs, 0, Curve::EaseInOut});
}

void ZEVRemoteButtomBar::dramaBtnClick(ZEVAlphaButton* button) {
  closeUpperView();
  if (auto* d = delegate_.get()) {
    d->lowerBtnClickCallBack(kEpisode);
    const int index = button->m_tag() - 100;
    // The position counts into _m_dramaSource and not into the list the panel was drawn from, so
    // the two must hold the same episodes in the same order.
    if (index >= 0 && index < _m_dramaSource.size()) {
      _m_currentEpisode = jsonText(_m_dramaSource[index].episodeIndex());
      // The delegate gets a pointer into the bar's own list, which is good only as long as that
      // list is not changed.
      d->remoteButtomBar_clickDramaWithModel(this, &_m_dramaSource[index]);
    } else {
      // A null episode tells the delegate that the extra button was tapped.
      d->remoteButtomBar_clickDramaWithModel(this, nullptr);
    }
  }
  if (dramaScroll_) {
    for (QWidget* w : dramaScroll_->contentView()->findChildren<QWidget*>(
             QString(), Qt::FindDirectChildrenOnly)) {
      // Selecting by tag leaves exactly the tapped button marked, the extra one included.
      if (auto* b = qobject_cast<ZEVAlphaButton*>(w)) b->setSelected(b->m_tag() == button->m_tag());
    }
  }
}
