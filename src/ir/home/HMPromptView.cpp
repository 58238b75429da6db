/*
 * Builds a dimmed backdrop, a centred panel and a close button, and passes the two buttons' taps
 * on to a weakly held delegate. The height of the device's screen, not of the view, selects the
 * panel size, the fonts and the picture. The constructor only creates and styles the children;
 * resizeEvent gives them their places, and applyTexts fills in the words at the start and after
 * each change of language.
 */
#include "HMPromptView.h"

#include <QMouseEvent>

#include "ACLanguageUtil.h"
#include "HMNotificationNames.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

using namespace platform::ui;

namespace {
QString promptViewText(const QString& key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(key);
}
int screenHeight() { return platform::core::DeviceInfo::shared().profile().size().height(); }

// Takes touches so nothing below reacts; does nothing with them.
class Backdrop : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  // An ignored mouse event would travel on to the parent widget; accepting it ends it here.
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
};
}  // namespace

// Only the exact heights 736 and 667 have a size of their own; every other height gets the
// smallest panel.
QSizeF HMPromptView::panelSize(int h) {
  if (h == 736) return {323.645, 417.914};
  if (h == 667) return {293.538, 379.038};
  return {250.888, 323.964};
}

HMPromptView::HMPromptView(const QRect& frame, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("promptView"));
  // Qt holds the resize event back until a hidden widget is shown. resizeEvent uses the children
  // without a null check, so they must all exist by then.
  setGeometry(frame);
  backgroundView_ = new Backdrop(this);
  backgroundView_->setObjectName(QStringLiteral("promptBackdrop"));
  setBackgroundColor(backgroundView_, rgb(0, 0, 0, 0.4));

  const int h = screenHeight();
  baseView_ = new View(this);
  baseView_->setObjectName(QStringLiteral("promptPanel"));
  picture_ = new ImageView(
      Image::named(h == 736 ? QStringLiteral("tolvekpop_prompt_6p") : QStringLiteral("tolvekpop_prompt_6")), baseView_);
  picture_->setContentMode(ContentMode::ScaleToFill);
  title_ = new Label(baseView_);
  title_->setFont(platform::ui::font(QStringLiteral("Helvetica"), h >= 667 ? 19 : 17));
  title_->setTextColor(rgb(58, 58, 58));
  title_->setTextAlignment(Qt::AlignCenter);
  message_ = new Label(baseView_);
  message_->setNumberOfLines(0);
  message_->setFont(platform::ui::font(QStringLiteral("Helvetica"), h >= 667 ? 14 : 12));
  message_->setTextColor(rgb(110, 110, 110));
  message_->setTextAlignment(Qt::AlignCenter);

  buy_ = new Button(baseView_);
  buy_->setObjectName(QStringLiteral("promptBuy"));
  buy_->setBackgroundImage(Image::named(QStringLiteral("tolvekpop_btn_buy")), StateNormal);
  buy_->setBackgroundImage(Image::named(QStringLiteral("tolvekpop_btn_buy")), StateHighlighted);
  buy_->setTitleColor(rgb(58, 58, 58));
  buy_->setTitleFont(platform::ui::font(QStringLiteral("Helvetica"), h == 736 ? 20 : h == 667 ? 18 : 16));

  // A child of the whole view and not of the panel: it sticks out over the panel's corner, and a
  // child widget is clipped to its parent.
  close_ = new Button(this);
  close_->setObjectName(QStringLiteral("promptClose"));
  close_->setImage(Image::named(QStringLiteral("tolvekpop_btn_back")), StateNormal);
  close_->setImage(Image::named(QStringLiteral("tolvekpop_btn_back")), StateHighlighted);

  connect(buy_, &Control::touchUpInside, this, &HMPromptView::onBuyClicked);
  connect(close_, &Control::touchUpInside, this, &HMPromptView::onCancelClicked);
  setEscapeAction(this, [this] { onCancelClicked(); });  // as the close key
  platform::core::NotificationCenter::defaultCenter().addObserver(
      this, NOTIFICATION_LANGUAGE_CHANGED, [this](const auto&) { applyTexts(); });
  applyTexts();
}

void HMPromptView::onBuyClicked() {
  delegate_.with([](HMPromptViewDelegate& d) { d.onBuyClicked(); });
}

void HMPromptView::onCancelClicked() {
  delegate_.with([](HMPromptViewDelegate& d) { d.onCancelClicked(); });
}

void HMPromptView::applyTexts() {
  title_->setText(promptViewText(QStringLiteral("INDICATOR_NEED_INFRARED")));
  message_->setText(promptViewText(QStringLiteral("TOLVEK_PROMPT_MESSAGE")));
  buy_->setTitle(promptViewText(QStringLiteral("INDICATOR_BUY_BUTTON")));
}

void HMPromptView::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  backgroundView_->setGeometry(rect());
  const int h = screenHeight();
  const QSizeF panel = panelSize(h);
  // Centres the panel in the view. In a view of 375 x 667 on a screen 667 high, the panel of
  // 293.538 x 379.038 starts at about (40.7, 144.0).
  const QRectF p((width() - panel.width()) / 2, (height() - panel.height()) / 2, panel.width(), panel.height());
  baseView_->setGeometry(p.toRect());
  // Children of the panel are placed in its own coordinates, so from here to the buy button only
  // p's size counts, not its position.
  picture_->setGeometry(QRect(QPoint(0, 0), p.size().toSize()));
  const QSizeF buy = h == 736 ? QSizeF(201.896, 44.272) : h == 667 ? QSizeF(183.115, 40.154) : QSizeF(156.509, 34.320);
  // The picture keeps its upper 55 % for the emitter; the words and the button below it.
  title_->setGeometry(QRectF(12, p.height() * 0.57, p.width() - 24, 26).toRect());
  message_->setGeometry(QRectF(18, p.height() * 0.57 + 28, p.width() - 36, p.height() * 0.17).toRect());
  // The button's centre, not its top, lies at 86 % of the height: 0.86 * 379.038 is about 326, and
  // less half of 40.154 its top is near 306.
  buy_->setGeometry(QRectF((p.width() - buy.width()) / 2, p.height() * 0.86 - buy.height() / 2, buy.width(),
                           buy.height()).toRect());
  const qreal c = 25.444;
  // Back in the view's coordinates: half the button's side is taken off both ways, so that its
  // centre falls on the panel's top-left corner.
  close_->setGeometry(QRectF(p.left() - c / 2, p.top() - c / 2, c, c).toRect());
  close_->raise();
}
