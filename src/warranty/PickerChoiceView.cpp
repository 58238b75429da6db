/*
 * Builds a bottom sheet around a picker wheel and hands back one joined string. The constructor
 * lays out the panel just below the screen and slides it up; the picker then asks the sheet itself
 * for its columns, which setCustomArr supplies one at a time. Done, cancel, Escape and a touch on
 * the sheet meet in hideSheet, and the hiding_ flag makes that exit run once.
 */
#include "PickerChoiceView.h"

#include <QMouseEvent>

#include "VSUIProtocols.h"
#include "platform/core/DeviceInfo.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Window.h"

using namespace platform::ui;

namespace {

QSize screenSize() { return platform::core::DeviceInfo::shared().profile().size(); }

Button* sheetButton(const QString& title, QWidget* parent) {
  auto* b = new Button(parent);
  b->setTitle(title);
  b->setTitleFont(systemFont(15));
  b->setTitleColor(rgb(0, 122, 255));
  return b;
}

}  // namespace

// Multiplies before dividing, since these are whole numbers: 260 / 667 alone would be 0. A
// 667-point screen gives 260 and a 568-point one gives 221.
int PickerChoiceView::panelHeight() { return screenSize().height() * 260 / 667; }

PickerChoiceView::PickerChoiceView(const QRect&, QWidget* parent) : View(parent) {
  setObjectName(QStringLiteral("pickerChoiceView"));
  const QSize screen = screenSize();
  const int w = screen.width(), h = screen.height(), ph = panelHeight();
  setGeometry(QRect(QPoint(0, 0), screen));
  setBackgroundColor(this, rgb(51, 51, 51, 0.8));

  bgV_ = new View(this);
  bgV_->setObjectName(QStringLiteral("pickerChoicePanel"));
  setBackgroundColor(bgV_, Qt::white);
  bgV_->setGeometry(0, h, w, ph);

  cancelBtn_ = sheetButton(QStringLiteral("取消"), bgV_);
  cancelBtn_->setGeometry(5, 0, 80, 44);
  connect(cancelBtn_, &Control::touchUpInside, this, [this] { cancelBtnClick(); });
  setEscapeAction(this, [this] { cancelBtnClick(); });  // as 取消
  conpleteBtn_ = sheetButton(QStringLiteral("完成"), bgV_);
  conpleteBtn_->setGeometry(w - 5 - 80, 0, 80, 44);
  connect(conpleteBtn_, &Control::touchUpInside, this, [this] { completeBtnClick(); });

  // Centred on the panel and on the done button; touches go through to the sheet.
  selectLb_ = new Label(bgV_);
  selectLb_->setObjectName(QStringLiteral("pickerChoiceTitle"));
  selectLb_->setFont(systemFont(15));
  selectLb_->setTextAlignment(Qt::AlignCenter);
  // Leaves 85 points free on each side, the 80-point button and its 5-point margin. On a 375-point
  // screen the label is 205 wide and runs from 85 to 290, where the done button starts.
  const int lw = w - 2 * (80 + 5);
  selectLb_->setGeometry((w - lw) / 2, 0, lw, 44);
  selectLb_->setAttribute(Qt::WA_TransparentForMouseEvents);

  auto* divider = new QWidget(bgV_);
  divider->setObjectName(QStringLiteral("pickerChoiceDivider"));
  setBackgroundColor(divider, rgb(224, 224, 224));
  divider->setGeometry(0, 44, w, 1);  // half a point, drawn on whole pixels
  divider->setAttribute(Qt::WA_TransparentForMouseEvents);

  pickerV_ = new PickerView(bgV_);
  pickerV_->setDataSource(this);
  pickerV_->setDelegate(this);
  pickerV_->setGeometry(0, 45, w, ph - 45);
  pickerV_->reloadAllComponents();

  Animator::animate(bgV_, ViewTarget{QRect(0, h - ph, w, ph), {}, {}}, {kSlideMs});
}

void PickerChoiceView::setCustomArr(const QStringList& texts) {
  customArr_ = texts;
  // Each call appends a column, while customArr_ keeps just the latest one. The reload makes the
  // picker ask for the new column count.
  array_ << texts;
  pickerV_->reloadAllComponents();
}

void PickerChoiceView::cancelBtnClick() { hideSheet(); }

void PickerChoiceView::completeBtnClick() {
  // A second tap during the slide-out would otherwise report the choice to the delegate again.
  if (hiding_) return;
  QString joined;
  for (int c = 0; c < array_.size(); ++c) {
    // A column without texts has no selected row and adds nothing.
    const int row = pickerV_->selectedRowInComponent(c);
    // Rows 1 and 0 selected in the columns A, B and 1, 2 give "B1".
    if (row >= 0 && row < array_[c].size()) joined += array_[c][row];
  }
  // The delegate may delete the sheet while handling the choice, so the sheet is touched
  // afterwards only if it still exists.
  QPointer<PickerChoiceView> self(this);
  if (auto* d = vs::answers<TFPickerDelegate>(delegate_.data())) {
    d->PickerChoiceView_SelectorIndixString(this, joined);
  }
  if (self) hideSheet();
}

void PickerChoiceView::hideSheet() {
  if (hiding_) return;
  hiding_ = true;
  const QSize screen = screenSize();
  QRect out = bgV_->geometry();
  out.moveTop(screen.height());
  QPointer<PickerChoiceView> self(this);
  Animator::animate(bgV_, ViewTarget{out, {}, {}}, {kSlideMs}, [self](bool) {
    if (!self) return;
    self->bgV_->hide();
    self->bgV_->setParent(nullptr);
    // Deletion waits for the event loop because this runs inside the animation's own callback.
    self->bgV_->deleteLater();
    self->hide();
    self->setParent(nullptr);
    self->deleteLater();
  });
}

// Accepting the press keeps it from the widget behind and brings the matching release here.
void PickerChoiceView::mousePressEvent(QMouseEvent* e) { e->accept(); }

void PickerChoiceView::mouseReleaseEvent(QMouseEvent* e) {
  e->accept();
  // A touch that is dragged off the sheet before release does not close it.
  if (rect().contains(e->position().toPoint())) hideSheet();
}

int PickerChoiceView::numberOfComponentsInPickerView(PickerView&) { return int(array_.size()); }

int PickerChoiceView::numberOfRowsInComponent(PickerView&, int c) {
  return int(array_.value(c).size());
}

QString PickerChoiceView::titleForRow(PickerView&, int row, int c) {
  return array_.value(c).value(row);
}

QWidget* PickerChoiceView::viewForRow(PickerView&, int row, int c, QWidget*) {
  // A new centred label per row, in the default label font.
  auto* label = new Label(array_.value(c).value(row));
  label->setTextAlignment(Qt::AlignCenter);
  return label;
}

qreal PickerChoiceView::widthForComponent(PickerView&, int) { return kColumnWidth; }
