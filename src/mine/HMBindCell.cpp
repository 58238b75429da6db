/*
 * Shows one platform's row: icon, name, nickname and a switch. configureCellWithThirdType() must
 * come first, because the later status update builds the icon's name from the word it stores. A
 * toggle by the user goes to the delegate, while a change made through setSwitcherStatus() does
 * not, so the page can correct the switch without starting another operation.
 */
#include "HMBindCell.h"

#include <algorithm>

#include "HMMineUI.h"
#include "platform/ui/View.h"

using namespace platform::ui;
using HMMineUI::L;

HMBindCell::HMBindCell(const QString& reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier) {
  setBackgroundColor(Qt::transparent);
  selectionStyle = CellSelectionStyle::None;
  QWidget* content = contentView();
  icon_ = new ImageView(content);
  icon_->setObjectName(QStringLiteral("bindIcon"));
  icon_->setContentMode(ContentMode::ScaleAspectFit);
  platform_ = new Label(content);
  platform_->setObjectName(QStringLiteral("bindPlatform"));
  platform_->setFont(platform::ui::font(QStringLiteral("Helvetica"), 16));
  platform_->setTextColor(rgb(58, 58, 58));
  nickName_ = new Label(content);
  nickName_->setObjectName(QStringLiteral("bindNickname"));
  nickName_->setFont(platform::ui::font(QStringLiteral("Helvetica"), 14));
  nickName_->setTextColor(rgb(130, 130, 130));
  nickName_->setText(L(QStringLiteral("MORE_UNBOUND")));
  bindSwitcher_ = new Switch;
  bindSwitcher_->setObjectName(QStringLiteral("bindSwitch"));
  bindSwitcher_->onTintColor = QColor(182, 18, 26);
  bindSwitcher_->resize(bindSwitcher_->sizeHint());
  setAccessoryView(bindSwitcher_);
  connectSwitch();
  HMMineUI::separator(this, 54, 2000);
}

const QStringList& HMBindCell::platformWords() {
  // The order is the order of the rows, and the words also serve as account types and as parts of
  // the icon names, so a change here reaches all three.
  static const QStringList words = {QStringLiteral("nuvaro"), QStringLiteral("wechat"),
                                    QStringLiteral("qq"), QStringLiteral("weibo")};
  return words;
}

QString HMBindCell::nameKeyForWord(const QString& word) {
  if (word == QLatin1String("nuvaro")) return QStringLiteral("MORE_NUVARO");
  if (word == QLatin1String("wechat")) return QStringLiteral("SHARE_WEIXIN");
  if (word == QLatin1String("qq")) return QStringLiteral("SHARE_QQ");
  if (word == QLatin1String("weibo")) return QStringLiteral("SHARE_WEIBO");
  return {};
}

void HMBindCell::connectSwitch() {
  // The handle is kept so that setSwitcherStatus() can cut exactly this connection.
  switchConnection_ =
      connect(bindSwitcher_, &Control::valueChanged, this, &HMBindCell::switchDidChanged);
}

void HMBindCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const int h = contentView()->height();
  // Without an image the icon still takes 30 by 30, so the texts keep their place.
  const QSizeF iconSize = icon_->image().isNull() ? QSizeF(30, 30) : icon_->image().size();
  icon_->setGeometry(15, (h - int(iconSize.height())) / 2, int(iconSize.width()),
                     int(iconSize.height()));
  // The name keeps its own width; the nickname takes what is left, at most 150 pt.
  const int platX = icon_->geometry().right() + 1 + 10;
  // QRect::right() is x + width - 1, hence the + 1 above. With a 30 pt icon platX is 55; a 60 pt
  // name in a content width of 250 leaves 245 - 125 = 120 for the nickname. A width of 320 would
  // leave 190, cut to 150, and a very long name brings it to 0.
  const int nameW = platform_->sizeHint().width();
  const int right = contentView()->width() - 5;
  const int nickW = std::clamp(right - (platX + nameW + 10), 0, 150);
  const int nickX = right - nickW;
  platform_->setGeometry(platX, (h - 30) / 2, std::max(0, nickX - 10 - platX), 30);
  nickName_->setGeometry(nickX, (h - 30) / 2, nickW, 30);
  nickName_->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void HMBindCell::configureCellWithThirdType(const QString& word) {
  platType_ = word;
  icon_->setImage(Image::named(QStringLiteral("bind_platform_%1_off").arg(word)));
  const QString key = nameKeyForWord(word);
  // An unknown word has no key, and the label then keeps the text it had.
  if (!key.isEmpty()) platform_->setText(L(key));
  // The icon's size and the name's width may have changed, and both decide the frames.
  layoutSubviews();
}

void HMBindCell::updateCellToBindStatusOn_withAccountInfo(bool on,
                                                          const HMBindAccountInfo& account) {
  icon_->setImage(
      Image::named(QStringLiteral("bind_platform_%1_%2").arg(platType_, on ? "on" : "off")));
  // No new layout is needed for this text, since the nickname's frame does not depend on its
  // length.
  nickName_->setText(on ? account.accountNickname() : L(QStringLiteral("MORE_UNBOUND")));
  setSwitcherStatus(on);
}

void HMBindCell::setSwitcherStatus(bool on) {
  // Cut while the value is set, so a change signal from setOn() cannot reach the delegate as if
  // the user had toggled. Without the reconnect below, later toggles would go unheard.
  disconnect(switchConnection_);
  bindSwitcher_->setOn(on, true);
  connectSwitch();
}

void HMBindCell::switchDidChanged() {
  // Does nothing without a delegate. The cell passes itself because the page finds the row through
  // its platform word.
  if (auto* d = delegate_.get()) d->bindStatusDidChangedTo_OfCell(bindSwitcher_->isOn(), this);
}
