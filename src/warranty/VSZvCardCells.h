#pragma once
// The rows of the second card creation screen (`VSDravellCreatCardViewController`): the
// read-only product summary `VSZvCardBaseMessCell` and the date, invoice and save row
// `VSZvCardInputCell`, both showing a card record (`VSPropertySaveModel`); and the
// key-and-value row `VSQualityInfoTitleCell` of an outside card's records
// (`VSZBKContentModel`) with its caption view `VSQualityTitleView`.

#include <QPointer>

#include "VSBaseCells.h"
#include "VSBaseWidgets.h"

class VSZvCardInputCell;

// Optional delegate operations of the input row.
namespace VSZvCardInputCellDelegate {
struct FaPiao {  // the invoice area
  virtual ~FaPiao() = default;
  virtual void fp_ZvCardInputCell(VSZvCardInputCell* cell) = 0;
};
struct Date {  // the date row, with the date field
  virtual ~Date() = default;
  virtual void date_ZvCardInputCell_TimeTextFieldDidBeginEditing(VSZvCardInputCell* cell,
                                                                 QLineEdit* field) = 0;
};
struct Save {
  virtual ~Save() = default;
  virtual void save_ZvCardInputCell(VSZvCardInputCell* cell) = 0;
};
}  // namespace VSZvCardInputCellDelegate

class VSZvCardInputCell : public VSBaseTableViewCell,
                          public vs::WyUpdateCellInfoWithModelSuperWidth,
                          public vs::SetDelegate {
  Q_OBJECT
 public:
  using VSBaseTableViewCell::VSBaseTableViewCell;
  static constexpr int kDateTag = 1987002;
  static qreal wy_height() { return 340; }
  void wy_setInit() override;
  // Shows a card record; nothing for anything else.
  void wy_updateCellInfoWithModel_withSuperWidth(const QVariant& model, qreal width) override;
  void setDelegate(QObject* delegate) override { delegate_ = delegate; }
  static QImage Base64StrToUIImage(const QString& text);

  void saveButtonAction();
  void ClickfpControlAction();
  void dateClickControlAction();

  VSLabel* MesLabel() const { return MesLabel_; }
  VSImageView* dateImageView() const { return dateImageView_; }
  ZYHTextField* dateTF() const { return dateTF_; }
  platform::ui::Button* dateClickControl() const { return dateClickControl_; }
  VSImageView* fpImageView() const { return fpImageView_; }
  VSImageView* pfpImageView() const { return pfpImageView_; }
  platform::ui::Button* ClickfpControl() const { return ClickfpControl_; }
  VSButton* saveButton() const { return saveButton_; }

 protected:
  void layoutSubviews() override;

 private:
  QPointer<QObject> delegate_;
  VSLabel* MesLabel_ = nullptr;
  VSImageView* dateImageView_ = nullptr;
  ZYHTextField* dateTF_ = nullptr;
  platform::ui::Button* dateClickControl_ = nullptr;
  VSImageView* fpImageView_ = nullptr;
  VSImageView* pfpImageView_ = nullptr;
  platform::ui::Button* ClickfpControl_ = nullptr;
  VSButton* saveButton_ = nullptr;
  QString invoiceText_;  // the Base64 invoice whose picture the cell shows
};

class VSZvCardBaseMessCell : public VSBaseTableViewCell,
                             public vs::WyUpdateCellInfoWithModelSuperWidth {
  Q_OBJECT
 public:
  using VSBaseTableViewCell::VSBaseTableViewCell;
  static qreal wy_height() { return 140; }
  void wy_setInit() override;
  void wy_updateCellInfoWithModel_withSuperWidth(const QVariant& model, qreal width) override;

  VSLabel* pinpaiLabel() const { return labels_[0]; }
  VSLabel* leixingLabel() const { return labels_[1]; }
  VSLabel* xinghaoLabel() const { return labels_[2]; }
  VSLabel* codeLabel() const { return labels_[3]; }
  VSImageView* cardImageView() const { return cardImageView_; }

 protected:
  void layoutSubviews() override;

 private:
  VSLabel* labels_[4] = {};
  VSImageView* cardImageView_ = nullptr;
};

// A short caption with a small blue dot before it.
class VSQualityTitleView : public VSView, public vs::WySetInit, public vs::WyUpdateUIWithModel {
  Q_OBJECT
 public:
  using VSView::VSView;
  static qreal wy_height() { return 25; }
  void wy_setInit() override;
  // A text becomes the caption; anything else changes nothing.
  void wy_updateUIWithModel(const QVariant& model) override;
  VSView* vm_pointView() const { return vm_pointView_; }
  VSLabel* vm_titleLabel() const { return vm_titleLabel_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void place();
  VSView* vm_pointView_ = nullptr;
  VSLabel* vm_titleLabel_ = nullptr;
};

class VSQualityInfoTitleCell : public VSBaseTableViewCell,
                               public vs::WyUpdateCellInfoWithModelSuperWidth {
  Q_OBJECT
 public:
  using VSBaseTableViewCell::VSBaseTableViewCell;
  // The larger of 25 and the value's height in the system font 11 at vs_infoWidth.
  static qreal wy_cellHeightWithModel_withSuperWidth(const QVariant& model, qreal width);
  static qreal vs_infoWidth(qreal width) { return width - 70 - 20; }
  static qreal vs_countHeightWithText_width(const QString& text, qreal width);
  void wy_setInit() override;
  // Shows a VSZBKContentModel: the key as the caption, the value beside it.
  void wy_updateCellInfoWithModel_withSuperWidth(const QVariant& model, qreal width) override;

  VSQualityTitleView* vm_titleView() const { return vm_titleView_; }
  VSLabel* vm_infoView() const { return vm_infoView_; }

 protected:
  void layoutSubviews() override;

 private:
  VSQualityTitleView* vm_titleView_ = nullptr;
  VSLabel* vm_infoView_ = nullptr;
  qreal superWidth_ = -1;
};
