#pragma once
// One row of the bound-accounts page: the platform's icon and name, the bound account's
// nickname (or "not linked") and a switch. Setting the switch from code reports nothing;
// a user's move tells the delegate.

#include <QPointer>

#include "HMBindAccountInfo.h"
#include "platform/core/WeakDelegate.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

class HMBindCell;

class HMBindCellDelegate {
 public:
  virtual ~HMBindCellDelegate() = default;
  virtual void bindStatusDidChangedTo_OfCell(bool on, HMBindCell* cell) = 0;
};

class HMBindCell : public platform::ui::TableViewCell {
  Q_OBJECT
 public:
  explicit HMBindCell(const QString& reuseIdentifier = QStringLiteral("BindCELL"));

  // The platform words in row order, and the name key of each.
  static const QStringList& platformWords();
  static QString nameKeyForWord(const QString& word);

  void configureCellWithThirdType(const QString& word);
  void updateCellToBindStatusOn_withAccountInfo(bool on, const HMBindAccountInfo& account);
  void setSwitcherStatus(bool on);
  void switchDidChanged();

  void setDelegate(HMBindCellDelegate* d) { delegate_.set(d); }
  QString platType() const { return platType_; }
  platform::ui::ImageView* icon() const { return icon_; }
  platform::ui::Label* platformLabel() const { return platform_; }
  platform::ui::Label* nickName() const { return nickName_; }
  platform::ui::Switch* bindSwitcher() const { return bindSwitcher_; }

 protected:
  void layoutSubviews() override;

 private:
  void connectSwitch();
  QPointer<platform::ui::ImageView> icon_;
  QPointer<platform::ui::Label> platform_, nickName_;
  QPointer<platform::ui::Switch> bindSwitcher_;
  QString platType_;
  platform::core::WeakDelegate<HMBindCellDelegate> delegate_;
  QMetaObject::Connection switchConnection_;
};
