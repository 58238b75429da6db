#pragma once
// The rows of the card detail screen (`VSLookVEZMesViewController`): the product header
// `VSLookVEZBaseCell` (picture, type, brand, model, days of warranty left) and the
// details `VSLookVEZDetailCell` (machine code, purchase date, warranty years, service
// phone, invoice picture, manual, a note), whose three tap places report to its
// delegate; and `VSQualityPreInfoCell`, a key lookup record's brand picture with up to
// five caption-and-value lines (no screen lists it yet).

#include <QPointer>

#include "VSBaseCells.h"
#include "VSBaseWidgets.h"

class VSLookVEZDetailCell;
class VSQualityTitleView;

// Optional delegate operations of the details row; the cell sends one only when its
// delegate answers it.
namespace VSLookVEZDetailCellDelegate {
struct LookFp {  // the invoice's "点击查看"
  virtual ~LookFp() = default;
  virtual void LookVEZDetail_lookfpcell(VSLookVEZDetailCell* cell) = 0;
};
struct LookShuomingshu {  // the manual's "点击查看", with the tapped button
  virtual ~LookShuomingshu() = default;
  virtual void LookVEZDetail_lookshuomingshucell_withButton(VSLookVEZDetailCell* cell,
                                                            QWidget* button) = 0;
};
struct LookPhone {  // the service phone
  virtual ~LookPhone() = default;
  virtual void LookVEZDetail_lookPhonecell(VSLookVEZDetailCell* cell) = 0;
};
}  // namespace VSLookVEZDetailCellDelegate

class VSLookVEZBaseCell : public VSBaseTableViewCell,
                          public vs::WyUpdateCellInfoWithModelSuperWidth {
  Q_OBJECT
 public:
  using VSBaseTableViewCell::VSBaseTableViewCell;
  static inline const QString kRemainderFormat = QStringLiteral("离质保结束 %1 天");
  static qreal wy_height() { return 130; }
  void wy_setInit() override;
  // Shows a card record (the width is not used); anything else changes nothing.
  void wy_updateCellInfoWithModel_withSuperWidth(const QVariant& model, qreal width) override;

  VSImageView* pIcon() const { return pIcon_; }
  VSLabel* leixingLabel() const { return leixingLabel_; }
  VSLabel* pinpaiLabel() const { return pinpaiLabel_; }
  VSLabel* xinghaoLabel() const { return xinghaoLabel_; }
  VSLabel* zhibaoLabel() const { return zhibaoLabel_; }

 protected:
  void layoutSubviews() override;

 private:
  void showRemainder();
  QString remainder_;  // the days left shown; none before a card
  QWidget* separator_ = nullptr;
  VSImageView* pIcon_ = nullptr;
  VSLabel* leixingLabel_ = nullptr;
  VSLabel* pinpaiLabel_ = nullptr;
  VSLabel* xinghaoLabel_ = nullptr;
  VSLabel* zhibaoLabel_ = nullptr;
};

class VSLookVEZDetailCell : public VSBaseTableViewCell,
                            public vs::WyUpdateCellInfoWithModelSuperWidth,
                            public vs::SetDelegate {
  Q_OBJECT
 public:
  using VSBaseTableViewCell::VSBaseTableViewCell;
  static qreal wy_height() { return 290; }
  // The note line ends this far below the row's top (it reaches past wy_height).
  static constexpr int kNoteBottom = 310;
  void wy_setInit() override;
  void wy_updateCellInfoWithModel_withSuperWidth(const QVariant& model, qreal width) override;
  void setDelegate(QObject* delegate) override { delegate_ = delegate; }
  QObject* delegate() const { return delegate_; }

  void lookButtonAction();
  void lookexplainButtonAction(QWidget* sender);
  void phoneButtonAction();

  VSLabel* lineLabel() const { return lineLabel_; }
  VSLabel* jibianmalabel() const { return jibianmalabel_; }
  VSLabel* jibianmaTF() const { return jibianmaTF_; }
  VSLabel* goumairiqilabel() const { return goumairiqilabel_; }
  VSLabel* goumairiqiTF() const { return goumairiqiTF_; }
  VSLabel* baoxiulabel() const { return baoxiulabel_; }
  VSLabel* baoxiuTF() const { return baoxiuTF_; }
  VSLabel* phonelabel() const { return phonelabel_; }
  VSLabel* phoneTF() const { return phoneTF_; }
  platform::ui::Button* phoneButton() const { return phoneButton_; }
  VSLabel* fplabel() const { return fplabel_; }
  VSImageView* fpimageView() const { return fpimageView_; }
  VSButton* lookButton() const { return lookButton_; }
  VSLabel* explainlabel() const { return explainlabel_; }
  VSButton* explainButton() const { return explainButton_; }
  VSImageView* promptImageV() const { return promptImageV_; }
  VSLabel* promptlabel() const { return promptlabel_; }

 protected:
  void layoutSubviews() override;

 private:
  VSLabel* caption(const char* name, const QString& text);
  VSLabel* value(const char* name);
  VSButton* lookLink(const char* name);

  QPointer<QObject> delegate_;
  QList<QWidget*> separators_;
  VSLabel* lineLabel_ = nullptr;
  VSLabel* jibianmalabel_ = nullptr;
  VSLabel* jibianmaTF_ = nullptr;
  VSLabel* goumairiqilabel_ = nullptr;
  VSLabel* goumairiqiTF_ = nullptr;
  VSLabel* baoxiulabel_ = nullptr;
  VSLabel* baoxiuTF_ = nullptr;
  VSLabel* phonelabel_ = nullptr;
  VSLabel* phoneTF_ = nullptr;
  platform::ui::Button* phoneButton_ = nullptr;
  VSLabel* fplabel_ = nullptr;
  VSImageView* fpimageView_ = nullptr;
  VSButton* lookButton_ = nullptr;
  VSLabel* explainlabel_ = nullptr;
  VSButton* explainButton_ = nullptr;
  VSImageView* promptImageV_ = nullptr;
  VSLabel* promptlabel_ = nullptr;
};

class VSQualityPreInfoCell : public VSBaseTableViewCell, public vs::WyUpdateUIWithModel {
  Q_OBJECT
 public:
  using VSBaseTableViewCell::VSBaseTableViewCell;
  static constexpr int kMaxLines = 5;
  static constexpr int kLineHeight = 30;
  static qreal wy_height() { return 150; }
  void wy_setInit() override;
  // Shows a key lookup record (`VSZBKDataModel`): its brand picture and the first five
  // `DETAIL` entries; a new filling replaces the lines of the last one.
  void wy_updateUIWithModel(const QVariant& model) override;

  VSImageView* vm_proImageView() const { return vm_proImageView_; }
  QWidget* vm_preInfoView() const { return vm_preInfoView_; }
  // The lines on show, each a caption view and its value.
  QList<std::pair<VSQualityTitleView*, VSLabel*>> lines() const { return lines_; }

 protected:
  void layoutSubviews() override;

 private:
  QPointer<VSImageView> vm_proImageView_;
  QPointer<QWidget> vm_preInfoView_;
  QList<std::pair<VSQualityTitleView*, VSLabel*>> lines_;
};
