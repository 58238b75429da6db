#pragma once
// The shops that sell the infrared emitter accessory, one offer per row (picture, sales
// channel, promotion, price). The cached offers show at once; the fresh list replaces
// them when it arrives. A tap opens the offer's shop page: mall 1 and 3 the web link,
// mall 2 the shop's app ("tmall:" and the text between the link's first and second
// colon) when it is installed, else the web link; other shops nothing. Every tap is
// logged as "id_buy_accessory_every_clicked" with its channel.
//
// Opened by the remote tab, by ad action 2 (both through HMPageRegistry, as
// "HMBuyAccessoryVC") and as the root of a new stack on the launch ad's purchase path,
// where `delegate` is set and its back hands over to the main screens.

#include <QList>
#include <QPointer>
#include <memory>

#include "CLBuyAccessory.h"
#include "HMBuyAccessoryHandler.h"
#include "HMMoreChildBase.h"
#include "platform/core/WeakDelegate.h"
#include "platform/ui/TableView.h"

class HMBuyAccessoryVCDelegate {
 public:
  virtual ~HMBuyAccessoryVCDelegate() = default;
  virtual void showMainVCBuyAccessory() = 0;
};

class HMBuyAccessoryVC : public HMMoreSecondBase,
                         public HMBuyAccessoryHandlerDelegate,
                         public platform::ui::TableViewDataSource,
                         public platform::ui::TableViewDelegate {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = 90;
  static constexpr int kHeaderHeight = 28;
  static constexpr qint64 kToastMs = 1500;

  explicit HMBuyAccessoryVC(QObject* parent = nullptr);

  platform::ui::TableView* tableView() const { return tableView_; }
  QList<CLBuyAccessory> arrayData() const { return arrayData_; }
  const std::shared_ptr<HMBuyAccessoryHandler>& handler() const { return handler_; }
  void setDelegate(HMBuyAccessoryVCDelegate* d) { delegate_.set(d); }
  void setDelegate(const std::shared_ptr<HMBuyAccessoryVCDelegate>& d) { delegate_.set(d); }
  HMBuyAccessoryVCDelegate* delegate() const { return delegate_.get(); }

  void initDatas();
  void initViews();
  // The fresh offers (main thread).
  void responesData(const QList<CLBuyAccessory>& offers) override;
  // With a delegate, hands over to it; otherwise back to the stack's root.
  void onBackBtnClicked() override;

  // The address a tap on `offer` opens, or none.
  static QString addressToOpen(const CLBuyAccessory& offer);

  int numberOfRowsInSection(platform::ui::TableView& t, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& t,
                                                     platform::ui::IndexPath p) override;
  qreal heightForRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  void setMenuSwipe(bool on);
  QPointer<platform::ui::TableView> tableView_;
  QList<CLBuyAccessory> arrayData_;
  std::shared_ptr<HMBuyAccessoryHandler> handler_;
  platform::core::WeakDelegate<HMBuyAccessoryVCDelegate> delegate_;
};
