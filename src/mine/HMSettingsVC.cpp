/*
 * Shows three settings rows: a vibration switch, the language page and cache cleaning. Building
 * the cache row starts a measurement whose answer goes into cacheSize_, the visible cell and an
 * open confirmation. A confirmed clean reloads the table, which builds that row again and so
 * measures anew. The switch state lives in isVibrate_, read from the preferences at opening and
 * written back at each change.
 */
#include "HMSettingsVC.h"

#include "ACLanguageUtil.h"
#include "HMCleanCache.h"
#include "HMLanguageVC.h"
#include "HMMineRows.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Preferences.h"
#include "platform/kits/Analytics.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
const QString kVibrate = QStringLiteral("USERDEFAULT_VIBITATR_STATUS");
const QString kSettingsIdentifier = QStringLiteral("more_setting_identifier");
QString settingsText(const char* key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(QLatin1String(key));
}
}  // namespace

HMSettingsVC::HMSettingsVC(QObject* parent) : HMMoreSecondBase(parent) {}

void HMSettingsVC::viewDidLoad() {
  HMMoreSecondBase::viewDidLoad();
  initViews();
  initData();
}

void HMSettingsVC::initViews() {
  setNavTitle(settingsText("MORE_SETTINGS"));
  const QSize screen = platform::core::DeviceInfo::shared().profile().size();
  tableView_ = new TableView(TableViewStyle::Plain, view());
  tableView_->setObjectName(QStringLiteral("settingsTable"));
  tableView_->setGeometry(0, 0, screen.width(), screen.height());
  setBackgroundPattern(tableView_, Image::named(QStringLiteral("remote_back_ground")));
  tableView_->rowHeight = HMMineRows::kRowHeight;
  tableView_->showsVerticalScrollIndicator = false;
  tableView_->setSeparatorStyle(SeparatorStyle::None);
  tableView_->setContentInset({64, 0, 0, 0});
  tableView_->setDataSource(static_cast<TableViewDataSource*>(this));
  tableView_->setDelegate(static_cast<TableViewDelegate*>(this));
  tableView_->lower();
}

// Needs the table made by initViews(). The "calculating" text stands in until the first
// measurement answers, and must be set before the reload, which builds the row showing it.
void HMSettingsVC::initData() {
  isVibrate_ = platform::core::Preferences::standard().boolForKey(kVibrate);
  cacheSize_ = settingsText("MORE_CALCULATING");
  tableView_->reloadData();
}

// The order is fixed by the row numbers in cellForRowAtIndexPath() and didSelectRowAtIndexPath():
// 0 vibration, 1 language, 2 cache.
const QStringList& HMSettingsVC::arrayCellName() {
  if (arrayCellName_.isEmpty()) {
    arrayCellName_ = {settingsText("MORE_VIBRATE"), settingsText("MORE_LANGUAGE_CHOOSE"),
                      settingsText("MORE_CLEAN_CACHE")};
  }
  return arrayCellName_;
}

int HMSettingsVC::numberOfRowsInSection(TableView&, int) { return int(arrayCellName().size()); }

TableViewCell* HMSettingsVC::cellForRowAtIndexPath(TableView& t, IndexPath p) {
  TableViewCell* cell = t.dequeueReusableCellWithIdentifier(kSettingsIdentifier);
  if (!cell) {
    cell = new TableViewCell(TableViewCellStyle::Value1, kSettingsIdentifier);
    cell->setBackgroundColor(Qt::transparent);
    cell->selectionStyle = CellSelectionStyle::None;
  }
  const int width = platform::core::DeviceInfo::shared().profile().size().width();
  HMMineRows::setRowTitle(cell, arrayCellName().value(p.row));
  HMMineRows::addRowLine(cell, width);
  // All rows share one identifier, so detail text and accessories are cleared first; otherwise a
  // reused cell could bring the switch or the size into another row.
  cell->detailTextLabel()->setText(QString());
  cell->setAccessoryView(nullptr);
  cell->setAccessoryType(AccessoryType::None);
  switch (p.row) {
    case 0: {
      // The row gets a new switch each time it is filled. isVibrate_ carries the state over, and
      // switchVibirate_ moves to the newest one, which is the one switcherChanged() reads.
      auto* sw = new Switch;
      sw->setObjectName(QStringLiteral("switchVibirate"));
      sw->onTintColor = QColor(182, 18, 26);
      // Set before connecting, so filling in the stored state cannot run switcherChanged() and be
      // recorded as a change by the user.
      sw->setOn(isVibrate_);
      connect(sw, &Control::valueChanged, this, &HMSettingsVC::switcherChanged);
      cell->setAccessoryView(sw);
      switchVibirate_ = sw;
      break;
    }
    case 1:
      cell->setAccessoryType(AccessoryType::DisclosureIndicator);
      break;
    case 2:
      cell->setAccessoryType(AccessoryType::DisclosureIndicator);
      cell->detailTextLabel()->setText(cacheSize_);
      measure();
      break;
    default:
      break;
  }
  return cell;
}

void HMSettingsVC::measure() {
  // Measurements can answer out of order (one that overlapped a clean counts files the
  // clean removed): only the latest one started is shown.
  const quint64 measurement = ++measurement_;
  QPointer<HMSettingsVC> self(this);
  HMCleanCache::sharedInstance().getCacheSize([self, measurement](const QString& size) {
    if (!self || self->measurement_ != measurement) return;
    self->cacheSize_ = size;
    if (self->tableView_) {
      // The text is written straight into the cell. A table reload here would build row 2 again,
      // which calls measure() again, and so on without end.
      if (TableViewCell* cell = self->tableView_->cellForRowAtIndexPath({0, 2})) {
        cell->detailTextLabel()->setText(size);
      }
    }
    if (self->alertView_) self->alertView_->setMessage(self->confirmMessage());
  });
}

QString HMSettingsVC::confirmMessage() const {
  // The two-argument arg() fills both places in one pass, so a percent sign in the translated text
  // is not taken for a placeholder.
  return QStringLiteral("%1%2").arg(settingsText("MORE_SIZE"), cacheSize_);
}

void HMSettingsVC::switcherChanged() {
  if (!switchVibirate_) return;
  isVibrate_ = switchVibirate_->isOn();
  platform::core::Preferences::standard().setBool(kVibrate, isVibrate_);
  platform::core::Preferences::standard().synchronize();
  platform::kits::Analytics::shared().event(
      QStringLiteral("id_setting_vibrate"),
      {{QStringLiteral("type"), isVibrate_ ? QStringLiteral("震动") : QStringLiteral("不震动")}});
}

void HMSettingsVC::didSelectRowAtIndexPath(TableView&, IndexPath p) {
  if (p.row == 1) {
    if (NavigationController* nav = navigationController()) {
      nav->pushViewController(new HMLanguageVC, true);
    }
    platform::kits::Analytics::shared().event(QStringLiteral("id_language_click"));
    return;
  }
  if (p.row != 2) return;
  // An exact comparison with the measured text: while the row still says "calculating", the
  // question is asked as for any other size.
  if (cacheSize_ == QLatin1String("0M")) {
    Toast::show(settingsText("MORE_NOT_HAVE_TO"), kToastMs, Toast::Position::Center, {}, view());
    return;
  }
  // The platform's alert goes away after an answer: a new one takes its place.
  if (!alertView_) {
    alertView_ = new AlertView(settingsText("MORE_SURE_CLEAN_CACHE"), confirmMessage(),
                               settingsText("MORE_CANCLE"), {settingsText("MORE_SURE")});
    QPointer<HMSettingsVC> self(this);
    // Set only when the alert is made; an alert still there is shown again with the same handler,
    // and measure() keeps its message current.
    alertView_->onClickedButtonAtIndex = [self](int index) {
      if (self) self->alertView_clickedButtonAtIndex(index);
    };
  }
  alertView_->show();
}

void HMSettingsVC::alertView_clickedButtonAtIndex(int index) {
  // Index 0 is the cancel title and 1 the confirming one, so only a clear yes starts the clean.
  if (index != 1) return;
  QPointer<HMSettingsVC> self(this);
  HMCleanCache::sharedInstance().cleanCache([self] {
    // Until the new measurement answers, the rebuilt row still shows the size from before the
    // clean.
    if (self && self->tableView_) self->tableView_->reloadData();
  });
}
