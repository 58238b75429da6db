/*
 * Gives a page its title label, back button and optional right button, created with the controller
 * and placed in its navigation item later. Loading the view styles the title and installs the back
 * button; the right one appears once addDefaultRightBtn is called. Taps run the stored callbacks,
 * and a back tap then normally leaves the page. Both bar items are remembered so that a hidden
 * side can be shown again.
 */
#include "ZEVBaseViewController.h"

#include "platform/ui/Navigation.h"
#include "platform/ui/Window.h"

using namespace platform::ui;

QColor ZEVBaseViewController::titleColor() { return rgb(68, 68, 68); }

ZEVBaseViewController::ZEVBaseViewController(QObject* parent) : HMMoreSecondBase(parent) {
  m_isDefualtBackBtn = true;
  m_titleLabel = new Label;
  m_backButton = new ZEVAlphaButton(QRect(0, 0, 0, 0));
  m_rightButton = new ZEVAlphaButton(QRect(0, 0, 0, 0));
}

ZEVBaseViewController::~ZEVBaseViewController() {
  // Widgets never handed to a bar are still ours.
  for (QWidget* w :
       {static_cast<QWidget*>(m_titleLabel.data()), static_cast<QWidget*>(m_backButton.data()),
        static_cast<QWidget*>(m_rightButton.data())}) {
    // The pointers are QPointers, so a widget already deleted along with its parent reads as null
    // and is not deleted twice.
    if (w && !w->parentWidget()) delete w;
  }
}

void ZEVBaseViewController::viewDidLoad() {
  HMMoreSecondBase::viewDidLoad();
  m_titleLabel->setNumberOfLines(1);
  m_titleLabel->setEnabled(true);
  m_titleLabel->setTextAlignment(Qt::AlignCenter);
  m_titleLabel->setTextColor(titleColor());
  setBackgroundColor(m_titleLabel, Qt::transparent);
  m_titleLabel->setFont(font(QStringLiteral("STHeitiSC-Light"), 16));
  addDefaultBackBtn();
}

void ZEVBaseViewController::viewWillAppear(bool animated) {
  HMMoreSecondBase::viewWillAppear(animated);
  // The bar belongs to the navigation controller and is shared by the pages of its stack, so the
  // tint is set at each appearance and not once at load.
  if (NavigationController* nav = navigationController()) {
    nav->navigationBar()->setBarTintColor(Qt::white);
  }
  Window::setStatusBarStyle(StatusBarStyle::Default, true);
}

void ZEVBaseViewController::setTitle(const QString& title) {
  navigationItem()->setTitleView(m_titleLabel);
  TextAttributes attrs;
  attrs.font = m_titleLabel->font();
  const AttributedString text(title, attrs);
  const QSizeF size = text.boundingSize(QSizeF(200, 22), m_titleLabel->font(), true);
  // The measured width is rounded up so that a fraction is not cut off: 63.2 becomes 64.
  m_titleLabel->setGeometry(0, 0, qCeil(size.width()), 44);
  m_titleLabel->setAttributedText(text);
}

// Colours only the text present now. Call it after setTitle, which replaces the text with one that
// carries just a font.
void ZEVBaseViewController::setTitleColor(const QColor& color) {
  AttributedString text = m_titleLabel->attributedText();
  TextAttributes attrs;
  attrs.foregroundColor = color;
  text.addAttributes(attrs, 0, text.length());
  m_titleLabel->setAttributedText(text);
}

void ZEVBaseViewController::addDefaultBackBtn() {
  m_backButton->setGeometry(0, 0, 44, 44);
  m_backButton->setContentEdgeInsets({0, -15, 0, 15});
  // The unique connection keeps one tap from running the slot twice when this method is called
  // again, for example by a subclass after viewDidLoad.
  connect(m_backButton, &Control::touchUpInside, this, &ZEVBaseViewController::backBtnClick,
          Qt::UniqueConnection);
  m_backButton->setImage_forState(Image::named(QStringLiteral("nav_left_back.png")), StateNormal);
  m_backButton->setTitleColor(titleColor(), StateNormal);
  _leftItem = new BarButtonItem(m_backButton, navigationItem());
  navigationItem()->setLeftBarButtonItem(_leftItem);
}

void ZEVBaseViewController::addDefaultRightBtn() {
  m_rightButton->setGeometry(0, 0, 44, 44);
  connect(m_rightButton, &Control::touchUpInside, this, &ZEVBaseViewController::rightButtonClick,
          Qt::UniqueConnection);
  m_rightButton->setTitleColor(titleColor(), StateNormal);
  _rightItem = new BarButtonItem(m_rightButton, navigationItem());
  navigationItem()->setRightBarButtonItem(_rightItem);
  m_rightButton->setContentEdgeInsets({0, 15, 0, -15});
}

// The callback runs before the flag is read, so it can clear m_isDefualtBackBtn to stop this very
// tap from leaving the page. A page with a presenting controller is dismissed, even if it also
// sits in a navigation stack; otherwise it is popped.
void ZEVBaseViewController::backBtnClick() {
  if (m_backBolck) m_backBolck();
  if (!m_isDefualtBackBtn) return;
  if (presentingViewController()) {
    dismissViewControllerAnimated(true, [] {});
  } else if (NavigationController* nav = navigationController()) {
    nav->popViewControllerAnimated(true);
  }
}

void ZEVBaseViewController::rightButtonClick() {
  if (m_rightBolck) m_rightBolck();
}

void ZEVBaseViewController::hideLeftBarItemView() {
  navigationItem()->setLeftBarButtonItems({});
  // The bar's own back button is separate from the left items, so it has to be hidden as well.
  navigationItem()->setHidesBackButton(true);
}

void ZEVBaseViewController::showLeftBarItemView() {
  // _leftItem is set by addDefaultBackBtn and is null until that has run.
  navigationItem()->setLeftBarButtonItem(_leftItem);
  navigationItem()->setHidesBackButton(false);
}

void ZEVBaseViewController::hideRightBarItemView() { navigationItem()->setRightBarButtonItems({}); }

void ZEVBaseViewController::showRightBarItemView() {
  // Likewise null until addDefaultRightBtn has run, so there is no button to bring back before
  // then.
  navigationItem()->setRightBarButtonItem(_rightItem);
}
