/*
 * Runs the service tab: a table drawn from the layout document, a city button and the red packet
 * button. Pulling the table down asks HMServerHandler for a newer document; on result 0 the cached
 * rows are dropped and datas() builds them again during the reload. A position is geocoded to a
 * city name, then looked up as a region code, and becomes the current city unless one was picked
 * by hand. The picker loads provinces first, then the selected province's cities, so province_,
 * city_ and citiesLoading_ have to change together. Asynchronous answers hold guarded pointers,
 * since the tab may be gone by then.
 */
#include "HMServiceVC.h"

#include "ACLanguageUtil.h"
#include "HMAddressHandler.h"
#include "HMAnswerFields.h"
#include "HMAppData.h"
#include "HMEdgeFollower.h"
#include "HMHomeGifHeader.h"
#include "HMLocationData.h"
#include "HMNotificationHandler.h"
#include "HMNotificationModel.h"
#include "HMNotificationNames.h"
#include "HMPageRegistry.h"
#include "HMRedPacketHandler.h"
#include "HMRedPacketVC.h"
#include "HMRegionHandler.h"
#include "HMServerHandler.h"
#include "HMUserData.h"
#include "platform/core/AppContext.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/NotificationCenter.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

using namespace platform::ui;
using platform::kits::GeoPosition;

namespace {

const QString kBanner = QStringLiteral("QXBanner");
const QString kMultiEntry = QStringLiteral("QXMultiEntryLine");
const QString kFlow = QStringLiteral("QXFlowView");
const QString kSingleEntry = QStringLiteral("QXSingleEntryLine");
const QString kMovie = QStringLiteral("QXSingleEntryLineMovie");
const QString kGrid = QStringLiteral("QXGridView");

// What lives once per process: whether the first-use alert was decided, and whether a
// city was picked by hand.
struct ServiceTabRunState {
  bool firstUseDecided = false;
  bool cityPickedByHand = false;
};
ServiceTabRunState& runState() {
  // The flags live in the application context and not in the controller: a tab that is built anew
  // neither decides the first use again nor forgets that a city was picked.
  return platform::core::AppContext::current().service<ServiceTabRunState>();
}

QString L(const QString& key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(key);
}

QSize screenSize() { return platform::core::DeviceInfo::shared().profile().size(); }

QString typeOf(const QJsonObject& row) { return row.value(QStringLiteral("type")).toString(); }
QJsonArray itemsOf(const QJsonObject& row) { return row.value(QStringLiteral("items")).toArray(); }

// The red-flag tiles: the multi-entry row's third tile, the flow row's first four.
QString multiEntryFlag() { return HMNotificationFormRedFlagsOfMoments; }
// The case order is the order of the tiles in the flow row. notificationForRedFlags() searches it
// from name to index, and a tapped tile goes from index to name. Another index gives an empty
// name, which markRedFlagChecked() ignores.
QString flowFlag(int index) {
  switch (index) {
    case 0:
      return HMNotificationFormRedFlagsOfCleanServiceActivity;
    case 1:
      return HMNotificationFormRedFlagsOfMaintainServiceActivity;
    case 2:
      return HMNotificationFormRedFlagsOfInstallServiceActivity;
    case 3:
      return HMNotificationFormRedFlagsOfStoreMessages;
    default:
      return {};
  }
}
constexpr int kMultiEntryFlagIndex = 2;

}  // namespace

HMServiceVC::HMServiceVC(QObject* parent) : HMMainBaseVC(parent) {
  setObjectName(QStringLiteral("HMServiceVC"));
  addRedFlagNotifications();
  connect(&HMUserData::sharedInstance(), &HMUserData::sessionEnded, this,
          &HMServiceVC::hideRedFlags);
  platform::core::NotificationCenter::defaultCenter().addObserver(
      this, NOTIFICATION_LANGUAGE_CHANGED, [this](const auto&) { applyTexts(); });
}

HMServiceVC::~HMServiceVC() = default;

bool HMServiceVC::cityPickedByHand() { return runState().cityPickedByHand; }

TapGestureRecognizer* HMServiceVC::recognizerTap() const { return recognizerTap_; }

void HMServiceVC::addRedFlagNotifications() {
  auto& center = platform::core::NotificationCenter::defaultCenter();
  for (const QString& name :
       {HMNotificationFormRedFlagsOfMoments, HMNotificationFormRedFlagsOfCleanServiceActivity,
        HMNotificationFormRedFlagsOfMaintainServiceActivity,
        HMNotificationFormRedFlagsOfInstallServiceActivity,
        HMNotificationFormRedFlagsOfStoreMessages}) {
    // The name is captured for each observer, so one handler can tell the flags apart.
    center.addObserver(this, name, [this, name](const auto&) { notificationForRedFlags(name); });
  }
}

void HMServiceVC::notificationForRedFlags(const QString& name) {
  if (name == multiEntryFlag()) {
    // The row views exist only once the table has built their cells; a flag that arrives earlier
    // is not remembered here.
    if (sevBanner_) sevBanner_->showBadgeOnHudWiewAtIndex(kMultiEntryFlagIndex);
    return;
  }
  for (int i = 0; i < 4; ++i) {
    if (name == flowFlag(i)) {
      if (sevBanner2_) sevBanner2_->showBadgeOnHudWiewAtIndex(i);
      return;
    }
  }
}

// Clears the same tiles that notificationForRedFlags() can mark, so no badge of an ended session
// stays on the rows.
void HMServiceVC::hideRedFlags() {
  if (sevBanner_) sevBanner_->hideBadgeOnHudWiewAtIndex(kMultiEntryFlagIndex);
  for (int i = 0; i < 4; ++i) {
    if (sevBanner2_) sevBanner2_->hideBadgeOnHudWiewAtIndex(i);
  }
}

// Building the screen.

void HMServiceVC::viewDidLoad() {
  HMMainBaseVC::viewDidLoad();
  // The order matters. initNavViews() makes the city button, which checkLocationCanUse() writes to
  // when location is unavailable, and initLocationService() makes the location source that is then
  // asked and started.
  initNavViews();
  initViews();
  initLocationService();
  if (checkLocationCanUse()) {
    locService_->startUpdatingLocation();
    locationStarted_ = true;
  }
}

void HMServiceVC::applyTexts() {
  setTitle(L(QStringLiteral("TAB_SERVICE")));
  hmNavigation()->setNavBarTitle(title());
}

void HMServiceVC::initNavViews() {
  applyTexts();
  rightBtn_ = HMLocationBtn::initHMLocationBtn();
  connect(rightBtn_, &Control::touchUpInside, this, [this] { selectedRightBtn(); });
  hmNavigation()->setNavBarButton_Position(rightBtn_, 1);
  // A city that is already known shows at once, before any position has come in.
  if (const auto city = HMAppData::sharedInstance().currentCity()) {
    rightBtn_->setHMLocationBtnTittle(city->regionName);
  }
}

void HMServiceVC::initViews() {
  QWidget* root = view();
  const QSize screen = screenSize();
  const Image background = Image::named(QStringLiteral("remote_back_ground"));
  setBackgroundPattern(root, background);
  tableView_ = new TableView(TableViewStyle::Plain, root);
  tableView_->setObjectName(QStringLiteral("serviceTable"));
  // A screen 568 points high leaves the table 568 - 64 - 49 = 455 points; max() keeps a very low
  // screen from giving a negative height.
  tableView_->setGeometry(0, 64, screen.width(), std::max(0, screen.height() - 64 - 49));
  setBackgroundPattern(tableView_, background);
  tableView_->setSeparatorStyle(SeparatorStyle::None);
  tableView_->showsVerticalScrollIndicator = false;
  tableView_->showsHorizontalScrollIndicator = false;
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  QPointer<HMServiceVC> self(this);
  auto* header = new HMHomeGifHeader([self] {
    if (self) self->requestDynmicData();
  });
  header->attachTo(tableView_);
  tableView_->show();

  // The red packet stands at the left end of the bar, across from the city. Floating over
  // the list it lay on the tiles' texts wherever it was put (the list fills the screen on
  // every phone size, and scrolls); the bar's left end holds nothing else on this tab.
  // The picture is scaled to the bar's height.
  redPacket_ = new Button(root);
  redPacket_->setObjectName(QStringLiteral("redPacketButton"));
  redPacket_->setImage(Image::named(QStringLiteral("red_packet")));
  redPacket_->resize(36, NavigationBar::kBarHeight);
  redPacket_->setContentEdgeInsets(EdgeInsets{2, 2, 2, 2});
  // Decided while the view is built: a hidden button is not put into the bar at all, so position 0
  // stays free.
  const bool hidden = HMRedPacketHandler::hm_redpacketShouldHidden();
  redPacket_->setVisible(!hidden);
  if (!hidden) hmNavigation()->setNavBarButton_Position(redPacket_, 0);
  connect(redPacket_, &Control::touchUpInside, this, [this] { btnRedPacketPressed(); });
}

void HMServiceVC::initLocationService() {
  ServiceTabRunState& state = runState();
  // The first controller to come here settles the question for the process. A later one skips the
  // block and leaves its firstUse_ as it was, so the alert is not offered again.
  if (!state.firstUseDecided) {
    state.firstUseDecided = true;
    const HMAppData& app = HMAppData::sharedInstance();
    firstUse_ = app.bAppUpgrade() || app.bAppNewInstall();
  }
  locService_ = platform::kits::LocationSource::create();
  geocodesearch_ = platform::kits::ReverseGeocoder::create();
  // The handlers have to be attached before onReverseGeocode() below, or the answer for the stored
  // coordinate would find nobody to take it.
  attachLocationDelegates();
  province_.clear();
  city_.clear();
  provinceLow_ = 0;
  // Geocoding begins with the coordinate already held by HMLocationData, so a city name can appear
  // without waiting for a new position.
  currentCoordinate_ = HMLocationData::sharedInstance().coordinate();
  onReverseGeocode();
}

// Besides answering, this changes the screen: when the service is off or the status is neither of
// the two authorised ones, the city button is set to the text for an unknown place.
bool HMServiceVC::checkLocationCanUse() {
  using platform::kits::LocationSource;
  if (locService_ && locService_->locationServicesEnabled()) {
    const LocationSource::AuthorizationStatus status = locService_->authorizationStatus();
    if (status == LocationSource::kAuthorizedAlways ||
        status == LocationSource::kAuthorizedWhenInUse) {
      return true;
    }
  }
  if (rightBtn_) rightBtn_->setHMLocationBtnTittle(QStringLiteral("未知"));
  return false;
}

void HMServiceVC::attachLocationDelegates() {
  QPointer<HMServiceVC> self(this);
  if (locService_) {
    locService_->setHandlers(
        [self](const QList<GeoPosition>& positions) {
          // One report may carry several positions; only the last is geocoded, and an empty report
          // is ignored.
          if (self && !positions.isEmpty()) self->didUpdateUserLocation(positions.last());
        },
        {});
  }
  if (geocodesearch_) {
    geocodesearch_->setHandler([self](const platform::kits::ReverseGeocodeResult& result) {
      if (self) self->onGetReverseGeoCodeResult(result);
    });
  }
}

void HMServiceVC::detachLocationDelegates() {
  // Only the handlers are removed. The location source and the geocoder stay, so viewWillAppear()
  // can attach to them again.
  if (locService_) locService_->setHandlers({}, {});
  if (geocodesearch_) geocodesearch_->setHandler({});
}

void HMServiceVC::viewWillAppear(bool animated) {
  HMMainBaseVC::viewWillAppear(animated);
  platform::core::NotificationCenter::defaultCenter().post(NOTIFICATION_HIDE_MAIN_TAB_BAR,
                                                           QVariant(false));
  // After a choice by hand the handlers stay off here, so that a new position does not write its
  // city over the picked one on the button.
  if (!runState().cityPickedByHand) attachLocationDelegates();
  if (adView_) adView_->startBannerTimer();
}

void HMServiceVC::viewWillDisappear(bool animated) {
  HMMainBaseVC::viewWillDisappear(animated);
  // A region request may still be under way when the tab is left; its spinner and the disabled
  // button must not outlast the visit.
  Toast::hideActivity(view());
  if (rightBtn_) rightBtn_->setEnabled(true);
  detachLocationDelegates();
  if (adView_) adView_->stopBannerTimer();
}

// Location and city.

void HMServiceVC::onReverseGeocode() {
  if (geocodesearch_) geocodesearch_->reverseGeocode(currentCoordinate_);
}

void HMServiceVC::didUpdateUserLocation(const GeoPosition& position) {
  currentCoordinate_ = position;
  onReverseGeocode();
}

void HMServiceVC::onGetReverseGeoCodeResult(const platform::kits::ReverseGeocodeResult& result) {
  // A failed geocoding leaves the button, the current city and the pending first-use alert
  // untouched.
  if (result.error != platform::kits::ReverseGeocoder::kNoError) return;
  const QString cityName = result.city;
  if (rightBtn_) rightBtn_->setHMLocationBtnTittle(cityName);
  // Only the answer for the latest position applies, and none once a city was picked by
  // hand: a late answer would replace the picked city that the button still shows.
  const quint64 ask = ++regionCodeAsk_;
  QPointer<HMServiceVC> self(this);
  HMRegionHandler::hm_reverseRegionCodeWithLocation_block(
      result.location.latitude, result.location.longitude,
      [self, ask, cityName](bool ok, const QJsonValue& data) {
        if (!self || ask != self->regionCodeAsk_ || runState().cityPickedByHand) return;
        // The current city changes only when both a region code and a name are there; with less,
        // the earlier city stays in place.
        if (!ok || !data.isObject() || cityName.isEmpty()) return;
        const QString code = HMAnswerFields::text(data.toObject(), QStringLiteral("region_code"));
        if (code.isEmpty()) return;
        HMAppData::sharedInstance().setCurrentCity(HMRegionInfo{code, cityName});
      });
  if (!firstUse_) return;
  // Cleared before the alert shows, so the answer for the next position does not open a second
  // one.
  firstUse_ = false;
  alertView_ = new AlertView(L(QStringLiteral("SEV_LOCATION")) + cityName, QString(),
                             L(QStringLiteral("SEV_TIPS1")), {L(QStringLiteral("SEV_TIPS2"))});
  alertView_->onClickedButtonAtIndex = [self](int index) {
    if (!self) return;
    // The recognizer sits on the alert's window and is of no use once a button was pressed,
    // whichever it was. Index 0 then leads on to choosing a city.
    if (self->recognizerTap_) self->recognizerTap_->removeFromView();
    if (index == 0) self->selectedRightBtn();
  };
  alertView_->show();
  recognizerTap_ = new TapGestureRecognizer([self](GestureRecognizer& g) {
    if (self) self->handleTapBehind(g);
  });
  // One tap that leaves other touches alone.
  recognizerTap_->shouldRecognizeSimultaneously = [](GestureRecognizer&) { return true; };
  recognizerTap_->addToView(alertView_->window());
}

void HMServiceVC::handleTapBehind(GestureRecognizer& recognizer) {
  // A recognizer reports several states for one touch; reacting only to the end makes one tap
  // count once.
  if (recognizer.state() != GestureState::Ended || !alertView_) return;
  const QPoint at = recognizer.locationInView(alertView_).toPoint();
  // Only the dimmed ground around the alert's box answers with no child.
  if (alertView_->rect().contains(at) && alertView_->childAt(at)) return;
  // Taken off before the alert is dismissed, so another tap cannot come back here while it is
  // closing.
  if (recognizerTap_) recognizerTap_->removeFromView();
  alertView_->dismissWithClickedButtonIndex(0, true);
}

// Choosing a city by hand.

void HMServiceVC::regionRequestFailed() {
  // Undoes what selectedRightBtn() set up, the spinner and the disabled button, so that the user
  // can try again.
  Toast::hideActivity(view());
  if (rightBtn_) rightBtn_->setEnabled(true);
  Toast::show(kRegionFailedText, kRegionFailedToastMs, Toast::Position::Bottom, {}, view());
}

void HMServiceVC::selectedRightBtn() {
  using platform::net::Reachability;
  if (Reachability::shared().status() == Reachability::Status::NotReachable) {
    Toast::show(L(QStringLiteral("TOAST_NETWORK_CANNOT_WORK")), kNoNetworkToastMs,
                Toast::Position::Center, {}, view());
    return;
  }
  // The button stays disabled until the regions have come, which keeps a second press from
  // starting a parallel request. The failure, the empty province list and the loaded cities each
  // enable it again.
  if (rightBtn_) rightBtn_->setEnabled(false);
  Toast::makeActivity(view());
  QPointer<HMServiceVC> self(this);
  HMAddressHandler::sharedInstance().requestProvinceDataWithBlock(
      [self](bool ok, const QList<HMRegionInfo>& regions) {
        if (!self) return;
        if (!ok) {
          self->regionRequestFailed();
          return;
        }
        self->province_ = regions;
        // The index is left over from the last choice and may be -1 or lie past the end of the new
        // list: 30 with 20 provinces goes back to 0. With an empty list 0 is out of range too,
        // which requestCitiesOfProvinceAt() handles.
        if (self->provinceLow_ < 0 || self->provinceLow_ >= regions.size()) self->provinceLow_ = 0;
        self->requestCitiesOfProvinceAt(self->provinceLow_, false);
      });
}

// Serves two situations. With forPicker false the cities are loaded first and the picker opens
// afterwards; with true the picker is already open and only its city column is refilled.
void HMServiceVC::requestCitiesOfProvinceAt(int row, bool forPicker) {
  if (row < 0 || row >= province_.size()) {
    // No province to ask for: an empty city column.
    city_.clear();
    if (forPicker) {
      if (pickerView_) pickerView_->reloadComponent(1);
    } else {
      Toast::hideActivity(view());
      if (rightBtn_) rightBtn_->setEnabled(true);
      showAddressPickerView();
    }
    return;
  }
  QPointer<HMServiceVC> self(this);
  // The id is remembered along with the row, because province_ may be replaced before the answer
  // comes and the same row could then mean another province.
  const QString asked = province_[row].regionID;
  if (forPicker) {
    // The old province's cities go at once: Done meanwhile would pair them with the new
    // province.
    city_.clear();
    citiesLoading_ = true;
    if (pickerView_) pickerView_->reloadComponent(1);
  }
  HMAddressHandler::sharedInstance().requestCityDataByCityID_withBlock(
      asked, [self, row, asked, forPicker](bool ok, const QList<HMRegionInfo>& regions) {
        if (!self) return;
        if (!forPicker) {
          if (!ok) {
            self->regionRequestFailed();
            return;
          }
          self->city_ = regions;
          self->citiesLoading_ = false;  // a fresh opening's cities replace any on the way
          Toast::hideActivity(self->view());
          if (self->rightBtn_) self->rightBtn_->setEnabled(true);
          self->showAddressPickerView();
          return;
        }
        if (!ok) {
          self->citiesLoading_ = false;
          // The city column was emptied when the request began, so after a failure there is
          // nothing left to choose and the picker closes.
          if (self->pickerView_) self->pickerView_->dismiss();
          Toast::show(kRegionFailedText, kRegionFailedToastMs, Toast::Position::Bottom, {},
                      self->view());
          return;
        }
        // A list for a province that is no longer the one selected stays out.
        PickerView* wheel = self->pickerView_ ? self->pickerView_->pickerView() : nullptr;
        if (!wheel || wheel->selectedRowInComponent(0) != row || row >= self->province_.size() ||
            self->province_[row].regionID != asked) {
          // citiesLoading_ is left as it is: the request for the newer selection settles it with
          // its own answer.
          return;
        }
        self->city_ = regions;
        self->citiesLoading_ = false;
        self->pickerView_->reloadComponent(1);
        // The new list begins at its first city; the wheel could otherwise stay on a row that
        // belonged to the old list.
        wheel->selectRow(0, 1, true);
      });
}

void HMServiceVC::showAddressPickerView() {
  // The picker is made at the first use and then kept, with this controller as its source of rows
  // and its delegate.
  if (!pickerView_) {
    pickerView_ = new HMPickerView(QStringLiteral("选择区域"), this, this, view());
    pickerView_->hide();
  }
  pickerView_->show();
  PickerView* wheel = pickerView_->pickerView();
  if (provinceLow_ < province_.size()) wheel->selectRow(provinceLow_, 0);
  // cityLow_ may be -1 or stem from a longer list: row 7 in a province with five cities falls back
  // to row 0.
  wheel->selectRow(cityLow_ >= 0 && cityLow_ < city_.size() ? cityLow_ : 0, 1);
}

void HMServiceVC::addressPickerView_didChangedRegion_atIndex(int component, int row) {
  // Only the province column decides what the other column lists; turning the city column needs no
  // request.
  if (component != 0) return;
  requestCitiesOfProvinceAt(row, true);
}

bool HMServiceVC::pickerView_shouldSelectItems(HMPickerView*, const QVariantList&) {
  // While this flag is set city_ is empty, so a selection is refused with a toast instead of being
  // taken without a city.
  if (!citiesLoading_) return true;
  Toast::show(kRegionIncompleteText, kRegionFailedToastMs, Toast::Position::Bottom, {}, view());
  return false;
}

void HMServiceVC::pickerView_didSelectItems(HMPickerView*, const QVariantList& items) {
  if (citiesLoading_) return;  // the province's cities have not come: nothing is chosen
  const QVariant p = items.value(0), c = items.value(1);
  // A missing or null item becomes -1, meaning no selection. toInt() alone would turn it into 0,
  // which is the first row.
  provinceLow_ = p.isValid() && !p.isNull() ? p.toInt() : -1;
  cityLow_ = c.isValid() && !c.isNull() ? c.toInt() : -1;
  if (cityLow_ < 0 || cityLow_ >= city_.size()) {
    // Without a valid city nothing is stored: the earlier current city remains and the button
    // shows the locating text. The indexes may stay at -1, which the next opening of the picker
    // corrects.
    if (rightBtn_) rightBtn_->setHMLocationBtnTittle(L(QStringLiteral("SEV_LOCATIONING")));
    return;
  }
  // The flag makes region lookups that are still under way drop their answers, and detaching stops
  // new positions. Either could otherwise replace the city chosen here.
  runState().cityPickedByHand = true;
  detachLocationDelegates();
  const HMRegionInfo chosen = city_[cityLow_];
  HMAppData::sharedInstance().setCurrentCity(chosen);
  // For provinces with these ids the button shows the province's name; the stored current city is
  // still the chosen entry of the city column.
  static const QStringList municipalities = {QStringLiteral("11"), QStringLiteral("31"),
                                             QStringLiteral("12"), QStringLiteral("50")};
  const bool inProvince = provinceLow_ >= 0 && provinceLow_ < province_.size();
  const bool municipality = inProvince && municipalities.contains(province_[provinceLow_].regionID);
  if (rightBtn_) {
    rightBtn_->setHMLocationBtnTittle(municipality ? province_[provinceLow_].regionName
                                                   : chosen.regionName);
  }
}

// The red packet and actions.

void HMServiceVC::btnRedPacketPressed() {
  if (NavigationController* nav = navigationController()) {
    nav->pushViewController(new HMRedPacketVC(HMRedPacketHandler::hm_redpacketUrl()), true);
  }
}

void HMServiceVC::runAdAction(const HMServerActionObj& action) {
  HMPageRegistry::sharedInstance().runAdAction(this, action.targetId(), action.args);
}

void HMServiceVC::markRedFlagChecked(const QString& key) {
  if (key.isEmpty()) return;
  HMNotificationHandler& handler = HMNotificationHandler::sharedInstance();
  // The record is a copy, so the mark takes effect only when it is saved back under the same key.
  // Without a record for the key there is nothing to mark.
  std::optional<HMNotificationModel> record = handler.latesHandledRedFlagsForKey(key);
  if (!record) return;
  record->setModelChecked(true);
  handler.saveLatestHandledRedFlags_forKey(record, key);
}

void HMServiceVC::requestDynmicData() {
  QPointer<HMServiceVC> self(this);
  HMServerHandler::sharedInstance().requestServerDataWithBlock([self](int result, const QVariant&) {
    if (!self || !self->tableView_) return;
    // The refresh ends with any result, failures included, or the header would keep spinning; the
    // rows are rebuilt only for result 0.
    if (auto* header = self->tableView_->findChild<HMHomeGifHeader*>()) {
      if (header->isRefreshing()) header->endRefreshing();
    }
    if (result != 0) return;
    self->datas_.clear();
    // reloadData() asks for the sections again, and this flag makes datas() read the new document.
    // If it stayed set, the table would get the list emptied just above.
    self->datasBuilt_ = false;
    self->tableView_->reloadData();
  });
}

// Rows.

const QList<QJsonObject>& HMServiceVC::datas() {
  if (!datasBuilt_) {
    // Set even when there is no document: the empty list is then cached as well, until a result 0
    // resets the flag.
    datasBuilt_ = true;
    datas_.clear();
    if (const auto& doc = HMServerHandler::sharedInstance().dynamicObj()) {
      const bool inReview = HMAppData::sharedInstance().bAppInReview();
      for (const QJsonValue& v : doc->items) {
        const QJsonObject row = v.toObject();
        // Skipped entries shift the sections: if the second of four entries is invalid, section 1
        // shows the third. The row methods therefore have to index datas() and not the document's
        // own items.
        if (!HMSevBannerBase::isValidEntry(row)) continue;
        if (inReview && typeOf(row) == kMovie) continue;
        datas_.append(row);
      }
    }
  }
  return datas_;
}

// One section per kept entry, with a single row each, so p.section alone is the index into
// datas().
int HMServiceVC::numberOfSectionsInTableView(TableView&) { return int(datas().size()); }

int HMServiceVC::numberOfRowsInSection(TableView&, int) { return 1; }

qreal HMServiceVC::heightForHeaderInSection(TableView&, int) { return 0; }

qreal HMServiceVC::heightForFooterInSection(TableView&, int) { return 0; }

qreal HMServiceVC::heightForRowAtIndexPath(TableView&, IndexPath p) {
  if (p.section < 0 || p.section >= datas().size()) return 0;
  const QJsonObject& row = datas()[p.section];
  const QString type = typeOf(row);
  if (type == kBanner)
    return HMSevAdView::getAdBannerSizeWith(HMSevAdView::itemsOf(itemsOf(row))).height();
  if (type == kMultiEntry) return HMSevBanner::kHeight;
  if (type == kFlow) return HMSevBanner2::getSevBanner2HeightWith(itemsOf(row));
  if (type == kSingleEntry || type == kMovie) return HMSevBanner3::kHeight;
  // A type without a height here takes no space, so an entry the table cannot draw leaves no gap
  // between the others.
  return 0;
}

TableViewCell* HMServiceVC::cellForRowAtIndexPath(TableView& t, IndexPath p) {
  TableViewCell* cell = t.dequeueReusableCellWithIdentifier(kCellIdentifier);
  if (!cell) cell = new TableViewCell(TableViewCellStyle::Default, kCellIdentifier);
  cell->selectionStyle = CellSelectionStyle::None;
  cell->setBackgroundColor(Qt::transparent);
  for (QObject* o : cell->contentView()->children()) {
    // A reused cell still holds the view of its former row. hide() removes it from sight at once,
    // while deleteLater() frees it only back in the event loop, which leaves the child list
    // unchanged during this walk and spares a view whose own tap led here.
    if (auto* w = qobject_cast<QWidget*>(o)) w->hide(), w->deleteLater();
  }
  cell->resize(t.width(), int(heightForRowAtIndexPath(t, p)));
  if (p.section < 0 || p.section >= datas().size()) return cell;
  const QJsonObject& row = datas()[p.section];
  const QString type = typeOf(row);
  if (type == kBanner) {
    setAdBanner_items(cell, itemsOf(row));
  } else if (type == kMultiEntry) {
    setBanner_items(cell, itemsOf(row));
  } else if (type == kFlow) {
    setBanner2_items(cell, itemsOf(row));
  } else if (type == kSingleEntry) {
    setBanner3_items(cell, itemsOf(row));
  } else if (type == kMovie) {
    setBanner4_items(cell, itemsOf(row));
  }
  if (p.section > 0) {
    const QString previous = typeOf(datas()[p.section - 1]);
    // The line separates certain neighbours only: a flow row below a multi-entry row gets one, a
    // flow row below another flow row does not. The previous entry comes from datas(), so skipped
    // entries do not count as neighbours.
    const bool line = (type == kMultiEntry && (previous == kFlow || previous == kMultiEntry)) ||
                      (type == kFlow && (previous == kMultiEntry || previous == kGrid));
    // Drawn after the row view was placed, so that raising it puts it on top.
    if (line) addLineWithCell_offset(cell, 0);
  }
  return cell;
}

void HMServiceVC::placeRowView(TableViewCell* cell, HMSevBannerBase* row, bool white,
                               const std::function<QString(int index)>& flagOfTile) {
  if (white) setBackgroundColor(row, Qt::white);
  new HMEdgeFollower(cell->contentView(), row);
  QPointer<HMServiceVC> self(this);
  row->onActionBlock([self](const HMServerActionObj& action) {
    if (self) self->runAdAction(action);
  });
  // Only rows with flag tiles pass this function. A tap looks up the tile's flag name and marks
  // its record as checked; a tile without a flag gives an empty name, and nothing is marked.
  if (flagOfTile) {
    row->onTileTapped([self, flagOfTile](int index) {
      if (self) self->markRedFlagChecked(flagOfTile(index));
    });
  }
  row->show();
}

void HMServiceVC::setAdBanner_items(TableViewCell* cell, const QJsonArray& items) {
  const QList<QJsonObject> list = HMSevAdView::itemsOf(items);
  // The size comes from the same function as the row's height in heightForRowAtIndexPath(), so the
  // banner and its cell agree.
  const QSizeF size = HMSevAdView::getAdBannerSizeWith(list);
  auto* banner = new HMSevAdView(QRect(0, 0, int(size.width()), int(size.height())), list,
                                 cell->contentView());
  setBackgroundColor(banner, Qt::transparent);
  QPointer<HMServiceVC> self(this);
  banner->addBannerClickedBlock([self](const HMServerActionObj& action) {
    if (self) self->runAdAction(action);
  });
  banner->addBannerEndDecelerationBlock([] {});
  banner->show();
  // Kept so that viewWillAppear() and viewWillDisappear() can start and stop the timer of the
  // newest banner.
  adView_ = banner;
}

void HMServiceVC::setBanner_items(TableViewCell* cell, const QJsonArray& items) {
  // The member moves on to the new row at once, so a badge goes to the visible view and not to the
  // replaced one that still waits for deletion.
  sevBanner_ = new HMSevBanner(items, cell->contentView());
  placeRowView(cell, sevBanner_, true, [](int index) {
    return index == kMultiEntryFlagIndex ? multiEntryFlag() : QString();
  });
}

void HMServiceVC::setBanner2_items(TableViewCell* cell, const QJsonArray& items) {
  sevBanner2_ = new HMSevBanner2(items, cell->contentView());
  placeRowView(cell, sevBanner2_, true, flowFlag);
}

void HMServiceVC::setBanner3_items(TableViewCell* cell, const QJsonArray& items) {
  auto* row = new HMSevBanner3(items, cell->contentView());
  placeRowView(cell, row, false);
  sevBanner3_ = row;
}

void HMServiceVC::setBanner4_items(TableViewCell* cell, const QJsonArray& items) {
  auto* row = new HMSevBanner4(items, cell->contentView());
  placeRowView(cell, row, true);
  sevBanner4_ = row;
}

void HMServiceVC::addLineWithCell_offset(TableViewCell* cell, qreal offset) {
  auto* line = new ImageView(HMSevBanner2::getLineImage(), cell->contentView());
  line->setObjectName(QStringLiteral("serviceRowLine"));
  line->setContentMode(ContentMode::ScaleToFill);
  // The line lies over the row's top edge, where touches still have to reach the tiles.
  line->setAttribute(Qt::WA_TransparentForMouseEvents);
  line->setGeometry(QRectF(offset, 0, screenSize().width(), 1).toRect());
  line->show();
  line->raise();
}

// Picker.

int HMServiceVC::numberOfComponentsInPickerView(PickerView&) { return 2; }

int HMServiceVC::numberOfRowsInComponent(PickerView&, int component) {
  // The second column has no rows while a province's cities are on the way, because city_ is
  // emptied first.
  return int(component == 0 ? province_.size() : city_.size());
}

qreal HMServiceVC::widthForComponent(PickerView&, int component) {
  const qreal w = screenSize().width();
  // The two widths add up to the screen's: 320 points give 150 for provinces and 170 for cities.
  return component == 0 ? w / 2 - 10 : w / 2 + 10;
}

qreal HMServiceVC::rowHeightForComponent(PickerView&, int) { return 30; }

QWidget* HMServiceVC::viewForRow(PickerView&, int row, int component, QWidget*) {
  const QList<HMRegionInfo>& list = component == 0 ? province_ : city_;
  auto* label = new Label;
  label->setFont(systemFont(16));
  label->setTextAlignment(Qt::AlignCenter);
  setBackgroundColor(label, Qt::transparent);
  // A row outside the list gets an empty label, which covers a list that shrank since the wheel
  // last counted it.
  if (row >= 0 && row < list.size()) label->setText(list[row].regionName);
  return label;
}

void HMServiceVC::didSelectRow(PickerView&, int row, int component) {
  // The wheel names the row first and the component second; the method called here takes them the
  // other way round.
  addressPickerView_didChangedRegion_atIndex(component, row);
}
