#include "VSBaseTableViewController.h"

#include "VSBaseCells.h"
#include "VSBaseWidgets.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Refresh.h"

using namespace platform::ui;

namespace {

qint64 sectionIndexOf(const QWidget* view) {
  if (auto* s = qobject_cast<const VSBaseSectionView*>(view)) return s->sectionIndex();
  return view->property("sectionIndex").toLongLong();
}

void setSectionIndexOf(QWidget* view, qint64 section) {
  if (auto* s = qobject_cast<VSBaseSectionView*>(view)) {
    s->setSectionIndex(section);
  } else {
    view->setProperty("sectionIndex", section);
  }
}

}  // namespace

VSBaseTableViewController::VSBaseTableViewController(QObject* parent)
    : VSBaseViewController(parent) {}

VSBaseTableViewController::~VSBaseTableViewController() {
  if (tableView_) {
    tableView_->setDataSource(static_cast<TableViewDataSource*>(nullptr));
    tableView_->setDelegate(nullptr);
  }
}

TableView* VSBaseTableViewController::tableView() {
  if (!tableView_) {
    tableView_ = new TableView(TableViewStyle::Plain);
    tableView_->setObjectName(QStringLiteral("vsTableView"));
    if (isViewLoaded()) tableView_->setGeometry(view()->rect());
    tableView_->setBackgroundColor(Qt::transparent);
    tableView_->setSeparatorStyle(SeparatorStyle::None);
  }
  return tableView_;
}

TableView* VSBaseTableViewController::vs_usePlainTable(const QString& objectName) {
  auto* table = new TableView(TableViewStyle::Plain, view());
  table->setObjectName(objectName);
  table->setSeparatorStyle(SeparatorStyle::None);
  setTableView(table);
  return table;
}

void VSBaseTableViewController::setTableView(TableView* table) { tableView_ = table; }

void VSBaseTableViewController::viewDidLoad() {
  VSBaseViewController::viewDidLoad();
  isNeedSearchIndex = false;
  arrayOfCharacters.clear();
  for (char c = 'A'; c <= 'Z'; ++c) arrayOfCharacters << QString(QLatin1Char(c));
  const bool assigned = tableView_ != nullptr;
  TableView* table = tableView();
  if (!assigned) {
    vs_addFillingView(table);
    table->sectionIndexBackgroundColor = QColor::fromRgbF(1, 1, 1, 0.35);
    table->sectionIndexColor = QColor::fromRgbF(0.725, 0.725, 0.725, 1);
  }
  table->setDelegate(static_cast<TableViewDelegate*>(this));
  table->setDataSource(static_cast<TableViewDataSource*>(this));
}

// ---- refresh ----

void VSBaseTableViewController::vs_showRefreshHead(bool show) {
  if (!show) {
    if (refreshHeader_) refreshHeader_->endRefreshing();
    return;
  }
  if (refreshHeader_) refreshHeader_->deleteLater();
  QPointer<VSBaseTableViewController> weak(this);
  refreshHeader_ = new RefreshStateHeader([weak] {
    if (auto* refresh = vs::answers<vs::VpRefresh>(weak.data())) refresh->vp_refresh();
  });
  refreshHeader_->setObjectName(QStringLiteral("vsRefreshHeader"));
  refreshHeader_->attachTo(tableView());
  refreshHeader_->beginRefreshing();
}

void VSBaseTableViewController::vs_showRefreshFoot(bool) {}

void VSBaseTableViewController::vs_endLoadingState() {
  if (refreshHeader_) refreshHeader_->endRefreshing();
}

void VSBaseTableViewController::vs_reloadData() { tableView()->reloadData(); }

void VSBaseTableViewController::vp_reloadNetData() {
  if (auto* refresh = vs::answers<vs::VpRefresh>(this)) refresh->vp_refresh();
}

// ---- classes ----

std::optional<VSClass> VSBaseTableViewController::rowClass(int section) {
  if (auto cls = wy_cellClass()) return cls;
  if (auto list = wy_mutCellClasses()) {
    if (section >= 0 && section < list->size()) return list->at(section);
  }
  return std::nullopt;
}

std::optional<VSClass> VSBaseTableViewController::sectionClass(int section) {
  if (auto cls = wy_sectionClass()) return cls;
  if (auto list = wy_mutSectionClasses()) {
    if (section >= 0 && section < list->size()) return list->at(section);
  }
  return std::nullopt;
}

QVariant VSBaseTableViewController::rowModel(int section, int row) const {
  if (section < 0 || section >= dataSource.size()) return {};
  const QVariant& entry = dataSource.at(section);
  if (entry.typeId() != QMetaType::QVariantList) return {};
  const QVariantList rows = entry.toList();
  return row >= 0 && row < rows.size() ? rows.at(row) : QVariant();
}

QString VSBaseTableViewController::wm_cellIndentifyAtIndexPath(IndexPath p) {
  const auto cls = rowClass(p.section);
  return cls ? cls->name : QString();
}

qreal VSBaseTableViewController::heightForClass(const VSClass& cls, IndexPath p) {
  if (cls.wy_height) return cls.wy_height();
  if (cls.wy_cellHeightWithModel_withSuperWidth) {
    return cls.wy_cellHeightWithModel_withSuperWidth(rowModel(p.section, p.row),
                                                     tableView()->width());
  }
  return 0;
}

// ---- data source ----

int VSBaseTableViewController::numberOfSectionsInTableView(TableView&) {
  return int(dataSource.size());
}

int VSBaseTableViewController::numberOfRowsInSection(TableView&, int section) {
  if (section < 0 || section >= dataSource.size()) return 0;
  const QVariant& entry = dataSource.at(section);
  return entry.typeId() == QMetaType::QVariantList ? int(entry.toList().size()) : 0;
}

qreal VSBaseTableViewController::heightForRowAtIndexPath(TableView& t, IndexPath p) {
  if (numberOfRowsInSection(t, p.section) == 0) return 0;
  const auto cls = rowClass(p.section);
  return cls ? heightForClass(*cls, p) : 0;
}

TableViewCell* VSBaseTableViewController::cellForRowAtIndexPath(TableView& t, IndexPath p) {
  const QString identifier = wm_cellIndentifyAtIndexPath(p);
  TableViewCell* cell =
      identifier.isEmpty() ? nullptr : t.dequeueReusableCellWithIdentifier(identifier);
  if (!cell) {
    if (const auto cls = rowClass(p.section)) {
      if (vs::nibExists(*cls)) cell = qobject_cast<TableViewCell*>(vs::loadNib(cls->name));
      if (!cell && cls->makeCell) cell = cls->makeCell(identifier);
    }
  }
  // A section without a row class still gets a cell (empty, and 0 high), which the
  // table needs for every row.
  if (!cell) return new TableViewCell(TableViewCellStyle::Default, QString());
  if (auto* taker = vs::answers<vs::SetDelegate>(cell)) taker->setDelegate(this);
  const QVariant& entry = dataSource.value(p.section);
  if (entry.typeId() == QMetaType::QVariantList && qobject_cast<VSBaseTableViewCell*>(cell) &&
      p.row < entry.toList().size()) {
    const QVariant model = entry.toList().at(p.row);
    if (auto* a = vs::answers<vs::WyUpdateUIWithModel>(cell)) {
      a->wy_updateUIWithModel(model);
    } else if (auto* b = vs::answers<vs::WyUpdateCellInfoWithModelIndexPath>(cell)) {
      b->wy_updateCellInfoWithModel_indexPath(model, p);
    } else if (auto* c = vs::answers<vs::WyUpdateCellInfoWithModelSuperWidth>(cell)) {
      c->wy_updateCellInfoWithModel_withSuperWidth(model, t.width());
    }
  }
  return cell;
}

// ---- headers ----

QWidget* VSBaseTableViewController::vs_findHeaderViewForSection(int section) const {
  for (const QPointer<QWidget>& v : sectionViews_) {
    if (v && sectionIndexOf(v) == section) return v;
  }
  return nullptr;
}

QWidget* VSBaseTableViewController::viewForHeaderInSection(TableView& t, int section) {
  QWidget* view = vs_findHeaderViewForSection(section);
  if (!view) {
    const auto cls = sectionClass(section);
    if (!cls) return nullptr;
    if (vs::nibExists(*cls)) view = vs::loadNib(cls->name);
    if (!view && cls->make) view = cls->make();
    if (!view) return nullptr;
    setSectionIndexOf(view, section);
    sectionViews_ << view;
  }
  const QVariant model =
      section < sectionViewDataSource.size() ? sectionViewDataSource.at(section) : QVariant();
  if (auto* a = vs::answers<vs::WyUpdateUIWithModel>(view)) {
    a->wy_updateUIWithModel(model);
  } else if (auto* b = vs::answers<vs::VpUpdateSectionViewWithModelInSection>(view)) {
    b->vp_updateSectionViewWithModel_inSection(model, section);
  } else if (auto* c = vs::answers<vs::VpUpdateSectionViewWithModelSuperWidth>(view)) {
    c->vp_updateSectionViewWithModel_withSuperWidth(model, t.width());
  }
  if (auto* taker = vs::answers<vs::SetDelegate>(view)) taker->setDelegate(this);
  return view;
}

qreal VSBaseTableViewController::heightForHeaderInSection(TableView&, int section) {
  const auto cls = sectionClass(section);
  if (!cls) return 0;
  if (cls->wy_height) return cls->wy_height();
  if (cls->vp_viewHeightWithModel) {
    if (sectionViewDataSource.isEmpty()) return 0;
    return cls->vp_viewHeightWithModel(sectionViewDataSource.value(section));
  }
  return 0;
}

// ---- index ----

QStringList VSBaseTableViewController::sectionIndexTitlesForTableView(TableView&) {
  return isNeedSearchIndex ? arrayOfCharacters : QStringList();
}

int VSBaseTableViewController::sectionForSectionIndexTitle(TableView& t, const QString& title,
                                                           int index) {
  if (!isNeedSearchIndex) return -1;
  if (title == kIndexSearch) {
    t.setContentOffset(QPointF(0, 0), false);
    return -1;
  }
  showIndexTitles(title, index);
  const int at = int(arrayOfCharacters.indexOf(title));
  return at >= 0 ? at : int(arrayOfCharacters.size());
}

void VSBaseTableViewController::showIndexTitles(const QString& title, int) {
  indexTitleTimer_.stop();
  if (!indexTitleView_) {
    indexTitleView_ = new VSImageView(Image::named(QStringLiteral("bg_table_searchIndex")), view());
    indexTitleView_->setObjectName(QStringLiteral("vsIndexTitleView"));
    platform::ui::setBackgroundColor(indexTitleView_, Qt::transparent);
    const QSizeF s = indexTitleView_->image().size();
    indexTitleView_->setGeometry(QRectF((view()->width() - s.width()) * 0.5,
                                        (view()->height() - s.height()) * 0.5, s.width(),
                                        s.height())
                                     .toRect());
    indexTitleLabel_ = new VSLabel(indexTitleView_);
    indexTitleLabel_->setGeometry(indexTitleView_->rect());
    platform::ui::setBackgroundColor(indexTitleLabel_, Qt::transparent);
    indexTitleLabel_->setTextAlignment(Qt::AlignCenter);
    indexTitleLabel_->setTextColor(Qt::white);
    indexTitleLabel_->setFont(systemFont(64));
  }
  Animator::stopAll(indexTitleView_, false);
  indexTitleView_->show();
  indexTitleView_->raise();
  setAlpha(indexTitleView_, 1.0);
  indexTitleLabel_->setText(title.isNull() ? QString("") : title);
  QPointer<VSBaseTableViewController> weak(this);
  indexTitleTimer_.startOnce(500, [weak] {
    if (weak) weak->hideTheIndexTitle();
  });
}

void VSBaseTableViewController::hideTheIndexTitle() {
  indexTitleTimer_.stop();
  if (!indexTitleView_) return;
  QPointer<VSImageView> v = indexTitleView_;
  Animator::animate(v, ViewTarget{.alpha = 0.0}, {200, 0, Curve::EaseInOut}, [v](bool finished) {
    if (v && finished) v->hide();
  });
}

// ---- editing ----

bool VSBaseTableViewController::canEditRowAtIndexPath(TableView&, IndexPath) { return isCanEdit; }

CellEditingStyle VSBaseTableViewController::editingStyleForRowAtIndexPath(TableView&, IndexPath) {
  return CellEditingStyle::Delete;
}

QString VSBaseTableViewController::titleForDeleteConfirmationButtonForRowAtIndexPath(TableView&,
                                                                                     IndexPath) {
  return isCanEdit ? QStringLiteral("删除") : QString();
}

void VSBaseTableViewController::commitEditingStyle(TableView&, CellEditingStyle style,
                                                   IndexPath p) {
  if (style != CellEditingStyle::Delete || !isCanEdit) return;
  if (auto* del = vs::answers<vs::VpDeleteAtIndexPath>(this)) del->vp_deleteAtIndexPath(p);
}
