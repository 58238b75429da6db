/*
 * Builds the parts of an address form and moves data between its labels and the address record.
 * makeRow joins a title and a value widget into a row that places them itself whenever its size
 * changes. The makers return widgets without a parent, so the caller must give them one or hand
 * them on. applyRegionChoice writes the region names into the record, and firstMissing later reads
 * them from there when the form is submitted.
 */
#include "HMAddressForm.h"

#include "HMUIFunction.h"
#include "platform/core/DeviceInfo.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace HMAddressForm {

namespace {
constexpr int kAddressFormButtonWidth = 268;
constexpr int kAddressFormButtonHeight = 45;
constexpr int kAddressFormButtonTop = 50;
constexpr int kFooterHeight = 85;

// Places the title and the value when the row takes its width.
class FormRow : public TableViewCell {
 public:
  FormRow(Label* title, QWidget* value)
      : TableViewCell(TableViewCellStyle::Default, QStringLiteral("EditCell")),
        title_(title),
        value_(value) {}

 protected:
  void layoutSubviews() override {
    TableViewCell::layoutSubviews();
    const QRect c = contentView()->rect();
    // A row without a value (the delete row) gives its title the whole width.
    const int titleWidth = value_ ? kTitleWidth : std::max(0, c.width() - 2 * kTitleLeft);
    if (title_) title_->setGeometry(kTitleLeft, 0, titleWidth, c.height());
    if (value_) {
      // The value is 30 high and centred: in a row 50 high it starts at y 10. It takes the width
      // right of the title, or 0 if the row is narrower than that.
      const int left = kTitleLeft + kTitleWidth;
      value_->setGeometry(left, (c.height() - 30) / 2, std::max(0, c.width() - left), 30);
    }
    // The line is found by name because makeRow adds it after the row is constructed; a layout
    // before that finds none and skips it.
    if (auto* line = findChild<ImageView*>(QStringLiteral("formLine"))) {
      line->setGeometry(0, kRowHeight - 1, width(), 1);
      // Raised so that the cell's other children do not paint over it.
      line->raise();
    }
  }

 private:
  QPointer<Label> title_;
  QPointer<QWidget> value_;
};

// Runs the action when the gesture reaches Ended and ignores its other states, so one tap counts
// once. An empty function is accepted and does nothing.
void onTapOf(QWidget* view, std::function<void()> run) {
  auto* tap = new TapGestureRecognizer([run](GestureRecognizer& g) {
    if (g.state() == GestureState::Ended && run) run();
  });
  tap->addToView(view);
}
}  // namespace

TableViewCell* makeRow(const QString& objectName, const QString& title, QWidget* value,
                       const QColor& titleColor, bool disclosure) {
  // The label is made before the cell because FormRow takes it in its constructor; it moves into
  // the content view once that exists.
  auto* titleLabel = new Label;
  auto* cell = new FormRow(titleLabel, value);
  cell->setObjectName(objectName);
  cell->selectionStyle = CellSelectionStyle::None;
  cell->setBackgroundColor(Qt::white);
  titleLabel->setParent(cell->contentView());
  titleLabel->setFont(systemFont(16));
  titleLabel->setTextColor(titleColor);
  titleLabel->setText(title);
  if (value) value->setParent(cell->contentView());
  if (disclosure) cell->setAccessoryType(AccessoryType::DisclosureIndicator);
  // The hairline: 0.7 high at 49.5 in the separators' grey.
  auto* line = new ImageView(cell);
  line->setObjectName(QStringLiteral("formLine"));
  // A single pixel of colour is enough, as ScaleToFill stretches it over the whole line.
  line->setImage(Image::fromPixmap(QPixmap::fromImage(
      HMUIFunction::makeImageWithColor_Size(rgb(189, 190, 193, 0.5), QSizeF(1, 1)))));
  line->setContentMode(ContentMode::ScaleToFill);
  return cell;
}

TextField* makeField(const QString& objectName) {
  auto* field = new TextField;
  field->setObjectName(objectName);
  field->setFont(systemFont(16));
  field->setTextColor(Qt::black);
  field->setFrame(false);
  field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // The handler is stored in the field itself, so it refers back through a weak pointer.
  QPointer<TextField> weak(field);
  field->shouldReturn = [weak] {
    if (weak) weak->clearFocus();
    return true;
  };
  return field;
}

Label* makeValueLabel(const QString& objectName) {
  auto* label = new Label;
  label->setObjectName(objectName);
  label->setFont(systemFont(16));
  label->setTextColor(Qt::black);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return label;
}

QWidget* makeFooter(int width, const QString& buttonName, const QString& title,
                    std::function<void()> onTap, std::function<void()> onBackgroundTap,
                    Button** button) {
  // As tall as the button needs (it stands 50 below the top).
  auto* footer = new QWidget;
  setBackgroundColor(footer, Qt::transparent);
  // The button ends at 50 + 45 = 95, which is more than 85, so the footer is 95 high.
  footer->resize(width, std::max(kFooterHeight, kAddressFormButtonTop + kAddressFormButtonHeight));
  onTapOf(footer, std::move(onBackgroundTap));
  auto* b = new Button(footer);
  b->setObjectName(buttonName);
  // Centred: a width of 320 leaves 26 on either side of the button.
  b->setGeometry((width - kAddressFormButtonWidth) / 2, kAddressFormButtonTop,
                 kAddressFormButtonWidth, kAddressFormButtonHeight);
  b->setBackgroundImage(Image::named(QStringLiteral("left_btn_add")));
  b->setTitle(title);
  b->setTitleColor(Qt::white);
  b->setTitleFont(font(QStringLiteral("Helvetica"), 20));
  // The button is also the connection's context, so the connection ends with it.
  QObject::connect(b, &Control::touchUpInside, b, [onTap] {
    if (onTap) onTap();
  });
  if (button) *button = b;
  return footer;
}

// Labels and record are set together, so what the form shows is what will be sent. Either label
// may be null; the record is filled all the same. The region ID is that of the town, the last
// level chosen.
void applyRegionChoice(const HMRegionPicker::Choice& choice, HMAddressInfo& address, Label* region,
                       Label* town) {
  if (region) region->setText(choice.regionText());
  if (town) town->setText(choice.town.regionName);
  address.setProvience(choice.province.regionName);
  address.setCity(choice.city.regionName);
  address.setCounty(choice.county.regionName);
  address.setTown(choice.town.regionName);
  address.setRegionID(choice.town.regionID);
}

// Returns the message for the first gap in the order of the checks, or an empty string when
// nothing is missing. A form with a name but neither region nor detail gives 请选择所在地区; the detail
// is reported once region and town are there.
QString firstMissing(const QString& name, const QString& mobileFault, const HMAddressInfo& region,
                     const QString& town, const QString& detail) {
  if (name.isEmpty()) return QStringLiteral("请输入姓名");
  if (!mobileFault.isEmpty()) return mobileFault;
  // One missing level is enough to ask for the region again, since a choice in the picker sets all
  // of them.
  if (region.provience().isEmpty() || region.city().isEmpty() || region.county().isEmpty()) {
    return QStringLiteral("请选择所在地区");
  }
  if (town.isEmpty()) return QStringLiteral("请选择所在街道");
  if (detail.isEmpty()) return QStringLiteral("请输入详细地址");
  return QString();
}

QWidget* makeClearHeader(int height, std::function<void()> onTap) {
  auto* header = new QWidget;
  setBackgroundColor(header, Qt::transparent);
  // The width is the device's, taken once here; the header does not adjust it later by itself.
  header->resize(platform::core::DeviceInfo::shared().profile().size().width(), height);
  onTapOf(header, std::move(onTap));
  return header;
}

}  // namespace HMAddressForm
