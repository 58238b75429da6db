/*
 * Builds, lays out and fills the two row kinds of a warranty card list, with shared helpers for
 * their separators, text lines, pictures and long presses. VSPropertyCell creates its children in
 * wy_setInit, while PropertyCell gets its outlets from buildFromNib and only the separators and
 * the press from wy_setInit, so its code checks for missing outlets. Both use fixed offsets in
 * layoutSubviews and are filled from a VSPropertySaveModelPtr held in a QVariant. Taps and presses
 * leave through the delegate, looked up at the moment they happen.
 */
#include "VSPropertyCells.h"

#include <QFontMetrics>
#include <QFontMetricsF>

#include "SmallCategories.h"
#include "VSCategories.h"
#include "platform/core/DeviceInfo.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

using namespace platform::ui;

namespace {

const QColor kPropertyCellSeparator(202, 201, 201);
const QColor kPropertyCellText(58, 58, 58);
const QColor kPropertyCellDaysBackground(254, 221, 220);

// Separators are drawn to the device profile's width, not the cell's.
int propertyCellScreenWidth() { return platform::core::DeviceInfo::shared().profile().width; }

QWidget* propertyCellSeparator(QWidget* parent) {
  auto* line = new QWidget(parent);
  line->setObjectName(QStringLiteral("separator"));
  platform::ui::setBackgroundColor(line, kPropertyCellSeparator);
  // The line lies above the content view, so it must let touches through to the row.
  line->setAttribute(Qt::WA_TransparentForMouseEvents);
  return line;
}

// L is VSLabel in the compact row and the plain Label in the large one. The label ignores the
// mouse, so a press on the text reaches the content view, which carries the long-press recognizer.
template <typename L>
L* propertyCellLine(QWidget* parent, const char* name) {
  auto* l = new L(parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  l->setFont(systemFont(15));
  l->setTextColor(kPropertyCellText);
  l->setAttribute(Qt::WA_TransparentForMouseEvents);
  return l;
}

// A press held long enough reports once, when it begins (not on its moves or release).
LongPressGestureRecognizer* propertyCellPress(TableViewCell* cell, qint64 ms,
                                              std::function<QObject*()> delegate) {
  QPointer<TableViewCell> row(cell);
  auto* press = new LongPressGestureRecognizer([row, delegate](GestureRecognizer& g) {
    // The row check must stay ahead of the delegate() call: that getter captures the row's raw
    // pointer and may run only while the row exists. Calling it here, not at set-up, means a
    // delegate assigned after wy_setInit is still found.
    if (!row || g.state() != GestureState::Began) return;
    if (auto* d = vs::answers<VSPropertyCellDelegate::LongPress>(delegate()))
      d->longPress_PropertyCell(row);
  });
  press->minimumPressDurationMs = ms;
  press->addToView(cell->contentView());
  return press;
}

// The card's picture, "vez_image_default" until one arrives.
void propertyCellPicture(ImageView* icon, const VSPropertySaveModelPtr& card) {
  UIImageView::sd_setImageWithString_placeholderImage(
      icon, card->product_img(), Image::named(QStringLiteral("vez_image_default")));
}

}  // namespace

// ---- VSPropertyCell ----

void VSPropertyCell::wy_setInit() {
  selectionStyle = CellSelectionStyle::None;
  setBackgroundColor(Qt::white);
  separator_ = propertyCellSeparator(this);
  QWidget* content = contentView();
  propertyIcon_ = new VSImageView(content);
  propertyIcon_->setObjectName(QStringLiteral("propertyIcon"));
  propertyIcon_->setContentMode(ContentMode::ScaleAspectFit);
  propertyIcon_->setAttribute(Qt::WA_TransparentForMouseEvents);
  propertyName_ = propertyCellLine<VSLabel>(content, "propertyName");
  pinpai_ = propertyCellLine<VSLabel>(content, "pinpai");
  xinhao_ = propertyCellLine<VSLabel>(content, "xinhao");
  zhibao_ = new VSLabel(content);
  zhibao_->setObjectName(QStringLiteral("zhibao"));
  zhibao_->setTextAlignment(Qt::AlignCenter);
  zhibao_->setFont(systemFont(13));
  zhibao_->setTextColor(Qt::red);
  platform::ui::setBackgroundColor(zhibao_, kPropertyCellDaysBackground);
  zhibao_->setNumberOfLines(0);
  zhibao_->setAttribute(Qt::WA_TransparentForMouseEvents);
  press_ = propertyCellPress(this, kPressMs, [this] { return delegate_.data(); });
  // The children have just been created, so they are placed at once without waiting for the next
  // layout pass.
  layoutSubviews();
}

void VSPropertyCell::layoutSubviews() {
  VSBaseTableViewCell::layoutSubviews();
  // A layout that comes before wy_setInit finds no children. zhibao_ is the last one created
  // there, so once it is set, all the others used below exist too.
  if (!zhibao_) return;
  separator_->setGeometry(0, 99, propertyCellScreenWidth(), 1);
  // The separator is a sibling of the content view, so it is raised to stay visible over it.
  separator_->raise();
  const int w = contentView()->width(), h = contentView()->height();
  propertyIcon_->setGeometry(15, 10, 70, 70);
  const int left = 15 + 70 + 15;
  // With a content width of 320, left is 100 and this gives 120, so type and brand end at 220. The
  // model line gets 140 and ends at 240, exactly where the days label starts. The floor of 0 keeps
  // a row narrower than 200 from getting a negative width.
  const int width = std::max(0, w - 100 - left);
  propertyName_->setGeometry(left, 15, width, 20);
  pinpai_->setGeometry(left, 35, width, 20);
  zhibao_->setGeometry(w - kDaysWidth, 0, kDaysWidth, h);
  xinhao_->setGeometry(left, 55, std::max(0, w - 80 - left), 20);
}

void VSPropertyCell::wy_updateCellInfoWithModel_withSuperWidth(const QVariant& model, qreal) {
  const auto card = model.value<VSPropertySaveModelPtr>();
  if (!card) return;
  propertyCellPicture(propertyIcon_, card);
  propertyName_->setText(card->leixing());
  pinpai_->setText(card->pinpai());
  xinhao_->setText(card->xinghao());
  // The words in black, the number in the label's red.
  QString text = kRemainderFormat.arg(card->JDKzhiBaoOverRemainder());
  // Too wide for one line: the number goes on the second line with its "天", rather than
  // "天" alone.
  if (QFontMetrics(zhibao_->font()).horizontalAdvance(text) > kDaysWidth) {
    // The words before the number in kRemainderFormat are 5 characters long, so index 5 is just
    // before the number: "离质保结束365天" becomes "离质保结束" over "365天". Changing those words means
    // changing this index and the colour ranges below.
    text.insert(5, QLatin1Char('\n'));
  }
  AttributedString styled(text);
  // A count too long for the label (a warranty of many years) shrinks the text until each
  // line fits whole; it was cut at both sides.
  int size = 13;
  // Gives the widest line at a font size, measuring line by line because the text may have been
  // split above. The loop that follows takes 1 off the size while this exceeds 78, the label's
  // width less 2, and stops at size 1 even if the text is still too wide.
  const auto widest = [&text](int px) {
    const QFontMetricsF metrics(systemFont(px));
    qreal widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
      widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    return widest;
  };
  while (size > 1 && widest(size) > kDaysWidth - 2) --size;
  // At 13 the label's own font already fits, so no font run is added.
  if (size < 13) {
    styled.addAttributes({systemFont(size), std::nullopt, std::nullopt, false}, 0,
                         int(text.size()));
  }
  const TextAttributes words{std::nullopt, QColor(Qt::black), std::nullopt, false};
  // Black goes on the first 5 characters and the last one, and the rest keeps the label's red. For
  // "离质保结束\n365天", 10 characters long, that is 0 to 4 and 9, leaving the line break and the digits
  // at 6 to 8.
  styled.addAttributes(words, 0, 5);
  styled.addAttributes(words, int(text.size()) - 1, 1);
  zhibao_->setAttributedText(styled);
}

// ---- PropertyCell ----

void PropertyCell::registerNib() {
  UIView::registerViewXib(QStringLiteral("PropertyCell"), &PropertyCell::buildFromNib);
}

// Makes only the outlets and their wiring; the separators and the press recognizer come from
// wy_setInit. yywxButton_ is the last outlet set, which layoutSubviews relies on.
QWidget* PropertyCell::buildFromNib() {
  // The layout file's part: the outlets and the buttons wired to the actions.
  auto* cell = new PropertyCell(TableViewCellStyle::Default, QStringLiteral("PropertyCell"));
  cell->setObjectName(QStringLiteral("PropertyCell"));
  QWidget* content = cell->contentView();
  cell->propertyIcon_ = new VSImageView(content);
  cell->propertyIcon_->setObjectName(QStringLiteral("propertyIcon"));
  cell->propertyIcon_->setContentMode(ContentMode::ScaleAspectFit);
  cell->propertyName_ = propertyCellLine<Label>(content, "propertyName");
  cell->pinpai_ = propertyCellLine<Label>(content, "pinpai");
  cell->xinhao_ = propertyCellLine<Label>(content, "xinhao");
  cell->lastDays_ = new Label(content);
  cell->lastDays_->setObjectName(QStringLiteral("lastDays"));
  cell->lastDays_->setTextAlignment(Qt::AlignCenter);
  cell->lastDays_->setFont(systemFont(22, true));
  cell->lastDays_->setTextColor(QColor(198, 39, 35));
  cell->guobao_ = new Label(content);
  cell->guobao_->setObjectName(QStringLiteral("guobao"));
  cell->guobao_->setText(QStringLiteral("已过保"));
  cell->guobao_->setTextAlignment(Qt::AlignCenter);
  cell->guobao_->setFont(systemFont(14));
  cell->guobao_->setTextColor(Qt::white);
  platform::ui::setBackgroundColor(cell->guobao_, QColor(160, 160, 160));
  cell->weidaoqi_ = new VSImageView(Image::named(QStringLiteral("vez_in_warranty")), content);
  cell->weidaoqi_->setObjectName(QStringLiteral("weidaoqi"));
  cell->weidaoqi_->setContentMode(ContentMode::ScaleAspectFit);
  auto button = [content](const char* name, const QString& title) {
    auto* b = new VSButton(content);
    b->setObjectName(QString::fromLatin1(name));
    b->setTitle(title, StateNormal);
    b->setTitleColor(kPropertyCellText, StateNormal);
    b->setTitleFont(systemFont(14));
    return b;
  };
  cell->phoneButton_ = button("phoneButton", QStringLiteral("售后电话"));
  cell->baoxiuButton_ = button("baoxiuButton", QStringLiteral("预约安装"));
  // This button shows the card's invoice picture as its background, set in wy_updateUIWithModel.
  cell->fapiaoButton_ = button("fapiaoButton", QString());
  cell->yywxButton_ = button("yywxButton", QStringLiteral("预约维修"));
  QPointer<PropertyCell> self(cell);
  // Pairs each button with the member function its tap calls. A further button needs an entry here
  // as well as an outlet and a frame in layoutSubviews.
  const std::pair<Button*, void (PropertyCell::*)(QWidget*)> wiring[] = {
      {cell->phoneButton_, &PropertyCell::ringUp},
      {cell->baoxiuButton_, &PropertyCell::baoxiu},
      {cell->fapiaoButton_, &PropertyCell::fapiaoAction},
      {cell->yywxButton_, &PropertyCell::yywxAction}};
  for (const auto& wire : wiring) {
    const auto action = wire.second;
    // The cell is the connection's context object, so the connection ends when the cell is
    // destroyed. The button is held by a guarded pointer, and the action receives it as its
    // sender.
    QObject::connect(wire.first, &Control::touchUpInside, cell,
                     [self, b = QPointer<Button>(wire.first), action] {
                       if (self) (self->*action)(b);
                     });
  }
  return cell;
}

void PropertyCell::wy_setInit() {
  selectionStyle = CellSelectionStyle::None;
  setBackgroundColor(Qt::white);
  // The loop variable is a reference to the array's pointer, so the assignment fills separators_
  // itself.
  for (QWidget*& line : separators_) line = propertyCellSeparator(this);
  press_ = propertyCellPress(this, kPressMs, [this] { return delegate_.data(); });
  layoutSubviews();
}

void PropertyCell::layoutSubviews() {
  VSBaseTableViewCell::layoutSubviews();
  // Both separators are made together in wy_setInit, so testing the first is enough.
  if (!separators_[0]) return;
  const int sw = propertyCellScreenWidth();
  // In the 180-high row the first line divides the card's details from the buttons and the second
  // lies on the bottom edge.
  separators_[0]->setGeometry(0, 72, sw, 1);
  separators_[1]->setGeometry(0, 179, sw, 1);
  for (QWidget* line : separators_) line->raise();
  // A row not made by buildFromNib has separators but no outlets. The first and last outlets set
  // there stand for the whole set.
  if (!propertyIcon_ || !yywxButton_) return;
  const int w = contentView()->width();
  propertyIcon_->setGeometry(15, 6, 60, 60);
  const int left = 90, width = std::max(0, w - 90 - left);
  propertyName_->setGeometry(left, 4, width, 21);
  pinpai_->setGeometry(left, 25, width, 21);
  xinhao_->setGeometry(left, 46, width, 21);
  lastDays_->setGeometry(w - 105, 10, 95, 52);
  // This marker lies inside the area of lastDays_, which works because wy_updateUIWithModel shows
  // only one of the two at a time.
  guobao_->setGeometry(w - 80, 24, 64, 24);
  weidaoqi_->setGeometry(w - 30, 4, 22, 22);
  // Two rows of two buttons under the line: phone and installation, invoice and repair.
  const int half = w / 2;
  // The right-hand button takes w - half, not half, so an odd width leaves no gap: 375 splits into
  // 187 and 188.
  phoneButton_->setGeometry(0, 80, half, 44);
  baoxiuButton_->setGeometry(half, 80, w - half, 44);
  fapiaoButton_->setGeometry(15, 128, 70, 46);
  yywxButton_->setGeometry(half, 128, w - half, 46);
}

void PropertyCell::wy_updateUIWithModel(const QVariant& model) {
  const auto card = model.value<VSPropertySaveModelPtr>();
  if (!card) return;
  // Each outlet is a guarded pointer that can be null, so each is tested separately and a row
  // lacking some still shows the others.
  if (propertyIcon_) propertyCellPicture(propertyIcon_, card);
  if (fapiaoButton_) {
    UIButton::sd_setBackgroundImageWithURL_placeholderImage(fapiaoButton_, card->fapiao(),
                                                            Image::named(QStringLiteral("XY4_62")));
  }
  // Read once and used for both the text and the markers, so the two cannot disagree.
  const QString remainder = card->JDKzhiBaoOverRemainder();
  if (propertyName_) propertyName_->setText(card->leixing());
  if (pinpai_) pinpai_->setText(card->pinpai());
  if (xinhao_) xinhao_->setText(card->xinghao());
  if (lastDays_) lastDays_->setText(QStringLiteral("%1天").arg(remainder));
  if (guobao_) UIView::vs_setCornerRadius(guobao_, 5);
  // The markers follow the number the row shows.
  const bool inWarranty = remainder.toLongLong() > 0;
  // A remainder of "1" shows the day count and the in-warranty picture; "0", a negative number or
  // text that is not a whole number, which toLongLong turns into 0, shows "已过保" instead. All three
  // are set on every update because a reused row still carries the previous card's state.
  if (lastDays_) lastDays_->setVisible(inWarranty);
  if (weidaoqi_) weidaoqi_->setVisible(inWarranty);
  if (guobao_) guobao_->setVisible(!inWarranty);
}

// Reached from a tap through the wiring in buildFromNib. The row does not place the call itself;
// it passes itself and the tapped button on, so the delegate can tell which card is meant.
void PropertyCell::ringUp(QWidget* sender) {
  if (auto* d = vs::answers<PropertyCellDelegate::Phone>(delegate_.data()))
    d->listphone_PropertyCell_withButton(this, sender);
}

// A delegate that implements Phone but not Baoxiu gets the other tap and not this one, as each
// action asks for its own interface.
void PropertyCell::baoxiu(QWidget* sender) {
  if (auto* d = vs::answers<PropertyCellDelegate::Baoxiu>(delegate_.data()))
    d->listbaoxiu_PropertyCell_withButton(this, sender);
}

// Only the tap is reported; the invoice picture stays with the card record and is not passed
// along.
void PropertyCell::fapiaoAction(QWidget* sender) {
  if (auto* d = vs::answers<PropertyCellDelegate::Fapiao>(delegate_.data()))
    d->listfapiao_PropertyCell_withButton(this, sender);
}

// The delegate side of this tap is named WeiXiu, not yywx, so renaming one means following the
// pair through the wiring table.
void PropertyCell::yywxAction(QWidget* sender) {
  if (auto* d = vs::answers<PropertyCellDelegate::WeiXiu>(delegate_.data()))
    d->listWeiXiu_PropertyCell_withButton(this, sender);
}
