#pragma once
// The warranty module's widget bases. Each takes one set-up hook, wy_setInit (see
// VSUIProtocols.h): made through vs::make<T>(…) with any of its initialisers (plain:
// zero frame, with a frame, …) or built by a nib builder (awakeFromNib), a widget that
// answers wy_setInit runs it exactly once. The bases answer none of the optional
// operations themselves.

#include <QPointer>
#include <QVariant>

#include "VSUIProtocols.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Control.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Picker.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/View.h"

class QResizeEvent;

// Runs the set-up hook when a nib builder made the widget.
#define VS_AWAKE_FROM_NIB \
  void awakeFromNib() override { vs::setUp(this); }

class VSView : public platform::ui::View, public vs::AwakeFromNib {
  Q_OBJECT
 public:
  explicit VSView(QWidget* parent = nullptr);
  explicit VSView(const QRect& frame, QWidget* parent = nullptr);
  VS_AWAKE_FROM_NIB
};

class VSTextView : public platform::ui::TextView, public vs::AwakeFromNib {
  Q_OBJECT
 public:
  explicit VSTextView(QWidget* parent = nullptr);
  explicit VSTextView(const QRect& frame, QWidget* parent = nullptr);
  VS_AWAKE_FROM_NIB
};

class VSTextField : public platform::ui::TextField, public vs::AwakeFromNib {
  Q_OBJECT
 public:
  explicit VSTextField(QWidget* parent = nullptr);
  explicit VSTextField(const QRect& frame, QWidget* parent = nullptr);
  VS_AWAKE_FROM_NIB
};

// The module's label and picker: the platform's, with the set-up hook.
class VSLabel : public platform::ui::Label, public vs::AwakeFromNib {
  Q_OBJECT
 public:
  explicit VSLabel(QWidget* parent = nullptr);
  explicit VSLabel(const QRect& frame, QWidget* parent = nullptr);
  VS_AWAKE_FROM_NIB
};

class VSPickerView : public platform::ui::PickerView, public vs::AwakeFromNib {
  Q_OBJECT
 public:
  explicit VSPickerView(QWidget* parent = nullptr);
  explicit VSPickerView(const QRect& frame, QWidget* parent = nullptr);
  VS_AWAKE_FROM_NIB
};

// The module's date picker (date mode unless set), with the set-up hook.
class VSDatePicker : public platform::ui::DatePicker, public vs::AwakeFromNib {
  Q_OBJECT
 public:
  explicit VSDatePicker(QWidget* parent = nullptr);
  explicit VSDatePicker(const QRect& frame, QWidget* parent = nullptr);
  VS_AWAKE_FROM_NIB
};

// A text field with a caption as its left view and a one-point underline running from
// the end of the caption's text to the right edge. Every layout pass sets the field's
// font to the caption font size and places caption and underline from the caption's
// measured text. The owner sets delegate, limits and format.
class ZYHTextField : public VSTextField {
  Q_OBJECT
 public:
  explicit ZYHTextField(QWidget* parent = nullptr);
  explicit ZYHTextField(const QRect& frame, QWidget* parent = nullptr);

  // The caption, made on first use: empty, black, system font 15, centred, clear.
  VSLabel* leftLabel();
  // The underline, made at the first layout pass.
  VSView* lineView() const { return lineView_; }
  double leftLabelFontSize() const { return leftLabelFontSize_; }
  void setLeftLabelFontSize(double size);
  // The layout pass (also run after the platform places its side views).
  void layoutSubviews();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void setUpField();
  QPointer<VSLabel> leftLabel_;
  QPointer<VSView> lineView_;
  double leftLabelFontSize_ = 15;
};

class VSButton : public platform::ui::Button, public vs::AwakeFromNib {
  Q_OBJECT
 public:
  explicit VSButton(QWidget* parent = nullptr, Type type = Custom);
  explicit VSButton(const QRect& frame, QWidget* parent = nullptr);
  // A set-up button of the type.
  static VSButton* buttonWithType(Type type);
  VS_AWAKE_FROM_NIB

  qint64 nindex() const { return nindex_; }
  void setNindex(qint64 n) { nindex_ = n; }

 private:
  qint64 nindex_ = 0;
};

class VSImageView : public platform::ui::ImageView, public vs::AwakeFromNib {
  Q_OBJECT
 public:
  explicit VSImageView(QWidget* parent = nullptr);
  explicit VSImageView(const platform::ui::Image& image, QWidget* parent = nullptr);
  VSImageView(const platform::ui::Image& image, const platform::ui::Image& highlightedImage,
              QWidget* parent = nullptr);
  VS_AWAKE_FROM_NIB

  platform::ui::Image highlightedImage() const { return highlighted_; }
  // "local" shows the package picture "local_ad.jpg"; any other text is loaded as an
  // address (UIImageView::sd_setImageWithString). The text is not kept.
  void setImageUrlString(const QString& text);

 private:
  platform::ui::Image highlighted_;
};

// A button showing only a package picture, centred at 0.6 of its width and height.
class VSImageButton : public VSButton, public vs::WySetInit, public vs::WyUpdateUIWithModel {
  Q_OBJECT
 public:
  using VSButton::VSButton;
  void wy_setInit() override;
  // The model is the picture's name.
  void wy_updateUIWithModel(const QVariant& model) override;
  VSImageView* vsImgView() const { return vsImgView_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  VSImageView* vsImgView_ = nullptr;
};

// A page control with small dots: one dot view per page ("appleDot" for the current
// page, "pageDot" for the others); after every page change each dot measures 5 × 5 at
// its origin.
class VSPageControl : public platform::ui::PageControl {
  Q_OBJECT
 public:
  explicit VSPageControl(QWidget* parent = nullptr);
  explicit VSPageControl(const QRect& frame, QWidget* parent = nullptr);
  void setNumberOfPages(int n);
  void setCurrentPage(int page);
  // Does nothing.
  void updateDots() {}
  platform::ui::Image activeImage() const { return activeImage_; }
  platform::ui::Image inactiveImage() const { return inactiveImage_; }
  // The dot views, in page order.
  QList<VSImageView*> dots() const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void placeDots();
  platform::ui::Image activeImage_;
  platform::ui::Image inactiveImage_;
};

class VSTableView : public platform::ui::TableView, public vs::AwakeFromNib {
  Q_OBJECT
 public:
  explicit VSTableView(const QRect& frame,
                       platform::ui::TableViewStyle style = platform::ui::TableViewStyle::Plain,
                       QWidget* parent = nullptr);
  VS_AWAKE_FROM_NIB
};

// A table section's header: the section it heads.
class VSBaseSectionView : public platform::ui::View, public vs::AwakeFromNib {
  Q_OBJECT
 public:
  explicit VSBaseSectionView(QWidget* parent = nullptr);
  explicit VSBaseSectionView(const QRect& frame, QWidget* parent = nullptr);
  VS_AWAKE_FROM_NIB
  qint64 sectionIndex() const { return sectionIndex_; }
  void setSectionIndex(qint64 s) { sectionIndex_ = s; }

 private:
  qint64 sectionIndex_ = 0;
};

// A grid section's header or footer.
class VSBaseCollectionReusableView : public platform::ui::CollectionReusableView,
                                     public vs::AwakeFromNib {
  Q_OBJECT
 public:
  explicit VSBaseCollectionReusableView(QWidget* parent = nullptr);
  explicit VSBaseCollectionReusableView(const QRect& frame, QWidget* parent = nullptr);
  VS_AWAKE_FROM_NIB
};

// The layout of one grid section.
struct VSBaseCollectionViewSectionStyle {
  qint64 rowItemNum = 1;
  double minimumLineSpacing = 0;
  double minimumInteritemSpacing = 0;
  platform::ui::EdgeInsets insetForSection;

  VSBaseCollectionViewSectionStyle() = default;
  VSBaseCollectionViewSectionStyle(qint64 rowItemNum, double minimumLineSpacing,
                                   double minimumInteritemSpacing,
                                   platform::ui::EdgeInsets insetForSection)
      : rowItemNum(rowItemNum),
        minimumLineSpacing(minimumLineSpacing),
        minimumInteritemSpacing(minimumInteritemSpacing),
        insetForSection(insetForSection) {}
};
