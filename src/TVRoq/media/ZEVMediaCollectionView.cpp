/*
 * Shows one catalogue page as a grid on top of a pull-to-refresh view that keeps the data and the
 * paging state. A page request from the grid goes to the delegate, whose owner answers with the
 * success or failure method; these pass the result to the grid and choose between grid and
 * placeholder. Cells are filled from the grid's data, and their posters arrive later, from the
 * image cache first and then by download.
 */
#include "ZEVMediaCollectionView.h"

#include "ZEVFileManger.h"
#include "ZEVMediaCollectionCell.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"

using namespace platform::ui;

namespace {
double mediaCollectionViewScreenWidth() {
  if (Window* w = Window::keyWindow()) return w->width();
  return 375;
}
}  // namespace

ZEVMediaCollectionView::ZEVMediaCollectionView(const QRect& frame, QWidget* parent) : View(parent) {
  setGeometry(frame);
  const double w = mediaCollectionViewScreenWidth();
  auto layout = std::make_unique<CollectionViewFlowLayout>();
  // Three columns with two gaps of 7 fill the grid's width of w - 12. At w = 375 a cell is (375 -
  // 26) / 3 = 116.3 wide and 375 / 320 * 130 + 30 = 182.3 high, where the 30 is the cell's title
  // strip.
  layout->itemSize = QSizeF((w - 12 - 14) / 3, w / 320 * 130 + 30);
  layout->minimumInteritemSpacing = 7;
  layout->minimumLineSpacing = 7;
  // The empty header only serves as a top margin of 6, matching the side margins.
  layout->headerReferenceSize = QSizeF(w, 6);
  girdView_ = new ZEVPullCollectionView(QRect(6, 0, int(w - 12), std::max(0, frame.height() - 6)),
                                        std::move(layout), this, this);
  girdView_->registerCellClass(QStringLiteral("Cell"), [] { return new ZEVMediaCollectionCell; });
  girdView_->registerSupplementaryViewClass(kElementKindSectionHeader, QStringLiteral("Header"),
                                            [] { return new CollectionReusableView; });
  girdView_->setIntStartPage(1);
  girdView_->setIntPageSize(kPageSize);
  girdView_->setSupportPullToRefresh(true);
  girdView_->setSupportInfiniteScrolling(true);
  girdView_->alwaysBounceVertical = true;
  const Image guide = Image::named(QStringLiteral("guide_pic"));
  errorImgView_ = new ImageView(guide, this);
  const QSizeF gs = guide.size();
  errorImgView_->setGeometry(int((w - gs.width()) / 2),
                             int((girdView_->height() - gs.height()) / 2), int(gs.width()),
                             int(gs.height()));
  errorImgView_->hide();
}

void ZEVMediaCollectionView::resizeEvent(QResizeEvent* e) {
  View::resizeEvent(e);
  // A resize can arrive while there is no grid.
  if (!girdView_) return;
  // Only the height follows the view; the width stays as built, because the item size was worked
  // out for it.
  girdView_->setGeometry(6, 0, girdView_->width(), std::max(0, height() - 6));
  const QSize gs = errorImgView_->size();
  errorImgView_->move((width() - gs.width()) / 2, (girdView_->height() - gs.height()) / 2);
}

// The grid's data source holds QVariants, so models are wrapped on the way in and unwrapped again
// in models().
QList<QVariant> ZEVMediaCollectionView::wrap(const QList<ZEVMediaModel>& list) {
  QList<QVariant> out;
  out.reserve(list.size());
  for (const ZEVMediaModel& m : list) out.append(QVariant::fromValue(m));
  return out;
}

QList<ZEVMediaModel> ZEVMediaCollectionView::models() const {
  QList<ZEVMediaModel> out;
  for (const QVariant& v : girdView_->marrayDataSource()) out.append(v.value<ZEVMediaModel>());
  return out;
}

void ZEVMediaCollectionView::ZEVMediaCollectionRefreshData() { girdView_->refreshData(); }

bool ZEVMediaCollectionView::ZEVMediaCollectionLoadSourceSuccess(
    const std::optional<QList<ZEVMediaModel>>& list, std::optional<qint64> page) {
  if (page) {
    // The check comes before any change, so a stale reply leaves the screen as it is. While page 2
    // is awaited a reply for page 1 is dropped; with nothing awaited only the start page, 1, is
    // accepted.
    const std::optional<qint64> awaited = girdView_->awaitedPage();
    if (awaited ? *page != *awaited : *page != girdView_->intStartPage()) return false;
  }
  if (list && !list->isEmpty()) {
    girdView_->show();
    errorImgView_->hide();
    girdView_->loadindDataSuccess(wrap(*list));
  } else if (list) {
    girdView_->hide();
    errorImgView_->show();
    // An empty page still counts as a finished load, so the grid is told of success with no items.
    girdView_->loadindDataSuccess({});
  } else {
    girdView_->hide();
    errorImgView_->hide();
    // Without a list there is no result to hand over, so only the loading state is reset.
    girdView_->resetLoadingState();
  }
  return true;
}

// Swaps the videos outside the paging cycle: no page is checked and the loading state is not
// touched here.
void ZEVMediaCollectionView::replaceAllDatasource(const std::optional<QList<ZEVMediaModel>>& list) {
  if (list && !list->isEmpty()) {
    girdView_->show();
    errorImgView_->hide();
    girdView_->replaceCurrentDatasource(wrap(*list));
  } else if (list) {
    girdView_->hide();
    errorImgView_->show();
  } else {
    girdView_->hide();
    errorImgView_->hide();
  }
}

// A failed load shows the same picture as an empty page.
void ZEVMediaCollectionView::ZEVMediaCollectionLoadSourceFailed() {
  errorImgView_->show();
  girdView_->hide();
  girdView_->loadindDataFailed();
}

void ZEVMediaCollectionView::ZEVMediaCollectionLoadMoreWithNoResult() {
  girdView_->setContentInset(EdgeInsets{});
}

int ZEVMediaCollectionView::numberOfItemsInSection(CollectionView& cv, int section) {
  Q_UNUSED(cv);
  Q_UNUSED(section);
  return int(girdView_->marrayDataSource().size());
}

CollectionReusableView* ZEVMediaCollectionView::viewForSupplementaryElementOfKind(
    CollectionView& cv, const QString& kind, IndexPath p) {
  return cv.dequeueReusableSupplementaryViewOfKind(kind, QStringLiteral("Header"), p);
}

CollectionViewCell* ZEVMediaCollectionView::cellForItemAtIndexPath(CollectionView& cv,
                                                                   IndexPath p) {
  auto* cell = static_cast<ZEVMediaCollectionCell*>(
      cv.dequeueReusableCellWithReuseIdentifier(QStringLiteral("Cell"), p));
  // value() gives an empty variant for an index out of range, so the cell then shows a default
  // model instead of reading past the list.
  const ZEVMediaModel m = girdView_->marrayDataSource().value(p.item()).value<ZEVMediaModel>();
  cell->m_nameLable()->setText(m.m_mediaName());
  cell->m_icoImgView()->setVisible(!m.m_mediaIsFree());
  // A reused cell still carries its former poster, so it is cleared first. The id must be set
  // before loadPoster, which finds the cell again by comparing it.
  cell->m_imgView()->setImage(Image());
  cell->setMediaId(m.m_mediaId());
  loadPoster(m, p);
  return cell;
}

// Looks in the cache first and downloads only on a miss. Both callbacks hold a guarded grid
// pointer and the video's id rather than the cell, because cells are reused while a picture is on
// its way.
void ZEVMediaCollectionView::loadPoster(const ZEVMediaModel& m, IndexPath p) {
  QPointer<ZEVPullCollectionView> grid(girdView_);
  const QString id = m.m_mediaId();
  const QString folder = QLatin1String(kPosterFolder);
  // The cell is looked up again when the picture arrives: one that scrolled away, or now
  // shows another video, is left alone.
  auto cellFor = [grid, p, id]() -> ZEVMediaCollectionCell* {
    if (!grid) return nullptr;
    auto* c = qobject_cast<ZEVMediaCollectionCell*>(grid->cellForItemAtIndexPath(p));
    return c && c->mediaId() == id ? c : nullptr;
  };
  const QString thumb = m.m_mediaThumbUrl();
  ZEVFileManger::getImage_fromFolder_originalImage(
      id, folder, [cellFor, thumb, id, folder](const std::optional<QImage>& image) {
        if (image) {
          if (auto* c = cellFor()) {
            c->m_imgView()->setImage(imageFromQImage(*image));
            // The reused cell may have been left part way through a fade, so a cached poster is
            // put at full opacity.
            setAlpha(c->m_imgView(), 1.0);
          }
          return;
        }
        // No download is started without an address, or when the cell has already gone or shows
        // another video.
        if (thumb.isEmpty() || !cellFor()) return;
        ZEVFileManger::downLoadAndSaveImage_imgName_toFolder_finish(
            thumb, id, folder, [cellFor](const std::optional<QImage>& got) {
              // After a failed download the cell keeps its grey background.
              if (!got) return;
              auto* c = cellFor();
              if (!c) return;
              c->m_imgView()->setImage(imageFromQImage(*got));
              // A downloaded poster starts transparent and fades in, unlike a cached one, which
              // appears at once.
              setAlpha(c->m_imgView(), 0);
              Animator::animate(c->m_imgView(), ViewTarget{{}, 1.0, {}},
                                AnimationOptions{300, 0, Curve::EaseInOut});
            });
      });
}

void ZEVMediaCollectionView::didSelectItemAtIndexPath(CollectionView& cv, IndexPath p) {
  Q_UNUSED(cv);
  const QList<QVariant>& data = girdView_->marrayDataSource();
  // With 30 videos only 0 to 29 pass. The model is then copied, so the delegate may replace the
  // grid's data while handling the tap.
  if (p.item() < 0 || p.item() >= data.size()) return;
  const ZEVMediaModel m = data[p.item()].value<ZEVMediaModel>();
  delegate_.with(
      [&](ZEVMediaCollectionListViewDelegate& d) { d.ZEVMediaListViewDisSelectWithModel(m); });
}

// The owner should give the same page number back to ZEVMediaCollectionLoadSourceSuccess, which
// uses it to tell the awaited reply from a late one.
void ZEVMediaCollectionView::zevPullCollectionView_loadingPage(ZEVPullCollectionView& view,
                                                               qint64 page) {
  Q_UNUSED(view);
  delegate_.with([&](ZEVMediaCollectionListViewDelegate& d) {
    d.ZEVMediaListViewShouldLoadDataWithPage(page);
  });
}
