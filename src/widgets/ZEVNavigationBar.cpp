/*
 * Builds a navigation bar that manages its own navigation item instead of relying on a page's. The
 * methods that add buttons fill the item's left or right side and then hand the item to the bar
 * through showItem. Taps on the default buttons only run the stored callbacks, so leaving the page
 * is up to whoever set them.
 */
#include "ZEVNavigationBar.h"

#include "ZEVBaseViewController.h"
#include "platform/core/DeviceInfo.h"

using namespace platform::ui;

namespace {
int screenWidth() { return platform::core::DeviceInfo::shared().profile().width; }
}  // namespace

ZEVNavigationBar::ZEVNavigationBar(QWidget* parent)
    : NavigationBar(parent), m_navItem(new NavigationItem(this)) {
  barStyle = Style::Black;
  setBarTintColor(Qt::white);
  setTranslucent(false);
  const int w = screenWidth();
  setGeometry(0, 0, w, 64);
  // The hairline is half a point high; it is drawn in the lower half of a 1-point strip.
  auto* line = new QWidget(this);
  line->setGeometry(0, 63, w, 1);
  setBackgroundColor(line, rgb(234, 234, 234));
  setTag(line, kHairlineTag);
  m_titleLabel = new Label(this);
  // The label is centred by integer division: on a screen 375 wide, (375 - 240) / 2 gives 67. It
  // starts 20 points down and is 44 high, so it ends at the bar's bottom edge, 64.
  m_titleLabel->setGeometry((w - 240) / 2, 20, 240, 44);
  m_titleLabel->setNumberOfLines(1);
  m_titleLabel->setTextAlignment(Qt::AlignCenter);
  m_titleLabel->setTextColor(ZEVBaseViewController::titleColor());
  setBackgroundColor(m_titleLabel, Qt::transparent);
  m_titleLabel->setFont(platform::ui::font(QStringLiteral("STHeitiSC-Medium"), 16));
}

ZEVNavigationBar::ZEVNavigationBar(const QRect& frame, QWidget* parent)
    : NavigationBar(parent), m_navItem(new NavigationItem(this)) {
  // No title label is created here, so m_titleLabel stays null and setTitle does nothing on a bar
  // built this way.
  setGeometry(frame);
}

void ZEVNavigationBar::setTitle(const QString& title) {
  if (m_titleLabel) m_titleLabel->setText(title);
}

void ZEVNavigationBar::showItem() { setItems(m_navItem, nullptr); }

void ZEVNavigationBar::addDefaultBackBtn() {
  // The button is created and connected once, so calling this again refreshes its look without
  // making a tap run the callback twice.
  if (!m_backButton) {
    m_backButton = new ZEVAlphaButton(QRect(0, 0, 44, 44));
    connect(m_backButton, &Control::touchUpInside, this, &ZEVNavigationBar::backBtnClick);
  }
  m_backButton->setContentEdgeInsets({0, -15, 0, 15});
  m_backButton->setImage_forState(Image::named(QStringLiteral("nav_left_back.png")), StateNormal);
  m_backButton->setTitleColor(ZEVBaseViewController::titleColor(), StateNormal);
  m_navItem->setLeftBarButtonItem(new BarButtonItem(m_backButton));
  showItem();
}

void ZEVNavigationBar::addDefaultRightBtn() {
  if (!m_rightButton) {
    m_rightButton = new ZEVAlphaButton(QRect(0, 0, 44, 44));
    connect(m_rightButton, &Control::touchUpInside, this, &ZEVNavigationBar::rightButtonClick);
  }
  m_rightButton->setTitleColor(ZEVBaseViewController::titleColor(), StateNormal);
  m_navItem->setRightBarButtonItem(new BarButtonItem(m_rightButton));
  m_rightButton->setContentEdgeInsets({0, 15, 0, -15});
  showItem();
}

// Replaces both sides of the bar: a null backView clears the left, an empty list clears the right.
// The buttons must not be null. Their taps are not connected here; the caller does that and can
// tell them apart by tag, 10000 for the first, 10001 for the second and so on.
void ZEVNavigationBar::setBackBtn_rightBtns(QWidget* backView, const QList<Button*>& buttons) {
  m_navItem->setLeftBarButtonItem(backView ? new BarButtonItem(backView) : nullptr);
  QList<BarButtonItem*> items;
  for (int i = 0; i < buttons.size(); ++i) {
    Button* b = buttons[i];
    setTag(b, kRightButtonBaseTag + i);
    b->setContentEdgeInsets({0, 15, 0, -15});
    b->setTitleEdgeInsets({0, -15, 0, 0});
    items << new BarButtonItem(b);
  }
  m_navItem->setRightBarButtonItems(items);
  showItem();
}

void ZEVNavigationBar::backBtnClick() {
  // Calling an empty std::function throws, so a tap with no callback set is ignored.
  if (m_backBolck) m_backBolck();
}

void ZEVNavigationBar::rightButtonClick() {
  if (m_rightBolck) m_rightBolck();
}

// Replaces the constructor's opaque white look: the colour comes in as a background image, with
// white title and tint, and the bar becomes translucent.
void ZEVNavigationBar::setNavigationBarWithColor(const QColor& color) {
  setBackgroundImage(imageWithColor(color));
  barStyle = Style::Default;
  setShadowImage(Image());
  setTitleTextColor(Qt::white);
  setTintColor(Qt::white);
  setTranslucent(true);
}

Image ZEVNavigationBar::imageWithColor(const QColor& color) {
  // One point is enough for a flat colour, which looks the same at any stretch.
  return Image::withColor(color, QSizeF(1, 1));
}
