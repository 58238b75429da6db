/*
 * Builds and fills the cells that show a warranty card and the product information. Each cell
 * makes its subviews once in wy_setInit and places them by fixed coordinates in layoutSubviews,
 * which can run again at any size. The update methods then fill in the texts and pictures from a
 * model and leave the cell alone when the model holds no record of the expected type. The detail
 * cell does not act on taps itself but passes them to its delegate. The product information cell
 * differs in that it rebuilds its lines of text on each update.
 */
#include "VSLookVEZCells.h"

#include "NSDate.h"
#include "VSCategories.h"
#include "VSPropertySaveModel.h"
#include "VSZBKDataModel.h"
#include "VSZvCardCells.h"
#include "platform/core/DeviceInfo.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {

const QColor kSeparator(202, 201, 201);
const QColor kDetailBackground(241, 243, 242);
const QColor kRed(Qt::red);

int lookVEZCellsScreenWidth() { return platform::core::DeviceInfo::shared().profile().width; }

// A half-point line in the separator colour, on `parent` itself.
QWidget* separatorOn(QWidget* parent) {
  auto* line = new QWidget(parent);
  line->setObjectName(QStringLiteral("separator"));
  platform::ui::setBackgroundColor(line, kSeparator);
  // The line lies above the cell's content, so it must let touches through to what is under it.
  line->setAttribute(Qt::WA_TransparentForMouseEvents);
  return line;
}

VSLabel* leftLabel(QWidget* parent, const char* name, qreal size, bool bold = false) {
  auto* l = new VSLabel(parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  l->setFont(systemFont(size, bold));
  return l;
}

}  // namespace

// ---- VSLookVEZBaseCell ----

void VSLookVEZBaseCell::wy_setInit() {
  selectionStyle = CellSelectionStyle::None;
  setBackgroundColor(Qt::white);
  separator_ = separatorOn(this);
  QWidget* content = contentView();
  pIcon_ = new VSImageView(content);
  pIcon_->setObjectName(QStringLiteral("pIcon"));
  pIcon_->setContentMode(ContentMode::ScaleAspectFit);
  leixingLabel_ = leftLabel(content, "leixingLabel", 16);
  pinpaiLabel_ = leftLabel(content, "pinpaiLabel", 16);
  xinghaoLabel_ = leftLabel(content, "xinghaoLabel", 15);
  zhibaoLabel_ = leftLabel(content, "zhibaoLabel", 23, true);
  zhibaoLabel_->setTextColor(kRed);
  // Gives the new subviews their places at once, without waiting for the next resize.
  layoutSubviews();
}

void VSLookVEZBaseCell::layoutSubviews() {
  VSBaseTableViewCell::layoutSubviews();
  // Layout may run before wy_setInit has made the subviews. This label is made last, so once it
  // exists the others do too.
  if (!zhibaoLabel_) return;
  // The line covers the last point of a row 130 high.
  separator_->setGeometry(0, 129, lookVEZCellsScreenWidth(), 1);
  separator_->raise();
  const int w = contentView()->width(), h = contentView()->height();
  pIcon_->setGeometry(20, 10, 100, std::max(0, h - 20));
  // The texts start at 140, right of the picture and its margins. In a content view 320 wide they
  // get 320 - 10 - 140 = 170; the lower bound keeps a very narrow cell from giving a negative
  // width.
  const int left = 20 + 100 + 20, width = std::max(0, w - 10 - left);
  leixingLabel_->setGeometry(left, 20, width, 20);
  pinpaiLabel_->setGeometry(left, 42, width, 20);
  xinghaoLabel_->setGeometry(left, 64, width, 20);
  zhibaoLabel_->setGeometry(left, 89, width, 30);
  // The text size depends on the label's width, which has just been set, so the fit is worked out
  // again.
  showRemainder();
}

void VSLookVEZBaseCell::wy_updateCellInfoWithModel_withSuperWidth(const QVariant& model, qreal) {
  const auto card = model.value<VSPropertySaveModelPtr>();
  if (!card) return;
  UIImageView::sd_setImageWithString_placeholderImage(
      pIcon_, card->product_img(), Image::named(QStringLiteral("vez_image_default")));
  leixingLabel_->setText(card->leixing());
  pinpaiLabel_->setText(card->pinpai());
  xinghaoLabel_->setText(card->xinghao());
  // Kept in a member so that later layouts can fit the text again without the model.
  remainder_ = card->JDKzhiBaoOverRemainder();
  showRemainder();
}

// The words in black 17, the number in the label's bold red 23; a text too wide for the
// label (a warranty of many years on a narrow screen) shrinks alike until it fits whole.
void VSLookVEZBaseCell::showRemainder() {
  // Layout calls this before a card has been set, when there is no number to show yet.
  if (!zhibaoLabel_ || remainder_.isNull()) return;
  const QString text = kRemainderFormat.arg(remainder_);
  const auto styledAt = [&](int numberSize) {
    AttributedString styled(text);
    // The number's style goes over the whole text first and the words are restyled after it, so
    // the number needs no search of its own.
    styled.addAttributes({systemFont(numberSize, true), std::nullopt, std::nullopt, false}, 0,
                         int(text.size()));
    // Keeps the words in a 17 to 23 proportion to the number: a number at 23 gives words at 17,
    // and one at 20 gives 14.8, rounded to 15.
    const TextAttributes words{systemFont(std::max(1, qRound(numberSize * 17.0 / 23.0))),
                               QColor(Qt::black), std::nullopt, false};
    for (const QString& word : {QStringLiteral("离质保结束"), QStringLiteral("天")}) {
      const int at = int(text.indexOf(word));
      if (at >= 0) styled.addAttributes(words, at, int(word.size()));
    }
    return styled;
  };
  // A point of room to spare: the label draws the runs with the glyph advances rounded.
  const qreal room = zhibaoLabel_->width() - 1;
  int size = 23;
  AttributedString styled = styledAt(size);
  // Measures against a practically unlimited box, so the text is not wrapped and its full width is
  // compared. A label that has no width yet skips the loop and keeps size 23; the next layout fits
  // it. The loop ends at size 1 even if the text is still too wide.
  while (size > 1 && room > 0 &&
         styled.boundingSize(QSizeF(1e6, 1e6), zhibaoLabel_->font(), false).width() > room) {
    styled = styledAt(--size);
  }
  zhibaoLabel_->setAttributedText(styled);
}

// ---- VSLookVEZDetailCell ----

VSLabel* VSLookVEZDetailCell::caption(const char* name, const QString& text) {
  auto* l = new VSLabel(contentView());
  l->setObjectName(QString::fromLatin1(name));
  l->setText(text);
  l->setFont(systemFont(14));
  // Captions end at the right edge of their column, next to the vertical line, while the values
  // start at the left on its other side.
  l->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

VSLabel* VSLookVEZDetailCell::value(const char* name) { return leftLabel(contentView(), name, 14); }

VSButton* VSLookVEZDetailCell::lookLink(const char* name) {
  auto* b = new VSButton(contentView());
  b->setObjectName(QString::fromLatin1(name));
  b->setTitle(QStringLiteral("点击查看"), StateNormal);
  b->setTitleFont(systemFont(14));
  b->setTitleColor(kRed, StateNormal);
  return b;
}

void VSLookVEZDetailCell::wy_setInit() {
  selectionStyle = CellSelectionStyle::None;
  setBackgroundColor(kDetailBackground);
  // The number of lines must match the seven positions in layoutSubviews, which indexes its table
  // by the place in this list.
  for (int i = 0; i < 7; ++i) separators_ << separatorOn(this);

  lineLabel_ = new VSLabel(contentView());
  lineLabel_->setObjectName(QStringLiteral("lineLabel"));
  platform::ui::setBackgroundColor(lineLabel_, kSeparator);
  jibianmalabel_ = caption("jibianmalabel", QStringLiteral("机编码"));
  jibianmaTF_ = value("jibianmaTF");
  goumairiqilabel_ = caption("goumairiqilabel", QStringLiteral("购买日期"));
  goumairiqiTF_ = value("goumairiqiTF");
  baoxiulabel_ = caption("baoxiulabel", QStringLiteral("保修期/年"));
  baoxiuTF_ = value("baoxiuTF");
  phonelabel_ = caption("phonelabel", QStringLiteral("保修电话"));
  phoneTF_ = value("phoneTF");
  phoneButton_ = new Button(contentView());
  phoneButton_->setObjectName(QStringLiteral("phoneButton"));
  platform::ui::setBackgroundColor(phoneButton_, Qt::transparent);
  connect(phoneButton_, &Control::touchUpInside, this, &VSLookVEZDetailCell::phoneButtonAction);
  fplabel_ = caption("fplabel", QStringLiteral("购机发票"));
  fpimageView_ = new VSImageView(contentView());
  fpimageView_->setObjectName(QStringLiteral("fpimageView"));
  fpimageView_->setContentMode(ContentMode::ScaleAspectFit);
  lookButton_ = lookLink("lookButton");
  connect(lookButton_, &Control::touchUpInside, this, &VSLookVEZDetailCell::lookButtonAction);
  explainlabel_ = caption("explainlabel", QStringLiteral("电子说明书"));
  explainButton_ = lookLink("explainButton");
  // The signal is wrapped so that the button itself reaches the handler, which hands it on to the
  // delegate.
  connect(explainButton_, &Control::touchUpInside, this,
          [this] { lookexplainButtonAction(explainButton_); });
  promptImageV_ = new VSImageView(contentView());
  promptImageV_->setObjectName(QStringLiteral("promptImageV"));
  promptImageV_->setImage(Image::named(QStringLiteral("ic_red_star")));
  promptlabel_ = new VSLabel(contentView());
  promptlabel_->setObjectName(QStringLiteral("promptlabel"));
  promptlabel_->setText(QStringLiteral("注：此电子保修卡不作为唯一的保修凭证"));
  QFont helvetica(QStringLiteral("Helvetica"));
  helvetica.setPixelSize(12);
  promptlabel_->setFont(helvetica);
  promptlabel_->setTextColor(QColor(170, 170, 170));
  platform::ui::setBackgroundColor(promptlabel_, Qt::transparent);
  // The phone's tap area lies over its value.
  phoneButton_->raise();
  layoutSubviews();
}

void VSLookVEZDetailCell::layoutSubviews() {
  VSBaseTableViewCell::layoutSubviews();
  // Of the subviews placed below, this label is the last to be made, so its presence means that
  // all of them exist.
  if (!promptlabel_) return;
  // Each line after the first sits on the last point of a row. Rows start at 10 and are 40 high,
  // so the first ends at 50 and its line is at 49; the invoice row is 60 high, which is why 169 is
  // followed by 229. Changing a row's height means moving the lines and the rows below it too.
  static constexpr int kLines[7] = {9, 49, 89, 129, 169, 229, 269};
  for (int i = 0; i < separators_.size(); ++i) {
    separators_[i]->setGeometry(0, kLines[i], lookVEZCellsScreenWidth(), 1);
    separators_[i]->raise();
  }
  const int w = contentView()->width();
  // Values start at 113, to the right of the vertical line at 95. A content view 320 wide leaves
  // them 320 - 10 - 113 = 197.
  const int valueLeft = 80 + 33, valueWidth = std::max(0, w - 10 - valueLeft);
  lineLabel_->setGeometry(95, 10, 1, 260);
  jibianmalabel_->setGeometry(0, 10, 80, 40);
  jibianmaTF_->setGeometry(valueLeft, 15, valueWidth, 30);
  goumairiqilabel_->setGeometry(0, 50, 80, 40);
  goumairiqiTF_->setGeometry(valueLeft, 55, valueWidth, 30);
  baoxiulabel_->setGeometry(0, 90, 80, 40);
  baoxiuTF_->setGeometry(valueLeft, 95, valueWidth, 30);
  phonelabel_->setGeometry(0, 130, 80, 40);
  phoneTF_->setGeometry(valueLeft, 135, valueWidth, 30);
  // Has to keep the same frame as the phone number's label, since it is the clear tap area over
  // it.
  phoneButton_->setGeometry(valueLeft, 135, valueWidth, 30);
  fplabel_->setGeometry(0, 170, 80, 60);
  fpimageView_->setGeometry(valueLeft, 175, 60, 50);
  lookButton_->setGeometry(valueLeft + 60 + 20, 180, 90, 40);
  explainlabel_->setGeometry(0, 230, 80, 40);
  explainButton_->setGeometry(valueLeft, 235, 90, 30);
  promptlabel_->setGeometry(10 + 6 + 5, 270, lookVEZCellsScreenWidth() - 16, 40);
  // Centres the 6-point star on the prompt beside it: the label runs from 270 to 310, so its
  // middle is 290 and the star starts at 287.
  promptImageV_->setGeometry(10, 270 + 20 - 3, 6, 6);
}

void VSLookVEZDetailCell::wy_updateCellInfoWithModel_withSuperWidth(const QVariant& model, qreal) {
  const auto card = model.value<VSPropertySaveModelPtr>();
  if (!card) return;
  jibianmaTF_->setText(card->gcode());
  // A date that cannot be converted empties the label, so a reused cell does not keep the date of
  // the card before.
  goumairiqiTF_->setText(NSDate::transformDateTimeTwo(card->buy_date_long()).value_or(QString()));
  // A card without a warranty period reads "0年"; a period of "3" reads "3年".
  baoxiuTF_->setText(card->wy().isEmpty() ? QStringLiteral("0年")
                                          : QStringLiteral("%1年").arg(card->wy()));
  phoneTF_->setText(card->after_salephone());
  UIImageView::sd_setImageWithString_placeholderImage(fpimageView_, card->fapiao(), Image());
}

void VSLookVEZDetailCell::lookButtonAction() {
  // The operation is optional: with no delegate, or one that does not answer it, the tap does
  // nothing. The other two actions work the same way.
  if (auto* d = vs::answers<VSLookVEZDetailCellDelegate::LookFp>(delegate_.data()))
    d->LookVEZDetail_lookfpcell(this);
}

void VSLookVEZDetailCell::lookexplainButtonAction(QWidget* sender) {
  if (auto* d = vs::answers<VSLookVEZDetailCellDelegate::LookShuomingshu>(delegate_.data()))
    d->LookVEZDetail_lookshuomingshucell_withButton(this, sender);
}

void VSLookVEZDetailCell::phoneButtonAction() {
  if (auto* d = vs::answers<VSLookVEZDetailCellDelegate::LookPhone>(delegate_.data()))
    d->LookVEZDetail_lookPhonecell(this);
}

// ---- VSQualityPreInfoCell ----

void VSQualityPreInfoCell::wy_setInit() {
  // The base class sets itself up first; the subviews of this cell are added to its content view
  // afterwards.
  VSBaseTableViewCell::wy_setInit();
  vm_proImageView_ = new VSImageView(contentView());
  vm_proImageView_->setObjectName(QStringLiteral("vm_proImageView"));
  vm_preInfoView_ = new QWidget(contentView());
  vm_preInfoView_->setObjectName(QStringLiteral("vm_preInfoView"));
  vm_preInfoView_->hide();
  layoutSubviews();
}

void VSQualityPreInfoCell::layoutSubviews() {
  VSBaseTableViewCell::layoutSubviews();
  // Layout may come before wy_setInit has made the picture view, the one subview placed here.
  if (!vm_proImageView_) return;
  // The brand picture at the right, beside the lines.
  const int w = contentView()->width();
  // Keeps 10 points free at the right: in a content view 320 wide the picture runs from 240 to
  // 310.
  vm_proImageView_->setGeometry(std::max(0, w - 10 - 70), 10, 70, 70);
}

void VSQualityPreInfoCell::wy_updateUIWithModel(const QVariant& model) {
  const auto record = model.value<std::shared_ptr<VSZBKDataModel>>();
  if (!record || !vm_proImageView_) return;
  vm_proImageView_->setContentMode(ContentMode::ScaleAspectFit);
  UIImageView::sd_setImageWithString(vm_proImageView_, record->PINPAI_IMAGE());
  // The number of lines differs between records, so the old labels are deleted, which also takes
  // them out of the content view, and new ones are made below. The list must be cleared straight
  // after, as its pointers no longer point to live labels.
  for (auto& [title, label] : lines_) {
    delete title;
    delete label;
  }
  lines_.clear();
  const auto entries = record->DETAIL();
  // Entries past kMaxLines are not shown. A null entry still takes up its line, with an empty
  // title and value, so the entries after it keep their positions.
  for (int i = 0; i < entries.size() && i < kMaxLines; ++i) {
    const auto& entry = entries.at(i);
    auto* title = vs::make<VSQualityTitleView>(contentView());
    title->setObjectName(QStringLiteral("preInfoTitle%1").arg(i));
    title->setGeometry(10, i * kLineHeight, 70, kLineHeight);
    title->wy_updateUIWithModel(entry ? QVariant(entry->eK()) : QVariant());
    auto* label = new VSLabel(contentView());
    label->setObjectName(QStringLiteral("preInfoValue%1").arg(i));
    label->setGeometry(10 + 70 + 5, i * kLineHeight, 200, kLineHeight);
    label->setFont(systemFont(11));
    label->setTextColor(QColor(51, 51, 51));
    label->setText(entry ? entry->eV() : QString());
    // A widget added to a parent that is already visible stays hidden until it is shown
    // explicitly, and updates can come while the cell is on screen.
    title->show();
    label->show();
    lines_.append({title, label});
  }
  // The new labels were stacked above the picture. Values run from 85 to 285 and the picture
  // starts at 240 in a content view 320 wide, so without this a long value would be drawn over it.
  vm_proImageView_->raise();
}
