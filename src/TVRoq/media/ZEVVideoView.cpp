/*
 * Feeds the table from m_dataSource, plays a tapped row's video over the whole window and hands a
 * pushed row to the ZEVLocalManager it owns. The manager answers through the delegate methods at
 * the end, which look the row's cell up again by index path and drive its push button. progress_
 * keeps the latest export value, so that a row bound again in mid-export can show where the export
 * stands. movieView_ holds at most one player; opening another closes the one before.
 */
#include "ZEVVideoView.h"

#include <QFileInfo>
#include <QFontMetricsF>

#include "ACLanguageUtil.h"
#include "ZEVCurState.h"
#include "platform/media/QueuePlayer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

namespace ui = platform::ui;

namespace {
QString withoutExtension(const QString& title) {
  // Cuts at the last dot, so "a.b.mov" gives "a.b". A dot at index 0 does not count as an
  // extension: ".mov" stays whole.
  const int dot = title.lastIndexOf('.');
  return dot > 0 ? title.left(dot) : title;
}
}  // namespace

ZEVVideoView::ZEVVideoView(QWidget* parent) : QWidget(parent) {
  tableView_ = new ui::TableView(ui::TableViewStyle::Plain, this);
  tableView_->setObjectName("videoTable");
  tableView_->setSeparatorStyle(ui::SeparatorStyle::None);
  tableView_->setBackgroundColor(Qt::transparent);
  tableView_->rowHeight = 60;
  tableView_->registerCellClass("cellIdentifier",
                                [](const QString& id) { return new ZEVVideoCell(id); });
  tableView_->setDataSource(static_cast<ui::TableViewDataSource*>(this));
  tableView_->setDelegate(static_cast<ui::TableViewDelegate*>(this));
  localManager_ = std::make_unique<ZEVLocalManager>();
  localManager_->setType(0);
  localManager_->setDelegate(static_cast<ZEVLocalManagerDelegate*>(this));
}

ZEVVideoView::~ZEVVideoView() {
  // The delegate goes first, so that stopping the export cannot report into a view being
  // destroyed.
  localManager_->clearDelegate();
  localManager_->stopLoadingResouce();
  if (movieView_) movieView_->stop();
}

void ZEVVideoView::resizeEvent(QResizeEvent*) { tableView_->setGeometry(rect()); }

int ZEVVideoView::numberOfRowsInSection(ui::TableView&, int) { return int(m_dataSource.size()); }

// Fits the badge to its text: "01:23" becomes "  01:23  ", and the width is that padded text's
// advance rounded up. The height is kept. An empty text shrinks the badge to width 0.
void ZEVVideoView::setupLabelFrame_duration(ui::Label* label, const QString& text) {
  if (text.isEmpty()) {
    label->setText(QString());
    label->resize(0, label->height());
    return;
  }
  const QString padded = QStringLiteral("  %1  ").arg(text);
  label->setText(padded);
  label->resize(int(std::ceil(QFontMetricsF(label->font()).horizontalAdvance(padded))),
                label->height());
}

ui::TableViewCell* ZEVVideoView::cellForRowAtIndexPath(ui::TableView& t, ui::IndexPath p) {
  auto* cell = static_cast<ZEVVideoCell*>(t.dequeueReusableCellWithIdentifier("cellIdentifier", p));
  // A row beyond the data gets its cell back unbound rather than indexing past the end of
  // m_dataSource.
  if (m_dataSource.empty() || p.row >= int(m_dataSource.size())) return cell;
  const ZEVAssetItemPtr& item = m_dataSource[size_t(p.row)];
  // The shown name ends in ".mp4" whatever the item's own extension: "clip.mov" appears as
  // "clip.mp4".
  cell->m_title()->setText(QStringLiteral("%1.mp4").arg(withoutExtension(item->m_title())));
  cell->m_size()->setText(item->m_description());
  setupLabelFrame_duration(cell->m_duration(), item->m_duration());
  cell->m_pushButton()->setMediaTitle(withoutExtension(item->m_title()));
  cell->setCellIndexPath(p);
  cell->setDelegate(static_cast<ZEVVideoCellDelegate*>(this));
  // Cells are reused, so while an export runs each bound row has its ring set again: shown at
  // progress_ without animation on the exporting row, hidden on the others.
  if (localManager_->isSaveing()) {
    if (p.row == localManager_->indexPath().row) {
      cell->m_pushButton()->hideCircleAnimation(false);
      cell->m_pushButton()->setProgress_animated(float(progress_), false);
    } else {
      cell->m_pushButton()->hideCircleAnimation(true);
    }
  }
  // Set before the thumbnail is requested, because the completion handler compares against it.
  cell->shownItem = item.get();
  // Both captures are weak: a pending thumbnail keeps neither the cell nor the item alive.
  QPointer<ZEVVideoCell> weakCell = cell;
  std::weak_ptr<ZEVAssetItem> weakItem = item;
  const QImage now = item->loadThumbnailWithCompletionHandler([weakCell, weakItem] {
    auto it = weakItem.lock();
    // Only a cell that still shows this item takes its thumbnail.
    if (!weakCell || !it || weakCell->shownItem != it.get()) return;
    weakCell->m_thumbnail()->setImage(ui::Image::fromPixmap(QPixmap::fromImage(it->m_thumbnail())));
  });
  // Without an image at hand the view is blanked, so the picture of the row this cell showed
  // before does not linger.
  cell->m_thumbnail()->setImage(now.isNull() ? ui::Image()
                                             : ui::Image::fromPixmap(QPixmap::fromImage(now)));
  return cell;
}

void ZEVVideoView::didSelectRowAtIndexPath(ui::TableView& t, ui::IndexPath p) {
  t.deselectRowAtIndexPath(p, false);
  if (p.row < 0 || p.row >= int(m_dataSource.size())) return;
  // The default reason is UserExited, so replacing a running player shows no toast.
  if (movieView_) moviePlayerPreloadFinish();
  auto* player = new platform::media::MoviePlayer(m_dataSource[size_t(p.row)]->m_assetURL(), this);
  player->setAllowsAirPlay(false);
  movieView_ = player;
  // The player's view is parented to the top-level window, not to this widget, to cover everything
  // in it.
  QWidget* host = window();
  QWidget* v = player->view();
  v->setParent(host);
  v->setGeometry(host->rect());
  v->show();
  v->raise();
  connect(player, &platform::media::MoviePlayer::playbackDidFinish, this,
          &ZEVVideoView::moviePlayerPreloadFinish);
  player->play();
}

void ZEVVideoView::moviePlayerPreloadFinish(platform::media::MoviePlayer::FinishReason reason) {
  if (!movieView_) return;
  movieView_->stop();
  disconnect(movieView_, nullptr, this, nullptr);
  // Deletion is deferred because this slot may be running inside the player's own
  // playbackDidFinish signal.
  if (QWidget* v = movieView_->view()) v->deleteLater();
  movieView_->deleteLater();
  movieView_ = nullptr;
  if (reason == platform::media::MoviePlayer::FinishReason::PlaybackError) {
    ui::Toast::show(ACLanguageUtil::sharedInstance().localizedStringForKey("LOCAL_MEDIA_CANNOT_PLAY"),
                    2000, ui::Toast::Position::Center, {}, window());
  }
}

void ZEVVideoView::pushButtonClick_cell(ZEVPushButton&, ZEVVideoCell& cell) {
  if (ZEVCurState::sharedManager().m_isConnected()) {
    // Cleared so that a row bound early in this export does not show the last one's progress.
    progress_ = 0;
    const int row = cell.cellIndexPath().row;
    if (row < 0 || row >= int(m_dataSource.size())) return;
    // Copying the pointer keeps the item alive through the calls below, even if m_dataSource
    // changes.
    const ZEVAssetItemPtr item = m_dataSource[size_t(row)];
    localManager_->setMediaTitle(item->m_title());
    localManager_->beginLoadingResourceWithIndexPath_localURL(cell.cellIndexPath(),
                                                              item->m_assetURL());
  } else {
    delegate_.with([](ZEVVideoViewDelegate& d) { d.pushVideoIfDisconnected(); });
  }
}

// The cast holds because "cellIdentifier" is registered to make ZEVVideoCell only. Callers check
// for null and then drop the report.
ZEVVideoCell* ZEVVideoView::cellAt(ui::IndexPath p) const {
  return static_cast<ZEVVideoCell*>(tableView_->cellForRowAtIndexPath(p));
}

void ZEVVideoView::zevLocalManagerBeginLoadingResource_withIndexPath(ZEVLocalManager&,
                                                                     ui::IndexPath p) {
  if (auto* c = cellAt(p)) c->m_pushButton()->beginLoadingAnimation();
}

void ZEVVideoView::zevLocalManagerStopLoadingResource_withIndexPath(ZEVLocalManager&,
                                                                    ui::IndexPath p) {
  if (auto* c = cellAt(p)) c->m_pushButton()->stopLoadingAnimation();
}

void ZEVVideoView::zevLocalManager_updateProgress(ZEVLocalManager& m, double x) {
  // Stored even when the row has no cell, so cellForRowAtIndexPath can draw it later.
  progress_ = x;
  if (auto* c = cellAt(m.indexPath())) c->m_pushButton()->updateProgress(x);
}

void ZEVVideoView::zevLocalManagerFinisedLoadingResource_withIndexPath(ZEVLocalManager& m,
                                                                       ui::IndexPath) {
  auto* c = cellAt(m.indexPath());
  if (c) c->m_pushButton()->stopLoadingAnimation();
  // "已推送" only once the push has gone out.
  if (m.lastPushSent())
    ui::Toast::show(QStringLiteral("已推送"), 2000, ui::Toast::Position::Center, {}, window());
}
