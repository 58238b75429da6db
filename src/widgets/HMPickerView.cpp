/*
 * Builds the toolbar and the wheel, and turns Done and Cancel into delegate calls, while an
 * HMPickerViewController does the sliding and dimming. Each showing gets a new controller and
 * clears closing_; Done, Cancel and dismissal set it, which silences the buttons. The wheel's rows
 * are read when Done is tapped, and the delegate may refuse them before anything closes.
 */
#include "HMPickerView.h"

#include "platform/core/DeviceInfo.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

using namespace platform::ui;

HMPickerView::HMPickerView(const QString& title, HMPickerViewDelegate* delegate,
                           HMPickerViewDataSource* dataSource, QWidget* parent)
    : QWidget(parent), title_(title) {
  setObjectName(QStringLiteral("HMPickerView"));
  delegate_.set(delegate);
  dataSource_.set(dataSource);
  // Comes after both setters, because it hands the stored delegate and data source to the wheel.
  setupViews();
}

// The sheet is being destroyed, so it is not taken back from the controller; a controller that has
// a parent is merely forgotten.
HMPickerView::~HMPickerView() { HMPickerViewController::letGo(pickViewController_, false); }

void HMPickerView::setupViews() {
  const int W = platform::core::DeviceInfo::shared().profile().width;
  toolbar_ = new View(this);
  toolbar_->setObjectName(QStringLiteral("actionToolbar"));
  toolbar_->setGeometry(0, 0, W, 44);
  setBackgroundColor(toolbar_, QColor(247, 247, 247));
  cancel_ = new Button(toolbar_, Button::System);
  cancel_->setTitle(QStringLiteral("Cancel"));
  cancel_->setTitleColor(QColor(0, 122, 255));
  cancel_->setTitleFont(systemFont(17));
  connect(cancel_, &Control::touchUpInside, this, [this] { pickerCancelClicked(); });
  done_ = new Button(toolbar_, Button::System);
  done_->setTitle(QStringLiteral("Done"));
  done_->setTitleColor(QColor(0, 122, 255));
  done_->setTitleFont(systemFont(17, true));
  connect(done_, &Control::touchUpInside, this, [this] { pickerDoneClicked(); });
  titleLabel_ = new Label(toolbar_);
  titleLabel_->setObjectName(QStringLiteral("pickerTitleLabel"));
  titleLabel_->setFont(systemFont(16, true));
  titleLabel_->setTextAlignment(Qt::AlignCenter);
  titleLabel_->setText(title_);
  titleLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);  // the item is disabled
  auto* bar = static_cast<View*>(toolbar_);
  // The title is centred in the whole bar, not between the keys, whose widths differ. At w = 320,
  // lw is 320 - 66 - 57 - 16 = 181 and x is 69, so the title spans 69 to 250, clear of Cancel
  // (ends at 66) and Done (starts at 263).
  bar->onLayout = [this] {
    const int w = toolbar_->width();
    cancel_->setGeometry(8, 0, 58, 44);
    done_->setGeometry(w - 8 - 49, 0, 49, 44);
    const int lw = w - 66 - 57 - 16;
    titleLabel_->setGeometry((w - lw) / 2, 0, lw, 44);
  };
  // The toolbar got its size before the hook was set, so the first placing is done by hand.
  bar->onLayout();

  picker_ = new PickerView(this);
  picker_->setGeometry(0, 44, W, 216);
  setBackgroundColor(picker_, Qt::white);
  picker_->showsSelectionIndicator = true;
  picker_->setDelegate(delegate_.get());
  picker_->setDataSource(dataSource_.get());

  setBackgroundColor(this, QColor(255, 255, 255, int(255 * 0.8)));
  setGeometry(0, 0, W, 260);
}

void HMPickerView::show() { showWithCompletion({}); }

void HMPickerView::showWithCompletion(std::function<void()> completion) {
  closing_ = false;
  picker_->reloadAllComponents();
  // If the earlier controller is still up, the sheet must leave its dimming view first; otherwise
  // the new controller would record that view as the sheet's owner.
  HMPickerViewController::letGo(pickViewController_, true);
  pickViewController_ = new HMPickerViewController;
  // Escape cancels, as the Cancel key does.
  QPointer<HMPickerView> self(this);
  // The controller can outlive the sheet, since the destructor leaves a parented one alone, hence
  // the weak pointer.
  pickViewController_->escapeAction = [self] {
    if (self) self->pickerCancelClicked();
  };
  pickViewController_->showPickerView_completion(this, std::move(completion));
  // Follow the host's width.
  if (QWidget* host = pickViewController_->view()) {
    // Only the widths change here: y and height are left as they are, because the controller moves
    // the sheet vertically.
    setGeometry(0, y(), host->width(), height());
    toolbar_->setGeometry(0, 0, host->width(), 44);
    picker_->setGeometry(0, 44, host->width(), 216);
  }
}

void HMPickerView::dismiss() { dismissWithCompletion({}); }

void HMPickerView::dismissWithCompletion(std::function<void()> completion) {
  // Set here as well, so that a dismissal started by code also silences Done and Cancel.
  closing_ = true;
  // With no controller there is nothing to slide, and the completion runs before this call
  // returns.
  if (!pickViewController_) {
    if (completion) completion();
    return;
  }
  pickViewController_->dismissWithCompletion(std::move(completion));
}

void HMPickerView::reloadComponent(int c) { picker_->reloadComponent(c); }
void HMPickerView::reloadAllComponents() { picker_->reloadAllComponents(); }

void HMPickerView::setToolbarTintColor(const QColor& c) { setBackgroundColor(toolbar_, c); }

void HMPickerView::setToolbarButtonColor(const QColor& c) {
  cancel_->setTitleColor(c);
  done_->setTitleColor(c);
}

void HMPickerView::setSelectedTitles(const QVariantList&) {}

void HMPickerView::pickerDoneClicked() {
  // One answer per showing: a second tap while the sheet slides out is not one.
  if (closing_) return;
  QVariantList items;
  for (int c = 0; c < picker_->numberOfComponents(); ++c) {
    const int row = picker_->selectedRowInComponent(c);
    // A null entry keeps "nothing selected" apart from row 0.
    items << (row < 0 ? QVariant() : QVariant(row));
  }
  // Asked while closing_ is still false, so after a refusal both buttons go on working.
  if (auto* d = delegate_.get(); d && !d->pickerView_shouldSelectItems(this, items)) return;
  closing_ = true;
  setSelectedTitles(items);
  // Fetched again, because the delegate may have been changed during the question above.
  if (auto* d = delegate_.get()) d->pickerView_didSelectItems(this, items);
  dismiss();
}

void HMPickerView::pickerCancelClicked() {
  if (closing_) return;
  // Set before the delegate is told, so a cancel or Done triggered from inside its handler is
  // ignored.
  closing_ = true;
  if (auto* d = delegate_.get()) d->pickerViewWillCancel(this);
  // The completion comes after the slide, when the sheet may already be gone.
  QPointer<HMPickerView> self(this);
  dismissWithCompletion([self] {
    if (!self) return;
    if (auto* d = self->delegate_.get()) d->pickerViewDidCancel(self);
  });
}
