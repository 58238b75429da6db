/*
 * Shows the entries of a log file in the documents folder as a table. What the table asks for goes
 * through arrayData(), which reads and parses the file at first use and keeps the result in
 * arrayData_. When the stored-log notification arrives, the kept list is dropped and the table
 * reloaded, so the next call reads the file afresh. The observer is registered before the request
 * goes out, so even a quick answer is noticed.
 */
#include "HMMoreHistoryLogVC.h"

#include <QFile>

#include "ACLanguageUtil.h"
#include "HMFeedbackApplianceInfo.h"
#include "HMFile.h"
#include "HMLogCell.h"
#include "HMNetworkUpdateInfo.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
const QString kMoreHistoryLogIdentifier = QStringLiteral("HMLogCell");
QString moreHistoryLogText(const char* key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(QLatin1String(key));
}

// The log file's bytes, none when it is missing or over the limit.
QByteArray readLog(const HMHistoryLog::Limits& limits) {
  QFile file(HMFile::sharedInstance().getDocumentDirectoryPath() + '/' + HMHistoryLog::kFolder +
             '/' + HMHistoryLog::kFileName);
  // A missing file has size 0 and then fails to open, so it ends in an empty array too. The read
  // has a bound of its own: a file that grows after the size check still brings in no more than
  // maxBytes + 1 bytes.
  if (file.size() > limits.maxBytes || !file.open(QIODevice::ReadOnly)) return {};
  return file.read(limits.maxBytes + 1);
}
}  // namespace

HMMoreHistoryLogVC::HMMoreHistoryLogVC(QObject* parent) : HMMoreThirdBase(parent) {}

void HMMoreHistoryLogVC::viewDidLoad() {
  HMMoreThirdBase::viewDidLoad();
  initViews();
  // The file as it is now, and the server's log once it is stored: a first opening
  // would otherwise show an empty page.
  platform::core::NotificationCenter::defaultCenter().addObserver(
      this, QLatin1String(HMNetworkUpdateInfo::kLogStored), [this](const auto&) {
        // The reset has to come before the reload, or the row count and the cells would be taken
        // from the list parsed earlier.
        arrayData_.reset();
        if (tableView_) tableView_->reloadData();
      });
  HMNetworkUpdateInfo::sharedInstance()->requestUpdateDBInfo();
}

void HMMoreHistoryLogVC::initViews() {
  setNavTitle(moreHistoryLogText("MORE_SETTING_UPDATE_DATABASE"));
  btnFeedback_ = addRightBarTextButton(QStringLiteral("btnFeedback"),
                                       moreHistoryLogText("MORE_DB_LOG_FEEDBACK"));
  connect(btnFeedback_, &Control::touchUpInside, this, [this] { onFeedbackBtnClicked(); });

  const QSize screen = platform::core::DeviceInfo::shared().profile().size();
  setBackgroundPattern(view(), Image::named(QStringLiteral("remote_back_ground")));
  tableView_ = new TableView(TableViewStyle::Plain, view());
  tableView_->setObjectName(QStringLiteral("logTable"));
  tableView_->setGeometry(0, 0, screen.width(), screen.height());
  setBackgroundPattern(tableView_, Image::named(QStringLiteral("remote_back_ground")));
  tableView_->setSeparatorStyle(SeparatorStyle::SingleLine);
  // Only an estimate for scrolling: heightForRowAtIndexPath() leaves the real height to the
  // content of the cell.
  tableView_->estimatedRowHeight = 70;
  tableView_->setContentInset({64, 0, 0, 0});
  // Empty header and footer: no separators under the last entry.
  for (bool header : {true, false}) {
    auto* empty = new QWidget;
    empty->resize(screen.width(), 0);
    setBackgroundColor(empty, Qt::transparent);
    if (header)
      tableView_->setTableHeaderView(empty);
    else
      tableView_->setTableFooterView(empty);
  }
  tableView_->registerCellClass(kMoreHistoryLogIdentifier,
                                [](const QString& id) { return new HMLogCell(id); });
  tableView_->setDataSource(static_cast<TableViewDataSource*>(this));
  tableView_->setDelegate(static_cast<TableViewDelegate*>(this));
  tableView_->lower();
  tableView_->reloadData();
}

// An unset optional means "not read yet". An empty list counts as read, so a missing file is not
// tried again until the reset. The returned reference points into arrayData_ and must not be kept
// past that reset.
const QList<HMHistoryLog::Entry>& HMMoreHistoryLogVC::arrayData() {
  if (!arrayData_) {
    const auto limits = HMHistoryLog::limits();
    arrayData_ = HMHistoryLog::entriesOfFile(readLog(limits), limits);
  }
  return *arrayData_;
}

// This list and the two below run parallel: the same index in each belongs to the same entry.
QStringList HMMoreHistoryLogVC::arrayDate() {
  QStringList out;
  for (const auto& e : arrayData()) out << e.date;
  return out;
}

QStringList HMMoreHistoryLogVC::arrayContent() {
  QStringList out;
  for (const auto& e : arrayData()) out << e.content;
  return out;
}

QList<QStringList> HMMoreHistoryLogVC::arrayProvider() {
  QList<QStringList> out;
  for (const auto& e : arrayData()) out << e.provider;
  return out;
}

int HMMoreHistoryLogVC::numberOfRowsInSection(TableView&, int) { return int(arrayData().size()); }

qreal HMMoreHistoryLogVC::heightForRowAtIndexPath(TableView&, IndexPath) {
  return kAutomaticDimension;
}

TableViewCell* HMMoreHistoryLogVC::cellForRowAtIndexPath(TableView& t, IndexPath p) {
  auto* cell =
      qobject_cast<HMLogCell*>(t.dequeueReusableCellWithIdentifier(kMoreHistoryLogIdentifier, p));
  if (!cell) cell = new HMLogCell(kMoreHistoryLogIdentifier);
  cell->selectionStyle = CellSelectionStyle::None;
  cell->setBackgroundColor(Qt::transparent);
  configureCell_atIndexPath(cell, p);
  return cell;
}

void HMMoreHistoryLogVC::configureCell_atIndexPath(HMLogCell* cell, IndexPath p) {
  // value() gives a default entry for a row outside the list, so a stale row number after a reload
  // to a shorter list does not read out of bounds.
  const HMHistoryLog::Entry entry = arrayData().value(p.row);
  cell->initDate_content_provider(entry.date, entry.content,
                                  HMHistoryLog::thanksLine(entry.provider));
}

void HMMoreHistoryLogVC::onFeedbackBtnClicked() {
  // The form is created only when there is a controller to take it over; otherwise nobody would
  // own it.
  if (NavigationController* nav = navigationController()) {
    nav->pushViewController(new HMFeedbackApplianceInfo, true);
  }
}
