/*
 * Shows the brands of one device type in lettered sections with a search field and an index strip,
 * and adds a remote for the brand tapped. configTableViewData builds the sections and the name
 * lookups; the table reads the sections, while the search yields names that are turned back into
 * brands through deviceMap_. Both kinds of tap end in chooseBrand, which downloads the code set
 * first if it is not held locally, then stores the remote and announces it. The main list and the
 * search results share the same data source and delegate methods, told apart by isResults.
 */
#include "HMAddBrandVC.h"

#include "ACLanguageUtil.h"
#include "ChineseJianSuo.h"
#include "HMGainIrData.h"
#include "HMGainListData.h"
#include "HMIRSharedFunction.h"
#include "HMNetBrandListUpdate.h"
#include "HMNetCodeDownload.h"
#include "HMUserData.h"
#include "platform/core/Clock.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/kits/Analytics.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TextInput.h"

using namespace platform::ui;

namespace {

const QString kCellZH = QStringLiteral("AddBrandZH");
const QString kCellEN = QStringLiteral("AddBrandEN");

QString localized(const char* key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(QString::fromLatin1(key));
}

// Case and diacritics folded, for "contains, ignoring case and diacritics".
QString folded(const QString& s) {
  QString out;
  out.reserve(s.size());
  // Decomposition splits an accented letter into its base and a combining mark, and the mark is
  // dropped: "Café" and "CAFE" both end as "cafe".
  for (QChar ch : s.normalized(QString::NormalizationForm_D)) {
    if (ch.category() != QChar::Mark_NonSpacing) out += ch;
  }
  return out.toCaseFolded();
}

// The bucket of a key letter: 0–25 for A–Z (either case), 26 for anything else.
int bucketOf(char letter) {
  if (letter >= 'a' && letter <= 'z') return letter - 'a';
  if (letter >= 'A' && letter <= 'Z') return letter - 'A';
  return 26;
}

}  // namespace

HMAddBrandVC::HMAddBrandVC(const HMIDeviceType& deviceType, QObject* parent)
    : HMMoreThirdBase(parent), deviceType_(deviceType) {
  connect(&HMUserData::sharedInstance(), &HMUserData::sessionEnded, this,
          &HMAddBrandVC::forgetSearchText);
}

HMAddBrandVC::~HMAddBrandVC() = default;

const QStringList& HMAddBrandVC::arraySectionAll() {
  // The position matters: "#" is 0, A to Z are 1 to 26 and "other" is 27, the same order in which
  // configTableViewData lines up its candidate sections.
  static const QStringList all = [] {
    QStringList l{QStringLiteral("#")};
    for (char c = 'A'; c <= 'Z'; ++c) l << QString(QLatin1Char(c));
    l << QStringLiteral("other");
    return l;
  }();
  return all;
}

bool HMAddBrandVC::chinese() const {
  // Only this exact code selects Chinese names; with any other language the page lists and
  // searches English ones.
  return HMIRSharedFunction::getCurrentLanguage() == QLatin1String("zh-Hans");
}

void HMAddBrandVC::configTableViewData() {
  // Everything is emptied first because the function runs again when the segment changes, and the
  // lists below are filled by appending.
  arraySections_.clear();
  arrayItems_.clear();
  arrayContentsZH_.clear();
  arrayContentsEN_.clear();
  zhToEnMap_.clear();
  enToZhMap_.clear();
  deviceMap_.clear();
  arrayFilters_.clear();

  auto& gain = HMGainIrData::sharedInstance();
  const qint64 typeId = deviceType_.type_id();
  QList<HMIDeviceBrand> source =
      (typeId == 2 && curIndex_ == 1)
          ? gain.getBrandObjWithTypeId_hasArea(typeId, true).value_or(QList<HMIDeviceBrand>())
          : gain.getBrandObjWithTypeId(typeId).value_or(QList<HMIDeviceBrand>());
  QList<HMIDeviceBrand> top;
  // A top name the database lacks answers an empty record: a row without a name would
  // add a remote without a brand, so it is left out.
  for (const HMIDeviceBrand& b : gain.getTop10BrandListWithTypeId(typeId)) {
    if (!b.isEmpty()) top << b;
  }

  const bool zh = chinese();
  deviceMap_.reserve(source.size());
  arrayContentsEN_.reserve(source.size());
  if (zh) {
    zhToEnMap_.reserve(source.size());
    enToZhMap_.reserve(source.size());
    arrayContentsZH_.reserve(source.size());
  }
  QList<QList<HMIDeviceBrand>> buckets(27);
  for (HMIDeviceBrand& brand : source) {
    const QString en = brand.brand_name_en();
    // The English name is required even in Chinese, so a brand with only a Chinese name is left
    // out of the letter sections and the search.
    if (en.isEmpty()) continue;
    const QString zhName = brand.brand_name_zh();
    char key;
    // In Chinese, a brand lacking a Chinese name falls to the other branch and joins only the
    // English list, so positions in the two name lists do not correspond.
    if (zh && !zhName.isEmpty()) {
      key = ChineseJianSuo::pinyinFirstLetter(zhName.at(0).unicode());
      arrayContentsZH_ << zhName;
      arrayContentsEN_ << en;
      zhToEnMap_.insert(zhName, en);
      enToZhMap_.insert(en, zhName);
      // The key is the name as the search returns it, which lets a tapped result find its brand. A
      // later brand with the same name replaces the earlier one.
      deviceMap_.insert(zhName, brand);
    } else {
      // The first byte of the name's UTF-8: a letter when ASCII, else "other".
      const char16_t first = en.at(0).unicode();
      // The value 0x80 is no letter, so a name starting with "É" goes to the last bucket, as does
      // one starting with a digit.
      key = first < 0x80 ? char(first) : '\x80';
      arrayContentsEN_ << en;
      deviceMap_.insert(en, brand);
    }
    // The move comes last because the lookups above still copy from the brand.
    buckets[bucketOf(key)] << std::move(brand);
  }

  QList<QList<HMIDeviceBrand>> candidates;
  candidates << std::move(top);
  candidates << std::move(buckets);
  // The index runs over the top list and the 27 buckets and also picks the title: bucket 2 is
  // candidate 3, titled "C". Empty candidates are skipped in both lists, which keeps
  // arraySections_ and arrayItems_ parallel.
  for (int i = 0; i < candidates.size(); ++i) {
    if (candidates[i].isEmpty()) continue;
    arrayItems_ << std::move(candidates[i]);
    arraySections_ << arraySectionAll().at(i);
  }

  // The search index now describes the old names; it is rebuilt at the next search that has text.
  searchIndexed_ = false;
}

void HMAddBrandVC::indexForSearch() {
  // The folded names are made once per list, so typing folds only the search text. Each folded
  // list matches its source list position by position.
  if (searchIndexed_) return;
  searchIndexed_ = true;
  pinyin_ = PinyinSearch(arrayContentsZH_);
  foldedZH_.clear();
  foldedEN_.clear();
  foldedZH_.reserve(arrayContentsZH_.size());
  foldedEN_.reserve(arrayContentsEN_.size());
  for (const QString& n : arrayContentsZH_) foldedZH_ << folded(n);
  for (const QString& n : arrayContentsEN_) foldedEN_ << folded(n);
}

void HMAddBrandVC::viewDidLoad() {
  HMMoreThirdBase::viewDidLoad();
  view()->setObjectName(QStringLiteral("HMAddBrandVC"));
  // The lists must exist before the views, since buildViews ends by reloading the table from them.
  configTableViewData();
  // A newer brand list of the type shows the next time the lists are built.
  const qint64 typeId = deviceType_.type_id();
  // The task captures the type number alone and not the page, so it may outlive the page.
  platform::core::dispatchGlobal(platform::core::QueuePriority::Background, [typeId] {
    HMNetBrandListUpdate::sharedInstance().requestBrandListUpdate(typeId);
  });
  buildViews();
}

void HMAddBrandVC::viewWillAppear(bool animated) {
  HMMoreThirdBase::viewWillAppear(animated);
  setBackgroundPattern(view(), Image::named(QStringLiteral("remote_back_ground")));
  setNavTitle(localized("LEFT_CHOOSE_BRAND"));
}

void HMAddBrandVC::buildViews() {
  QWidget* root = view();
  const auto profile = platform::core::DeviceInfo::shared().profile();
  const int w = profile.width, h = profile.height;

  auto* segment =
      new SegmentedControl({localized("SELECT_BY_BRAND"), localized("SELECT_BY_AREA")}, root);
  segment->setObjectName(QStringLiteral("segmentControl"));
  segmentControl_ = segment;
  QRect listFrame;
  // The choice between brand and area is offered for type 2 only. Other types hide the segment and
  // the list starts higher, at 64 instead of 116.
  if (deviceType_.type_id() == 2) {
    segment->setGeometry(5, 70, w - 10, 40);
    segment->setTintColor(QColor(182, 18, 26));
    segment->setTitleFont(font(QStringLiteral("Helvetica"), 18));
    segment->setSelectedSegmentIndex(curIndex_);
    connect(segment, &Control::valueChanged, this,
            [this, segment] { segmentedControlAction(segment); });
    segment->show();
    listFrame = QRect(0, 116, w, h - 116);
  } else {
    segment->setGeometry(0, 0, 0, 0);
    segment->hide();
    listFrame = QRect(0, 64, w, h - 64);
  }

  auto* table = new TableView(TableViewStyle::Plain, root);
  table->setObjectName(QStringLiteral("brandTable"));
  table->setGeometry(listFrame);
  setBackgroundPattern(table, Image::named(QStringLiteral("remote_back_ground")));
  table->sectionHeaderHeight = 20;
  // Up to 28 letter bands: only those that come into view are made.
  table->sectionHeadersOnDemand = true;
  tableView_ = table;

  auto* bar = new SearchBar;
  bar->setObjectName(QStringLiteral("brandSearchBar"));
  bar->resize(w, SearchBar::kHeight);
  bar->setPlaceholder(localized("ADD_BRAND_SEARCH"));
  bar->cancelButton()->setTitle(localized("SHARE_CANCEL"));
  searchBar_ = bar;
  table->setTableHeaderView(bar);
  table->setDataSource(this);
  table->setDelegate(this);
  table->show();

  search_ = std::make_unique<SearchDisplayController>(bar, table);
  search_->setDelegate(this);
  TableView* results = search_->searchResultsTableView();
  results->sectionHeaderHeight = 20;
  setBackgroundPattern(results, Image::named(QStringLiteral("remote_back_ground")));
  search_->setSearchResultsDataSource(this);
  search_->setSearchResultsDelegate(this);

  auto* strip = new IndexStrip(root);
  strip->setObjectName(QStringLiteral("indexView"));
  // The strip covers the same area as the list and is raised above it, with a clear background so
  // the rows show through.
  strip->setGeometry(listFrame);
  strip->backgroundColor = Qt::transparent;
  strip->font = font(QStringLiteral("HelveticaNeue"), 13);
  strip->fontColor = QColor::fromRgbF(0.3, 0.3, 0.3);
  strip->selectedItemFont = font(QStringLiteral("HelveticaNeue-Bold"), 40);
  strip->selectedItemFont.setBold(true);
  strip->selectedItemFontColor = Qt::black;
  strip->upperMargin = 22;
  strip->lowerMargin = 22;
  strip->rightMargin = 10;
  strip->itemsAligment = Qt::AlignCenter;
  strip->maxItemDeflection = 100;
  strip->rangeOfDeflection = 5;
  strip->fadingEnabled = true;
  strip->darkening = false;
  strip->curtain = false;
  strip->setDataSource(this);
  indexView_ = strip;
  strip->show();
  strip->raise();
  table->reloadData();
  // The search field ends where the strip's column begins, so "#" stands beside it.
  bar->setFieldRightInset(strip->width() - strip->columnRect().left());
}

void HMAddBrandVC::segmentedControlAction(SegmentedControl* sender) {
  // Choosing the current segment again would rebuild the same lists, so it is ignored.
  if (!sender || sender->selectedSegmentIndex() == curIndex_) return;
  curIndex_ = sender->selectedSegmentIndex();
  configTableViewData();
  if (tableView_) tableView_->reloadData();
}

bool HMAddBrandVC::isResults(const TableView& t) const {
  // Until the search controller is made in buildViews there is no results table, so each table
  // counts as the main list.
  return search_ && &t == search_->searchResultsTableView();
}

// --- lists -----------------------------------------------------------------------

int HMAddBrandVC::numberOfSectionsInTableView(TableView& t) {
  return isResults(t) ? 1 : int(arraySections_.size());
}

int HMAddBrandVC::numberOfRowsInSection(TableView& t, int section) {
  if (isResults(t)) {
    // The results are computed when the table asks for its row count. Cells and taps read
    // arrayFilters_ afterwards, so a reload is what brings them up to date.
    arrayFilters_ = filteredNames(searchBar_ ? searchBar_->text() : QString());
    return int(arrayFilters_.size());
  }
  return section >= 0 && section < arrayItems_.size() ? int(arrayItems_[section].size()) : 0;
}

// Chinese rows are taller because they carry a subtitle line.
qreal HMAddBrandVC::heightForRowAtIndexPath(TableView&, IndexPath) { return chinese() ? 44 : 35; }

qreal HMAddBrandVC::heightForHeaderInSection(TableView&, int) { return 20; }

QWidget* HMAddBrandVC::viewForHeaderInSection(TableView& t, int section) {
  if (isResults(t) || section < 0 || section >= arraySections_.size()) return nullptr;
  auto* band = new View;
  band->resize(t.width(), 22);
  setBackgroundColor(band, QColor(205, 214, 218));
  auto* label = new Label(band);
  label->setGeometry(15, 0, 300, 22);
  // The list gives the band its header height; the title stays centred in it.
  band->onLayout = [band, label] { label->setGeometry(15, 0, 300, band->height()); };
  setBackgroundColor(label, Qt::transparent);
  QFont f = font(QStringLiteral("Helvetica-Bold"), 14);
  f.setBold(true);
  label->setFont(f);
  label->setTextColor(QColor(88, 88, 88));
  const QString title = arraySections_.at(section);
  // Only the visible text changes: arraySections_ keeps "#", which the index strip needs to find
  // the section.
  label->setText(title == QLatin1String("#") ? localized("LEFT_TOP_10") : title);
  return band;
}

TableViewCell* HMAddBrandVC::cellForRowAtIndexPath(TableView& t, IndexPath p) {
  const bool zh = chinese();
  // The two cell styles have separate reuse names, so a cell without a subtitle is not handed to a
  // Chinese row.
  const QString id = zh ? kCellZH : kCellEN;
  TableViewCell* cell = t.dequeueReusableCellWithIdentifier(id);
  if (!cell) {
    cell = new TableViewCell(zh ? TableViewCellStyle::Subtitle : TableViewCellStyle::Default, id);
    cell->setBackgroundColor(Qt::transparent);
  }
  QString title, subtitle;
  if (isResults(t)) {
    // Looking up with value gives an empty text for a row past the end, and an empty subtitle for
    // a name with no English partner in the map.
    title = arrayFilters_.value(p.row);
    subtitle = zhToEnMap_.value(title);
  } else if (p.section < arrayItems_.size() && p.row < arrayItems_[p.section].size()) {
    const HMIDeviceBrand& b = arrayItems_[p.section][p.row];
    const bool hasZh = !b.brand_name_zh().isEmpty();
    title = zh && hasZh ? b.brand_name_zh() : b.brand_name_en();
    subtitle = zh && hasZh ? b.brand_name_en() : QString();
  }
  cell->textLabel()->setText(title);
  // The subtitle is set even when empty, or a reused cell would keep the one from its former row.
  if (zh) cell->detailTextLabel()->setText(subtitle);
  return cell;
}

// --- search ----------------------------------------------------------------------

QStringList HMAddBrandVC::filteredNames(const QString& text) {
  // In Chinese the results come in three passes: Chinese names containing the text, pinyin
  // matches, then English matches. In other languages only the English names are searched, and
  // empty text finds nothing.
  if (!text.isEmpty()) indexForSearch();
  QStringList found;
  const QString needle = folded(text);
  if (!chinese()) {
    if (needle.isEmpty()) return found;
    for (int i = 0; i < arrayContentsEN_.size(); ++i) {
      if (foldedEN_[i].contains(needle)) found << arrayContentsEN_[i];
    }
    return found;
  }
  auto add = [&found](const QString& name) {
    if (!found.contains(name)) found << name;
  };
  // An empty needle is contained in every name and would match the whole list, so the pass is
  // skipped.
  if (!needle.isEmpty()) {
    for (int i = 0; i < arrayContentsZH_.size(); ++i) {
      if (foldedZH_[i].contains(needle)) add(arrayContentsZH_[i]);
    }
  }
  if (arrayContentsZH_.isEmpty()) {
    // The pinyin search has nothing to search in. The results are computed again on
    // every ask, so one warning stays up instead of a pile of them.
    if (!emptySourceAlert_ || !emptySourceAlert_->isShown()) {
      auto* alert = new AlertView(QStringLiteral("提示"), QStringLiteral("数据源不能为空"),
                                  QStringLiteral("确定"), {});
      emptySourceAlert_ = alert;
      alert->show();
    }
  } else {
    for (const QString& name : pinyin_.search(text)) add(name);
  }
  if (!needle.isEmpty()) {
    for (int i = 0; i < arrayContentsEN_.size(); ++i) {
      if (!foldedEN_[i].contains(needle)) continue;
      const QString en = arrayContentsEN_[i];
      // An English match is listed under its Chinese name where it has one, so a brand already
      // found by an earlier pass is not shown twice.
      add(enToZhMap_.contains(en) ? enToZhMap_.value(en) : en);
    }
  }
  return found;
}

void HMAddBrandVC::forgetSearchText() {
  // Runs when the user session ends. The text is cleared before the results reload because the row
  // count is computed from the search field.
  if (search_) search_->setActive(false);
  if (searchBar_) searchBar_->setText(QString());
  arrayFilters_.clear();
  if (search_ && search_->searchResultsTableView()) search_->searchResultsTableView()->reloadData();
}

void HMAddBrandVC::searchDisplayControllerWillBeginSearch(SearchDisplayController&) {
  platform::kits::Analytics::shared().event(QStringLiteral("id_brand_search_click"));
  // The search covers the list; its strip goes with it.
  if (indexView_) indexView_->hide();
}

void HMAddBrandVC::searchDisplayControllerDidEndSearch(SearchDisplayController&) {
  if (indexView_) indexView_->show();
}

// --- index strip -----------------------------------------------------------------

QStringList HMAddBrandVC::sectionIndexTitlesForIndexStrip(IndexStrip&) { return arraySectionAll(); }

void HMAddBrandVC::sectionForSectionIndexTitle(IndexStrip&, const QString& title, int) {
  // The strip offers all 28 titles while empty sections are left out of the table, so the section
  // is found by title and not by position. A letter without brands does nothing; a section that is
  // found has at least one row.
  const int section = int(arraySections_.indexOf(title));
  if (section < 0 || !tableView_) return;
  tableView_->scrollToRowAtIndexPath({section, 0}, ScrollPosition::Top, false);
}

// --- taps ------------------------------------------------------------------------

bool HMAddBrandVC::passTapGuard() {
  const double now = double(platform::core::clock().elapsedMs());
  const double previous = lastClickTime_;
  // The time is stored even for a refused tap, so a run of quick taps stays blocked until there is
  // a pause of kTapGuardMs.
  lastClickTime_ = now;
  return now - previous >= kTapGuardMs;
}

void HMAddBrandVC::didSelectRowAtIndexPath(TableView& t, IndexPath p) {
  // The row is deselected before the guard so that a refused tap does not leave it highlighted.
  t.deselectRowAtIndexPath(p, false);
  if (!passTapGuard()) return;
  if (isResults(t)) {
    const QString name = arrayFilters_.value(p.row);
    // A name with no brand behind it, such as the empty one for a stale row, is ignored.
    if (!deviceMap_.contains(name)) return;
    platform::kits::Analytics::shared().event(QStringLiteral("id_brand_search_add_success"));
    chooseBrand(deviceMap_.value(name));
    return;
  }
  if (p.section < 0 || p.section >= arrayItems_.size()) return;
  if (p.row < 0 || p.row >= arrayItems_[p.section].size()) return;
  chooseBrand(arrayItems_[p.section][p.row]);
}

void HMAddBrandVC::chooseBrand(const HMIDeviceBrand& brand) {
  const QStringList codes = brand.code_list().value_or(QStringList());
  // Only the first code decides: with no codes, or with the first one already stored, the remote
  // is added without a download.
  if (codes.isEmpty() || HMGainIrData::sharedInstance().isCodeExistWithCodeId(codes.first())) {
    addDeviceWithChooseBrand(brand);
    return;
  }
  ProgressHud::showHUDAddedTo(view(), true);
  // The callback may run after the page is gone. It therefore holds a guarded pointer to the page,
  // and its own copies of the type and the brand.
  QPointer<HMAddBrandVC> self(this);
  const HMIDeviceType type = deviceType_;
  HMNetCodeDownload::sharedInstance()->requestCodeDownload_withBlock(
      codes.first(), [self, type, brand](bool downloaded) {
        // The progress display is hidden before the result is looked at, so it goes away after a
        // failure too.
        if (self) ProgressHud::hideHUDForView(self->view(), false);
        if (!downloaded) return;  // stays on the page; the user may tap again
        if (self) {
          self->addDeviceWithChooseBrand(brand);
        } else {
          // The page went while the code set downloaded: the remote is still added.
          addDeviceWithType_brand(type, brand);
        }
      });
}

CLDevicePtr HMAddBrandVC::addDeviceWithType_brand(const HMIDeviceType& type,
                                                  const HMIDeviceBrand& brand) {
  // Creates the remote, stores it and only then announces it, so observers never receive one that
  // failed to be saved. Null means that creating or storing failed and nothing was posted.
  CLDevicePtr device = CLDevice::initWithType_Brand(type, brand);
  if (!device) return nullptr;
  // A remote that could not be stored would be gone at the next launch: it is not
  // handed over.
  if (!HMGainListData::sharedInstance().insertToTableWith(*device)) return nullptr;
  platform::core::NotificationCenter::defaultCenter().post(
      QStringLiteral("NOTIFICATION_ADD_BRAND_CHOOSE_END"), QVariant::fromValue(device));
  return device;
}

void HMAddBrandVC::addDeviceWithChooseBrand(const HMIDeviceBrand& brand) {
  // On failure the page stays open; only a stored remote leads back to the root page.
  if (!addDeviceWithType_brand(deviceType_, brand)) return;
  if (NavigationController* nav = navigationController())
    nav->popToRootViewControllerAnimated(true);
}
