/*
 * Lists the local songs, plays them through one queue player and pushes single songs to the TV. A
 * row tap sets currentIndex_ and calls playLocalMusic, which pauses or resumes if the row equals
 * lastIndex_ and otherwise starts a new queue from that row. While a song plays, a one-second
 * timer drives updatePlayback, and the player's announcements move currentIndex_ through
 * nowPlayingItemIsChanged. Whether music plays is kept in the shared ZEVCurState, not in this
 * view. Pushes run apart from playback through localManager_, whose callbacks animate the button
 * of the row concerned.
 */
#include "ZEVAudioView.h"

#include "ACLanguageUtil.h"
#include "ZEVCurState.h"
#include "ZEVLocalLibrary.h"
#include "platform/core/Log.h"
#include "platform/media/QueuePlayer.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

namespace ui = platform::ui;
using platform::media::QueuePlayer;

namespace {
const QColor kRed = ui::rgb(197, 38, 34);

}  // namespace

ZEVAudioView::ZEVAudioView(QWidget* parent) : QWidget(parent) {
  tableView_ = new ui::TableView(ui::TableViewStyle::Plain, this);
  tableView_->setObjectName("audioTable");
  tableView_->setSeparatorStyle(ui::SeparatorStyle::None);
  tableView_->setBackgroundColor(Qt::transparent);
  tableView_->rowHeight = 60;
  tableView_->registerCellClass("cellIdentifier",
                                [](const QString& id) { return new ZEVAudioCell(id); });
  tableView_->setDataSource(static_cast<ui::TableViewDataSource*>(this));
  tableView_->setDelegate(static_cast<ui::TableViewDelegate*>(this));
  localManager_ = std::make_unique<ZEVLocalManager>();
  localManager_->setType(1);
  localManager_->setDelegate(static_cast<ZEVLocalManagerDelegate*>(this));
  // The flag lives in shared state beyond this view, so it is cleared at both ends of the view's
  // life; a stale one would mark rows as playing.
  ZEVCurState::sharedManager().setM_isPlayingMusic(false);
  audioPlayer_ = new QueuePlayer(this);
  // Lets the queue wrap round at its end, in step with updatePlayback, which wraps currentIndex_
  // to the first row.
  audioPlayer_->setRepeatMode(QueuePlayer::RepeatMode::All);
  connect(audioPlayer_, &QueuePlayer::playbackFailed, this, [this] { playbackFailed(); });
}

ZEVAudioView::~ZEVAudioView() {
  timer_.stop();
  // Announcements and callbacks are cut before the player and the manager are stopped, so that
  // stopping them cannot call into a view being destroyed.
  disconnect(nowPlaying_);
  audioPlayer_->stop();
  ZEVCurState::sharedManager().setM_isPlayingMusic(false);
  localManager_->clearDelegate();
  localManager_->stopLoadingResouce();
}

void ZEVAudioView::resizeEvent(QResizeEvent*) { tableView_->setGeometry(rect()); }

bool ZEVAudioView::playing() const { return ZEVCurState::sharedManager().m_isPlayingMusic(); }
void ZEVAudioView::setPlaying(bool on) { ZEVCurState::sharedManager().setM_isPlayingMusic(on); }

QString ZEVAudioView::dateToString(qint64 seconds) {
  return ZEVLocalLibrary::dateToString(seconds);
}

int ZEVAudioView::numberOfRowsInSection(ui::TableView&, int) { return int(m_dataSource.size()); }

ui::TableViewCell* ZEVAudioView::cellForRowAtIndexPath(ui::TableView& t, ui::IndexPath p) {
  auto* cell = static_cast<ZEVAudioCell*>(t.dequeueReusableCellWithIdentifier("cellIdentifier", p));
  // A row past the end of the list comes back unfilled rather than reading beyond the data.
  if (p.row >= int(m_dataSource.size())) return cell;
  const auto& item = m_dataSource[size_t(p.row)]->m_mediaItem();
  cell->m_title()->setText(item ? item->title : QString());
  cell->m_singer()->setText(item ? item->artist : QString());
  cell->m_duration()->setText(dateToString(item ? qint64(item->playbackDuration) : 0));
  cell->m_playback()->hide();
  // Both branches set the colours, because a reused row keeps those of the song it showed before.
  if (p.row == currentIndex_.row && playing()) {
    cell->m_playback()->setText(playback_);
    cell->m_playback()->show();
    cell->m_title()->setTextColor(kRed);
    cell->m_singer()->setTextColor(kRed);
  } else {
    cell->m_title()->setTextColor(ui::rgb(68, 68, 68));
    cell->m_singer()->setTextColor(ui::rgb(130, 130, 130));
  }
  cell->fitTimes();
  cell->setCellIndexPath(p);
  cell->setDelegate(static_cast<ZEVAudioCellDelegate*>(this));
  // A row rebuilt during a push picks its circle up again from progress_, without animation; the
  // other rows hide theirs.
  if (localManager_->isSaveing()) {
    if (p.row == localManager_->indexPath().row) {
      cell->m_pushButton()->hideCircleAnimation(false);
      cell->m_pushButton()->setProgress_animated(float(progress_), false);
    } else {
      cell->m_pushButton()->hideCircleAnimation(true);
    }
  }
  cell->m_pushButton()->setMediaTitle(cell->m_title()->text());
  cell->update();
  return cell;
}

void ZEVAudioView::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath p) {
  if (p.row < 0 || p.row >= int(m_dataSource.size())) return;
  currentIndex_ = p;
  playLocalMusic();
}

void ZEVAudioView::startTimer() {
  timer_.startRepeating(1000, [this] { updatePlayback(); });
}

void ZEVAudioView::playLocalMusic() {
  platform::core::Log::debug("media", QStringLiteral("_lastIndex.row = %1,_currentIndex.row = %2")
                                          .arg(lastIndex_.row)
                                          .arg(currentIndex_.row));
  // The same row toggles between pause and play and keeps the queue and position. Resuming calls
  // updatePlayback at once, so the time does not wait a second for the first tick.
  if (currentIndex_.row == lastIndex_.row) {
    if (playing()) {
      audioPlayer_->pause();
      setPlaying(false);
      timer_.stop();
      tableView_->reloadData();
    } else {
      audioPlayer_->play();
      setPlaying(true);
      if (timer_.isActive()) {
        timer_.stop();
        playback_.clear();
      }
      updatePlayback();
      startTimer();
    }
    return;
  }
  // This clears the playing flag and the old announcement connection, so it has to come before
  // both are set up again below.
  ZEVStopPlayMusic();
  lastIndex_ = currentIndex_;
  std::vector<std::shared_ptr<ZEVLocalAudioModel>> queue;
  const int n = int(m_dataSource.size());
  // The queue is the whole list rotated to begin at the chosen row: with 4 songs and row 2 it
  // holds rows 2, 3, 0, 1.
  for (int i = 0; i < n; ++i) queue.push_back(m_dataSource[size_t((currentIndex_.row + i) % n)]);
  // Set before playback starts, so that an announcement from the new queue only moves the current
  // row; with the flag off it would call playLocalMusic again.
  setPlaying(true);
  startPlay(queue);
}

void ZEVAudioView::startPlay(const std::vector<std::shared_ptr<ZEVLocalAudioModel>>& entries) {
  if (entries.empty()) return;
  // Entries without a media item are left out, so queue positions need not equal row numbers. That
  // is why announcements are matched by id.
  QueuePlayer::Items items;
  for (const auto& e : entries)
    if (e->m_mediaItem()) items.push_back(e->m_mediaItem());
  audioPlayer_->setQueueWithItems(items);
  // Keeps a single connection; a second one would handle each change of song twice.
  disconnect(nowPlaying_);
  nowPlaying_ = connect(audioPlayer_, &QueuePlayer::nowPlayingItemChanged, this,
                        [this](quint64 id) { nowPlayingItemIsChanged(QString::number(id)); });
  audioPlayer_->play();
  timer_.stop();
  updatePlayback();
  startTimer();
}

void ZEVAudioView::ZEVStopPlayMusic() {
  setPlaying(false);
  timer_.stop();
  tableView_->reloadData();
  // Cut before the stop: the flag is already off, and a change announced now would make
  // nowPlayingItemIsChanged start playback again.
  disconnect(nowPlaying_);
  audioPlayer_->stop();
}

void ZEVAudioView::updatePlayback() {
  // Fractions are dropped, so 61.9 seconds counts as 61.
  const qint64 now = qint64(audioPlayer_->currentPlaybackTime());
  playback_ = dateToString(now);
  const int n = int(m_dataSource.size());
  const bool inRange = currentIndex_.row >= 0 && currentIndex_.row < n;
  const auto item = inRange ? m_dataSource[size_t(currentIndex_.row)]->m_mediaItem() : nullptr;
  const qint64 d = item ? qint64(item->playbackDuration) : 0;
  // Moves to the next row a second before the song ends; a song of a second or less
  // moves with the player's own announcement.
  if (item && d > 1 && now >= d - 1) {
    tableView_->reloadData();
    // A song of 180 seconds moves the mark on at 179. In a list of 5, row 4 steps to 5 and wraps
    // to 0.
    currentIndex_.row += 1;
    if (currentIndex_.row >= n) currentIndex_.row = 0;
  }
  // With no cell to update, the kept playback_ text is enough: cellForRowAtIndexPath puts it in
  // when it fills the current row during playback.
  if (auto* cell = cellAt(currentIndex_)) {
    cell->m_playback()->setText(playback_);
    cell->m_playback()->show();
    // Looked up again because currentIndex_ may just have moved, and the total must belong to the
    // row now marked.
    const auto shown =
        currentIndex_.row < n ? m_dataSource[size_t(currentIndex_.row)]->m_mediaItem() : nullptr;
    const QString total = dateToString(shown ? qint64(shown->playbackDuration) : 0);
    ui::AttributedString text(QStringLiteral("/") + total);
    // Only the slash turns red, to go with the elapsed time on its left; the total keeps the
    // label's own colour.
    text.addAttributes({.foregroundColor = kRed}, 0, 1);
    cell->m_duration()->setAttributedText(text);
    cell->fitTimes();
    cell->m_title()->setTextColor(kRed);
    cell->m_singer()->setTextColor(kRed);
    cell->update();
  }
}

void ZEVAudioView::nowPlayingItemIsChanged(const QString& persistentId) {
  // The first row with the announced id wins, so a song listed twice is marked at its upper row.
  for (int i = 0; i < int(m_dataSource.size()); ++i) {
    const auto& item = m_dataSource[size_t(i)]->m_mediaItem();
    if (item && QString::number(item->persistentID) == persistentId) {
      currentIndex_ = ui::IndexPath{0, i};
      if (!playing()) playLocalMusic();
      return;
    }
  }
  // No row carries this id, so the reload paints the rows in their normal colours.
  setPlaying(false);
  tableView_->reloadData();
}

void ZEVAudioView::playbackFailed() {
  disconnect(nowPlaying_);
  setPlaying(false);
  timer_.stop();
  playback_.clear();
  // Moves lastIndex_ off the failed row, so another tap on it builds a new queue instead of
  // resuming the failed one.
  lastIndex_ = ui::IndexPath{2000, 2000};
  tableView_->reloadData();
  ui::Toast::show(ACLanguageUtil::sharedInstance().localizedStringForKey("LOCAL_MEDIA_CANNOT_PLAY"),
                  2000, ui::Toast::Position::Center, {}, window());
}

void ZEVAudioView::pushButtonClick_cell(ZEVPushButton&, ZEVAudioCell& cell) {
  if (!ZEVCurState::sharedManager().m_isConnected()) {
    delegate_.with([](ZEVAudioViewDelegate& d) { d.pushAudioIfDisconnected(); });
    return;
  }
  // Cleared before loading begins, so a row filled early in this push does not show the progress
  // of the previous one.
  progress_ = 0;
  const int row = cell.cellIndexPath().row;
  if (row < 0 || row >= int(m_dataSource.size())) return;
  const auto item = m_dataSource[size_t(row)]->m_mediaItem();
  if (!item) return;
  // The title is handed over first, so the manager has it when loading starts. A song without an
  // address goes no further.
  localManager_->setMediaTitle(item->title);
  if (!item->assetURL.isEmpty() && !item->assetURL.toString().isEmpty())
    localManager_->beginLoadingResourceWithIndexPath_localURL(cell.cellIndexPath(), item->assetURL);
}

// Gives null for a path outside the list or in another section, and callers have to test for it.
ZEVAudioCell* ZEVAudioView::cellAt(ui::IndexPath p) const {
  if (p.row < 0 || p.row >= int(m_dataSource.size()) || p.section != 0) return nullptr;
  return static_cast<ZEVAudioCell*>(tableView_->cellForRowAtIndexPath(p));
}

void ZEVAudioView::zevLocalManagerBeginLoadingResource_withIndexPath(ZEVLocalManager&,
                                                                     ui::IndexPath p) {
  if (auto* c = cellAt(p)) {
    c->m_pushButton()->m_shapeLayer()->show();
    c->m_pushButton()->beginLoadingAnimation();
  }
}

void ZEVAudioView::zevLocalManagerStopLoadingResource_withIndexPath(ZEVLocalManager&,
                                                                    ui::IndexPath p) {
  if (auto* c = cellAt(p)) c->m_pushButton()->stopLoadingAnimation();
}

void ZEVAudioView::zevLocalManager_updateProgress(ZEVLocalManager& m, double x) {
  // Kept as well as shown, because cellForRowAtIndexPath needs the value if the row is filled
  // again during the push.
  progress_ = x;
  if (auto* c = cellAt(m.indexPath())) c->m_pushButton()->updateProgress(x);
}

void ZEVAudioView::zevLocalManagerFinisedLoadingResource_withIndexPath(ZEVLocalManager& m,
                                                                       ui::IndexPath) {
  if (auto* c = cellAt(m.indexPath())) c->m_pushButton()->stopLoadingAnimation();
  // Loading can finish without a push having gone out, so the message depends on the manager's own
  // record of the last one.
  if (m.lastPushSent())
    ui::Toast::show(QStringLiteral("已推送"), 2000, ui::Toast::Position::Center, {}, window());
}
