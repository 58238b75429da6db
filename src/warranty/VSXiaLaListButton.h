#pragma once
// The module's drop-down choice button. Once given its caption
// (buttonShowSettingtext_withFont) it shows the caption, the value "请 选 择" and a
// triangle; a tap drops a list of 35-point rows (at most 150 high) down from under the
// caption, on a dimmed layer over the key window. Choosing a row shows the choice after
// two blanks, tells the delegate and closes the list; a tap on the dimmed layer, or
// Escape, closes it. Each opening builds a fresh list table.

#include <QPointer>
#include <QStringList>
#include <functional>

#include "VSBaseWidgets.h"
#include "platform/core/WeakDelegate.h"

class VSXiaLaListButton;

// What the module's drop-downs share: the dimmed layer over the key window and the
// choice rows.
namespace vs::dropdown {
// A plain list with a half-point border drawn over its rows (rounded when radius > 0).
class BorderedList : public platform::ui::TableView {
 public:
  BorderedList(const QString& name, const QColor& background, const QColor& border, qreal radius);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QWidget* border_;
};
// A dimmed layer (made here, parentless) that calls `onTap` when tapped.
platform::ui::Control* makeDimmingLayer(const QString& name, QObject* context,
                                        std::function<void()> onTap);
// Puts the layer over the whole key window, in front.
void putOnKeyWindow(QWidget* layer);
// A reused (or new) "cell" row showing `text` black and centred on a clear background.
platform::ui::TableViewCell* choiceCell(platform::ui::TableView& table, const QString& text);
}  // namespace vs::dropdown

class VSXiaLaListButtonDelegate {
 public:
  virtual ~VSXiaLaListButtonDelegate() = default;
  virtual void gainTheValueOfList_withNSString(VSXiaLaListButton* button, const QString& text) = 0;
};

class VSXiaLaListButton : public VSButton,
                          public platform::ui::TableViewDataSource,
                          public platform::ui::TableViewDelegate {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = 35;
  static constexpr int kMaxListHeight = 150;
  static constexpr qint64 kAnimationMs = 300;

  explicit VSXiaLaListButton(QWidget* parent = nullptr);
  explicit VSXiaLaListButton(const QRect& frame, QWidget* parent = nullptr);
  ~VSXiaLaListButton() override;

  // Lays out caption, value label, arrow box and arrow; the font size is not used.
  void buttonShowSettingtext_withFont(const QString& caption, double fontSize);
  void listButtonAction(QWidget* sender);
  // Builds a new list table under `rect` (in the button's parent) on the dimmed layer.
  void addTableView(const QRect& rect);
  void popDownTheTableView();
  void popUpTheTableView();
  void backControl_Dismiss();

  QStringList listArray;
  platform::ui::Label* leftLabel() const { return leftLabel_; }
  platform::ui::Label* rightLabel() const { return rightLabel_; }
  VSImageView* arrowImageView() const { return arrowImageView_; }
  platform::ui::TableView* ListTableView() const { return listTableView_; }
  // The dimming layer, made on first use.
  platform::ui::Control* backControl();
  bool isAdded() const { return isAdded_; }
  bool isPopped() const { return isPopped_; }

  // Held weakly (a QObject, or a shared_ptr's object).
  void setDelegate(VSXiaLaListButtonDelegate* d) { delegate_.set(d); }
  void setDelegate(const std::shared_ptr<VSXiaLaListButtonDelegate>& d) { delegate_.set(d); }
  VSXiaLaListButtonDelegate* delegate() const { return delegate_.get(); }

  // The list table's data source and delegate.
  int numberOfRowsInSection(platform::ui::TableView& t, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& t,
                                                     platform::ui::IndexPath p) override;
  qreal heightForRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;

 private:
  void toggleList();
  QPointer<platform::ui::Label> leftLabel_;
  QPointer<platform::ui::Label> rightLabel_;
  QPointer<QWidget> arrowBox_;
  QPointer<VSImageView> arrowImageView_;
  QPointer<platform::ui::TableView> listTableView_;
  QPointer<platform::ui::Control> backControl_;
  platform::core::WeakDelegate<VSXiaLaListButtonDelegate> delegate_;
  bool isAdded_ = false;
  bool isPopped_ = false;
};
