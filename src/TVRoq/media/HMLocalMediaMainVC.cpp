/*
 * Builds the table of the local media home and fills in its counts while the user looks at it.
 * Making a cell starts the matching scan in HMLocalMediaHandler, whose callback writes into that
 * cell as totals arrive. Titles, icons, scans and the kinds passed to ZEVLocalViewController are
 * matched by row number alone, so a new or moved row has to be changed in all of these places.
 */
#include "HMLocalMediaMainVC.h"

#include "ACLanguageUtil.h"
#include "HMLocalMediaHandler.h"
#include "HMRoqRButton.h"
#include "ZEVLocalViewController.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/View.h"

namespace ui = platform::ui;

HMLocalMediaMainVC::HMLocalMediaMainVC(QObject* parent) : HMMoreThirdBase(parent) {}

void HMLocalMediaMainVC::viewDidLoad() {
  HMMoreThirdBase::viewDidLoad();
  QWidget* v = view();
  ui::setBackgroundPattern(v, ui::Image::named("remote_back_ground"));
  auto& lang = ACLanguageUtil::sharedInstance();
  setNavTitle(lang.localizedStringForKey("LOCAL_MEDIA_TITLE"));
  titleArray_ = {lang.localizedStringForKey("LOCAL_MEDIA_ALBUM"),
                 lang.localizedStringForKey("LOCAL_MEDIA_VIDEO"),
                 lang.localizedStringForKey("LOCAL_MEDIA_MUSIC")};
  iconArray_ = {"roq_local_picture", "roq_local_movie", "roq_local_music"};
  rightBtn_ = HMRoqRButton::initWithController(this);
  navigationItem()->setRightBarButtonItem(new ui::BarButtonItem(rightBtn_));
  auto* table = new ui::TableView(ui::TableViewStyle::Plain, v);
  table->setObjectName("localMediaMenu");
  table->setBackgroundColor(Qt::transparent);
  table->setTableFooterView(new QWidget);
  table->registerCellClass("localMediaCellId", [](const QString& id) {
    return new ui::TableViewCell(ui::TableViewCellStyle::Value1, id);
  });
  table->setDataSource(static_cast<ui::TableViewDataSource*>(this));
  table->setDelegate(static_cast<ui::TableViewDelegate*>(this));
  table->setGeometry(0, 64, v->width(), v->height() - 64);
  tableView_ = table;
  if (auto* plain = qobject_cast<ui::View*>(v)) {
    // The layout callback holds a guarded pointer, because the view could still lay itself out
    // after the controller is gone.
    QPointer<HMLocalMediaMainVC> self(this);
    plain->onLayout = [self] {
      if (self && self->tableView_)
        self->tableView_->setGeometry(0, 64, self->view()->width(), self->view()->height() - 64);
    };
  }
}

void HMLocalMediaMainVC::viewWillAppear(bool animated) {
  HMMoreThirdBase::viewWillAppear(animated);
  // Done at every appearance, since the TV state may have changed while another page was on top.
  if (rightBtn_) rightBtn_->refreshStatus();
}

int HMLocalMediaMainVC::numberOfRowsInSection(ui::TableView&, int) {
  return int(titleArray_.size());
}

ui::TableViewCell* HMLocalMediaMainVC::cellForRowAtIndexPath(ui::TableView& t, ui::IndexPath p) {
  auto* cell = t.dequeueReusableCellWithIdentifier("localMediaCellId", p);
  cell->setAccessoryType(ui::AccessoryType::DisclosureIndicator);
  cell->selectionStyle = ui::CellSelectionStyle::None;
  cell->setObjectName(QStringLiteral("localMediaRow%1").arg(p.row));
  cell->textLabel()->setText(titleArray_.value(p.row));
  cell->imageView()->setImage(ui::Image::named(iconArray_.value(p.row)));
  // Stands until the first total arrives, and stays for photos when access to the library is
  // refused.
  cell->detailTextLabel()->setText("0");
  QPointer<ui::TableViewCell> weak = cell;
  const int row = p.row;
  // Scans report late, when the cell may be destroyed or reused for another row. The guarded
  // pointer covers the first case. The object name covers the second: a cell renamed
  // "localMediaRow2" drops a total meant for row 0.
  auto deliver = [weak, row](const QString& count) {
    if (weak && weak->objectName() == QStringLiteral("localMediaRow%1").arg(row))
      weak->detailTextLabel()->setText(count);
  };
  // Each new request for a cell starts its scan again, so the counts are refreshed whenever the
  // table asks for the row.
  if (row == 0)
    HMLocalMediaHandler::scanLocalAlbumNumber(deliver);
  else if (row == 1)
    HMLocalMediaHandler::scanLocalVideoNumber(deliver);
  else if (row == 2)
    HMLocalMediaHandler::scanLocalMusicNumber(deliver);
  return cell;
}

void HMLocalMediaMainVC::didSelectRowAtIndexPath(ui::TableView& t, ui::IndexPath p) {
  t.deselectRowAtIndexPath(p, false);
  static const qint64 kinds[3] = {10000, 10001, 10002};
  // Guards the index into the three kinds; row 1, for example, opens kind 10001.
  if (p.row < 0 || p.row > 2) return;
  if (auto* nav = navigationController())
    nav->pushViewController(new ZEVLocalViewController(kinds[p.row]), true);
}
