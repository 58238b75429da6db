/*
 * Shows a device's key list as a grid and sends the code of a tapped key. The sorted list is
 * cached in arrayData_ and read by the item count, the cell filling and the tap handler alike, so
 * a cell's row number, stored as its button's tag, leads back to its key. updateDeviceStatus drops
 * the cache and reloads the grid together, which keeps tags and list in step. The sorting, title,
 * code and cell-filling helpers are static and take their input as arguments, so they need no
 * instance of this screen.
 */
#include "HMRemoteModelVC.h"

#include <algorithm>

#include "CLAir.h"
#include "HMIRSharedFunction.h"
#include "HMRemoteCollectionViewCell.h"
#include "platform/core/DeviceInfo.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
const QString kCell = QStringLiteral("cell");
}

HMRemoteModelVC::HMRemoteModelVC(CLDevicePtr device, QObject* parent) : HMRemoteDevice(parent) {
  setDevice(std::move(device));
}

void HMRemoteModelVC::viewDidLoad() {
  HMRemoteDevice::viewDidLoad();
  initViews();
  loadEnd();
}

std::vector<HMIControlPtr> HMRemoteModelVC::sortedKeys(const CLModel* model) {
  if (!model || !model->arrayControl()) return {};
  return sortedKeys(*model->arrayControl());
}

std::vector<HMIControlPtr> HMRemoteModelVC::sortedKeys(std::vector<HMIControlPtr> keys) {
  // Null entries must go first, because the comparison below dereferences both keys.
  std::erase(keys, nullptr);
  // A strict weak order: equal ids compare equal and keep the order they came in.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const HMIControlPtr& a, const HMIControlPtr& b) { return a->kid() < b->kid(); });
  return keys;
}

// A missing device or model is cached as an empty list too, so a later model shows up only after
// updateDeviceStatus or setArrayData clears the cache.
const std::vector<HMIControlPtr>& HMRemoteModelVC::arrayData() {
  if (!arrayData_) {
    arrayData_ = sortedKeys(device() ? device()->model().get() : nullptr);
  }
  return *arrayData_;
}

CollectionView* HMRemoteModelVC::makeGrid(QWidget* parent, const QRect& frame) {
  const auto size = platform::core::DeviceInfo::shared().profile();
  auto layout = std::make_unique<CollectionViewFlowLayout>();
  layout->headerReferenceSize = QSizeF(size.width, kHeaderHeight);
  auto* cv = new CollectionView(std::move(layout), parent);
  cv->setObjectName(QStringLiteral("remoteGrid"));
  cv->setGeometry(frame);
  setBackgroundPattern(cv, Image::named(QStringLiteral("remote_back_ground")));
  cv->registerCellClass(kCell, [] { return new HMRemoteCollectionViewCell; });
  return cv;
}

void HMRemoteModelVC::initViews() {
  QWidget* v = view();
  const auto size = platform::core::DeviceInfo::shared().profile();
  setBackgroundPattern(v, Image::named(QStringLiteral("remote_back_ground")));
  // The grid leaves 64 points free at the top and 49 at the bottom: a 568-point screen gives it a
  // height of 455.
  collectionView_ = makeGrid(v, QRect(0, 64, size.width, size.height - 64 - 49));
  collectionView_->setDelegate(this);
  collectionView_->setDataSource(this);
  collectionView_->reloadData();
  // The grid is created late and would otherwise be stacked over a sibling indicator.
  if (indicator()) indicator()->raise();
}

int HMRemoteModelVC::numberOfSectionsInCollectionView(CollectionView&) { return 1; }

int HMRemoteModelVC::numberOfItemsInSection(CollectionView&, int) {
  return int(arrayData().size());
}

QSizeF HMRemoteModelVC::sizeForItemAtIndexPath(CollectionView&, IndexPath) {
  return HMRemoteCollectionViewCell::keySize();
}

std::optional<EdgeInsets> HMRemoteModelVC::insetForSectionAtIndex(CollectionView&, int) {
  return EdgeInsets{0, 5, 10, 5};
}

// In Simplified Chinese the Chinese name wins, and a null one falls back to the English name. The
// tests are for null, not empty, so an empty name is shown as it is. Without a fallback a nameless
// key yields a null string.
QString HMRemoteModelVC::keyTitle(const HMIControl& key, bool fallback) {
  const bool zh = HMIRSharedFunction::getCurrentLanguage() == QStringLiteral("zh-Hans");
  QString title = key.name_en();
  if (zh && !key.name_zh().isNull()) title = key.name_zh();
  if (title.isNull() && fallback) title = zh ? QStringLiteral("其他") : QStringLiteral("Other");
  return title;
}

// Cells are reused, so the old content is cleared before the new key is set. The cell's own button
// is moved out of the content view and hidden rather than deleted, since it is used again below;
// other direct children are deleted later by the event loop. A row outside the list leaves the
// cell blank.
void HMRemoteModelVC::fillCell(CollectionViewCell* cell, const std::vector<HMIControlPtr>& keys,
                               int row, bool fallback, QObject* receiver,
                               std::function<void(Button*)> down,
                               std::function<void(Button*)> up) {
  auto* remoteCell = static_cast<HMRemoteCollectionViewCell*>(cell);
  Button* button = remoteCell->button();
  const QList<QWidget*> children =
      cell->contentView()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (*it == button) {
      button->setParent(cell);
      button->hide();
    } else {
      (*it)->deleteLater();
    }
  }
  if (row < 0 || row >= int(keys.size())) return;
  const QString title = keyTitle(*keys[size_t(row)], fallback);
  button->setTitle(title, StateNormal);
  button->setTitle(title, StateHighlighted);
  setTag(button, row);
  // Without this, each reuse of the cell would add another pair of connections and one tap would
  // send several times. Only connections to this receiver are removed.
  QObject::disconnect(button, nullptr, receiver, nullptr);
  QObject::connect(button, &Control::touchUpInside, receiver, [button, up] { up(button); });
  QObject::connect(button, &Control::touchDown, receiver, [button, down] { down(button); });
  button->setParent(cell->contentView());
  // Qt hides a widget when its parent changes, so the button must be shown again.
  button->show();
}

CollectionViewCell* HMRemoteModelVC::cellForItemAtIndexPath(CollectionView& cv, IndexPath p) {
  CollectionViewCell* cell = cv.dequeueReusableCellWithReuseIdentifier(kCell, p);
  fillCell(
      cell, arrayData(), p.row, true, this, [this](Button* b) { onBtnControlClickedDown(b); },
      [this](Button* b) { onBtnControlClicked(b); });
  return cell;
}

// A code set with protocal 0 stores a timing list in each key, and that list is returned as it
// stands, possibly empty. Other sets need a CLAir model, which maps the key id written as a
// decimal string, such as "12" for kid 12, to a feature and an operation. airCode becomes true
// only once both are found and the model has been asked for a code.
std::optional<IrTimingList> HMRemoteModelVC::codeForKey(CLModel* model, HMIControl& key,
                                                        bool* airCode) {
  if (airCode) *airCode = false;
  if (!model) return std::nullopt;
  if (model->devCode() && model->devCode()->protocal() == 0) return key.arrayCode();
  auto* air = dynamic_cast<CLAir*>(model);
  if (!air) return std::nullopt;
  const QString id = QString::number(key.kid());
  const auto features = air->featureMap();
  const auto operations = air->operationMap();
  if (!features.contains(id) || !operations.contains(id)) return std::nullopt;
  if (airCode) *airCode = true;
  return air->getCodeWithFeature_operation(features.value(id), operations.value(id));
}

void HMRemoteModelVC::onBtnControlClickedDown(Button* button) {
  if (button) button->setHighlighted(true);
}

void HMRemoteModelVC::onBtnControlClicked(Button* button) {
  if (!button) return;
  const int row = tag(button);
  const auto& keys = arrayData();
  if (row >= 0 && row < int(keys.size()) && device()) {
    CLModel* model = device()->model().get();
    bool airCode = false;
    const auto code = codeForKey(model, *keys[size_t(row)], &airCode);
    // An empty code alone can't tell a key without stored timings from a key that has no route to
    // a code. The former still goes to sendIrData, the latter does not.
    const bool ownCode = model && model->devCode() && model->devCode()->protocal() == 0;
    // A key of a state-keyed set without a feature or operation sends nothing.
    if (ownCode || airCode) sendIrData(code);
  }
  button->setHighlighted(false);
}

void HMRemoteModelVC::updateDeviceStatus() {
  arrayData_.reset();
  if (collectionView_) collectionView_->reloadData();
}
