#pragma once
// The rows of a warranty card list. `VSPropertyCell` is the compact row (100 high):
// picture, type, brand, model and "离质保结束%@天"; a press of 0.5 s reports the row to its
// delegate once. `PropertyCell` is the large row (180 high) built by its nib builder
// (registered under its class name by `registerNib`): the same lines, days-left and
// warranty markers and four buttons (phone, installation booking, invoice, repair
// booking) whose taps and a 1 s press go to its delegate.
//
// Both mark the card by the days-left number they show (`JDKzhiBaoOverRemainder`, the
// extended warranty included): the large row's out-of-warranty marker follows that
// number, not the older `lastDays` rule, which left out the extended warranty and read a
// card without a purchase date as decades past its end.

#include <QPointer>

#include "VSBaseCells.h"
#include "VSBaseWidgets.h"
#include "VSPropertySaveModel.h"

namespace platform::ui {
class LongPressGestureRecognizer;
}

// Optional delegate operations; a row sends one only when its delegate answers it.
namespace VSPropertyCellDelegate {
struct LongPress {
  virtual ~LongPress() = default;
  virtual void longPress_PropertyCell(platform::ui::TableViewCell* cell) = 0;
};
}  // namespace VSPropertyCellDelegate

class PropertyCell;
namespace PropertyCellDelegate {
using LongPress = VSPropertyCellDelegate::LongPress;
struct Phone {
  virtual ~Phone() = default;
  virtual void listphone_PropertyCell_withButton(PropertyCell* cell, QWidget* button) = 0;
};
struct Baoxiu {
  virtual ~Baoxiu() = default;
  virtual void listbaoxiu_PropertyCell_withButton(PropertyCell* cell, QWidget* button) = 0;
};
struct Fapiao {
  virtual ~Fapiao() = default;
  virtual void listfapiao_PropertyCell_withButton(PropertyCell* cell, QWidget* button) = 0;
};
struct WeiXiu {
  virtual ~WeiXiu() = default;
  virtual void listWeiXiu_PropertyCell_withButton(PropertyCell* cell, QWidget* button) = 0;
};
}  // namespace PropertyCellDelegate

class VSPropertyCell : public VSBaseTableViewCell,
                       public vs::WyUpdateCellInfoWithModelSuperWidth,
                       public vs::SetDelegate {
  Q_OBJECT
 public:
  using VSBaseTableViewCell::VSBaseTableViewCell;
  static inline const QString kRemainderFormat = QStringLiteral("离质保结束%1天");
  static constexpr int kDaysWidth = 80;  // the days-left label's width
  static constexpr qint64 kPressMs = 500;
  static qreal wy_height() { return 100; }
  void wy_setInit() override;
  // Shows a card record (the width is not used); anything else changes nothing.
  void wy_updateCellInfoWithModel_withSuperWidth(const QVariant& model, qreal width) override;
  void setDelegate(QObject* delegate) override { delegate_ = delegate; }
  QObject* delegate() const { return delegate_; }

  VSImageView* propertyIcon() const { return propertyIcon_; }
  VSLabel* propertyName() const { return propertyName_; }
  VSLabel* pinpai() const { return pinpai_; }
  VSLabel* xinhao() const { return xinhao_; }
  VSLabel* zhibao() const { return zhibao_; }
  platform::ui::LongPressGestureRecognizer* longPress() const { return press_; }

 protected:
  void layoutSubviews() override;

 private:
  QPointer<QObject> delegate_;
  QWidget* separator_ = nullptr;
  VSImageView* propertyIcon_ = nullptr;
  VSLabel* propertyName_ = nullptr;
  VSLabel* pinpai_ = nullptr;
  VSLabel* xinhao_ = nullptr;
  VSLabel* zhibao_ = nullptr;
  platform::ui::LongPressGestureRecognizer* press_ = nullptr;
};

class PropertyCell : public VSBaseTableViewCell,
                     public vs::WyUpdateUIWithModel,
                     public vs::SetDelegate {
  Q_OBJECT
 public:
  using VSBaseTableViewCell::VSBaseTableViewCell;
  static constexpr qint64 kPressMs = 1000;
  static qreal wy_height() { return 180; }
  // Registers the row's nib builder under "PropertyCell" (the outlets, the buttons
  // connected to their actions); again is harmless.
  static void registerNib();

  void wy_setInit() override;
  void wy_updateUIWithModel(const QVariant& model) override;
  void setDelegate(QObject* delegate) override { delegate_ = delegate; }
  QObject* delegate() const { return delegate_; }

  // Actions the nib connects.
  void ringUp(QWidget* sender);
  void baoxiu(QWidget* sender);
  void fapiaoAction(QWidget* sender);
  void yywxAction(QWidget* sender);

  // Outlets (weak).
  VSImageView* propertyIcon() const { return propertyIcon_; }
  platform::ui::Label* propertyName() const { return propertyName_; }
  platform::ui::Label* pinpai() const { return pinpai_; }
  platform::ui::Label* xinhao() const { return xinhao_; }
  platform::ui::Label* lastDays() const { return lastDays_; }
  platform::ui::Label* guobao() const { return guobao_; }
  VSImageView* weidaoqi() const { return weidaoqi_; }
  VSButton* phoneButton() const { return phoneButton_; }
  VSButton* baoxiuButton() const { return baoxiuButton_; }
  VSButton* fapiaoButton() const { return fapiaoButton_; }
  platform::ui::Button* yywxButton() const { return yywxButton_; }
  platform::ui::LongPressGestureRecognizer* longPress() const { return press_; }

 protected:
  void layoutSubviews() override;

 private:
  static QWidget* buildFromNib();
  QPointer<QObject> delegate_;
  QPointer<VSImageView> propertyIcon_;
  QPointer<platform::ui::Label> propertyName_, pinpai_, xinhao_, lastDays_, guobao_;
  QPointer<VSImageView> weidaoqi_;
  QPointer<VSButton> phoneButton_, baoxiuButton_, fapiaoButton_;
  QPointer<platform::ui::Button> yywxButton_;
  QWidget* separators_[2] = {};
  platform::ui::LongPressGestureRecognizer* press_ = nullptr;
};
