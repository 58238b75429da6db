#pragma once
// A full-screen choice sheet: a dimmed layer with a white panel that slides up from the
// bottom (0.5 s) holding "取消", a title, "完成" and a picker wheel of one or more text
// columns. Done hands the selected texts of all columns, joined with nothing between,
// to the delegate and slides the panel away; cancel, or a touch on the sheet itself (the
// dimmed layer, the panel's background, the title), or Escape, slides it away without a word. The
// sheet removes and deletes itself once the panel has gone; it serves one choice.

#include <QPointer>
#include <QStringList>

#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/Picker.h"
#include "platform/ui/View.h"

class PickerChoiceView;

// Optional: the sheet asks only a delegate that answers it.
class TFPickerDelegate {
 public:
  virtual ~TFPickerDelegate() = default;
  virtual void PickerChoiceView_SelectorIndixString(PickerChoiceView* sheet,
                                                    const QString& text) = 0;
};

class PickerChoiceView : public platform::ui::View,
                         public platform::ui::PickerViewDataSource,
                         public platform::ui::PickerViewDelegate {
  Q_OBJECT
 public:
  static constexpr qint64 kSlideMs = 500;
  static constexpr int kColumnWidth = 110;

  // The frame is replaced by the screen's bounds; the slide-in starts at once.
  explicit PickerChoiceView(const QRect& frame = {}, QWidget* parent = nullptr);

  platform::ui::View* bgV() const { return bgV_; }
  platform::ui::Button* cancelBtn() const { return cancelBtn_; }
  platform::ui::Button* conpleteBtn() const { return conpleteBtn_; }
  platform::ui::Label* selectLb() const { return selectLb_; }
  platform::ui::PickerView* pickerV() const { return pickerV_; }
  const QList<QStringList>& array() const { return array_; }
  QStringList customArr() const { return customArr_; }
  // Adds one more column.
  void setCustomArr(const QStringList& texts);

  // Held weakly; told only when it answers TFPickerDelegate.
  void setDelegate(QObject* delegate) { delegate_ = delegate; }
  QObject* delegate() const { return delegate_; }

  void cancelBtnClick();
  void completeBtnClick();
  // The panel's height on the current screen.
  static int panelHeight();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  int numberOfComponentsInPickerView(platform::ui::PickerView& p) override;
  int numberOfRowsInComponent(platform::ui::PickerView& p, int component) override;
  QString titleForRow(platform::ui::PickerView& p, int row, int component) override;
  QWidget* viewForRow(platform::ui::PickerView& p, int row, int component,
                      QWidget* reusing) override;
  qreal widthForComponent(platform::ui::PickerView& p, int component) override;
  void hideSheet();

  platform::ui::View* bgV_;
  platform::ui::Button* cancelBtn_;
  platform::ui::Button* conpleteBtn_;
  platform::ui::Label* selectLb_;
  platform::ui::PickerView* pickerV_;
  QList<QStringList> array_;
  QStringList customArr_;
  QPointer<QObject> delegate_;
  bool hiding_ = false;
};
