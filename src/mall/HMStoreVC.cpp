#include "HMStoreVC.h"

#include "ACLanguageUtil.h"
#include "HMLocationData.h"
#include "HMNotificationNames.h"
#include "HMStoreCell.h"
#include "HMStoreLocationCheck.h"
#include "HMStoreMsgNearVC.h"
#include "HMStoreNearVC.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
const QString kMenuCellId = QStringLiteral("HMStoreCell");
constexpr int kMenuRowHeight = 60;

QString L(const QString& key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(key);
}
}  // namespace

HMStoreVC::HMStoreVC(QObject* parent) : HMMoreSecondBase(parent) {
  auto& center = platform::core::NotificationCenter::defaultCenter();
  center.addObserver(this, NOTIFICATION_UPDATE_HUANXIN_LIST, [this](const auto&) { ++refreshes_; });
  center.addObserver(this, NOTIFICATION_LANGUAGE_CHANGED, [this](const auto&) { applyTexts(); });
  // The nearby stores closed on a place of their own: it becomes this page's place.
  center.addObserver(this, NOTIFICATION_STORE_NEAR_BACK, [this](const auto& n) {
    const QVariantMap& info = n.userInfo;
    if (!info.contains(QStringLiteral("latitude")) || !info.contains(QStringLiteral("longitude"))) {
      return;
    }
    currentCoordinate_ = {info.value(QStringLiteral("latitude")).toDouble(),
                          info.value(QStringLiteral("longitude")).toDouble()};
    if (isViewLoaded()) onReverseGeocode();
  });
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

  menuTable_ = new TableView(TableViewStyle::Plain, root);
  menuTable_->setObjectName(QStringLiteral("storeMenu"));
  menuTable_->setGeometry(0, 64 + 44 + 10, root->width(), 2 * kMenuRowHeight);
  menuTable_->rowHeight = kMenuRowHeight;
  menuTable_->setSeparatorStyle(SeparatorStyle::None);
  menuTable_->registerCellClass(kMenuCellId, [](const QString& id) {
    return new HMStoreCell(TableViewCellStyle::Default, id);
  });
  menuTable_->setDataSource(static_cast<TableViewDataSource*>(this));
  menuTable_->setDelegate(static_cast<TableViewDelegate*>(this));

  placeholder_ = new Label(root);
  placeholder_->setGeometry(30, menuTable_->geometry().bottom() + 40, root->width() - 60, 60);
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
  if (menuTable_) menuTable_->reloadData();
}

int HMStoreVC::numberOfRowsInSection(TableView&, int) { return 2; }

TableViewCell* HMStoreVC::cellForRowAtIndexPath(TableView& t, IndexPath p) {
  auto* cell = static_cast<HMStoreCell*>(t.dequeueReusableCellWithIdentifier(kMenuCellId, p));
  cell->title()->setText(
      L(p.row == 0 ? QStringLiteral("SEV_MENDIAN") : QStringLiteral("STORE_MESSAGE_NEARBY")));
  cell->imageV()->setImage(Image::named(p.row == 0 ? QStringLiteral("store_near_mendian")
                                                   : QStringLiteral("store_near_msg")));
  cell->marker()->setHidden(true);
  cell->line()->setHidden(p.row == numberOfRowsInSection(t, p.section) - 1);
  return cell;
}

void HMStoreVC::didSelectRowAtIndexPath(TableView& t, IndexPath p) {
  t.deselectRowAtIndexPath(p, false);
  NavigationController* nav = navigationController();
  if (!nav) return;
  if (p.row == 0) {
    nav->pushViewController(new HMStoreNearVC(currentCoordinate_), true);
  } else {
    nav->pushViewController(new HMStoreMsgNearVC(currentCoordinate_), true);
  }
}
