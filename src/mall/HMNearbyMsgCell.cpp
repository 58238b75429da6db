/*
 * Builds one table row for a store message and places its views by hand. The constructor creates
 * the views once through setupViews; setModel then fills them and lays the row out, and
 * layoutSubviews repeats the layout when the cell is arranged. Both go through layoutForWidth,
 * which stacks name, text, pictures and time from measured heights, so a row grows with its
 * content. Taps on the avatar and on links end in the weakly held delegate, which receives the
 * cell itself.
 */
#include "HMNearbyMsgCell.h"

#include "HMStoreCell.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
// Height of the image the hairline is drawn from; layoutSubviews gives the view itself a height of
// 1.
constexpr qreal kSeparatorHeight = 0.7;
}  // namespace

HMNearbyMsgCell::HMNearbyMsgCell(TableViewCellStyle style, const QString& reuseIdentifier,
                                 QWidget* parent)
    : TableViewCell(style, reuseIdentifier, parent) {
  setupViews();
  selectionStyle = CellSelectionStyle::None;
}

void HMNearbyMsgCell::setupViews() {
  setBackgroundColor(Qt::white);
  QWidget* content = contentView();
  // The qualified name is needed because the inherited member setBackgroundColor, used one line
  // up, hides the free function inside this class.
  platform::ui::setBackgroundColor(content, Qt::white);

  storeAvatar_ = new Button(content);
  storeAvatar_->setObjectName(QStringLiteral("storeAvatar"));
  connect(storeAvatar_, &Control::touchUpInside, this, [this] { shouldEnterStoreDetail(); });

  storeName_ = new Label(content);
  storeName_->setObjectName(QStringLiteral("storeName"));
  storeName_->setTextAlignment(Qt::AlignLeft);
  storeName_->setFont(systemFont(16));
  storeName_->setTextColor(rgb(54, 71, 121, 0.9));
  storeName_->setNumberOfLines(1);

  msgSummary_ = new LinkLabel(content);
  msgSummary_->setObjectName(QStringLiteral("msgSummary"));
  platform::ui::setBackgroundColor(msgSummary_, Qt::transparent);
  msgSummary_->setFont(systemFont(16));
  msgSummary_->setLineBreakByCharacter(true);
  msgSummary_->setDetectsLinks(true);
  connect(msgSummary_, &LinkLabel::linkTapped, this,
          [this](const QUrl& url) { onLinkTapped(url); });

  picContainerView_ = new SDWeiXinPhotoContainerView(QRect(), content);
  picContainerView_->setObjectName(QStringLiteral("picContainerView"));

  timeStamp_ = new Label(content);
  timeStamp_->setObjectName(QStringLiteral("timeStamp"));
  timeStamp_->setTextAlignment(Qt::AlignLeft);
  timeStamp_->setTextColor(QColor(85, 85, 85));
  timeStamp_->setFont(systemFont(14));

  // The hairline is a child of the cell, not of the content view, so its geometry is in cell
  // coordinates and it takes no part in the stacked layout.
  separator_ = HMStoreCell::makeLine(this, QStringLiteral("msgSeparator"), kSeparatorHeight);

  // The time is the lowest view of the stack, so the row's height follows from its bottom edge; a
  // view added beneath it would have to take its place here.
  setupAutoHeightWithBottomView(content, timeStamp_, kBottomMargin);
}

// Takes effect for the avatar at the next setModel, as an avatar already set is left alone. Call
// it before the cell gets its first model.
void HMNearbyMsgCell::setLoadsImages(bool on) {
  loadsImages_ = on;
  if (picContainerView_) picContainerView_->loadsPictures = on;
}

// The model is stored first because layoutForWidth reads the picture list from model_, and the
// layout comes last because it measures the texts set here.
void HMNearbyMsgCell::setModel(const HMStoreNearbyMsg& model) {
  model_ = model;
  const Image placeholder = Image::named(QStringLiteral("store_avatar2"));
  if (loadsImages_) {
    setButtonImageWithURL(storeAvatar_, QUrl(model.shopAvatar()), StateNormal, placeholder);
  } else {
    // The placeholder is set here too, so a reused cell does not keep the avatar of its previous
    // message.
    storeAvatar_->setImage(placeholder, StateNormal);
  }
  storeName_->setText(model.shopName());
  msgSummary_->setText(model.msgSummary());
  picContainerView_->setPicPathStringsArray(model.msgPicsUrl());
  timeStamp_->setText(model.msgReleaseTime());
  layoutForWidth(contentView()->width());
}

// Each top is derived from the bottom of the view above. At width 375 the text starts at x 70 and
// is 375 - 70 - 10 = 295 wide, from y 43. With a text 40 high and no pictures the time stands at
// 93; with a grid 100 high the grid starts at 93 and the time at 203.
void HMNearbyMsgCell::layoutForWidth(qreal width) {
  // Of the views placed here timeStamp_ is created last, so this check also covers a call made
  // before setupViews has got that far.
  if (!timeStamp_) return;
  const int w = int(width);
  storeAvatar_->setGeometry(kMargin, kAvatarTop, kAvatarSide, kAvatarSide);
  const int left = kMargin + kAvatarSide + kMargin;
  // The name is as wide as its text, up to 300, on one line.
  const int nameWidth =
      std::min(kNameMaxWidth, int(std::ceil(storeName_->sizeThatFits(QSizeF()).width())));
  storeName_->setGeometry(left, kAvatarTop, nameWidth, kNameHeight);

  // A cell narrower than 80 would give a negative width, hence the floor of 0.
  const int textWidth = std::max(0, w - left - kMargin);
  const int textTop = kAvatarTop + kNameHeight + kMargin;
  const int textHeight = int(std::ceil(msgSummary_->sizeThatFits(textWidth).height()));
  msgSummary_->setGeometry(left, textTop, textWidth, textHeight);

  // The grid sizes itself; without pictures it takes no room.
  const bool hasPictures = !model_.msgPicsUrl().isEmpty();
  // The extra margin is added only with pictures; otherwise the gap between text and time would be
  // 20 instead of 10.
  const int gridTop = textTop + textHeight + (hasPictures ? kMargin : 0);
  const int gridWidth = int(std::ceil(picContainerView_->fixedWidth().value_or(0)));
  const int gridHeight =
      hasPictures ? int(std::ceil(picContainerView_->fixedHeight().value_or(0))) : 0;
  picContainerView_->setGeometry(left, gridTop, gridWidth, gridHeight);

  const int timeTop = gridTop + gridHeight + kMargin;
  const int timeHeight = int(std::ceil(timeStamp_->sizeThatFits(QSizeF()).height()));
  timeStamp_->setGeometry(left, timeTop, textWidth, timeHeight);
}

void HMNearbyMsgCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  if (!separator_) return;
  layoutForWidth(contentView()->width());
  // Raised after the layout so that the content view's white background cannot cover the line.
  separator_->setGeometry(0, height() - 1, width(), 1);
  separator_->raise();
}

void HMNearbyMsgCell::shouldEnterStoreDetail() {
  delegate_.with([this](HMNearbyMsgCellDelegate& d) { d.shouldEnterStoreDetailForCell(this); });
}

void HMNearbyMsgCell::onLinkTapped(const QUrl& url) {
  delegate_.with(
      [this, &url](HMNearbyMsgCellDelegate& d) { d.shouldEnterWebViewForCell_withURL(this, url); });
}
