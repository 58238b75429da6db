#pragma once
// A bottom sheet for choosing values from wheels: a toolbar (Cancel, a centred title,
// Done) above a picker wheel. The delegate and data source given at creation serve the
// wheel; the delegate also hears cancel and confirm.

#include <QPointer>
#include <QVariantList>

#include "HMPickerViewController.h"
#include "platform/core/WeakDelegate.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/Picker.h"

class HMPickerView;

class HMPickerViewDataSource : public platform::ui::PickerViewDataSource {};

class HMPickerViewDelegate : public platform::ui::PickerViewDelegate {
 public:
  virtual void pickerViewWillCancel(HMPickerView* sheet) { Q_UNUSED(sheet); }
  virtual void pickerViewDidCancel(HMPickerView* sheet) { Q_UNUSED(sheet); }
  // Asked on Done before the choice is taken, with the entries pickerView_didSelectItems
  // would get: false refuses it (the delegate says why), and the sheet stays up so that
  // the user can choose again.
  virtual bool pickerView_shouldSelectItems(HMPickerView* sheet, const QVariantList& items) {
    Q_UNUSED(sheet);
    Q_UNUSED(items);
    return true;
  }
  // One entry per column: the selected row, or a null entry for a column without one.
  virtual void pickerView_didSelectItems(HMPickerView* sheet, const QVariantList& items) {
    Q_UNUSED(sheet);
    Q_UNUSED(items);
  }
};

class HMPickerView : public QWidget {
  Q_OBJECT
 public:
  // initWithTitle_delegate_dataSource
  HMPickerView(const QString& title, HMPickerViewDelegate* delegate,
               HMPickerViewDataSource* dataSource, QWidget* parent = nullptr);
  ~HMPickerView() override;

  QString title() const { return title_; }
  // Later changes do not reach the wheel.
  void setDelegate(HMPickerViewDelegate* d) { delegate_.set(d); }
  HMPickerViewDelegate* delegate() const { return delegate_.get(); }
  void setDataSource(HMPickerViewDataSource* d) { dataSource_.set(d); }
  HMPickerViewDataSource* dataSource() const { return dataSource_.get(); }

  QWidget* actionToolbar() const { return toolbar_; }
  platform::ui::Label* titleLabel() const { return titleLabel_; }
  platform::ui::PickerView* pickerView() const { return picker_; }
  HMPickerViewController* pickViewController() const { return pickViewController_; }

  void show();
  void showWithCompletion(std::function<void()> completion);
  void dismiss();
  void dismissWithCompletion(std::function<void()> completion);
  void reloadComponent(int component);
  void reloadAllComponents();
  void setToolbarTintColor(const QColor& c);
  void setToolbarButtonColor(const QColor& c);
  // The toolbar's actions. Each showing answers once: after Done, Cancel or a dismissal
  // the buttons do nothing until the sheet is shown again. A Done the delegate refuses is
  // no answer: the sheet stays up.
  void pickerCancelClicked();
  void pickerDoneClicked();
  void setSelectedTitles(const QVariantList& items);

 private:
  friend struct HMPickerViewTestApi;
  void setupViews();
  QString title_;
  platform::core::WeakDelegate<HMPickerViewDelegate> delegate_;
  platform::core::WeakDelegate<HMPickerViewDataSource> dataSource_;
  QWidget* toolbar_ = nullptr;
  platform::ui::Label* titleLabel_ = nullptr;
  platform::ui::Button* cancel_ = nullptr;
  platform::ui::Button* done_ = nullptr;
  platform::ui::PickerView* picker_ = nullptr;
  QPointer<HMPickerViewController> pickViewController_;
  bool closing_ = false;  // Done, Cancel or a dismissal since the last showing
};
