/*
 * Builds an input row in one of two forms, prefix text or icon, and passes the field's events on
 * to a delegate. Each constructor runs one initialiser, which creates the leading view, then the
 * field, then the underline, and finally places them. Later resizes go through the same
 * layoutViews.
 */
#include "CLInputText.h"

#include <QPainter>

#include "platform/ui/ImageView.h"

#include "platform/core/DeviceInfo.h"

using namespace platform::ui;

CLInputText::CLInputText(const QString& prefixText, const QString& placeholder, QWidget* parent)
    : QWidget(parent) {
  initWithPrefixText_textPlaceHolder(prefixText, placeholder);
}

CLInputText::CLInputText(const QRect& frame, const QString& prefixText, const QString& placeholder,
                         QWidget* parent)
    : QWidget(parent) {
  setGeometry(frame);
  initWithPrefixText_textPlaceHolder(prefixText, placeholder);
}

CLInputText::CLInputText(const QRect& frame, const Image& icon, const QString& placeholder,
                         QWidget* parent)
    : QWidget(parent) {
  setGeometry(frame);
  initViewsWithImage_textPlaceholder(icon, placeholder);
}

void CLInputText::setUpField(const QString& placeholder) {
  auto* field = new TextField(this);
  field->setFrame(false);
  field->setPlaceholderText(placeholder);
  field->setClearButtonMode(TextField::ViewMode::WhileEditing);
  // The lambda reads textField_ when the edit happens, so it does not matter that the member is
  // assigned at the end of this method.
  connect(field, &TextField::editingChanged, this, [this] { textFieldDidChanged(textField_); });
  field->shouldReturn = [this] { return textFieldShouldReturn(); };
  field->shouldClear = [this] { return textFieldShouldClear(); };
  textField_ = field;
}

void CLInputText::initWithPrefixText_textPlaceHolder(const QString& prefix,
                                                     const QString& placeholder) {
  auto* label = new Label(prefix, this);
  label->setFont(platform::ui::font(QStringLiteral("Helvetica"), 18));
  label->setTextAlignment(Qt::AlignLeft);
  prefixLabel_ = label;
  setUpField(placeholder);
  underline_ = new ImageView(Image::named(QStringLiteral("login_user_loginline")), this);
  layoutViews();
}

void CLInputText::initViewsWithImage_textPlaceholder(const Image& icon,
                                                     const QString& placeholder) {
  // Must be set before layoutViews, which would otherwise take the prefix branch and use a
  // prefixLabel_ this form never creates.
  iconForm_ = true;
  iconView_ = new ImageView(icon, this);
  setUpField(placeholder);
  underline_ = new ImageView(Image::named(QStringLiteral("login_user_loginline")), this);
  layoutViews();
}

void CLInputText::layoutViews() {
  if (!textField_) return;
  if (iconForm_) {
    // The icon form takes its width from the device profile, not from the widget. With a width of
    // 375 the field starts at 60 and is 290 wide, ending 25 short of the right edge.
    const int w = platform::core::DeviceInfo::shared().profile().width;
    iconView_->setGeometry(25, 0, 30, 30);
    textField_->setGeometry(60, 0, w - 85, 30);
    underline_->setGeometry(60, height() - 1, w - 85, 1);
    return;
  }
  // Has to match the font given to the prefix label, or the measured width would not fit the drawn
  // text. A text measuring 70.2 gives ceil(80.2) = 81, so a 300 wide row leaves 219 for the field.
  const QFontMetricsF fm(platform::ui::font(QStringLiteral("Helvetica"), 18));
  const int labelW = qCeil(fm.horizontalAdvance(prefixLabel_->text()) + 10);
  prefixLabel_->setGeometry(0, 0, labelW, height());
  textField_->setGeometry(labelW, 0, std::max(0, width() - labelW), height());
  // QRect's bottom() is the last row inside the rectangle, so a field 40 high puts the underline
  // at y = 39, within the row.
  underline_->setGeometry(labelW, textField_->geometry().bottom() + 1 - 1, textField_->width(), 1);
}

void CLInputText::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  layoutViews();
}

void CLInputText::textFieldDidChanged(TextField* field) {
  if (auto* d = inputDelegate_.get()) d->textFieldDidChanged(field);
}

bool CLInputText::textFieldShouldReturn() {
  textField_->clearFocus();
  return true;
}

bool CLInputText::textFieldShouldClear() {
  if (auto* d = inputDelegate_.get()) d->textFieldCleared(this);
  return true;
}
