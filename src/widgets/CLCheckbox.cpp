/*
 * Builds the button and title, lays them out by the widget's height, and turns a tap into a
 * delegate call. Both constructors end in the same initialiser, and the button's selected flag is
 * the checked state.
 */
#include "CLCheckbox.h"

using namespace platform::ui;

CLCheckbox::CLCheckbox(const QRect& frame, const Image& notChecked, const Image& checked,
                       const QString& title, QWidget* parent)
    : QWidget(parent) {
  setGeometry(frame);
  initViewsWithImageNotChecked_imageChecked_title(notChecked, checked, title);
}

CLCheckbox::CLCheckbox(const Image& notChecked, const Image& checked, const QString& title,
                       QWidget* parent)
    : QWidget(parent) {
  initViewsWithImageNotChecked_imageChecked_title(notChecked, checked, title);
}

void CLCheckbox::initViewsWithImageNotChecked_imageChecked_title(const Image& notChecked,
                                                                 const Image& checked,
                                                                 const QString& title) {
  // Both children must exist before layoutViews runs at the end, since it uses them without a null
  // check.
  checkBtn_ = new Button(this);
  checkBtn_->setObjectName(QStringLiteral("checkBtn"));
  checkBtn_->setImage(notChecked, StateNormal);
  checkBtn_->setImage(checked, StateSelected);
  connect(checkBtn_, &Control::touchUpInside, this, &CLCheckbox::checkBtnOnClick);
  title_ = new Label(title, this);
  title_->setTextAlignment(Qt::AlignLeft);
  setBackgroundColor(title_, Qt::transparent);
  title_->setTextColor(rgb(58, 58, 58));
  title_->setFont(platform::ui::font(QStringLiteral("Helvetica"), 15));
  title_->setNumberOfLines(0);
  layoutViews();
}

void CLCheckbox::layoutViews() {
  const int h = height();
  // The button is a square as tall as the widget and the title takes the rest: 200 by 30 gives a
  // 30 by 30 button and a 170 wide title. A widget narrower than its height gives a title of width
  // 0, not a negative one.
  checkBtn_->setGeometry(0, 0, h, h);
  title_->setGeometry(h, 0, std::max(0, width() - h), h);
}

void CLCheckbox::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  layoutViews();
}

void CLCheckbox::checkBtnOnClick() {
  // The flag is flipped first, so the delegate hears the new state.
  checkBtn_->setSelected(!checkBtn_->isSelected());
  if (auto* d = delegate_.get()) d->checkBoxSelected_status(this, checkBtn_->isSelected());
}

void CLCheckbox::setChecked(bool checked) { checkBtn_->setSelected(checked); }
