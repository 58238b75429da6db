/*
 * Shows the help blocks in a table for which the controller is both data source and delegate.
 * viewDidLoad() builds the table once, and viewWillAppear() sets its top inset on each appearance.
 * The section number alone selects the content: it gives the row height and the block put into the
 * cell.
 */
#include "HMRoqConnGuideVC.h"

#include <QHBoxLayout>

#include "HMRoqConnGuideCell.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
const QString kCell = QStringLiteral("cellIdentify");
}  // namespace

void HMRoqConnGuideVC::viewDidLoad() {
  HMMoreThirdBase::viewDidLoad();
  initViews();
}

void HMRoqConnGuideVC::initViews() {
  setNavTitle(QStringLiteral("连接常见问题"));
  QWidget* v = view();
  auto* table = new TableView(TableViewStyle::Plain, v);
  table->setObjectName(QStringLiteral("roqConnGuideTable"));
  table->setSeparatorStyle(SeparatorStyle::None);
  table->setBackgroundColor(Qt::transparent);
  setBackgroundPattern(table, Image::named(QStringLiteral("remote_back_ground")));
  table->setDataSource(this);
  table->setDelegate(this);
  table->setGeometry(0, 0, v->width(), v->height());
  tableView_ = table;
  // The table has no layout manager, so this hook keeps it filling the page; for a view of another
  // type it would keep its first size. The guarded pointer covers a layout pass that comes after
  // the controller is gone.
  if (auto* plain = qobject_cast<View*>(v)) {
    QPointer<HMRoqConnGuideVC> self(this);
    plain->onLayout = [self] {
      if (self && self->tableView_) self->tableView_->setGeometry(self->view()->rect());
    };
  }
}

void HMRoqConnGuideVC::viewWillAppear(bool animated) {
  HMMoreThirdBase::viewWillAppear(animated);
  // The blocks start below a translucent bar that lies over the page.
  if (!tableView_) return;
  NavigationController* nav = navigationController();
  // Worked out at each appearance, since the bar's state may have changed meanwhile. With no
  // navigation controller, or a hidden or opaque bar, the inset is 0.
  const bool underBar =
      nav && !nav->isNavigationBarHidden() && nav->navigationBar()->isTranslucent();
  tableView_->setContentInset(EdgeInsets{underBar ? qreal(NavigationBar::kHeight) : 0, 0, 0, 0});
}

int HMRoqConnGuideVC::numberOfSectionsInTableView(TableView&) { return 3; }

int HMRoqConnGuideVC::numberOfRowsInSection(TableView&, int) { return 1; }

qreal HMRoqConnGuideVC::heightForRowAtIndexPath(TableView&, IndexPath p) {
  return HMRoqConnGuideCell::getHeightWithSection(p.section);
}

// The headers serve as gaps between blocks: section 1 starts at 65 + 10 = 75, section 2 at 75 +
// 160 + 10 = 245.
qreal HMRoqConnGuideVC::heightForHeaderInSection(TableView&, int section) {
  return section == 0 ? 0 : 10;
}

TableViewCell* HMRoqConnGuideVC::cellForRowAtIndexPath(TableView& t, IndexPath p) {
  TableViewCell* cell = t.dequeueReusableCellWithIdentifier(kCell);
  if (!cell) {
    cell = new TableViewCell(TableViewCellStyle::Default, kCell);
    // Installed once per cell, on creation; the addWidget() below relies on it also when the cell
    // is reused.
    auto* pin = new QHBoxLayout(cell->contentView());
    pin->setContentsMargins(0, 0, 0, 0);
    pin->setSpacing(0);
  }
  cell->selectionStyle = CellSelectionStyle::None;
  // A reused cell gives up the block it shows before it takes the new one.
  for (auto* old :
       cell->contentView()->findChildren<HMRoqConnGuideCell*>(Qt::FindDirectChildrenOnly)) {
    delete old;
  }
  // The layout makes the block a direct child of the content view, which owns it from then on and
  // is where the search above finds it on reuse.
  cell->contentView()->layout()->addWidget(new HMRoqConnGuideCell(p.section));
  return cell;
}

void HMRoqConnGuideVC::didSelectRowAtIndexPath(TableView& t, IndexPath p) {
  t.deselectRowAtIndexPath(p, false);
}
