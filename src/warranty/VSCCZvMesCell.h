#pragma once
// The card entry cell of the card creation screen (`VSCreateZevCardViewController`): brand,
// type, model, machine code, purchase date, warranty years, after-sales phone and the
// invoice picture of the screen's entry record (`VSCCInputModel`), a red star before each
// required row and two prompt lines under the form. It keeps no card data: typed text
// reaches the record through the screen (which watches the fields by their tags), and
// the tap areas over brand, type and date, the invoice button and "点击查看" report to
// the delegate, which answers the operations it has (each one an interface of its own).
//
// Row labels are `VSCCZvLabel`s: a label that puts a small star just before its
// right-aligned text.

#include <QPointer>

#include "VSBaseCells.h"
#include "VSBaseWidgets.h"
#include "VSPropertySaveModel.h"

class VSCCZvMesCell;

// The cell's delegate operations; a delegate answers those it implements.
namespace VSCCZvMesCellDelegate {
struct PinPai {  // the brand tap area, with pinpaiTF
  virtual ~PinPai() = default;
  virtual void CC_PinPaiZvMesCell_TimeTextFieldDidBeginEditing(VSCCZvMesCell* cell,
                                                               QLineEdit* field) = 0;
};
struct XingHao {  // the type tap area, with leixingTF
  virtual ~XingHao() = default;
  virtual void CC_XingHaoZvMesCell_TimeTextFieldDidBeginEditing(VSCCZvMesCell* cell,
                                                                QLineEdit* field) = 0;
};
struct Date {  // the purchase-date tap area, with goumairiqiTF
  virtual ~Date() = default;
  virtual void CC_ZvMesCell_TimeTextFieldDidBeginEditing(VSCCZvMesCell* cell, QLineEdit* field) = 0;
};
struct FaPiao {  // the invoice button
  virtual ~FaPiao() = default;
  virtual void CCFaPiao_ZvMesCell(VSCCZvMesCell* cell) = 0;
};
struct LookFaPiao {  // "点击查看"
  virtual ~LookFaPiao() = default;
  virtual void CCLookFaPiao_ZvMesCell(VSCCZvMesCell* cell) = 0;
};
struct ListChoice {  // a drop-down list button's choice
  virtual ~ListChoice() = default;
  virtual void CC_ZvMesCell_withBUtton_withNSString(VSCCZvMesCell* cell, QWidget* button,
                                                    const QString& text) = 0;
};
}  // namespace VSCCZvMesCellDelegate

class VSCCZvLabel : public VSLabel {
  Q_OBJECT
 public:
  using VSLabel::VSLabel;
  // Adds a 6 × 6 picture of `imageStr` (empty: no picture), centred vertically, its right
  // edge (text width in the system font of `fontSize` + 5) left of the label's right
  // edge. Sets neither text nor font. Each call adds one more picture.
  void labelShowSettingtext_withFont_imageStr(const QString& text, double fontSize,
                                              const QString& imageStr);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  struct Star {
    QPointer<VSImageView> view;
    qreal textWidth = 0;
  };
  void placeStars();
  QList<Star> stars_;
};

class VSCCZvMesCell : public VSBaseTableViewCell,
                      public vs::WyUpdateCellInfoWithModelSuperWidth,
                      public vs::SetDelegate {
  Q_OBJECT
 public:
  using VSBaseTableViewCell::VSBaseTableViewCell;
  static qreal wy_height() { return 360; }
  // How far the prompt lines reach below the cell's top at a 375-point screen.
  static constexpr qreal kPromptBottom = 415;
  // How far they reach on the screen in force: the note takes the lines its text needs at
  // the screen's width (three on a 320-point screen), never less than kPromptBottom.
  static qreal promptBottom();

  void wy_setInit() override;
  // Shows a VSCCInputModel (anything else changes nothing); the width is not used.
  void wy_updateCellInfoWithModel_withSuperWidth(const QVariant& model, qreal width) override;
  void setDelegate(QObject* delegate) override { delegate_ = delegate; }
  QObject* delegate() const { return delegate_; }

  static QImage Base64StrToUIImage(const QString& text);
  // The choice of a drop-down list button whose delegate is this cell.
  void gainTheValueOfList_withNSString(QWidget* button, const QString& text);

  void pinpaibuttonAction();
  void leixingBttonAction();
  void dateClickControlAction(QObject* sender);
  void fpButtonAction();
  void lookButtonAction();

  // The subviews.
  VSLabel* lineLabel() const { return lineLabel_; }
  VSCCZvLabel* pinpailabel() const { return labels_[0]; }
  VSCCZvLabel* leixinglabel() const { return labels_[1]; }
  VSCCZvLabel* xinghaolabel() const { return labels_[2]; }
  VSCCZvLabel* jibianmalabel() const { return labels_[3]; }
  VSCCZvLabel* goumairiqilabel() const { return labels_[4]; }
  VSCCZvLabel* baoxiulabel() const { return labels_[5]; }
  VSCCZvLabel* phonelabel() const { return labels_[6]; }
  VSCCZvLabel* fplabel() const { return labels_[7]; }
  platform::ui::TextField* pinpaiTF() const { return pinpaiTF_; }
  platform::ui::TextField* leixingTF() const { return leixingTF_; }
  VSTextField* xinghaoTF() const { return xinghaoTF_; }
  VSTextField* jibianmaTF() const { return jibianmaTF_; }
  VSTextField* goumairiqiTF() const { return goumairiqiTF_; }
  VSTextField* baoxiuTF() const { return baoxiuTF_; }
  VSTextField* phoneTF() const { return phoneTF_; }
  VSButton* pinpaibutton() const { return pinpaibutton_; }
  VSButton* leixingBtton() const { return leixingBtton_; }
  platform::ui::Button* dateClickControl() const { return dateClickControl_; }
  VSButton* fpButton() const { return fpButton_; }
  VSButton* lookButton() const { return lookButton_; }
  // Whether "点击查看" has joined the content view.
  bool showsLookButton() const { return lookButton_ && lookButton_->parent() == contentView(); }
  VSImageView* promptImageV() const { return promptImageV_; }
  VSLabel* promptlabel() const { return promptlabel_; }
  VSLabel* promptlabel2() const { return promptlabel2_; }

 protected:
  void layoutSubviews() override;

 private:
  template <typename Op>
  Op* op() const {
    return vs::answers<Op>(delegate_.data());
  }
  void styleValue(platform::ui::TextField* field, int tag, const QString& placeholder);

  QPointer<QObject> delegate_;
  VSLabel* lineLabel_ = nullptr;
  VSCCZvLabel* labels_[8] = {};
  platform::ui::TextField* pinpaiTF_ = nullptr;
  platform::ui::TextField* leixingTF_ = nullptr;
  VSTextField* xinghaoTF_ = nullptr;
  VSTextField* jibianmaTF_ = nullptr;
  VSTextField* goumairiqiTF_ = nullptr;
  VSTextField* baoxiuTF_ = nullptr;
  VSTextField* phoneTF_ = nullptr;
  VSButton* pinpaibutton_ = nullptr;
  VSButton* leixingBtton_ = nullptr;
  platform::ui::Button* dateClickControl_ = nullptr;
  VSButton* fpButton_ = nullptr;
  VSButton* lookButton_ = nullptr;  // kept hidden by the cell until a picture exists
  VSImageView* promptImageV_ = nullptr;
  VSLabel* promptlabel_ = nullptr;
  VSLabel* promptlabel2_ = nullptr;
  QList<QWidget*> dividers_;
  QString invoiceText_;  // the Base64 invoice whose picture the invoice key shows
};
