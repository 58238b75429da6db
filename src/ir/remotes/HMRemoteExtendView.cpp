/*
 * Shows a device's keys as a grid under a handle and turns key presses into timing lists for the
 * delegate. The grid fills its cells from arrayData(), which is sorted from the device's model on
 * first use and kept until updateDeviceStatus() drops it. A press finds its key through the
 * button's tag, read as a row of that same list. A press on the handle is only reported, so the
 * panel moves just when showBase() or hideBase() is called.
 */
#include "HMRemoteExtendView.h"

#include <QMouseEvent>

#include "HMRemoteCollectionViewCell.h"
#include "HMRemoteModelVC.h"
#include "platform/core/DeviceInfo.h"
#include "platform/ui/Animation.h"
#include "platform/ui/View.h"

using namespace platform::ui;

HMRemoteExtendView::HMRemoteExtendView(const QRect& frame, CLDevicePtr device, QWidget* parent)
    : QWidget(parent), device_(std::move(device)) {
  setObjectName(QStringLiteral("HMRemoteExtendView"));
  setGeometry(frame);
  setBackgroundPattern(this, Image::named(QStringLiteral("remote_back_ground")));
  const int w = platform::core::DeviceInfo::shared().profile().width;
  extendBtn_ = new HMRemoteExtendBtn(QRect(0, 0, w, kHandleHeight), 1, this);
  connect(extendBtn_, &Control::touchUpInside, this, [this] { onExtendBtnClicked(); });
  // The grid gets the height left under the handle: a frame 400 high gives it 351.
  collectionView_ =
      HMRemoteModelVC::makeGrid(this, QRect(0, kHandleHeight, w, frame.height() - kHandleHeight));
  collectionView_->setDelegate(this);
  collectionView_->setDataSource(this);
  collectionView_->reloadData();
}

const std::vector<HMIControlPtr>& HMRemoteExtendView::arrayData() {
  // No value means not sorted yet; an empty list is a result like another and is not sorted again.
  if (!arrayData_) arrayData_ = HMRemoteModelVC::sortedKeys(device_ ? device_->model().get() : nullptr);
  return *arrayData_;
}

void HMRemoteExtendView::showBase() {
  show();
  // The panel can be destroyed during the slide; the QPointer then reads null and the callback
  // does nothing.
  QPointer<HMRemoteExtendView> self(this);
  Animator::animate(this, ViewTarget{QRect(QPoint(0, 64), size()), {}, {}}, {kSlideMs, 0},
                    [self](bool) {
                      if (!self) return;
                      // Undoes a hide() from an earlier hideBase() that landed during this slide.
                      self->show();
                      self->delegate_.with(
                          [](HMRemoteExtendViewDelegate& d) { d.extendViewShowed(); });
                    });
}

void HMRemoteExtendView::hideBase() {
  const int h = platform::core::DeviceInfo::shared().profile().height;
  QPointer<HMRemoteExtendView> self(this);
  // The target puts the panel's top at the screen height, and hide() waits for the end so that the
  // slide can be seen.
  Animator::animate(this, ViewTarget{QRect(QPoint(0, h), size()), {}, {}}, {kSlideMs, 0},
                    [self](bool) {
                      if (!self) return;
                      self->hide();
                      self->delegate_.with(
                          [](HMRemoteExtendViewDelegate& d) { d.extendViewHided(); });
                    });
}

void HMRemoteExtendView::sendIrData(const std::optional<IrTimingList>& timings) {
  delegate_.with([&](HMRemoteExtendViewDelegate& d) { d.sendIrDataInExtendView(timings); });
}

void HMRemoteExtendView::onExtendBtnClicked() {
  delegate_.with([](HMRemoteExtendViewDelegate& d) { d.onExtendViewUpBtnClicked(); });
}

void HMRemoteExtendView::onBtnControlClickedDown(Button* button) {
  if (button) button->setHighlighted(true);
}

void HMRemoteExtendView::onBtnControlClicked(Button* button) {
  if (!button) return;
  const int row = tag(button);
  const auto& keys = arrayData();
  // The list can change after a cell was filled, so the row is checked before it indexes: row 12
  // of 12 keys is skipped.
  if (row >= 0 && row < int(keys.size()) && device_) {
    CLModel* model = device_->model().get();
    bool airCode = false;
    const auto code = HMRemoteModelVC::codeForKey(model, *keys[size_t(row)], &airCode);
    const bool ownCode = model && model->devCode() && model->devCode()->protocal() == 0;
    // With neither condition met the press sends nothing, yet the highlight is still cleared
    // below.
    if (ownCode || airCode) sendIrData(code);
    if (airCode) delegate_.with([](HMRemoteExtendViewDelegate& d) { d.updateAirStatus(); });
  }
  button->setHighlighted(false);
}

void HMRemoteExtendView::updateDeviceStatus() {
  // Dropped before the reload, or the cells would be filled from the old keys.
  arrayData_.reset();
  if (collectionView_) collectionView_->reloadData();
}

int HMRemoteExtendView::numberOfSectionsInCollectionView(CollectionView&) { return 1; }

int HMRemoteExtendView::numberOfItemsInSection(CollectionView&, int) {
  return int(arrayData().size());
}

CollectionViewCell* HMRemoteExtendView::cellForItemAtIndexPath(CollectionView& cv, IndexPath p) {
  CollectionViewCell* cell = cv.dequeueReusableCellWithReuseIdentifier(QStringLiteral("cell"), p);
  HMRemoteModelVC::fillCell(
      cell, arrayData(), p.row, false, this, [this](Button* b) { onBtnControlClickedDown(b); },
      [this](Button* b) { onBtnControlClicked(b); });
  return cell;
}

QSizeF HMRemoteExtendView::sizeForItemAtIndexPath(CollectionView&, IndexPath) {
  return HMRemoteCollectionViewCell::keySize();
}

std::optional<EdgeInsets> HMRemoteExtendView::insetForSectionAtIndex(CollectionView&, int) {
  return EdgeInsets{0, 5, 10, 5};
}

void HMRemoteExtendView::mousePressEvent(QMouseEvent* e) { e->accept(); }
