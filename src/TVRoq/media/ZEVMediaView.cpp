/*
 * Shows a category's videos in a horizontal pager with one page per entry of subCateNameArr_, and
 * asks the delegate for the lists. Loading a category resets the state, builds the bars and starts
 * a preload that each accepted success moves on by one entry. sendRequest notes every question in
 * awaited_; replies are matched against it, stored in mediaAllSourceDic_ by entry name and handed
 * to the grid if its page is displayed. selecteItemDict_ holds the applied filters and
 * currentItemDict_ the latest picks, which differ while the filter panel is open.
 */
#include "ZEVMediaView.h"

#include <cmath>

#include "platform/ui/Animation.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

using namespace platform::ui;

namespace {
// Serves both as the title of the first entry in each bar and as the filter value sent for a
// dimension without a choice, so the two must stay the same text.
const QString kMediaViewAll = QStringLiteral("全部");
const QString kPageSize = QStringLiteral("30");
}  // namespace

ZEVMediaView::ZEVMediaView(const QRect& frame, QWidget* parent) : View(parent) {
  setGeometry(frame);
  setBackgroundColor(this, Qt::white);
  const int w = frame.width();
  _tableView = new ScrollView(this);
  _tableView->pagingEnabled = true;
  _tableView->showsVerticalScrollIndicator = false;
  _tableView->showsHorizontalScrollIndicator = false;
  _tableView->alwaysBounceHorizontal = true;
  setBackgroundColor(_tableView, Qt::white);
  _tableView->setDelegate(this);
  // The pager starts below the category bar: a frame 600 high gives it 561. The lower bound of 0
  // covers a frame shorter than the bar.
  _tableView->setGeometry(0, kBarHeight, w, std::max(0, frame.height() - kBarHeight));
  // Scrolling passes false, so pages already in place are only positioned and just the newly
  // visible ones are filled.
  connect(_tableView, &ScrollView::contentOffsetChanged, this, [this] { layoutPages(false); });

  maskView_ = new QWidget(this);
  maskView_->setGeometry(0, 0, w, frame.height());
  setBackgroundColor(maskView_, Qt::black);
  // The mask starts fully transparent as well as hidden, so the opening animation can fade it in
  // from 0.
  setAlpha(maskView_, 0);
  maskView_->hide();
  auto* tap = new TapGestureRecognizer([this](GestureRecognizer& g) {
    if (g.state() == GestureState::Ended) tapGesture();
  });
  tap->addToView(maskView_);

  filterView_ = new QWidget(this);
  // Height 0 is the closed state; hiddenFilterView animates the height between this and
  // filterViewHeight_.
  filterView_->setGeometry(0, 0, w, 0);
  setBackgroundColor(filterView_, Qt::white);
  filterView_->hide();

  doneBtn_ = new Button(filterView_);
  doneBtn_->setGeometry(0, 0, w, 40);
  doneBtn_->setTitle(QStringLiteral("完成"));
  doneBtn_->setTitleFont(platform::ui::font(QStringLiteral("STHeitiSC-Light"), 16));
  doneBtn_->setTitleColor(rgb(68, 68, 68));
  setBackgroundColor(doneBtn_, Qt::white);
  auto* line = new QWidget(doneBtn_);
  line->setGeometry(0, 0, w, 1);
  setBackgroundColor(line, rgb(234, 234, 234));
  doneBtn_->hide();
  connect(doneBtn_, &Control::touchUpInside, this, [this] { doneBtnAction(); });
}

void ZEVMediaView::resizeEvent(QResizeEvent* e) {
  View::resizeEvent(e);
  // Only the mask is resized here. The pointer is null until the constructor has created the mask.
  if (maskView_) maskView_->resize(width(), height());
}

// The key of the first filter dimension. It is empty when the category has no bars, and the
// request methods use that to tell the two cases apart.
QString ZEVMediaView::barType() const {
  return categroyBar_ ? categroyBar_->m_barType() : QString();
}

QList<ZEVMenuBar*> ZEVMediaView::filterBars() const {
  QList<ZEVMenuBar*> out;
  if (!filterView_) return out;
  // The panel also holds the done button, so the cast picks out the bars. The category bar is a
  // child of the view itself and is not among them.
  for (QObject* o : filterView_->children()) {
    if (auto* b = qobject_cast<ZEVMenuBar*>(o)) out.append(b);
  }
  return out;
}

// ---- A. set-up ----

void ZEVMediaView::loadMediaCategory_withCateName(const QList<ZEVMediaSubCategoryModel>& subs,
                                                  const QString& name) {
  mediaAllSourceDic_.clear();
  mediaDownloadStatusDic_.clear();
  awaited_.clear();
  failed_.clear();
  subCateNameArr_.clear();
  selecteItemDict_.clear();
  currentItemDict_.clear();
  filterCateArr_ = subs;
  currentCateName_ = name;
  // Bars need a first dimension with at least one value. Three values then give four entries,
  // since the first entry stands for all of them.
  if (!subs.isEmpty() && !subs.first().m_mediaSubCategoryFitlers().isEmpty()) {
    subCateNameArr_.append(kMediaViewAll);
    for (const auto& f : subs.first().m_mediaSubCategoryFitlers()) {
      subCateNameArr_.append(f.m_mediaSubCategoryFilterName());
    }
    createCategoryBar();
    createSubCategoryBar();
  } else {
    // No bars: the pager fills the view.
    _tableView->setGeometry(0, 0, width(), height());
  }
  // Without bars the entry list is still empty here, and this call adds the category's own name as
  // the single entry.
  requestMediaListWithCateIndex(categoryIndex_);
}

// ---- B. bars ----

void ZEVMediaView::createCategoryBar() {
  const int w = width();
  categroyBar_ = new ZEVMenuBar(this);
  categroyBar_->initMenuBarWithFrame_showMenuCount_menuItems_barTag(
      QRect(0, 0, w - kFilterButtonWidth, kBarHeight), 4, subCateNameArr_, 0);
  categroyBar_->setM_barType(filterCateArr_.first().m_mediaSubCategoryType());
  categroyBar_->setDelegate(this);
  categroyBar_->selectedBtnWithIndex(0);
  categroyBar_->show();

  filterBtn_ = new Button(this);
  filterBtn_->setGeometry(w - kFilterButtonWidth, 0, kFilterButtonWidth, kBarHeight);
  filterBtn_->setTitle(QStringLiteral("筛选"));
  filterBtn_->setTitleFont(platform::ui::font(QStringLiteral("STHeitiSC-Light"), 13));
  filterBtn_->setTitleColor(rgb(68, 68, 68));
  filterBtn_->setTitleEdgeInsets(EdgeInsets{0, -10, 0, 0});
  setBackgroundColor(filterBtn_, Qt::white);
  const Image arrow = Image::named(QStringLiteral("search_arrow"));
  auto* arrowView = new ImageView(arrow, filterBtn_);
  // The arrow lets mouse events through, so a press on it still reaches the button underneath.
  arrowView->setAttribute(Qt::WA_TransparentForMouseEvents);
  arrowView->setGeometry(int(kFilterButtonWidth - arrow.size().width() - 14),
                         int((kBarHeight - arrow.size().height()) / 2), int(arrow.size().width()),
                         int(arrow.size().height()));
  connect(filterBtn_, &Control::touchUpInside, this, [this] { filterBtnAction(); });
  filterBtn_->show();

  // Below the filter panel, above the mask.
  maskView_->raise();
  categroyBar_->raise();
  filterBtn_->raise();
  filterView_->raise();
}

// Builds one 41-point row per dimension, the first dimension included, and sets each one's applied
// filter to the all entry. Three dimensions put the rows at 10, 51 and 92 and the done button at
// 133, so the open panel is 173 high.
void ZEVMediaView::createSubCategoryBar() {
  const int w = width();
  int y = 10;
  for (const auto& sub : filterCateArr_) {
    QStringList items{kMediaViewAll};
    for (const auto& f : sub.m_mediaSubCategoryFitlers())
      items.append(f.m_mediaSubCategoryFilterName());
    auto* bar = new ZEVMenuBar(filterView_);
    bar->initMenuBarWithFrame_showMenuCount_menuItems_hiddenLine_titleFont_barTag_withGap(
        QRect(10, y, w - 20, 41), 5, items, true,
        platform::ui::font(QStringLiteral("STHeitiSC-Light"), 13), 1, 27);
    bar->setM_barType(sub.m_mediaSubCategoryType());
    bar->setDelegate(this);
    selecteItemDict_.insert(sub.m_mediaSubCategoryType(), kMediaViewAll);
    y += 41;
  }
  doneBtn_->setGeometry(0, 10 + 41 * int(filterCateArr_.size()), w, 40);
  filterViewHeight_ = doneBtn_->geometry().y() + 40;
  // Children not hidden explicitly would appear together with the panel as soon as it is shown.
  // They have to wait until the opening animation has finished.
  for (QObject* o : filterView_->children()) {
    if (auto* v = qobject_cast<QWidget*>(o)) v->hide();
  }
}

// ---- requests ----

ZEVFilterDict ZEVMediaView::mapForItem(int index) const {
  // Starts from the applied filters and replaces only the first dimension, so a preload of another
  // entry keeps the choices made in the other dimensions.
  ZEVFilterDict m = selecteItemDict_;
  if (index >= 0 && index < subCateNameArr_.size() && !barType().isEmpty()) {
    m.insert(barType(), subCateNameArr_[index]);
  }
  return m;
}

// Finds the entry a filter map was asked for, the reverse of mapForItem. With entries all, A, B
// and a map whose first dimension is B, it gives B and 2. An empty map stands for a category
// without bars, and a name not in the list gives index -1, for which gridAt finds no grid.
ZEVMediaView::Key ZEVMediaView::keyFor(const ZEVFilterDict& filters) const {
  if (filters.isEmpty()) return {currentCateName_, 0};
  const QString key = filters.value(barType());
  return {key, int(subCateNameArr_.indexOf(key))};
}

void ZEVMediaView::sendRequest(const ZEVFilterDict& filters, qint64 page) {
  // The question is noted before the delegate is called, so an answer given during the call
  // already matches. Each entry keeps one question, and a new one replaces the old.
  awaited_.insert(keyFor(filters).name, Awaited{page, filters, true});
  delegate_.with([&](ZEVMediaViewDelegate& d) {
    d.ZEVMediaGetListWithCategoryName_filterDict_pageNumber_pageSize(
        currentCateName_, filters, QString::number(page), kPageSize);
  });
}

// Looks from entry i onwards for one that has no request running, asks for its first page and
// stops; the reply continues with the next. With ten entries the limit is 6, so entries 0 to 5 are
// preloaded and a call with 6 does nothing.
void ZEVMediaView::requestMediaListWithCateIndex(qint64 i) {
  while (true) {
    categoryIndex_ = i;
    const qint64 n = subCateNameArr_.size();
    const qint64 limit = std::min<qint64>(n, kPreloadLimit);
    if (i < limit) {
      const QString item = subCateNameArr_[int(i)];
      // True means a request for this entry is out; both reply methods set it back to false.
      if (mediaDownloadStatusDic_.value(item)) {
        i = i + 1;
        continue;
      }
      sendRequest(mapForItem(int(i)), 1);
      mediaDownloadStatusDic_.insert(item, true);
    } else if (n == 0 && i == 0) {
      // Once the name is added the list has one entry, so the reply's follow-up call with index 1
      // ends the preload.
      subCateNameArr_.append(currentCateName_);
      sendRequest(ZEVFilterDict{}, 1);
    }
    return;
  }
}

// Asks for the first page of an entry whose page is being shown. If a request for it is already
// out, the preload is moved on instead, so the same question is not sent twice.
void ZEVMediaView::requetMediaListWithIndex(qint64 i) {
  if (i < 0 || i >= subCateNameArr_.size()) return;
  const QString item = subCateNameArr_[int(i)];
  if (mediaDownloadStatusDic_.value(item)) {
    ++categoryIndex_;
    requestMediaListWithCateIndex(categoryIndex_);
    return;
  }
  // keyFor reads an empty map as the category without bars, so the map has to stay empty in that
  // case.
  sendRequest(barType().isEmpty() ? ZEVFilterDict{} : mapForItem(int(i)), 1);
  mediaDownloadStatusDic_.insert(item, true);
}

// ---- E, F: replies ----

bool ZEVMediaView::awaits(const QString& item, const ZEVFilterDict& filters,
                          std::optional<qint64> page) const {
  const auto it = awaited_.constFind(item);
  // An item never asked for takes a first page.
  if (it == awaited_.cend()) return !page || *page == 1;
  // A failure comes without a page number and is matched by filters alone. For a success the page
  // counts too: once a refresh has asked for page 1, a late page 3 no longer matches.
  return it->open && it->filters == filters && (!page || *page == it->page);
}

void ZEVMediaView::loadMediaViewSuccessWithList_withCateDict_withPage(
    const std::optional<QList<ZEVMediaModel>>& list, const ZEVFilterDict& filters, qint64 page) {
  const Key key = keyFor(filters);
  // A page this view no longer awaits for the item, with these filters, is not filed.
  if (!awaits(key.name, filters, page)) return;
  // Closing the question makes a second answer to it fail the check above.
  if (awaited_.contains(key.name)) awaited_[key.name].open = false;
  failed_.remove(key.name);
  const bool existed = mediaAllSourceDic_.contains(key.name);
  if (existed) {
    // A first page replaces what is stored and later pages are appended: 30 stored videos and a
    // second page of 30 make 60.
    if (page == 1) mediaAllSourceDic_[key.name].clear();
  } else {
    mediaAllSourceDic_.insert(key.name, {});
  }
  if (list) mediaAllSourceDic_[key.name].append(*list);
  // The first list of entry 0 reloads the whole pager, because the content size is set only in
  // reloadPager. Other answers go straight to the grid if its page is displayed; otherwise the
  // stored list waits for showPage.
  if (key.index != 0 || existed) {
    if (ZEVMediaCollectionView* grid = gridAt(key.index)) {
      grid->ZEVMediaCollectionLoadSourceSuccess(list, page);
    }
  } else {
    reloadPager();
    if (ZEVMediaCollectionView* grid = gridAt(0)) grid->girdView()->setContentOffset({0, 0});
  }
  if (_tableView->contentOffset().x() < 0) _tableView->setContentOffset({0, 0});
  mediaDownloadStatusDic_.insert(key.name, false);
  ++categoryIndex_;
  requestMediaListWithCateIndex(categoryIndex_);
}

void ZEVMediaView::loadMediaViewFailedWithCategoryDict(const ZEVFilterDict& filters) {
  if (subCateNameArr_.isEmpty()) return;
  const Key key = keyFor(filters);
  // The failure of a question asked since again, or with other filters, changes nothing.
  if (!awaits(key.name, filters, std::nullopt)) return;
  if (awaited_.contains(key.name)) awaited_[key.name].open = false;
  // Videos stored earlier are dropped too, since showPage prefers a stored list to the failure
  // picture.
  mediaAllSourceDic_.insert(key.name, {});
  // Its page shows the failure picture until it is pulled or shown again.
  failed_.insert(key.name);
  // The mark in failed_ must be set before this reload; without it showPage would treat the entry
  // as not yet asked for. Unlike a success, a failure does not itself move the preload on.
  if (key.index == categoryIndex_) {
    reloadPager();
  } else if (ZEVMediaCollectionView* grid = gridAt(key.index)) {
    grid->ZEVMediaCollectionLoadSourceFailed();
  }
  mediaDownloadStatusDic_.insert(key.name, false);
}

// ---- G, H: pages and grids ----

QWidget* ZEVMediaView::makePage() {
  // The page belongs to the pager's content view and the grid to the page. pages_ and reusePool_
  // only hold guarded pointers, which turn null when a widget is destroyed.
  auto* page = new QWidget(_tableView->contentView());
  auto* grid =
      new ZEVMediaCollectionView(QRect(0, 0, _tableView->width(), _tableView->height()), page);
  setTag(grid, kGridTag);
  grid->setDelegate(this);
  return page;
}

ZEVMediaCollectionView* ZEVMediaView::gridAt(int index) const {
  QWidget* page = pages_.value(index);
  if (!page) return nullptr;
  return qobject_cast<ZEVMediaCollectionView*>(viewWithTag(page, kGridTag));
}

int ZEVMediaView::currentPageIndex() const {
  if (!_tableView || _tableView->width() <= 0) return 0;
  // With a width of 375, an offset of 374 is still page 0 and 375 is page 1. Pulling past the left
  // end gives -1.
  return int(std::floor(_tableView->contentOffset().x() / _tableView->width()));
}

// Fills a page from the stored list if there is one, then considers an earlier failure, and only
// then asks the delegate.
void ZEVMediaView::showPage(int r, QWidget* page, bool reloading) {
  auto* grid = qobject_cast<ZEVMediaCollectionView*>(viewWithTag(page, kGridTag));
  if (!grid || r >= subCateNameArr_.size()) return;
  grid->setGeometry(0, 0, _tableView->width(), _tableView->height());
  const QString item = subCateNameArr_[r];
  const auto stored = mediaAllSourceDic_.constFind(item);
  if (stored != mediaAllSourceDic_.cend() && !stored->isEmpty()) {
    grid->replaceAllDatasource(*stored);
    return;
  }
  if (failed_.contains(item)) {
    // A reload keeps the failure picture, as the failure itself causes reloads and would otherwise
    // ask again at once. A page that has just come into view drops the mark and tries again.
    if (reloading) {
      grid->ZEVMediaCollectionLoadSourceFailed();
      return;
    }
    failed_.remove(item);
  }
  requetMediaListWithIndex(r);
  // Looked up afresh because an answer given during the request may have changed the map. No entry
  // at all is passed on as no list, which differs from an empty list.
  const auto now = mediaAllSourceDic_.constFind(item);
  grid->ZEVMediaCollectionLoadSourceSuccess(
      now != mediaAllSourceDic_.cend() ? std::optional<QList<ZEVMediaModel>>(*now) : std::nullopt);
}

void ZEVMediaView::layoutPages(bool reloading) {
  // Filling a page can send a request whose answer reloads the pager and leads back here while
  // pages_ is being changed; the flag ends such a nested call.
  if (inLayout_ || !_tableView) return;
  inLayout_ = true;
  const int n = int(subCateNameArr_.size());
  const double w = _tableView->width();
  QSet<int> wanted;
  if (w > 0 && n > 0) {
    const double x = _tableView->contentOffset().x();
    const int first = std::max(0, int(std::floor(x / w)));
    // The last visible pixel decides. With a width of 375, offset 375 wants only page 1, while
    // offset 400 wants pages 1 and 2. Without the -1 a page at rest would also bring in its right
    // neighbour.
    const int last = std::min(n - 1, int(std::floor((x + w - 1) / w)));
    for (int r = first; r <= last; ++r) wanted.insert(r);
  }
  // Pages out of sight go to the pool for reuse, and entries whose widget has been destroyed are
  // dropped.
  for (auto it = pages_.begin(); it != pages_.end();) {
    if (!wanted.contains(it.key()) && it.value()) {
      it.value()->hide();
      reusePool_.append(it.value());
      it = pages_.erase(it);
    } else if (!it.value()) {
      it = pages_.erase(it);
    } else {
      ++it;
    }
  }
  // A QSet has no fixed order; sorting makes the pages get filled, and their requests sent, from
  // left to right.
  QList<int> order = wanted.values();
  std::sort(order.begin(), order.end());
  for (int r : order) {
    QWidget* page = pages_.value(r);
    const bool isNew = !page;
    // A pooled widget may have been destroyed meanwhile, so null pointers are skipped before a new
    // page is made.
    if (isNew) {
      while (!page && !reusePool_.isEmpty()) page = reusePool_.takeLast();
      if (!page) page = makePage();
      pages_.insert(r, page);
    }
    page->setGeometry(int(r * w), 0, int(w), _tableView->height());
    page->show();
    // A reused page still holds another entry's videos and must be filled, while a page that stays
    // visible is not refilled at each scroll step.
    if (isNew || reloading) showPage(r, page, reloading);
  }
  inLayout_ = false;
}

void ZEVMediaView::reloadPager() {
  const int n = int(subCateNameArr_.size());
  _tableView->setContentSize(QSizeF(double(n) * _tableView->width(), _tableView->height()));
  layoutPages(true);
}

void ZEVMediaView::ZEVMediaListViewShouldLoadDataWithPage(qint64 page) {
  // A copy of the applied filters: the reply is filed under the item asked for.
  const ZEVFilterDict filters = selecteItemDict_;
  // With the mark gone, a reload before the answer arrives does not bring the failure picture
  // back.
  failed_.remove(keyFor(filters).name);
  sendRequest(filters, page);
}

void ZEVMediaView::ZEVMediaListViewDisSelectWithModel(const ZEVMediaModel& model) {
  delegate_.with([&](ZEVMediaViewDelegate& d) {
    d.ZEVMediaSelectedWithMediaModel_withCategory(model, currentCateName_);
  });
}

// ---- I, J, K: navigation ----

void ZEVMediaView::scrollViewDidEndDecelerating(ScrollView& s) {
  if (&s != _tableView.data()) return;
  const int index = currentPageIndex();
  if (categroyBar_) categroyBar_->selectedBtnWithIndex(index);
  if (index >= 0 && index < subCateNameArr_.size() && !barType().isEmpty()) {
    // A swipe applies its entry at once, so both maps take it. Later pages and refreshes are asked
    // with selecteItemDict_ and would otherwise go to the entry shown before.
    currentItemDict_.insert(barType(), subCateNameArr_[index]);
    selecteItemDict_.insert(barType(), subCateNameArr_[index]);
  }
}

void ZEVMediaView::setPagerIndex(int index) {
  _tableView->setContentOffset(QPointF(index * _tableView->width(), 0));
}

void ZEVMediaView::ZEVMenuBarClick_menuBarType_menuBtnTag(const QString& title, const QString& type,
                                                          int index) {
  if (title.isNull() || type.isNull()) return;
  currentItemDict_.insert(type, title);
  // While the panel is open a pick is only noted; doneBtnAction applies it, and closing the panel
  // by the mask or the filter button does not.
  if (isOpenFilter_) return;
  selecteItemDict_.insert(type, title);
  setPagerIndex(index);
  reloadPager();
  // An entry with stored videos is shown as it is; an empty one is refreshed after
  // kRefreshDelayMs.
  if (mediaAllSourceDic_.value(title).isEmpty()) {
    if (!mediaDownloadStatusDic_.value(title)) mediaDownloadStatusDic_.insert(title, true);
    refreshTimer_.startOnce(kRefreshDelayMs, [this] { refreshCurrentPage(); });
  }
}

void ZEVMediaView::refreshCurrentPage() {
  // The entry comes from the applied filters, not from the scroll position. If it is not in the
  // list, nothing is refreshed.
  const int idx = int(subCateNameArr_.indexOf(selecteItemDict_.value(barType())));
  if (idx < 0) return;
  const QString item = subCateNameArr_[idx];
  if (ZEVMediaCollectionView* grid = gridAt(idx)) {
    ZEVPullCollectionView* pull = grid->girdView();
    if (!pull->isRefresh()) {
      grid->ZEVMediaCollectionRefreshData();
    } else if (!awaits(item, selecteItemDict_, pull->intStartPage())) {
      // A pull waits for a first page asked with the filters before this change: the
      // same question with the applied filters (the older answer is then dropped).
      sendRequest(selecteItemDict_, pull->intStartPage());
    }
  }
  // The list is emptied but its key stays, so the answer for entry 0 goes to its grid instead of
  // reloading the whole pager.
  if (mediaAllSourceDic_.contains(item)) mediaAllSourceDic_[item].clear();
}

void ZEVMediaView::refreshCurrentPageData() { refreshCurrentPage(); }

// ---- L: filter panel ----

void ZEVMediaView::filterBtnAction() { hiddenFilterView(isOpenFilter_); }

void ZEVMediaView::tapGesture() { hiddenFilterView(true); }

void ZEVMediaView::hiddenFilterView(bool hide) {
  const int w = width();
  if (!hide) {
    // Set before the animation starts, so a pick made from now on counts as not yet applied.
    isOpenFilter_ = true;
    maskView_->show();
    filterView_->show();
    filterView_->raise();
    Animator::animate(maskView_, ViewTarget{{}, 0.7, {}},
                      AnimationOptions{kFilterAnimationMs, 0, Curve::EaseInOut});
    Animator::animate(filterView_, ViewTarget{QRect(0, 0, w, int(filterViewHeight_)), {}, {}},
                      AnimationOptions{kFilterAnimationMs, 0, Curve::EaseInOut},
                      [this](bool finished) {
                        // The panel may have been closed again while it was dropping; its contents
                        // must then stay hidden.
                        if (!finished || !isOpenFilter_) return;
                        doneBtn_->show();
                        for (ZEVMenuBar* bar : filterBars()) bar->show();
                        setFilterViewWithSelectedItem();
                      });
    return;
  }
  // The contents vanish at once and are not squeezed while the panel's height shrinks to 0.
  for (QObject* o : filterView_->children()) {
    if (auto* v = qobject_cast<QWidget*>(o)) v->hide();
  }
  isOpenFilter_ = false;
  doneBtn_->hide();
  Animator::animate(maskView_, ViewTarget{{}, 0.0, {}},
                    AnimationOptions{kFilterAnimationMs, 0, Curve::EaseInOut},
                    [this](bool finished) {
                      // If the panel was reopened during the fade, the end of the old animation
                      // must not hide the mask.
                      if (finished && !isOpenFilter_) maskView_->hide();
                    });
  Animator::animate(filterView_, ViewTarget{QRect(0, 0, w, 0), {}, {}},
                    AnimationOptions{kFilterAnimationMs, 0, Curve::EaseInOut},
                    [this](bool finished) {
                      if (finished && !isOpenFilter_) filterView_->hide();
                    });
}

void ZEVMediaView::setFilterViewWithSelectedItem() {
  for (ZEVMenuBar* bar : filterBars()) {
    // The bars are set from the applied filters, not from the picks in currentItemDict_.
    bar->selectedBtnWithTitle(selecteItemDict_.value(bar->m_barType()));
  }
}

void ZEVMediaView::doneBtnAction() {
  // Closing comes first because it clears isOpenFilter_; a bar click reported during the steps
  // below is then applied instead of only noted.
  hiddenFilterView(true);
  // Picks override the applied filters per dimension; a dimension without a pick keeps its value.
  for (auto it = currentItemDict_.cbegin(); it != currentItemDict_.cend(); ++it) {
    selecteItemDict_.insert(it.key(), it.value());
  }
  const QString item = selecteItemDict_.value(barType());
  if (categroyBar_) categroyBar_->selectedBtnWithTitle(item);
  const int idx = int(subCateNameArr_.indexOf(item));
  if (idx >= 0) setPagerIndex(idx);
  // The refresh runs even if the entry has stored videos: a change in another dimension leaves the
  // entry's name as it was but asks for a different list.
  refreshTimer_.startOnce(kRefreshDelayMs, [this] { refreshCurrentPage(); });
}

// ---- the rest ----

QWidget* ZEVMediaView::hitTest_withEvent(QPoint point, QWidget* delegateRootView) {
  // A touch at x 19 goes to the root view and one at x 20 does not.
  if (point.x() < 20 && delegateRootView) return delegateRootView;
  return childAt(point) ? childAt(point) : this;
}

QWidget* ZEVMediaView::hitTest(QPointF point) {
  auto* screen = dynamic_cast<platform::ui::ViewController*>(delegate());
  // Root stays null if the delegate is not a view controller or its view is not loaded. The answer
  // below is then this view or a child, never null, so the result is null and the edge rule is
  // off.
  QWidget* root = screen && screen->isViewLoaded() ? screen->view() : nullptr;
  QWidget* answer = hitTest_withEvent(point.toPoint(), root);
  // Anywhere else the touch goes into this view as usual.
  return answer == root ? answer : nullptr;
}

void ZEVMediaView::showTip() {
  // The label is created on the first call and reused afterwards; raising it each time keeps it
  // above siblings added or raised since.
  if (!tipLabel_) {
    auto* label = new Label(QStringLiteral("下拉试-试 (*^__^*)"), this);
    label->setGeometry(0, 100, width(), 20);
    label->setTextColor(rgb(68, 68, 68));
    label->setFont(platform::ui::font(QStringLiteral("STHeitiSC-Light"), 16));
    label->setTextAlignment(Qt::AlignCenter);
    tipLabel_ = label;
  }
  tipLabel_->show();
  tipLabel_->raise();
}

void ZEVMediaView::hiddenTip() {
  if (tipLabel_) tipLabel_->hide();
}

void ZEVMediaView::remoteBtnClick() {
  // The delegate's method has an empty default body, so a delegate that does not override it
  // ignores the click.
  delegate_.with([](ZEVMediaViewDelegate& d) { d.ZEVMediaOpenRemote(); });
}
