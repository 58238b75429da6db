#pragma once
// A drop-down button: one value label ("请 选 择" until a choice) and a triangle on its
// right. A tap opens a list of the choices (35-point rows) at a fixed place on a dimmed
// layer over the key window, growing it out of a point (0.3 s); choosing a row shows the
// choice's text, tells the delegate and closes the list; a tap on the dimmed layer
// closes it. The list and the layer are made once and reused.

#include <QPointer>
#include <QVariantList>

#include "VSBaseWidgets.h"

class VSPulldownButton;

// Optional: the button asks only a delegate that answers it.
class VSPulldownButtonDelegate {
 public:
  virtual ~VSPulldownButtonDelegate() = default;
  virtual void gainTheValueOfList_withNSString(VSPulldownButton* button,
                                               const QVariant& element) = 0;
};

class VSPulldownButton : public VSButton,
                         public vs::WySetInit,
                         public platform::ui::TableViewDataSource,
                         public platform::ui::TableViewDelegate {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = 35;
  static constexpr qint64 kAnimationMs = 300;
  static constexpr double kClosedScale = 0.01;

  using VSButton::VSButton;
  ~VSPulldownButton() override;
  void wy_setInit() override;

  QVariantList listArray() const { return listArray_; }
  void setListArray(const QVariantList& array);
  // Held weakly; told only when it answers VSPulldownButtonDelegate.
  void setDelegate(QObject* delegate) { delegate_ = delegate; }
  QObject* delegate() const { return delegate_; }

  VSLabel* conLabel() const { return conLabel_; }
  VSImageView* arrowImageView() const { return arrowImageView_; }
  platform::ui::TableView* ListTableView();
  platform::ui::Control* backControl();
  // A white rounded view, made on request; shown nowhere.
  platform::ui::View* backView();
  bool isAdded() const { return isAdded_; }
  bool isPopped() const { return isPopped_; }

  void listButtonAction(QWidget* sender);
  void addTableView();
  void popDownTheTableView();
  void popUpTheTableView();
  void backControlDismiss();
  // Closes the list when it is on screen and open.
  void tapaction();
  // The list's frame on the layer when fully open.
  static QRect listFrame();

  int numberOfRowsInSection(platform::ui::TableView& t, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& t,
                                                     platform::ui::IndexPath p) override;
  qreal heightForRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void placeParts();
  void fitValueText();
  void turnArrow();

  QVariantList listArray_;
  QPointer<QObject> delegate_;
  QPointer<VSLabel> conLabel_;
  QPointer<VSImageView> arrowImageView_;
  QPointer<platform::ui::TableView> listTableView_;
  QPointer<platform::ui::Control> backControl_;
  QPointer<platform::ui::View> backView_;
  double listScale_ = 1;
  bool isAdded_ = false;
  bool isPopped_ = false;
};

// A labelled row: a caption on the left, sized to its text, and a drop-down list button
// filling the rest. Every layout pass sets the caption's font to leftLabelFontSize.
class VSXiaLaBtnView : public VSView, public vs::WySetInit, public vs::WyUpdateUIWithModel {
  Q_OBJECT
 public:
  using VSView::VSView;
  void wy_setInit() override;
  // Does nothing.
  void wy_updateUIWithModel(const QVariant& model) override { Q_UNUSED(model); }

  VSLabel* leftLabel() const { return leftLabel_; }
  class VSXiaLaListButton* rightButton() const {
    return rightButton_;
  }
  double leftLabelFontSize() const { return leftLabelFontSize_; }
  void setLeftLabelFontSize(double size);
  QSizeF yanZhanViewSize() const { return yanZhanViewSize_; }
  void setYanZhanViewSize(const QSizeF& size) { yanZhanViewSize_ = size; }
  void layoutSubviews();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QPointer<VSLabel> leftLabel_;
  QPointer<class VSXiaLaListButton> rightButton_;
  double leftLabelFontSize_ = 15;
  QSizeF yanZhanViewSize_;
};
