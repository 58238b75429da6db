/*
 * Lists the stored delivery addresses in a table and leads to the editor that adds or changes one.
 * initViews builds the table and a footer with a hidden add button; after that viewWillAppear
 * drives the page: its answer replaces dataArray_, reloads the table and shows the button. The row
 * count, the cells, the limit check and the row taps read that one array, so it has to be replaced
 * before reloadData runs. Editor pages go through push, which also settles who owns them when
 * there is no navigation controller.
 */
#include "HMAddressManagerVC.h"

#include "ACLanguageUtil.h"
#include "HMAddressCell.h"
#include "HMAddressEditVC.h"
#include "HMAddressHandler.h"
#include "HMUIFunction.h"
#include "platform/core/DeviceInfo.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
const QString kAddressManagerCellId = QStringLiteral("AddressCell");
const QString kAddressManagerHairline = QStringLiteral("addressHairline");
constexpr int kAddressManagerBarsHeight = 64;
constexpr int kAddressManagerButtonWidth = 268;
constexpr int kAddressManagerButtonHeight = 45;
constexpr int kAddressManagerButtonTop = 50;

QString addressManagerText(const char* key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(QLatin1String(key));
}
}  // namespace

HMAddressManagerVC::HMAddressManagerVC(QObject* parent) : HMMoreSecondBase(parent) {}

void HMAddressManagerVC::viewDidLoad() {
  HMMoreSecondBase::viewDidLoad();
  initViews();
}

void HMAddressManagerVC::initViews() {
  setBackgroundPattern(view(), Image::named(QStringLiteral("remote_back_ground")));
  setNavTitle(addressManagerText("MORE_ADDRESS"));

  auto* table = new TableView(TableViewStyle::Plain, view());
  table->setObjectName(QStringLiteral("addressTable"));
  table->setGeometry(view()->rect());
  table->setBackgroundColor(Qt::transparent);
  setBackgroundPattern(table, Image::named(QStringLiteral("remote_back_ground")));
  table->setSeparatorStyle(SeparatorStyle::None);
  // cellForRowAtIndexPath casts a dequeued cell to HMAddressCell without a test, so the class
  // registered under this identifier must stay that one or a subclass of it.
  table->registerCellClass(kAddressManagerCellId, [](const QString& id) {
    return new HMAddressCell(TableViewCellStyle::Default, id);
  });
  table->rowHeight = kRowHeight;
  // The content starts 64 below the table's top, and the matching offset of -64 opens the list at
  // its very beginning.
  table->setContentInset({kAddressManagerBarsHeight, 0, 0, 0});
  table->setContentOffset(QPointF(0, -kAddressManagerBarsHeight));

  // The footer holds the add button 50 below its top; it is as tall as the button needs.
  const int width = platform::core::DeviceInfo::shared().profile().size().width();
  auto* footer = new QWidget;
  setBackgroundColor(footer, Qt::transparent);
  // With the present constants this is max(85, 50 + 45) = 95. At 85 the footer would clip the
  // lowest 10 of the button, since a child widget is not drawn outside its parent.
  footer->resize(width,
                 std::max(kFooterHeight, kAddressManagerButtonTop + kAddressManagerButtonHeight));
  auto* add = new Button(footer);
  add->setObjectName(QStringLiteral("btnAddNew"));
  // Centred by integer division: a width of 375 gives (375 - 268) / 2 = 53 on the left and leaves
  // 54 on the right.
  add->setGeometry((width - kAddressManagerButtonWidth) / 2, kAddressManagerButtonTop,
                   kAddressManagerButtonWidth, kAddressManagerButtonHeight);
  add->setBackgroundImage(Image::named(QStringLiteral("left_btn_add")));
  add->setTitle(addressManagerText("MORE_ADDRESS_ADD"));
  add->setTitleColor(Qt::white);
  // Hidden until a list has loaded: onButtonAddClick checks the limit against dataArray_, which is
  // empty before the first answer and would let every tap through.
  add->hide();
  connect(add, &Control::touchUpInside, this, &HMAddressManagerVC::onButtonAddClick);
  btnAddNew_ = add;
  table->setTableFooterView(footer);

  table->setDataSource(static_cast<TableViewDataSource*>(this));
  table->setDelegate(static_cast<TableViewDelegate*>(this));
  tableView_ = table;
  if (auto* root = qobject_cast<View*>(view())) {
    QPointer<HMAddressManagerVC> self(this);
    root->onLayout = [self] {
      if (self && self->tableView_) self->tableView_->setGeometry(self->view()->rect());
    };
  }
}

void HMAddressManagerVC::viewWillAppear(bool animated) {
  HMMoreSecondBase::viewWillAppear(animated);
  using platform::net::Reachability;
  // Without a network nothing is requested: the rows and the button stay as they were, and no
  // spinner starts that only an answer could end.
  if (Reachability::shared().status() == Reachability::Status::NotReachable) {
    Toast::show(addressManagerText("TOAST_NETWORK_CANNOT_WORK"), kToastMs, Toast::Position::Center,
                {}, view());
    return;
  }
  Toast::makeActivity(view());
  QPointer<HMAddressManagerVC> self(this);
  HMAddressHandler::sharedInstance().requestAllAddressInfoWithBlock(
      [self](bool ok, const std::shared_ptr<HMAddressModel>& model) {
        if (!self) return;
        Toast::hideActivity(self->view());
        // A transport failure is reported as a failure too, so the spinner always ends.
        if (!ok || !model) {
          Toast::show(QStringLiteral("地址信息加载失败！"), kToastMs, Toast::Position::Center, {},
                      self->view());
          // Rows from an earlier answer stay listed after a failure; only adding is withdrawn, as
          // their count may no longer be right.
          if (self->btnAddNew_) self->btnAddNew_->hide();
          return;
        }
        self->dataArray_ = model->address();
        if (self->tableView_) self->tableView_->reloadData();
        if (self->btnAddNew_) self->btnAddNew_->show();
      });
}

void HMAddressManagerVC::push(ViewController* page) {
  if (NavigationController* nav = navigationController()) {
    nav->pushViewController(page, true);
  } else {
    // With no navigation controller to take it, the page is deleted here, so a caller must pass a
    // heap object and not use it after this call.
    delete page;
  }
}

void HMAddressManagerVC::onButtonAddClick() {
  // Five entries refuse the sixth (5 >= 5), while four still open the editor. A null entry counts
  // as well, because the list's size is compared.
  if (dataArray_.size() >= kMaxAddresses) {
    auto* alert =
        new AlertView(QString(), QStringLiteral("最多只能保留5个地址"), QStringLiteral("OK"), {});
    alert->show();
    return;
  }
  push(new HMAddressEditVC);
}

int HMAddressManagerVC::numberOfRowsInSection(TableView&, int) { return int(dataArray_.size()); }

TableViewCell* HMAddressManagerVC::cellForRowAtIndexPath(TableView& t, IndexPath p) {
  auto* cell =
      static_cast<HMAddressCell*>(t.dequeueReusableCellWithIdentifier(kAddressManagerCellId, p));
  if (p.row >= 0 && p.row < dataArray_.size() && dataArray_[p.row]) {
    cell->configureCellWithModel(*dataArray_[p.row]);
  }
  cell->setAccessoryType(AccessoryType::DisclosureIndicator);
  // A grey hairline across the table at the row's bottom.
  auto* line = cell->findChild<ImageView*>(kAddressManagerHairline);
  // A recycled cell already has its line, found by object name, so it never collects a second one.
  // Image and geometry are set again on each pass because the table's width may have changed.
  if (!line) {
    line = new ImageView(cell);
    line->setObjectName(kAddressManagerHairline);
  }
  const QSizeF size(std::max(1, t.width()), 1);
  line->setImage(Image::fromPixmap(
      QPixmap::fromImage(HMUIFunction::makeImageWithColor_Size(rgb(220, 220, 220), size))));
  line->setGeometry(0, kRowHeight - 1, int(size.width()), 1);
  line->raise();
  return cell;
}

qreal HMAddressManagerVC::heightForRowAtIndexPath(TableView&, IndexPath) { return kRowHeight; }

qreal HMAddressManagerVC::heightForHeaderInSection(TableView&, int) { return kHeaderHeight; }

QWidget* HMAddressManagerVC::viewForHeaderInSection(TableView&, int) {
  auto* header = new QWidget;
  setBackgroundColor(header, Qt::transparent);
  return header;
}

void HMAddressManagerVC::didSelectRowAtIndexPath(TableView&, IndexPath p) {
  if (p.row < 0 || p.row >= dataArray_.size() || !dataArray_[p.row]) return;
  push(HMAddressEditVC::initWithUpdateByModel(*dataArray_[p.row]));
}
