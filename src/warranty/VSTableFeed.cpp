/*
 * Feeds a sectioned table from nested lists and runs the letter shown while its index is used.
 * TableFeeder answers the table's questions by picking a class for the section through the owner's
 * hooks and passing it, with its own lists, to the free functions, which measure, make and fill
 * cells and headers. Rows come from dataSource and header models from sectionViewDataSource,
 * matched by section number. Headers are kept per section in a shared cache of weak pointers,
 * while cells go through the table's reuse queue. IndexTitleOverlay holds the letter's view and
 * the timer that hides it.
 */
#include "VSTableFeed.h"

#include "VSBaseCells.h"
#include "VSBaseWidgets.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"

using namespace platform::ui;

namespace {

qint64 feedSectionIndexOf(const QWidget* view) {
  if (auto* s = qobject_cast<const VSBaseSectionView*>(view)) return s->sectionIndex();
  // A view without the property reads as section 0, so header() tags a new view before putting it
  // in the cache.
  return view->property("sectionIndex").toLongLong();
}

void feedSetSectionIndex(QWidget* view, qint64 section) {
  if (auto* s = qobject_cast<VSBaseSectionView*>(view)) {
    s->setSectionIndex(section);
  } else {
    view->setProperty("sectionIndex", section);
  }
}

}  // namespace

namespace vs::feed {

QVariant rowModel(const QVariantList& data, int section, int row) {
  if (section < 0 || section >= data.size()) return {};
  const QVariant& entry = data.at(section);
  // Only an exact QVariantList counts as rows; a QStringList, for one, does not. rowCount uses the
  // same test, so the count and the models agree.
  if (entry.typeId() != QMetaType::QVariantList) return {};
  const QVariantList rows = entry.toList();
  return row >= 0 && row < rows.size() ? rows.at(row) : QVariant();
}

int rowCount(const QVariantList& data, int section) {
  if (section < 0 || section >= data.size()) return 0;
  const QVariant& entry = data.at(section);
  return entry.typeId() == QMetaType::QVariantList ? int(entry.toList().size()) : 0;
}

std::optional<VSClass> classFor(const std::optional<VSClass>& single,
                                const std::optional<QList<VSClass>>& list, int section) {
  if (single) return single;
  if (list && section >= 0 && section < list->size()) return list->at(section);
  return std::nullopt;
}

qreal heightForClass(const VSClass& cls, const QVariant& model, qreal width) {
  // A fixed height wins and the model is not looked at; the width matters only to the second hook.
  if (cls.wy_height) return cls.wy_height();
  if (cls.wy_cellHeightWithModel_withSuperWidth)
    return cls.wy_cellHeightWithModel_withSuperWidth(model, width);
  return 0;
}

qreal rowHeight(const std::optional<VSClass>& cls, const QVariantList& data, IndexPath p,
                qreal width) {
  if (rowCount(data, p.section) == 0 || !cls) return 0;
  return heightForClass(*cls, rowModel(data, p.section, p.row), width);
}

TableViewCell* cell(TableView& t, const std::optional<VSClass>& cls, const QVariantList& data,
                    IndexPath p, QObject* delegate) {
  // The class name doubles as the reuse identifier and the nib name. Without a class nothing is
  // dequeued, and the blank cell below is made without an identifier.
  const QString identifier = cls ? cls->name : QString();
  TableViewCell* made =
      identifier.isEmpty() ? nullptr : t.dequeueReusableCellWithIdentifier(identifier);
  if (!made && cls) {
    // The cast gives null when the nib's root is not a table cell, and the class's own maker is
    // tried next.
    if (vs::nibExists(*cls)) made = qobject_cast<TableViewCell*>(vs::loadNib(cls->name));
    if (!made && cls->makeCell) made = cls->makeCell(identifier);
  }
  if (!made) return new TableViewCell(TableViewCellStyle::Default, QString());
  // Set before the model, so a cell that needs its delegate while updating already has it. It is
  // set on dequeued cells too, since they pass through here again.
  if (auto* taker = vs::answers<vs::SetDelegate>(made)) taker->setDelegate(delegate);
  // Only cells derived from VSBaseTableViewCell are handed a model. The first interface answered
  // wins, so a cell that answers several is updated once.
  if (qobject_cast<VSBaseTableViewCell*>(made) && p.row < rowCount(data, p.section)) {
    const QVariant model = rowModel(data, p.section, p.row);
    if (auto* a = vs::answers<vs::WyUpdateUIWithModel>(made)) {
      a->wy_updateUIWithModel(model);
    } else if (auto* b = vs::answers<vs::WyUpdateCellInfoWithModelIndexPath>(made)) {
      b->wy_updateCellInfoWithModel_indexPath(model, p);
    } else if (auto* c = vs::answers<vs::WyUpdateCellInfoWithModelSuperWidth>(made)) {
      c->wy_updateCellInfoWithModel_withSuperWidth(model, t.width());
    }
  }
  return made;
}

QWidget* findHeader(const QList<QPointer<QWidget>>& cache, int section) {
  for (const QPointer<QWidget>& v : cache) {
    // The pointers are weak: a header deleted elsewhere reads as null and is passed over, and
    // header() then makes a new one.
    if (v && feedSectionIndexOf(v) == section) return v;
  }
  return nullptr;
}

QWidget* header(QList<QPointer<QWidget>>& cache, const std::optional<VSClass>& cls,
                const QVariantList& models, int section, qreal width, QObject* delegate) {
  QWidget* view = findHeader(cache, section);
  // The class is consulted only when the section has no live header; a cached one is kept even if
  // the hooks now name another class. The model and the delegate below are handed over on every
  // call.
  if (!view) {
    if (!cls) return nullptr;
    if (vs::nibExists(*cls)) view = vs::loadNib(cls->name);
    if (!view && cls->make) view = cls->make();
    if (!view) return nullptr;
    feedSetSectionIndex(view, section);
    cache << view;
  }
  const QVariant model = section < models.size() ? models.at(section) : QVariant();
  if (auto* a = vs::answers<vs::WyUpdateUIWithModel>(view)) {
    a->wy_updateUIWithModel(model);
  } else if (auto* b = vs::answers<vs::VpUpdateSectionViewWithModelInSection>(view)) {
    b->vp_updateSectionViewWithModel_inSection(model, section);
  } else if (auto* c = vs::answers<vs::VpUpdateSectionViewWithModelSuperWidth>(view)) {
    c->vp_updateSectionViewWithModel_withSuperWidth(model, width);
  }
  if (auto* taker = vs::answers<vs::SetDelegate>(view)) taker->setDelegate(delegate);
  return view;
}

qreal headerHeight(const std::optional<VSClass>& cls, const QVariantList& models, int section) {
  if (!cls) return 0;
  if (cls->wy_height) return cls->wy_height();
  if (cls->vp_viewHeightWithModel) {
    // With no models at all the header is closed up. With some, a section beyond their end still
    // asks the class, with an invalid model: two models and section 3 reach the hook.
    if (models.isEmpty()) return 0;
    return cls->vp_viewHeightWithModel(models.value(section));
  }
  return 0;
}

QStringList letters() {
  QStringList out;
  for (char c = 'A'; c <= 'Z'; ++c) out << QString(QLatin1Char(c));
  return out;
}

int IndexTitleOverlay::sectionForTitle(bool indexOn, const QStringList& titles, TableView& t,
                                       const QString& title, QWidget* host) {
  if (!indexOn) return -1;
  // The search symbol only scrolls to the top; it returns before show(), so no letter appears.
  if (title == kIndexSearch) {
    t.setContentOffset(QPointF(0, 0), false);
    return -1;
  }
  show(title, host);
  // The place among the titles serves as the section number: with "A" to "Z", "C" gives 2 and a
  // title outside them 26. Sections therefore need to follow the order of the titles.
  const int at = int(titles.indexOf(title));
  return at >= 0 ? at : int(titles.size());
}

void IndexTitleOverlay::show(const QString& title, QWidget* host) {
  // Cancels the hide left by an earlier tap, so taps at 0 and 300 ms start the fade at 800 ms, not
  // 500.
  timer_.stop();
  // Built once and reused; host and its size count only at this point. As view_ is weak, the
  // letter is built anew if it was deleted along with its host.
  if (!view_) {
    view_ = new VSImageView(Image::named(QStringLiteral("bg_table_searchIndex")), host);
    view_->setObjectName(QStringLiteral("vsIndexTitleView"));
    platform::ui::setBackgroundColor(view_, Qt::transparent);
    const QSizeF s = view_->image().size();
    view_->setGeometry(QRectF((host->width() - s.width()) * 0.5,
                              (host->height() - s.height()) * 0.5, s.width(), s.height())
                           .toRect());
    label_ = new VSLabel(view_);
    label_->setGeometry(view_->rect());
    platform::ui::setBackgroundColor(label_, Qt::transparent);
    label_->setTextAlignment(Qt::AlignCenter);
    label_->setTextColor(Qt::white);
    label_->setFont(systemFont(64));
  }
  // A fade may still be running from the last hide; it is stopped before the alpha goes back to 1,
  // or it would go on dimming the new letter.
  Animator::stopAll(view_, false);
  view_->show();
  view_->raise();
  setAlpha(view_, 1.0);
  label_->setText(title.isNull() ? QString("") : title);
  timer_.startOnce(500, [this] { hide(); });
}

void IndexTitleOverlay::hide() {
  timer_.stop();
  if (!view_) return;
  QPointer<VSImageView> v = view_;
  // The view is hidden only if the fade ran to its end, so one cut short by show() leaves the new
  // letter up. The weak v covers a view deleted during the 200 ms.
  Animator::animate(v, ViewTarget{.alpha = 0.0}, {200, 0, Curve::EaseInOut}, [v](bool finished) {
    if (v && finished) v->hide();
  });
}

// ---- TableFeeder ----

std::optional<VSClass> TableFeeder::rowClass(int section) {
  // Both hooks are called each time, even when the single class decides, so an owner should keep
  // them cheap.
  return classFor(wy_cellClass(), wy_mutCellClasses(), section);
}

std::optional<VSClass> TableFeeder::sectionClass(int section) {
  return classFor(wy_sectionClass(), wy_mutSectionClasses(), section);
}

QString TableFeeder::wm_cellIndentifyAtIndexPath(IndexPath p) {
  const auto cls = rowClass(p.section);
  return cls ? cls->name : QString();
}

qreal TableFeeder::heightForClass(const VSClass& cls, IndexPath p) {
  // Measures against the owner's table, as no table is passed in; feedTable() must not be null
  // here.
  return vs::feed::heightForClass(cls, rowModel(dataSource, p.section, p.row),
                                  feedTable()->width());
}

QWidget* TableFeeder::vs_findHeaderViewForSection(int section) const {
  return findHeader(sectionViews_, section);
}

void TableFeeder::showIndexTitles(const QString& title, int) {
  indexTitle_.show(title, feedOverlayHost());
}

void TableFeeder::hideTheIndexTitle() { indexTitle_.hide(); }

// The row data alone sets the number of sections; entries of sectionViewDataSource beyond it get
// no header.
int TableFeeder::numberOfSectionsInTableView(TableView&) { return int(dataSource.size()); }

int TableFeeder::numberOfRowsInSection(TableView&, int section) {
  return rowCount(dataSource, section);
}

qreal TableFeeder::heightForRowAtIndexPath(TableView& t, IndexPath p) {
  return rowHeight(rowClass(p.section), dataSource, p, t.width());
}

TableViewCell* TableFeeder::cellForRowAtIndexPath(TableView& t, IndexPath p) {
  return cell(t, rowClass(p.section), dataSource, p, feedDelegate());
}

qreal TableFeeder::heightForHeaderInSection(TableView&, int section) {
  return headerHeight(sectionClass(section), sectionViewDataSource, section);
}

QWidget* TableFeeder::viewForHeaderInSection(TableView& t, int section) {
  return header(sectionViews_, sectionClass(section), sectionViewDataSource, section, t.width(),
                feedDelegate());
}

QStringList TableFeeder::sectionIndexTitlesForTableView(TableView&) {
  return isNeedSearchIndex ? arrayOfCharacters : QStringList();
}

int TableFeeder::sectionForSectionIndexTitle(TableView& t, const QString& title, int) {
  return indexTitle_.sectionForTitle(isNeedSearchIndex, arrayOfCharacters, t, title,
                                     feedOverlayHost());
}

bool TableFeeder::canEditRowAtIndexPath(TableView&, IndexPath) { return isCanEdit; }

CellEditingStyle TableFeeder::editingStyleForRowAtIndexPath(TableView&, IndexPath) {
  // Answered whatever isCanEdit says; canEditRowAtIndexPath and commitEditingStyle are what hold
  // editing back.
  return CellEditingStyle::Delete;
}

QString TableFeeder::titleForDeleteConfirmationButtonForRowAtIndexPath(TableView&, IndexPath) {
  return isCanEdit ? QStringLiteral("删除") : QString();
}

void TableFeeder::commitEditingStyle(TableView&, CellEditingStyle style, IndexPath p) {
  if (style != CellEditingStyle::Delete || !isCanEdit) return;
  feedCommitDelete(p);
}

}  // namespace vs::feed
