/*
 * Builds and lays out the list's row cells: a white card holding texts, two count icons and, in
 * one variant, a picture. The base constructor creates the shared widgets once, setMoment refills
 * them for each record, and layoutSubviews places them again from the current width. The picture
 * flag is fixed at construction and decides how wide the text column is and where the time line
 * sits. The picture cell runs the base step first in both overrides, then handles its own image in
 * the column the base left free.
 */
#include "HMMomentsCells.h"

#include <QUrl>

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
constexpr int kMomentsMargin = 10;
constexpr int kMomentsTop = 13;
constexpr int kMomentsPicture = 78;
constexpr int kMomentsCardTop = 3;
// With 3 points above it, a card of 120 leaves 3 below in the 126-point row, so stacked cards
// stand 6 apart with the background pattern between them.
constexpr int kMomentsCardHeight = 120;
constexpr int kMomentsTimeHeight = 18;

// Labels start top-left, so a text shorter than its box stays against its upper edge; the one-line
// labels change this afterwards.
Label* momentsLabel(QWidget* parent, const char* name, const QFont& font, const QColor& color,
                    int lines) {
  auto* label = new Label(parent);
  label->setObjectName(QLatin1String(name));
  label->setFont(font);
  label->setTextColor(color);
  label->setNumberOfLines(lines);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setBackgroundColor(label, Qt::transparent);
  return label;
}
}  // namespace

// 9999 stays "9999"; 12345 / 10000 = 1.2345 gives "1.2w". The decimal rounds, so 19999 shows as
// "2.0w".
QString HMMomentsCellBase::countText(qint64 count) {
  if (count < 10000) return QString::number(count);
  return QString::asprintf("%.1fw", double(count) / 10000.0);
}

HMMomentsCellBase::HMMomentsCellBase(const QString& reuseIdentifier, bool picture)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier), picture_(picture) {
  selectionStyle = CellSelectionStyle::None;
  setBackgroundColor(Qt::transparent);
  setBackgroundPattern(this, Image::named(QStringLiteral("remote_back_ground")));
  auto* card = new QWidget(contentView());
  card->setObjectName(QStringLiteral("momentCard"));
  platform::ui::setBackgroundColor(card, Qt::white);
  card_ = card;
  labelTitle_ = momentsLabel(card, "labelTitle",
                             platform::ui::font(QStringLiteral("Helvetica"), 17), Qt::black, 2);
  labelAbstract_ =
      momentsLabel(card, "labelAbstract", platform::ui::font(QStringLiteral("Helvetica Neue"), 14),
                   rgb(70, 70, 70), 0);
  labelTime_ = momentsLabel(card, "labelTime", platform::ui::font(QStringLiteral("Helvetica"), 14),
                            rgb(168, 168, 168), 1);
  // The time and count labels are centred vertically because their boxes are laid out around one
  // common centre line.
  labelTime_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  imageReader_ = new ImageView(card);
  imageReader_->setObjectName(QStringLiteral("imageReader"));
  imageReader_->setImage(Image::named(QStringLiteral("moments_list_reader")));
  imageGood_ = new ImageView(card);
  imageGood_->setObjectName(QStringLiteral("imageGood"));
  imageGood_->setImage(Image::named(QStringLiteral("moments_list_good")));
  labelReader_ = momentsLabel(
      card, "labelReader", platform::ui::font(QStringLiteral("Helvetica"), 11), rgb(70, 70, 70), 1);
  labelGood_ = momentsLabel(card, "labelGood", platform::ui::font(QStringLiteral("Helvetica"), 11),
                            rgb(70, 70, 70), 1);
  for (Label* l : {labelReader_.data(), labelGood_.data()})
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// Every text is overwritten, so a reused cell keeps none from its previous record.
void HMMomentsCellBase::setMoment(const CLMoment& moment) {
  labelTitle_->setText(moment.title());
  labelAbstract_->setText(moment.abstract());
  labelTime_->setText(moment.date());
  labelReader_->setText(countText(moment.read()));
  labelGood_->setText(countText(moment.good()));
}

void HMMomentsCellBase::layoutSubviews() {
  TableViewCell::layoutSubviews();
  // The widgets placed below are created on the card, so this one check stands for them too.
  if (!card_) return;
  const int w = contentView()->width();
  card_->setGeometry(0, kMomentsCardTop, w, kMomentsCardHeight);
  // Positions below are the row's; the card starts 3 points down.
  const auto inCard = [](int rowY) { return rowY - kMomentsCardTop; };
  // At width 375 the picture starts at 287 and the text runs from 10 to 277, 267 wide; without a
  // picture it is 355 wide. A very narrow row gives width 0, not a negative one.
  const int pictureLeft = w - kMomentsMargin - kMomentsPicture;
  const int textRight = picture_ ? pictureLeft - kMomentsMargin : w - kMomentsMargin;
  const int textW = std::max(0, textRight - kMomentsMargin);
  const int abstractBottom = picture_ ? kMomentsTop + kMomentsPicture : 88;
  // The title takes the lines it needs (two at most); the abstract follows 10 below.
  const int titleH = std::min(int(labelTitle_->sizeThatFits(QSizeF(textW, 1000)).height() + 0.5),
                              2 * labelTitle_->fontMetrics().lineSpacing());
  labelTitle_->setGeometry(kMomentsMargin, inCard(kMomentsTop), textW, titleH);
  const int abstractTop = kMomentsTop + titleH + kMomentsMargin;
  // A two-line title leaves the abstract less room; the height stops at 0 if the title has used it
  // all.
  labelAbstract_->setGeometry(kMomentsMargin, inCard(abstractTop), textW,
                              std::max(0, abstractBottom - abstractTop));
  // The time line: 10 below the picture (or the abstract), 13 above the row's bottom.
  const int timeCentre = (abstractBottom + kMomentsMargin + kRowHeight - kMomentsTop) / 2;
  // With a picture the centre is (91 + 10 + 126 - 13) / 2 = 107, so the label's top is 98 in the
  // row and 95 in the card. Without one, integer division gives 105.
  const int timeTop = timeCentre - kMomentsTimeHeight / 2;
  const int timeRight = picture_ ? pictureLeft + kMomentsMargin : w / 2;
  labelTime_->setGeometry(kMomentsMargin, inCard(timeTop), std::max(0, timeRight - kMomentsMargin),
                          kMomentsTimeHeight);
  const int readerLeft = picture_ ? pictureLeft : w - 88;
  const double goodCentre =
      picture_ ? pictureLeft + kMomentsPicture / 2.0 + kMomentsMargin : w - 40.0;
  // Half of each icon's height is taken off the centre to line it up with its count; toRect then
  // rounds to whole coordinates.
  imageReader_->setGeometry(QRectF(readerLeft, inCard(timeCentre) - 3.25, 11, 6.5).toRect());
  imageGood_->setGeometry(QRectF(goodCentre - 4.5, inCard(timeCentre) - 3.75, 9, 7.5).toRect());
  labelReader_->setGeometry(readerLeft + 11 + 5, inCard(timeCentre) - 5, 30, 10);
  labelGood_->setGeometry(int(goodCentre + 4.5 + 5), inCard(timeCentre) - 5, 30, 10);
}

HMMomentsElectricalCell::HMMomentsElectricalCell(const QString& reuseIdentifier)
    : HMMomentsCellBase(reuseIdentifier, true) {
  // The card is private to the base, so it is reached as the title's parent; the picture then
  // shares the card's coordinates.
  imageShow_ = new ImageView(labelTitle()->parentWidget());
  imageShow_->setObjectName(QStringLiteral("imageShow"));
  imageShow_->setContentMode(ContentMode::ScaleAspectFill);
}

void HMMomentsElectricalCell::setMoment(const CLMoment& moment) {
  HMMomentsCellBase::setMoment(moment);
  imageShow_->setImageWithURL(QUrl(moment.img_url()),
                              Image::named(QStringLiteral("moments_list_default_image")));
}

void HMMomentsElectricalCell::layoutSubviews() {
  HMMomentsCellBase::layoutSubviews();
  const int w = contentView()->width();
  // This left edge must stay equal to pictureLeft in the base layout, which ends the text 10
  // points before it. The top is 13 - 3 = 10 inside the card.
  imageShow_->setGeometry(w - kMomentsMargin - kMomentsPicture, kMomentsTop - kMomentsCardTop,
                          kMomentsPicture, kMomentsPicture);
}

HMMomentsElectricalNoPictureCell::HMMomentsElectricalNoPictureCell(const QString& reuseIdentifier)
    : HMMomentsCellBase(reuseIdentifier, false) {}
