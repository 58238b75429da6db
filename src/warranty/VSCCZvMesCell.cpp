/*
 * Builds a form cell of eight labelled rows with two prompt lines below, fills it from a record
 * and hands taps to a delegate. wy_setInit makes the widgets and ends with a first layout;
 * layoutSubviews then places them by fixed row heights, sizing the fields by the content view and
 * the dividers and prompts by the screen. Filling can be repeated on one cell: invoiceText_ holds
 * the Base64 text now shown, which tells late or repeated pictures apart.
 */
#include "VSCCZvMesCell.h"

#include <QFontMetrics>
#include <QResizeEvent>

#include "NSDate.h"
#include "VSCategories.h"
#include "VSFapiaoPhoto.h"
#include "VSTextUtilities.h"
#include "platform/core/DeviceInfo.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {

const QColor kCellColor(241, 243, 242);
const QColor kLineColor(202, 201, 201);
const QColor kValueColor(228, 230, 229);
const QColor kPromptColor(170, 170, 170);

constexpr int kLabelWidth = 80;
constexpr int kValueLeft = kLabelWidth + 33;

qreal ccZvMesCellScreenWidth() { return platform::core::DeviceInfo::shared().profile().width; }

const QString kPromptNote =
    QStringLiteral("请提供具有清晰的\"购机日期、机器型号、购机商场公章\"等信息的发票。");
QFont promptFont() { return platform::ui::font(QStringLiteral("Helvetica"), 12); }
constexpr int kPromptNoteTop = 40 - 15;  // below the first prompt line's top
constexpr int kPromptNoteHeight = 40;     // at least

// The note's height at the screen's width: the lines its text needs, at least 40.
int promptNoteHeight() {
  // Must stay the width that layoutSubviews gives promptlabel2_ (screen width less 32, so 343 at
  // 375); measured at another width, the text could wrap into a different number of lines than the
  // label shows.
  const int width = int(ccZvMesCellScreenWidth()) - 32;
  const QRect r = QFontMetrics(promptFont())
                      .boundingRect(QRect(0, 0, width, 100000), int(Qt::TextWordWrap), kPromptNote);
  return std::max(kPromptNoteHeight, r.height() + 6);
}

// A field's font: 14, or the size (down to 11) at which its placeholder shows whole in the
// field's width less its padding and the line edit's margins.
QFont valueFont(const QString& placeholder, int room) {
  // Tries 14, 13 and 12 and takes the first that fits; 11 is returned unmeasured, so a very narrow
  // field can still cut its placeholder. An empty placeholder gets 14 at once.
  for (int size = 14; size > 11; --size) {
    if (placeholder.isEmpty() || QFontMetrics(systemFont(size)).horizontalAdvance(placeholder) <= room) {
      return systemFont(size);
    }
  }
  return systemFont(11);
}

}  // namespace

// ---- VSCCZvLabel ----

void VSCCZvLabel::labelShowSettingtext_withFont_imageStr(const QString& text, double fontSize,
                                                         const QString& imageStr) {
  // The label owns the view as its parent. With an empty imageStr the view is still made and
  // listed, just without a picture, so optional rows take the same path.
  auto* star = new VSImageView(this);
  star->setObjectName(QStringLiteral("zvStar"));
  if (!imageStr.isEmpty()) star->setImage(Image::named(imageStr));
  star->setContentMode(ContentMode::ScaleAspectFit);
  star->show();
  stars_.append({star, NSString::caculateTextHeight_fontSize(text, fontSize).width()});
  placeStars();
}

void VSCCZvLabel::resizeEvent(QResizeEvent* e) {
  VSLabel::resizeEvent(e);
  placeStars();
}

void VSCCZvLabel::placeStars() {
  for (const Star& s : stars_) {
    if (!s.view) continue;
    // In a label 80 by 40 with text 30 wide, right is 80 - 35 = 45, so the star spans 39 to 45
    // across and 17 to 23 down.
    const qreal right = width() - (s.textWidth + 5);
    s.view->setGeometry(QRectF(right - 6, (height() - 6) / 2.0, 6, 6).toAlignedRect());
  }
}

// ---- VSCCZvMesCell ----

void VSCCZvMesCell::styleValue(TextField* field, int tag, const QString& placeholder) {
  platform::ui::setBackgroundColor(field, kValueColor);
  // A line edit fills itself with its palette's base (white) over the view's colour.
  QPalette palette = field->palette();
  palette.setColor(QPalette::Base, kValueColor);
  field->setPalette(palette);
  field->setFrame(false);
  field->setFont(systemFont(14));
  field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // The pad's 8 points are the 8 that layoutSubviews takes off the field's width when it chooses
  // the font; change both together.
  auto* pad = new QWidget;
  pad->resize(8, 30);
  field->setLeftView(pad, TextField::ViewMode::Always);
  platform::ui::setTag(field, tag);
  if (!placeholder.isEmpty()) field->setPlaceholderText(placeholder);
}

// Meant to run once per cell, as each call makes a new set of widgets. In the brand, type and date
// rows the tap area is made after its field, because a later sibling lies on top in Qt.
void VSCCZvMesCell::wy_setInit() {
  selectionStyle = CellSelectionStyle::None;
  TableViewCell::setBackgroundColor(kCellColor);
  QWidget* content = contentView();
  platform::ui::setBackgroundColor(content, Qt::transparent);

  // Rows begin at 10, 50 and so on up to 290, and the form ends at 350; each line lies one point
  // above such an edge. The lines are children of the cell, not of the content view, so
  // layoutSubviews raises them above it.
  for (int y : {9, 49, 89, 129, 169, 209, 249, 289, 349}) {
    auto* line = new View(this);
    platform::ui::setBackgroundColor(line, kLineColor);
    line->setProperty("lineY", y);
    dividers_ << line;
  }

  lineLabel_ = new VSLabel(content);
  lineLabel_->setObjectName(QStringLiteral("zvLineLabel"));
  platform::ui::setBackgroundColor(lineLabel_, kLineColor);

  // The position in this table is the row number: the header's accessors, the row loop and place()
  // index labels_ by it, so a row cannot be moved here alone.
  const struct {
    const char* name;
    const char* text;
    bool star;
  } rows[8] = {{"pinpailabel", "品牌", true},         {"leixinglabel", "类型", true},
               {"xinghaolabel", "型号", true},        {"jibianmalabel", "机编码", true},
               {"goumairiqilabel", "购买日期", true}, {"baoxiulabel", "保修期/年", false},
               {"phonelabel", "保修电话", false},     {"fplabel", "购机发票", true}};
  // The star's offset is measured at size 15 while the text is set at 14, which leaves slightly
  // more space between the two than the 5 points in placeStars.
  auto makeLabel = [&](int i) {
    auto* label = new VSCCZvLabel(content);
    label->setObjectName(QString::fromLatin1(rows[i].name));
    const QString text = QString::fromUtf8(rows[i].text);
    label->labelShowSettingtext_withFont_imageStr(
        text, 15, rows[i].star ? QStringLiteral("ic_red_star") : QString());
    label->setText(text);
    label->setFont(systemFont(14));
    label->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    labels_[i] = label;
  };
  auto tapArea = [&](const char* name) {
    auto* b = new VSButton(content);
    b->setObjectName(QString::fromLatin1(name));
    platform::ui::setBackgroundColor(b, Qt::transparent);
    return b;
  };

  makeLabel(0);
  pinpaiTF_ = new TextField(content);
  pinpaiTF_->setObjectName(QStringLiteral("pinpaiTF"));
  styleValue(pinpaiTF_, 1001, QString());
  // The field only displays a value: it lets mouse presses through and takes no focus, so it
  // cannot be typed into. The type and date fields are set up the same way.
  pinpaiTF_->setAttribute(Qt::WA_TransparentForMouseEvents);
  pinpaiTF_->setFocusPolicy(Qt::NoFocus);
  pinpaibutton_ = tapArea("pinpaibutton");
  connect(pinpaibutton_, &Control::touchUpInside, this, &VSCCZvMesCell::pinpaibuttonAction);

  makeLabel(1);
  leixingTF_ = new TextField(content);
  leixingTF_->setObjectName(QStringLiteral("leixingTF"));
  styleValue(leixingTF_, 1002, QString());
  leixingTF_->setAttribute(Qt::WA_TransparentForMouseEvents);
  leixingTF_->setFocusPolicy(Qt::NoFocus);
  leixingBtton_ = tapArea("leixingBtton");
  connect(leixingBtton_, &Control::touchUpInside, this, &VSCCZvMesCell::leixingBttonAction);

  makeLabel(2);
  xinghaoTF_ = new VSTextField(content);
  xinghaoTF_->setObjectName(QStringLiteral("xinghaoTF"));
  styleValue(xinghaoTF_, 1003, QStringLiteral("请输入产品型号"));

  makeLabel(3);
  jibianmaTF_ = new VSTextField(content);
  jibianmaTF_->setObjectName(QStringLiteral("jibianmaTF"));
  styleValue(jibianmaTF_, 1004, QStringLiteral("请填写产品条形码下方的编码"));

  makeLabel(4);
  goumairiqiTF_ = new VSTextField(content);
  goumairiqiTF_->setObjectName(QStringLiteral("goumairiqiTF"));
  styleValue(goumairiqiTF_, 1005, QStringLiteral("请填写产品购买日期"));
  goumairiqiTF_->setAttribute(Qt::WA_TransparentForMouseEvents);
  goumairiqiTF_->setFocusPolicy(Qt::NoFocus);
  dateClickControl_ = new Button(content);
  dateClickControl_->setObjectName(QStringLiteral("dateClickControl"));
  platform::ui::setBackgroundColor(dateClickControl_, Qt::transparent);
  connect(dateClickControl_, &Control::touchUpInside, this,
          [this] { dateClickControlAction(dateClickControl_); });

  makeLabel(5);
  baoxiuTF_ = new VSTextField(content);
  baoxiuTF_->setObjectName(QStringLiteral("baoxiuTF"));
  styleValue(baoxiuTF_, 1006, QStringLiteral("请填写保修期"));

  makeLabel(6);
  phoneTF_ = new VSTextField(content);
  phoneTF_->setObjectName(QStringLiteral("phoneTF"));
  styleValue(phoneTF_, 1007, QStringLiteral("请填写保修电话"));

  makeLabel(7);
  fpButton_ = new VSButton(content);
  fpButton_->setObjectName(QStringLiteral("fpButton"));
  fpButton_->setImage(Image::named(QStringLiteral("fapiao_input")), StateNormal);
  fpButton_->adjustsImageWhenHighlighted = false;
  connect(fpButton_, &Control::touchUpInside, this, &VSCCZvMesCell::fpButtonAction);

  // Made as a child of the cell, not the content view: showsLookButton() reads the parent to tell
  // whether an invoice has been shown yet.
  lookButton_ = new VSButton(this);
  lookButton_->setObjectName(QStringLiteral("lookButton"));
  lookButton_->setTitle(QStringLiteral("点击查看"), StateNormal);
  lookButton_->setTitleColor(QColor(Qt::red), StateNormal);
  lookButton_->setTitleFont(systemFont(14));
  lookButton_->hide();
  connect(lookButton_, &Control::touchUpInside, this, &VSCCZvMesCell::lookButtonAction);

  promptImageV_ = new VSImageView(content);
  promptImageV_->setObjectName(QStringLiteral("promptImageV"));
  promptImageV_->setImage(Image::named(QStringLiteral("ic_red_star")));
  promptlabel_ = new VSLabel(content);
  promptlabel_->setObjectName(QStringLiteral("promptlabel"));
  promptlabel_->setText(QStringLiteral("注：星号为必填项。"));
  promptlabel2_ = new VSLabel(content);
  promptlabel2_->setObjectName(QStringLiteral("promptlabel2"));
  promptlabel2_->setText(kPromptNote);
  promptlabel2_->setNumberOfLines(0);
  for (VSLabel* prompt : {promptlabel_, promptlabel2_}) {
    platform::ui::setBackgroundColor(prompt, Qt::transparent);
    prompt->setTextColor(kPromptColor);
    prompt->setFont(promptFont());
  }
  // Has to come last, as layoutSubviews uses the labels, fields and buttons made above and tests
  // only lineLabel_.
  layoutSubviews();
}

// Adds the form's end (350), the note's offset (25) and its height: a 40-point note gives 415,
// equal to kPromptBottom, and a 51-point note gives 426.
qreal VSCCZvMesCell::promptBottom() {
  return std::max(kPromptBottom, qreal(350 + kPromptNoteTop + promptNoteHeight()));
}

void VSCCZvMesCell::layoutSubviews() {
  VSBaseTableViewCell::layoutSubviews();
  if (!lineLabel_) return;
  const qreal sw = ccZvMesCellScreenWidth();
  for (QWidget* line : dividers_) {
    // toAlignedRect rounds outward, so the half-point height becomes a full unit; without it the
    // line would have no height in whole numbers.
    line->setGeometry(QRectF(0, line->property("lineY").toInt(), sw, 0.5).toAlignedRect());
    line->raise();
  }
  const int cw = contentView()->width();
  const int valueWidth = cw - 10 - kValueLeft;
  lineLabel_->setGeometry(QRectF(95, 10, 0.5, 340).toAlignedRect());
  int y = 10;
  for (int i = 0; i < 8; ++i) {
    const int h = i == 7 ? 60 : 40;
    labels_[i]->setGeometry(0, y, kLabelWidth, h);
    y += h;
  }
  auto place = [&](QWidget* w, int row, int dy = 5) {
    w->setGeometry(kValueLeft, labels_[row]->y() + dy, valueWidth, 30);
    // A narrow screen: a placeholder keeps its last characters (the padding 8, the line
    // edit's margins and room for the glyphs' own overhang, which differs between fonts).
    if (auto* field = qobject_cast<TextField*>(w)) {
      const QFont f = valueFont(field->placeholderText(), valueWidth - 8 - 12);
      if (field->font() != f) field->setFont(f);
    }
  };
  place(pinpaiTF_, 0);
  place(pinpaibutton_, 0);
  place(leixingTF_, 1);
  place(leixingBtton_, 1);
  place(xinghaoTF_, 2);
  place(jibianmaTF_, 3);
  place(goumairiqiTF_, 4);
  place(dateClickControl_, 4, 10);
  place(baoxiuTF_, 5);
  place(phoneTF_, 6);
  const int fpTop = labels_[7]->y();
  fpButton_->setGeometry(kValueLeft, fpTop + 5, 60, 50);
  // QRect::right() is the last column inside the rectangle, so 1 is added to reach the edge: 172 +
  // 1 + 20 = 193.
  lookButton_->setGeometry(fpButton_->geometry().right() + 1 + 20, fpTop + 10, 90, 40);
  const int promptTop = labels_[7]->geometry().bottom() + 1;  // 350
  const qreal promptWidth = sw - 32;
  promptlabel_->setGeometry(QRectF(21, promptTop, promptWidth, 40).toAlignedRect());
  promptlabel2_->setGeometry(
      QRectF(21, promptTop + kPromptNoteTop, promptWidth, promptNoteHeight()).toAlignedRect());
  promptImageV_->setGeometry(10, promptTop + 20 - 3, 6, 6);
}

void VSCCZvMesCell::wy_updateCellInfoWithModel_withSuperWidth(const QVariant& model, qreal) {
  const auto record = model.value<std::shared_ptr<VSCCInputModel>>();
  if (!record) return;
  // An empty value leaves the field's present text, so a second call with a sparser record does
  // not clear what is shown.
  auto show = [](QLineEdit* field, const QString& value) {
    if (!value.isEmpty()) field->setText(value);
  };
  show(pinpaiTF_, record->pinpai());
  show(leixingTF_, record->leixing());
  show(xinghaoTF_, record->xinghao());
  show(jibianmaTF_, record->gcode());
  // If transformDateTimeTwo gives no result the field is emptied, unlike an empty date, which
  // leaves it alone.
  if (!record->buy_date().isEmpty()) {
    goumairiqiTF_->setText(NSDate::transformDateTimeTwo(record->buy_date()).value_or(QString()));
  }
  show(baoxiuTF_, record->wy());
  show(phoneTF_, record->after_salephone());
  const QString imgstr = record->imgstr();
  // Done once, at the first record with an invoice. QWidget::setParent hides the widget and moves
  // it to the new parent's origin, so the layout and show() must follow it.
  if (!imgstr.isEmpty() && !showsLookButton()) {
    lookButton_->setParent(contentView());
    layoutSubviews();
    lookButton_->show();
  }
  if (!imgstr.isEmpty() && !imgstr.startsWith(QLatin1String("http://"))) {
    // Read off the main thread by the picture decoder; the same text shown again keeps
    // its picture, and an answer for text this cell no longer shows is dropped.
    if (imgstr == invoiceText_) return;
    invoiceText_ = imgstr;
    // Removes the former invoice at once; if the new text cannot be decoded, the button stays
    // without this picture.
    fpButton_->setImage(Image(), StateNormal);
    QPointer<VSCCZvMesCell> self(this);
    VSFapiaoPhoto::readBase64Picture(this, imgstr, [self, imgstr](const QImage& picture) {
      if (!self || self->invoiceText_ != imgstr || picture.isNull()) return;
      VSButton* button = self->fpButton_;
      // The picture is fitted into twice the button's size and given ratio 2: for the 60 by 50
      // button, a 2000 by 1000 picture becomes 120 by 60 pixels and shows at 60 by 30.
      button->setImage(
          Image::fromPixmap(QPixmap::fromImage(picture.scaled(
                                button->size() * 2, Qt::KeepAspectRatio, Qt::SmoothTransformation)),
                            2),
          StateNormal);
    });
  } else {
    // Makes a Base64 read still under way drop its answer, and lets the same text be decoded again
    // later.
    invoiceText_.clear();
    UIButton::sd_setBackgroundImageWithURL(fpButton_, imgstr);
  }
}

QImage VSCCZvMesCell::Base64StrToUIImage(const QString& text) {
  return VSFapiaoPhoto::Base64StrToUIImage(text);
}

void VSCCZvMesCell::gainTheValueOfList_withNSString(QWidget* button, const QString& text) {
  if (auto* d = op<VSCCZvMesCellDelegate::ListChoice>())
    d->CC_ZvMesCell_withBUtton_withNSString(this, button, text);
}

void VSCCZvMesCell::pinpaibuttonAction() {
  if (auto* d = op<VSCCZvMesCellDelegate::PinPai>())
    d->CC_PinPaiZvMesCell_TimeTextFieldDidBeginEditing(this, pinpaiTF_);
}

// The type row reports through the XingHao operation, although its field is leixingTF_; the model
// row, xinghaoTF_, is typed in and has no tap area.
void VSCCZvMesCell::leixingBttonAction() {
  if (auto* d = op<VSCCZvMesCellDelegate::XingHao>())
    d->CC_XingHaoZvMesCell_TimeTextFieldDidBeginEditing(this, leixingTF_);
}

void VSCCZvMesCell::dateClickControlAction(QObject*) {
  if (auto* d = op<VSCCZvMesCellDelegate::Date>())
    d->CC_ZvMesCell_TimeTextFieldDidBeginEditing(this, goumairiqiTF_);
}

void VSCCZvMesCell::fpButtonAction() {
  if (auto* d = op<VSCCZvMesCellDelegate::FaPiao>()) d->CCFaPiao_ZvMesCell(this);
}

void VSCCZvMesCell::lookButtonAction() {
  if (auto* d = op<VSCCZvMesCellDelegate::LookFaPiao>()) d->CCLookFaPiao_ZvMesCell(this);
}
