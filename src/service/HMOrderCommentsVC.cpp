/*
 * Lets the user look up service orders by phone number and rate them. viewDidLoad builds a table
 * whose header holds the number field and search button. A search checks the number, asks
 * HMOrderHandler and hands the answer to reloadTableDataWithArray, which fills dataArray_, the
 * source of the table's rows. A press on a cell's button opens the rating page, whose success
 * handler calls markRated. That records the serial in ratedSerials_, so both the present rows and
 * later answers show the order as rated.
 */
#include "HMOrderCommentsVC.h"

#include "HMCommentsDetailVC.h"
#include "HMOrderManagerVC.h"
#include "HMPointsUI.h"
#include "HMTextHelpers.h"
#include "HMUserData.h"
#include "platform/core/DeviceInfo.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {

const QColor kOrderCommentsLightGray(170, 170, 170);

// `text` with the characters of `part` (where it first stands) in the theme red.
AttributedString withRedPart(const QString& text, const QString& part) {
  AttributedString s(text);
  const int at = part.isEmpty() ? -1 : int(text.indexOf(part));
  if (at >= 0) {
    TextAttributes red;
    red.foregroundColor = HMPointsUI::themeRed();
    s.addAttributes(red, at, int(part.size()));
  }
  return s;
}

}  // namespace

HMOrderCommentsVC::HMOrderCommentsVC(QObject* parent) : HMMoreThirdBase(parent) {
  setObjectName(QStringLiteral("HMOrderCommentsVC"));
}

// The table holds this object as its data source and delegate, so both are cleared before the
// object goes, in case the table outlives it and calls back.
HMOrderCommentsVC::~HMOrderCommentsVC() {
  if (tableView_) {
    tableView_->setDataSource(static_cast<TableViewDataSource*>(nullptr));
    tableView_->setDelegate(static_cast<TableViewDelegate*>(nullptr));
  }
}

void HMOrderCommentsVC::viewDidLoad() {
  HMMoreThirdBase::viewDidLoad();
  QWidget* root = view();
  setBackgroundPattern(root, Image::named(QStringLiteral("remote_back_ground")));
  setNavTitle(QStringLiteral("我要评价"));
  TableView* table = makeOrderPageTable(root, QStringLiteral("commentsTable"), this);
  const int w = platform::core::DeviceInfo::shared().profile().size().width();
  table->setTableHeaderView(makeHeader(w));
  table->setTableFooterView(makeFooter(w));
  tableView_ = table;
}

QWidget* HMOrderCommentsVC::makeHeader(int w) {
  auto* header = new QWidget;
  header->setObjectName(QStringLiteral("commentsHeader"));
  header->resize(w, kHeaderHeight);
  setBackgroundColor(header, QColor(204, 204, 204, 51));
  constexpr int kFieldHeight = 30, kButtonWidth = 50;
  // Centres the fields in the header: (80 - 30) / 2 gives 25 above and below.
  const int y = (kHeaderHeight - kFieldHeight) / 2;
  auto* button = HMCommentsUI::makeRoundedButton(header, QStringLiteral("btnSearch"), 5);
  button->setTitle(QStringLiteral("查询"));
  button->setGeometry(w - 20 - kButtonWidth, y, kButtonWidth, kFieldHeight);
  connect(button, &Control::touchUpInside, this, &HMOrderCommentsVC::searchButtonPressed);
  searchButton_ = button;
  auto* field = new TextField(header);
  field->setObjectName(QStringLiteral("mobileField"));
  field->setPlaceholderText(QStringLiteral("输入手机号查询订单"));
  field->setInputMethodHints(Qt::ImhDialableCharactersOnly);
  field->setStyleSheet(QStringLiteral(
      "QLineEdit { background: white; border: 1px solid #c8c8c8; border-radius: 5px; "
      "padding: 0 6px; }"));
  // Reads the button's position, so the button must be placed first. At a width of 375 the button
  // starts at 305 and the field covers 20 to 285, leaving a gap of 20.
  field->setGeometry(20, y, std::max(0, button->x() - 20 - 20), kFieldHeight);
  const QString mobile = HMUserData::sharedInstance().sh_Mobile();
  // A stored number that fails the check is left out, so the field starts empty with its
  // placeholder showing.
  if (HMText::isValidateMobileNumber(mobile)) field->setText(mobile);
  mobileField_ = field;
  return header;
}

QWidget* HMOrderCommentsVC::makeFooter(int w) {
  auto* label = new Label;
  label->setObjectName(QStringLiteral("footerLabel"));
  label->resize(w, 40);
  label->setFont(systemFont(15));
  label->setTextColor(kOrderCommentsLightGray);
  label->setTextAlignment(Qt::AlignCenter);
  const QString text = QString::fromUtf8(kDisclaimer);
  label->setAttributedText(withRedPart(text, QStringLiteral("德澜")));
  footerLabel_ = label;
  return label;
}

QString HMOrderCommentsVC::sectionTitle() const {
  return QStringLiteral("%1的德澜家电服务订单:")
      .arg(mobileField_ ? mobileField_->text() : QString());
}

void HMOrderCommentsVC::searchButtonPressed() {
  view()->setFocus();  // ends editing
  const QString mobile = mobileField_ ? mobileField_->text() : QString();
  if (!HMText::isValidateMobileNumber(mobile)) {
    Toast::show(QString::fromUtf8(kBadMobile), 1000, Toast::Position::Center, {}, view());
    return;
  }
  // The hold is taken after the number check, so a bad number never leaves the button held. It is
  // released when the answer arrives.
  if (!searchHold_.hold(searchButton_)) return;
  Toast::makeActivity(view());
  // The answer can come after this screen is gone, so the callback holds a QPointer and does
  // nothing once that is null.
  QPointer<HMOrderCommentsVC> self(this);
  HMOrderHandler::sharedInstance().requestInstallOrdersNeedCommentsWithMobile_block(
      mobile, [self](bool, const QList<HMOrderCommentsModel>* list) {
        if (!self) return;
        self->searchHold_.release();
        Toast::hideActivity(self->view());
        self->reloadTableDataWithArray(list ? *list : QList<HMOrderCommentsModel>());
      });
}

// Shows an answer in three steps: the footer first, then the rows, then the table. An empty array
// brings the footer back with the no-orders text, even if an earlier answer had hidden it.
void HMOrderCommentsVC::reloadTableDataWithArray(const QList<HMOrderCommentsModel>& array) {
  if (footerLabel_) {
    if (!array.isEmpty()) {
      footerLabel_->hide();
    } else {
      // The disclaimer goes for good.
      footerLabel_->setText(QString::fromUtf8(kNoOrders));
      footerLabel_->setTextColor(Qt::black);
      footerLabel_->show();
    }
  }
  dataArray_ = array;
  // An order rated here stays rated in an answer asked before its rating was accepted.
  for (HMOrderCommentsModel& m : dataArray_) {
    if (ratedSerials_.contains(m.orderSerialNo)) m.isComment = QStringLiteral("是");
  }
  // Comes last, because the table reads dataArray_ through the data source methods and must find
  // the rated marks already set.
  if (tableView_) tableView_->reloadData();
}

// Remembers the serial even when no present row carries it, for answers still to come. The loop
// does not stop at the first match, so if rows 1 and 3 share the serial, both are marked and
// redrawn.
void HMOrderCommentsVC::markRated(const QString& serial) {
  ratedSerials_.insert(serial);
  for (int row = 0; row < dataArray_.size(); ++row) {
    if (dataArray_[row].orderSerialNo != serial) continue;
    dataArray_[row].isComment = QStringLiteral("是");
    if (tableView_) {
      tableView_->beginUpdates();
      tableView_->reloadRowsAtIndexPaths({IndexPath{0, row}}, RowAnimation::None);
      tableView_->endUpdates();
    }
  }
}

void HMOrderCommentsVC::hm_commentButtonDidPressedOnCell(HMCommentsCell* cell) {
  if (!tableView_ || !cell) return;
  // The row is asked from the table at the time of the press, since a reused cell may stand for
  // another row than before. A cell without a path, or a row beyond the data, is ignored.
  const std::optional<IndexPath> path = tableView_->indexPathForCell(cell);
  if (!path || path->row < 0 || path->row >= dataArray_.size()) return;
  // A copy, not a reference: a new answer may replace dataArray_ while the rating page is open,
  // and the success handler still needs this serial.
  const HMOrderCommentsModel record = dataArray_[path->row];
  QPointer<HMOrderCommentsVC> self(this);
  auto* page = HMCommentsDetailVC::initWithModel_mobile_commentSuccessHandler(
      record, mobileField_ ? mobileField_->text() : QString(), [self, record] {
        if (self) self->markRated(record.orderSerialNo);
      });
  if (NavigationController* nav = navigationController()) {
    nav->pushViewController(page, true);
  } else {
    // Without a navigation controller nothing takes the new page over, so it is deleted here.
    delete page;
  }
}

int HMOrderCommentsVC::numberOfRowsInSection(TableView&, int) { return int(dataArray_.size()); }

qreal HMOrderCommentsVC::heightForRowAtIndexPath(TableView&, IndexPath) { return kRowHeight; }

qreal HMOrderCommentsVC::heightForHeaderInSection(TableView&, int) {
  // Uses the same empty test as viewForHeaderInSection, so a height of 0 goes with a null view and
  // 40 with a real one.
  return dataArray_.isEmpty() ? 0 : 40;
}

QWidget* HMOrderCommentsVC::viewForHeaderInSection(TableView& t, int) {
  if (dataArray_.isEmpty()) return nullptr;
  auto* header = new QWidget;
  header->setObjectName(QStringLiteral("commentsSectionHeader"));
  header->resize(t.width(), 40);
  setBackgroundPattern(header, Image::named(QStringLiteral("remote_back_ground")));
  auto* label = new Label(header);
  label->setObjectName(QStringLiteral("sectionTitle"));
  label->setFont(systemFont(15));
  label->setGeometry(10, 0, std::max(0, t.width() - 10), 40);
  label->setAttributedText(
      withRedPart(sectionTitle(), mobileField_ ? mobileField_->text() : QString()));
  return header;
}

TableViewCell* HMOrderCommentsVC::cellForRowAtIndexPath(TableView& t, IndexPath p) {
  const QString identifier = QLatin1String(HMCommentsCell::kReuseIdentifier);
  auto* cell = qobject_cast<HMCommentsCell*>(t.dequeueReusableCellWithIdentifier(identifier));
  if (!cell) cell = new HMCommentsCell(identifier);
  // Set on reused and new cells alike, so that the button press reaches this screen.
  cell->setDelegate(this);
  cell->selectionStyle = CellSelectionStyle::None;
  if (p.row >= 0 && p.row < dataArray_.size()) cell->configureCellWithModel(dataArray_[p.row]);
  return cell;
}

void HMOrderCommentsVC::didSelectRowAtIndexPath(TableView& t, IndexPath p) {
  // A tap on the row itself opens nothing; rating starts from the cell's button.
  t.deselectRowAtIndexPath(p, true);
}
