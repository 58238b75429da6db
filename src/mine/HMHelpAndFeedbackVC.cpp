/*
 * Builds a three-row menu whose rows open further pages. viewDidLoad sets up the table and reloads
 * it; the table then calls back for the row count, the cells and the taps. Count and titles both
 * come from cellNameArray(), while didSelectRowAtIndexPath picks the page by bare row number, so
 * the order of the titles and the switch cases must change together.
 */
#include "HMHelpAndFeedbackVC.h"

#include "ACLanguageUtil.h"
#include "HMFeedbackApplianceInfo.h"
#include "HMFeedbackVC.h"
#include "HMHelpVC.h"
#include "HMMineRows.h"
#include "platform/core/DeviceInfo.h"
#include "platform/kits/Analytics.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
QString helpAndFeedbackText(const char* key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(QLatin1String(key));
}
}  // namespace

HMHelpAndFeedbackVC::HMHelpAndFeedbackVC(QObject* parent) : HMMoreSecondBase(parent) {}

void HMHelpAndFeedbackVC::viewDidLoad() {
  HMMoreSecondBase::viewDidLoad();
  setNavTitle(helpAndFeedbackText("MORE_FEEDBACK"));
  const Image pattern = Image::named(QStringLiteral("remote_back_ground"));
  setBackgroundPattern(view(), pattern);
  tableView_ = new TableView(TableViewStyle::Plain, view());
  tableView_->setObjectName(QStringLiteral("helpMenuTable"));
  tableView_->setGeometry(view()->rect());
  setBackgroundPattern(tableView_, pattern);
  tableView_->rowHeight = HMMineRows::kRowHeight;
  tableView_->setSeparatorStyle(SeparatorStyle::None);
  // The table fills the whole view, so it is this inset, not the frame, that starts the first row
  // 64 points down.
  tableView_->setContentInset({64, 0, 0, 0});
  tableView_->setDataSource(static_cast<TableViewDataSource*>(this));
  tableView_->setDelegate(static_cast<TableViewDelegate*>(this));
  // Moves the table beneath its siblings, so that views already placed in the page's view are not
  // covered by it.
  tableView_->lower();
  tableView_->reloadData();
}

const QStringList& HMHelpAndFeedbackVC::cellNameArray() {
  // Looked up on first use and then kept, so the titles stay in the language that was current at
  // that moment for as long as this page lives.
  if (cellNameArray_.isEmpty()) {
    cellNameArray_ = {helpAndFeedbackText("MORE_CANNOT_REMOTE"),
                      helpAndFeedbackText("MORE_COMPLAIN"), helpAndFeedbackText("MORE_FAQ")};
  }
  return cellNameArray_;
}

int HMHelpAndFeedbackVC::numberOfRowsInSection(TableView&, int) {
  return int(cellNameArray().size());
}

TableViewCell* HMHelpAndFeedbackVC::cellForRowAtIndexPath(TableView& t, IndexPath p) {
  static const QString kId = QStringLiteral("more_help_identifier");
  TableViewCell* cell = t.dequeueReusableCellWithIdentifier(kId);
  if (!cell) {
    cell = new TableViewCell(TableViewCellStyle::Value1, kId);
    cell->setBackgroundColor(Qt::transparent);
    cell->selectionStyle = CellSelectionStyle::None;
    cell->setAccessoryType(AccessoryType::DisclosureIndicator);
  }
  // Runs for new and reused cells alike, since a dequeued cell may still carry the title of its
  // earlier row.
  HMMineRows::setRowTitle(cell, cellNameArray().value(p.row));
  HMMineRows::addRowLine(cell, int(t.width()));
  return cell;
}

void HMHelpAndFeedbackVC::didSelectRowAtIndexPath(TableView&, IndexPath p) {
  NavigationController* nav = navigationController();
  // Without a navigation controller a tap opens nothing and reports no event.
  if (!nav) return;
  auto& analytics = platform::kits::Analytics::shared();
  switch (p.row) {
    case 0: {
      auto* form = new HMFeedbackApplianceInfo;
      form->setSourceVC(this);
      nav->pushViewController(form, true);
      analytics.event(QStringLiteral("id_feedback_nouse_click"));
      break;
    }
    case 1:
      nav->pushViewController(new HMFeedbackVC, true);
      analytics.event(QStringLiteral("id_feedback_tucao_click"));
      break;
    case 2:
      nav->pushViewController(new HMHelpVC, true);
      analytics.event(QStringLiteral("id_help_click"));
      break;
    default:
      break;
  }
}
