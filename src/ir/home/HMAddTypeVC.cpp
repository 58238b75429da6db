/*
 * Shows the appliance types as a grid and leads from a tapped type to its brand page. viewDidLoad
 * builds the grid with this page as data source and delegate, and its reload draws the count and
 * cells from items(). The row number ties everything together: it is the cell's row, the button's
 * tag and the index into items(), so the list must keep its order while the page lives.
 */
#include "HMAddTypeVC.h"

#include <cmath>

#include "ACLanguageUtil.h"
#include "HMAddBrandVC.h"
#include "HMGainIrData.h"
#include "HMIRSharedFunction.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/Navigation.h"

using namespace platform::ui;

namespace {

const QString kAddTypeCellId = QStringLiteral("cell");

}  // namespace

HMAddTypeVC::HMAddTypeVC(QObject* parent) : HMMoreSecondBase(parent) {}

// The list is fetched once and kept. An empty result counts as fetched too, since the optional
// then holds a value, so it is not asked for again.
const QList<HMIDeviceType>& HMAddTypeVC::items() {
  if (!items_) items_ = HMGainIrData::sharedInstance().getDeviceTypeList();
  return *items_;
}

void HMAddTypeVC::viewDidLoad() {
  HMMoreSecondBase::viewDidLoad();
  QWidget* root = view();
  root->setObjectName(QStringLiteral("HMAddTypeVC"));
  setBackgroundPattern(root, Image::named(QStringLiteral("remote_back_ground")));
  setNavTitle(
      ACLanguageUtil::sharedInstance().localizedStringForKey(QStringLiteral("LEFT_CHOOSE_TYPE")));

  // The grid's layout: 100-point cells in rows below the navigation bar.
  auto layout = std::make_unique<CollectionViewFlowLayout>();
  layout->itemSize = QSizeF(100, 100);
  layout->minimumInteritemSpacing = 10;
  layout->minimumLineSpacing = 15;
  auto* grid = new CollectionView(std::move(layout), root);
  grid->setObjectName(QStringLiteral("typeGrid"));
  const auto profile = platform::core::DeviceInfo::shared().profile();
  // The 64 points taken off the top also come off the height, so the grid ends at the screen's
  // bottom edge.
  grid->setGeometry(0, 64, profile.width, profile.height - 64);
  grid->registerCellClass(kAddTypeCellId, [] { return new CollectionViewCell; });
  setBackgroundPattern(grid, Image::named(QStringLiteral("remote_back_ground")));
  grid->setDataSource(this);
  grid->setDelegate(this);
  // The platform's recognisers never hold touches back from the icon buttons, so they
  // highlight at once on touch; there is nothing to remove here.
  collectionView_ = grid;
  grid->show();
  grid->reloadData();
}

int HMAddTypeVC::numberOfItemsInSection(CollectionView&, int) { return int(items().size()); }

CollectionViewCell* HMAddTypeVC::cellForItemAtIndexPath(CollectionView& cv, IndexPath p) {
  CollectionViewCell* cell = cv.dequeueReusableCellWithReuseIdentifier(kAddTypeCellId, p);
  // A reused cell never keeps old content.
  const QObjectList old = cell->contentView()->children();
  // Deleting a widget removes it from its parent's child list, so the loop walks a separate copy
  // of that list. Children that are not widgets stay.
  for (auto it = old.rbegin(); it != old.rend(); ++it) {
    if ((*it)->isWidgetType()) delete *it;
  }
  // A row outside the list gives back the emptied cell.
  if (p.row < 0 || p.row >= items().size()) return cell;
  const HMIDeviceType& type = items().at(p.row);

  auto* box = new QWidget(cell->contentView());
  box->setGeometry(0, 0, 100, 100);

  auto* button = new Button(box, Button::Custom);
  button->setObjectName(QStringLiteral("typeButton_%1").arg(type.type_id()));
  // 15.75 is (100 - 68.5) / 2, which centres the icon in the 100-point cell.
  button->setGeometry(QRectF(15.75, 0, 68.5, 68.5).toRect());
  // The id is padded to two digits: type 7 gives "add_type_07_n", type 12 gives "add_type_12_n".
  const QString stem = QStringLiteral("add_type_%1").arg(type.type_id(), 2, 10, QLatin1Char('0'));
  button->setBackgroundImage(Image::named(stem + QStringLiteral("_n")), StateNormal);
  button->setBackgroundImage(Image::named(stem + QStringLiteral("_h")), StateHighlighted);
  // onTypeBtnClicked reads this tag back to find the type.
  setTag(button, p.row);
  connect(button, &Control::touchUpInside, this, [this, button] { onTypeBtnClicked(button); });

  auto* label = new Label(box);
  label->setGeometry(0, 75, 100, 20);
  setBackgroundColor(label, Qt::transparent);
  label->setTextAlignment(Qt::AlignCenter);
  label->setFont(font(QStringLiteral("Helvetica"), 14));
  label->setTextColor(QColor(68, 68, 68));
  // Only "zh-Hans" gets the Chinese name; any other language gets the English one.
  const bool zh = HMIRSharedFunction::getCurrentLanguage() == QLatin1String("zh-Hans");
  label->setText(zh ? type.name_zh() : type.name_en());
  box->show();
  return cell;
}

std::optional<EdgeInsets> HMAddTypeVC::insetForSectionAtIndex(CollectionView&, int) {
  // A height of exactly 568 still counts as short and gets no side insets, which leaves the cells
  // the full width.
  const bool tall = platform::core::DeviceInfo::shared().profile().height > 568;
  return EdgeInsets{20, tall ? 20.0 : 0.0, 0, tall ? 20.0 : 0.0};
}

qreal HMAddTypeVC::minimumInteritemSpacingForSectionAtIndex(CollectionView& cv, int section) {
  constexpr qreal kCell = 100, kMinGap = 10;
  const EdgeInsets in = insetForSectionAtIndex(cv, section).value_or(EdgeInsets{});
  const qreal width = cv.width() - in.left - in.right;
  // n columns need n * 100 + (n - 1) * 10 points, hence the added gap in the division. A 375-point
  // grid with 20-point insets has 335 points: 345 / 110 gives 3 columns and a gap of 35 / 2 =
  // 17.5, returned as 17.49.
  const int columns = std::max(1, int((width + kMinGap) / (kCell + kMinGap)));
  // A single column has no gap, and the division below would be by zero.
  if (columns < 2) return kMinGap;
  // A hair less than the exact share, so rounding never pushes the last cell down a row.
  return std::max(kMinGap,
                  std::floor((width - columns * kCell) / (columns - 1) * 100) / 100 - 0.01);
}

void HMAddTypeVC::onTypeBtnClicked(Button* sender) {
  const int row = tag(sender);
  if (row < 0 || row >= items().size()) return;
  NavigationController* nav = navigationController();
  if (!nav) return;
  nav->pushViewController(new HMAddBrandVC(items().at(row)), true);
}

void HMAddTypeVC::onBackBtnClicked() {
  if (NavigationController* nav = navigationController())
    nav->popToRootViewControllerAnimated(true);
  // Posted even when there is no navigation controller to pop, so observers still learn that the
  // flow ended.
  platform::core::NotificationCenter::defaultCenter().post(
      QStringLiteral("NOTIFICATION_ADD_BACK_OR_COMPLETE"));
}
