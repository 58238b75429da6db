/*
 * Switches one page between an album list and a photo grid, both fed from arrays held here.
 * Opening an album empties the grid, fades the list out, walks the album in the background and
 * fills the grid on the main thread once the walk has ended. Tile pictures are made later still,
 * cell by cell, and arrive on the main thread. The two animation flags decide how each picture
 * enters, and the generation counter keeps results of an earlier opening out of the grid.
 */
#include "ZEVImageGirdView.h"

#include "ZEVAblumCell.h"
#include "ZEVCurState.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Dispatch.h"
#include "platform/ui/Animation.h"
#include "platform/ui/View.h"

namespace ui = platform::ui;
namespace media = platform::media;
namespace core = platform::core;

ZEVImageGirdView::ZEVImageGirdView(const QRect& frame, QWidget* parent) : QWidget(parent) {
  setGeometry(frame);
  // Three columns leave two gaps of 1 point: a width of 375 gives (375 - 2) / 3 = 124.33.
  side_ = (frame.width() - 2) / 3.0;
  auto layout = std::make_unique<ui::CollectionViewFlowLayout>();
  layout->itemSize = QSizeF(side_, side_);
  layout->minimumInteritemSpacing = 1;
  layout->minimumLineSpacing = 1;
  girdView_ = new ui::CollectionView(std::move(layout), this);
  girdView_->setObjectName("photoGrid");
  girdView_->alwaysBounceVertical = true;
  const qreal s = side_;
  girdView_->registerCellClass("girdCell", [s] { return new ZEVImageCell(s); });
  girdView_->setDataSource(static_cast<ui::CollectionViewDataSource*>(this));
  girdView_->setDelegate(static_cast<ui::CollectionViewDelegate*>(this));
  ui::setBackgroundColor(girdView_, Qt::white);
  // Both lists start transparent; ZEVImageTableViewWithAblums fades the album list in, and the end
  // of a photo walk makes the grid visible.
  ui::setAlpha(girdView_, 0);
  tableView_ = new ui::TableView(ui::TableViewStyle::Plain, this);
  tableView_->setObjectName("albumList");
  tableView_->rowHeight = 108;
  tableView_->setSeparatorStyle(ui::SeparatorStyle::None);
  tableView_->setTableFooterView(new QWidget);
  tableView_->registerCellClass("ablumCell",
                                [](const QString& id) { return new ZEVAblumCell(id); });
  tableView_->setDataSource(static_cast<ui::TableViewDataSource*>(this));
  tableView_->setDelegate(static_cast<ui::TableViewDelegate*>(this));
  ui::setAlpha(tableView_, 0);
  tableView_->hide();
}

ZEVImageGirdView::~ZEVImageGirdView() { ZEVAlbumEnumerateThread(true); }

void ZEVImageGirdView::resizeEvent(QResizeEvent*) {
  // Both lists start below the 64-point bar that lies over the page.
  girdView_->setGeometry(0, 64, width(), height() - 64);
  tableView_->setGeometry(0, 64, width(), height() - 64);
}

// Passing false does nothing, and a stop without a running walk is harmless, so callers need not
// check first.
void ZEVImageGirdView::ZEVAlbumEnumerateThread(bool stop) {
  if (stop && enumAblum) {
    enumAblum->cancel();
    enumAblum.reset();
  }
}

void ZEVImageGirdView::ZEVImageTableViewWithAblums(const QList<media::PhotoAlbum>& albums) {
  // Both flags are set before the grid reloads, because cellForItemAtIndexPath copies them when it
  // asks for a picture. The reloaded tiles then shrink towards ablumFrame_, the place of the album
  // opened last.
  showAblumAnimation_ = true;
  needAnimation_ = true;
  ablumArr_ = albums;
  girdView_->setContentOffset(QPointF(0, 0));
  girdView_->reloadData();
  tableView_->show();
  tableView_->raise();
  // Each list fades from the alpha it has now, so a switch made in the middle of another fade does
  // not jump. With the table at 0.5, halfway gives 0.5 + 0.5 * 0.5 = 0.75.
  ui::Animator::animateValue(
      this, {.durationMs = 240, .delayMs = 40, .curve = ui::Curve::Linear},
      [this, g = QPointer<QWidget>(girdView_), t = QPointer<QWidget>(tableView_),
       ga = ui::alpha(girdView_), ta = ui::alpha(tableView_)](double p) {
        if (g) ui::setAlpha(g, ga * (1 - p));
        if (t) ui::setAlpha(t, ta + (1 - ta) * p);
      });
  tableView_->reloadData();
}

void ZEVImageGirdView::ZEVImageGirdViewWithAblum(const media::PhotoAlbum& album) {
  showAblumAnimation_ = false;
  // Emptying the grid first keeps the previous album's photos from showing while the new walk
  // runs.
  girdArr_.clear();
  girdView_->reloadData();
  ZEVCurState::sharedManager().setM_currentAblum(QVariant::fromValue(album));
  ZEVAlbumEnumerateThread(true);
  // A walk that ended just before it was stopped may already have queued its result for the main
  // thread. The number taken here lets that result be recognised as old and dropped.
  const quint64 gen = ++generation_;
  auto gathered = std::make_shared<QList<media::PhotoAsset>>();
  auto startWalk = [this, album, gen, gathered] {
    // The poster copy made for the opening animation has done its work once the list has faded;
    // the QPointer turns null by itself when the widget is deleted.
    if (ablumView) ablumView->deleteLater();
    QPointer<ZEVImageGirdView> self = this;
    enumAblum = media::PhotoLibrary::shared().enumerateAssets(
        album, core::QueuePriority::Background,
        [gathered](const media::PhotoAsset& asset, int) {
          // Prepending reverses the order of the walk: assets visited as A, B, C end up as tiles
          // C, B, A.
          gathered->prepend(asset);
          return true;
        },
        [self, gen, gathered](bool) {
          core::dispatchMain([self, gen, gathered] {
            // The view may be gone or another album opened by now. Only the latest walk may clear
            // enumAblum and replace girdArr_; otherwise it would drop the handle of a newer walk.
            if (!self || gen != self->generation_) return;
            self->enumAblum.reset();
            self->girdArr_ = *gathered;
            // The change to the album list faded the grid to 0, so it has to be made visible again
            // here.
            ui::setAlpha(self->girdView_, 1);
            self->girdView_->reloadData();
          });
        });
  };
  ui::Animator::animateValue(
      this, {.durationMs = 30},
      [this, t = QPointer<QWidget>(tableView_)](double p) {
        if (t) ui::setAlpha(t, 1 - p);
        if (ablumView) ablumView->setGeometry(0, int(ablumView->y() * (1 - p)), 102, 108);
      },
      [this, t = QPointer<QWidget>(tableView_), startWalk](bool) {
        if (t) t->hide();
        startWalk();
      });
}

void ZEVImageGirdView::ZEVOpenAblumAnimationWithIndexPath(int row) {
  if (row < 0 || row >= ablumArr_.size()) return;
  // Makes the tiles of the newly opened album fly in, until the first drag clears the flag.
  needAnimation_ = true;
  const media::PhotoAlbum album = ablumArr_[row];
  auto* cell = static_cast<ZEVAblumCell*>(tableView_->cellForRowAtIndexPath({0, row}));
  if (ablumView) ablumView->deleteLater();
  if (cell) {
    const int top = int(tableView_->rectForRowAtIndexPath({0, row}).top());
    // Turns the row's place in the scrolled content into a place in this view: a row top of 324,
    // scrolled by 100, in a table at y 64 gives 324 - 100 + 64 = 288. Without a cell for the row,
    // ablumFrame_ keeps its earlier value and no copy is shown.
    const int shownTop = top - int(tableView_->contentOffset().y()) + tableView_->y();
    ablumFrame_ = QRect(0, shownTop, 102, 108);
    auto* copy = new QWidget(this);
    // A still picture of the posters is used, since the cell itself belongs to the table, which is
    // about to fade and hide.
    const QPixmap poster = cell->m_animationView()->grab();
    auto* label = new ui::ImageView(ui::Image::fromPixmap(poster), copy);
    label->setGeometry(0, 0, 102, 108);
    copy->setGeometry(ablumFrame_);
    copy->show();
    copy->raise();
    ablumView = copy;
  }
  ZEVCurState::sharedManager().setM_lastOpenedAblum(album.name);
  ZEVImageGirdViewWithAblum(album);
  delegate_.with([&](ZEVAblumViewDelegate& d) { d.ZEVAblumOpenAblum(album); });
}

QList<QImage> ZEVImageGirdView::postersFor(const media::PhotoAlbum& album) {
  // Empty results are kept too, so an album without a usable thumbnail is not read again each time
  // its row appears.
  auto it = ablumPosterDic.find(album.name);
  if (it != ablumPosterDic.end()) return *it;
  const auto assets = media::PhotoLibrary::shared().assets(album);
  QList<QImage> posters;
  // Goes backwards from the last asset and skips thumbnails that come out null, so it may look at
  // more than three: of ten assets with number 9 unreadable, it takes 8, 7 and 6.
  for (int i = int(assets.size()) - 1; i >= 0 && posters.size() < 3; --i) {
    const QImage img = media::PhotoLibrary::squareThumbnail(assets[i]);
    if (!img.isNull()) posters.append(img);
  }
  ablumPosterDic.insert(album.name, posters);
  return posters;
}

int ZEVImageGirdView::numberOfRowsInSection(ui::TableView&, int) { return int(ablumArr_.size()); }

ui::TableViewCell* ZEVImageGirdView::cellForRowAtIndexPath(ui::TableView& t, ui::IndexPath p) {
  auto* cell = static_cast<ZEVAblumCell*>(t.dequeueReusableCellWithIdentifier("ablumCell", p));
  if (p.row >= ablumArr_.size()) return cell;
  const media::PhotoAlbum& album = ablumArr_[p.row];
  cell->m_nameLabel()->setText(album.name);
  cell->m_countLabel()->setText(
      QString::number(media::PhotoLibrary::shared().numberOfAssets(album)));
  cell->shownAlbum = album.name;
  cell->ZEVAblumCellWithPhotos(postersFor(album));
  return cell;
}

void ZEVImageGirdView::didSelectRowAtIndexPath(ui::TableView& t, ui::IndexPath p) {
  // Only the handle is dropped here, so the stop request made while opening the album finds
  // nothing to cancel; the generation check then keeps the old walk's photos out.
  enumAblum.reset();
  t.deselectRowAtIndexPath(p, true);
  if (p.row < ablumArr_.size()) ZEVOpenAblumAnimationWithIndexPath(p.row);
}

int ZEVImageGirdView::numberOfItemsInSection(ui::CollectionView&, int) {
  return int(girdArr_.size());
}

void ZEVImageGirdView::getAdaptImageWithAlasset_competion(
    const media::PhotoAsset& asset, std::function<void(const QImage&)> completion) {
  const int s = int(side_);
  // Scaling runs off the main thread on a QImage, which Qt allows there; the QPixmap is made only
  // in setPicture, on the main thread.
  core::dispatchGlobal(core::QueuePriority::Default, [asset, s, completion] {
    const QImage img = media::PhotoLibrary::aspectThumbnail(asset).scaled(
        s, s, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    core::dispatchMain([img, completion] { completion(img); });
  });
}

ui::CollectionViewCell* ZEVImageGirdView::cellForItemAtIndexPath(ui::CollectionView& cv,
                                                                 ui::IndexPath p) {
  auto* cell = static_cast<ZEVImageCell*>(cv.dequeueReusableCellWithReuseIdentifier("girdCell", p));
  cell->setDelegate(static_cast<ZEVImageCellDelegate*>(this));
  ZEVImageItem* item = cell->m_imageItem();
  // A reused cell still holds its former photo. Clearing the asset also makes a picture still on
  // its way for that photo fail the comparison below.
  item->setM_imageAsset({});
  item->setImage(ui::Image());
  if (p.row >= girdArr_.size()) return cell;
  const media::PhotoAsset asset = girdArr_[p.row];
  // The section goes in x and the row in y; ZEVImageStartPush reads the row back from y.
  item->setM_index(QPointF(p.section, p.row));
  item->setM_imageAsset(asset);
  item->setPushOnlinePhoto(false);
  // The flags and the frame are copied now, because a drag or another album may change them before
  // the picture arrives.
  const bool collapse = showAblumAnimation_;
  const bool flyIn = needAnimation_;
  const QRect frame = ablumFrame_;
  QPointer<ZEVImageCell> weak = cell;
  getAdaptImageWithAlasset_competion(
      asset, [weak, asset, p, collapse, flyIn, frame](const QImage& img) {
        // Only a cell still showing this photo takes its picture.
        if (!weak || !(weak->m_imageItem()->m_imageAsset() == asset)) return;
        // Collapsing wins when both flags are set, which is the case after
        // ZEVImageTableViewWithAblums.
        if (collapse) {
          weak->setPicture(img);
          weak->ZEVAblumShowAnimationWithIndex_withFrame(p.row, frame);
        } else if (flyIn) {
          weak->ZEVAblumCellAnimationWithIndexPath_withImage(p, img);
        } else {
          weak->setPicture(img);
        }
      });
  return cell;
}

// Tiles asked for after a drag begins are set in place without flying in.
void ZEVImageGirdView::scrollViewWillBeginDragging(ui::ScrollView&) { needAnimation_ = false; }

void ZEVImageGirdView::ZEVImageStartPush(ZEVImageItem& item) {
  auto& state = ZEVCurState::sharedManager();
  state.setM_index(qint64(item.m_index().y()));
  if (state.m_isConnected()) {
    // ZEVImageItem sets the flag back to true when its push ends, whether or not anything was
    // sent.
    state.setM_imgPushStatus(false);
  } else {
    delegate_.with([](ZEVAblumViewDelegate& d) { d.pushImageIfDisconnected(); });
  }
}
