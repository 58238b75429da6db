#pragma once
// One store: its pictures, name, telephone and address, a map with the walking route
// from the opener's position to the store, the follow key, sharing and the call. A tap
// on a blank spot of the map opens the full-screen route (when location may be used).
// Openers present it in a navigation stack of its own; back dismisses that.

#include <QPointer>
#include <memory>

#include "HMPlugInShare.h"
#include "HMRouteMapScreen.h"
#include "HMStoreDetailBannerView.h"
#include "HMStoreDetailInfoView.h"
#include "HMStoreDetailObj.h"
#include "platform/kits/ReverseGeocoder.h"
#include "platform/ui/Control.h"

class HMStoreDetailVC : public HMRouteMapScreen {
  Q_OBJECT
 public:
  // The points behaviour of following a store.
  static constexpr qint64 kFollowBehaviour = 25;

  // initWithShopCode_user
  HMStoreDetailVC(const QString& shopCode, const GeoPosition& user, QObject* parent = nullptr);
  ~HMStoreDetailVC() override;

  QString shop_code() const { return shop_code_; }
  bool isAttention() const { return isAttention_; }
  bool isFollowRequestRunning() const { return followRunning_; }
  HMStoreDetailInfoView* infoView() const { return infoView_; }
  HMStoreDetailBannerView* imageBanner() const { return imageBanner_; }
  platform::ui::Button* btnAttention() const { return btnAttention_; }
  HMPlugInShare* pluginShare() const { return pluginShare_.get(); }

  void onBackClicked();
  void onShareClicked();
  void onAttentionClicked();
  // Asks the call prompt about the shop's number (HMCallPrompt): nothing dials without
  // its 确定.
  void onTelephoneClicked();
  // The address a tap on the number asks about; empty when the title is not a number.
  static QString telephoneUrl(const QString& title);

  // MapViewDelegate
  void onClickedMapBlank(platform::ui::MapView* map, const GeoPosition& at) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void attachDelegates() override;
  void detachDelegates() override;

 private:
  void initNav();
  void initViews();
  void layoutViews();
  void requestDetail();
  void onDetail(const HMStoreDetailObj& detail);
  void updateAttentionTitle();

  QString shop_code_;
  bool isAttention_ = false;
  bool followRunning_ = false;
  // Counts follow-state requests and follow taps (see requestDetail).
  quint64 attentionStamp_ = 0;
  QPointer<HMStoreDetailInfoView> infoView_;
  QPointer<HMStoreDetailBannerView> imageBanner_;
  QPointer<platform::ui::Button> btnAttention_;
  QPointer<QWidget> bottomBar_;
  std::unique_ptr<HMPlugInShare> pluginShare_;  // made on first use
  std::unique_ptr<platform::kits::ReverseGeocoder> geocodesearch_;
};
