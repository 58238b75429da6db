#include "HMStoreVC.h"

#include "ACLanguageUtil.h"
#include "HMLocationData.h"
#include "HMNotificationNames.h"
#include "HMStoreLocationCheck.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
QString L(const QString& key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(key);
}
}  // namespace

HMStoreVC::HMStoreVC(QObject* parent) : HMMoreSecondBase(parent) {
  auto& center = platform::core::NotificationCenter::defaultCenter();
  center.addObserver(this, NOTIFICATION_UPDATE_HUANXIN_LIST, [this](const auto&) { ++refreshes_; });
  center.addObserver(this, NOTIFICATION_LANGUAGE_CHANGED, [this](const auto&) { applyTexts(); });
}

void HMStoreVC::viewDidLoad() {
  HMMoreSecondBase::viewDidLoad();
  QWidget* root = view();
  locService_ = platform::kits::LocationSource::create();
  geocodesearch_ = platform::kits::ReverseGeocoder::create();
  QPointer<HMStoreVC> self(this);
  geocodesearch_->setHandler([self](const platform::kits::ReverseGeocodeResult& r) {
    if (self && self->localView_ && r.error == 0) self->localView_->address()->setText(r.address);
  });
  currentCoordinate_ = HMLocationData::sharedInstance().coordinate();

  localView_ = new HMLocalView(root);
  localView_->setGeometry(0, 64, root->width(), 44);
  connect(localView_, &Control::touchUpInside, this, [this] { onLocalViewClicked(); });

  placeholder_ = new Label(root);
  placeholder_->setGeometry(30, 200, root->width() - 60, 60);
  placeholder_->setNumberOfLines(0);
  placeholder_->setFont(platform::ui::font(QStringLiteral("Helvetica"), 15));
  placeholder_->setTextColor(rgb(120, 120, 120));
  placeholder_->setTextAlignment(Qt::AlignCenter);
  applyTexts();
  if (HMStoreLocationCheck::checkLocationCanUse(locService_.get())) onReverseGeocode();
}

void HMStoreVC::onLocalViewClicked() {
  if (!HMStoreLocationCheck::checkLocationCanUse(locService_.get())) return;
  auto* picker = new HMStoreLocalVC(currentCoordinate_);
  picker->setDelegate(this, this);
  presentViewController(new NavigationController(picker), true);
}

void HMStoreVC::onResultOfChooseCoordinate(const platform::kits::GeoPosition& coordinate) {
  currentCoordinate_ = coordinate;
  onReverseGeocode();
}

void HMStoreVC::onReverseGeocode() {
  if (geocodesearch_ && geocodesearch_->reverseGeocode(currentCoordinate_)) return;
  Toast::show(QStringLiteral("地理位置解析失败"), 1500, Toast::Position::Center, {}, view());
}

void HMStoreVC::applyTexts() {
  setNavTitle(L(QStringLiteral("STORE_LIST_TITLE")));
  if (placeholder_) placeholder_->setText(L(QStringLiteral("STORE_LIST_PLACEHOLDER")));
}
