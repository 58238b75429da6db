/*
 * Drives a grid from arrays indexed by section: the class at a section's index decides which cell,
 * header or footer is made, how large it is and which update call feeds it. Registration files a
 * factory under the class name and the data source calls later dequeue by that same name, so
 * vs_reloadData registers before it reloads. The arrays may differ in length: a section past the
 * end of one gets zero sizes, zero spacing, a plain cell or no view. After changing the arrays,
 * call vs_reloadData.
 */
#include "VSBaseCollectionViewController.h"

#include <cmath>

using namespace platform::ui;

VSBaseCollectionViewController::VSBaseCollectionViewController(QObject* parent)
    : VSBaseViewController(parent) {}

VSBaseCollectionViewController::~VSBaseCollectionViewController() {
  // The view may outlive this controller and would then call through dangling pointers; the
  // QPointer is null when the view went first.
  if (collectionView_) {
    collectionView_->setDataSource(nullptr);
    collectionView_->setDelegate(nullptr);
  }
}

CollectionView* VSBaseCollectionViewController::collectionView() {
  if (!collectionView_) {
    collectionView_ = new CollectionView(std::make_unique<CollectionViewFlowLayout>());
    collectionView_->setObjectName(QStringLiteral("vsCollectionView"));
    collectionView_->setGeometry(0, 0, 0, 0);
    platform::ui::setBackgroundColor(collectionView_, Qt::transparent);
    collectionView_->showsVerticalScrollIndicator = false;
    collectionView_->showsHorizontalScrollIndicator = false;
  }
  return collectionView_;
}

void VSBaseCollectionViewController::setCollectionView(CollectionView* cv) { collectionView_ = cv; }

void VSBaseCollectionViewController::viewDidLoad() {
  VSBaseViewController::viewDidLoad();
  // Read before collectionView(), which makes a view when there is none. A view that was already
  // set is not added here, so placing it is left to whoever set it.
  const bool assigned = collectionView_ != nullptr;
  CollectionView* cv = collectionView();
  if (!assigned) vs_addFillingView(cv);
  cv->setDelegate(static_cast<CollectionViewDelegate*>(this));
  cv->setDataSource(static_cast<CollectionViewDataSource*>(this));
}

QString VSBaseCollectionViewController::vs_cellIndentifyAtIndexPath(IndexPath p) const {
  return p.section >= 0 && p.section < cellNameClasses.size() ? cellNameClasses.at(p.section).name
                                                              : QString();
}

void VSBaseCollectionViewController::vs_registerReuseIdentifierForCellClass(const VSClass& cls,
                                                                            IndexPath p) {
  const QString identifier = vs_cellIndentifyAtIndexPath(p);
  if (identifier.isEmpty() || !cls.isValid()) return;
  // Looked up once, at registration, and captured with a copy of the class, so later changes to
  // the arrays do not reach a factory already registered.
  const bool nib = vs_cellClassNibExists(cls);
  collectionView()->registerCellClass(identifier, [cls, nib]() -> CollectionViewCell* {
    QWidget* v = nib ? vs::loadNib(cls.name) : (cls.make ? cls.make() : nullptr);
    if (auto* cell = qobject_cast<CollectionViewCell*>(v)) return cell;
    // A view of the wrong type is freed here rather than leaked, and a plain cell takes its place,
    // so the factory does not return null.
    delete v;
    return new CollectionViewCell;
  });
}

void VSBaseCollectionViewController::vs_registerReuseIdentifierForReuseViewClass(
    const VSClass& cls, const QString& kind) {
  if (!cls.isValid()) return;
  const bool nib = vs_cellClassNibExists(cls);
  collectionView()->registerSupplementaryViewClass(
      kind, cls.name, [cls, nib]() -> CollectionReusableView* {
        QWidget* v = nib ? vs::loadNib(cls.name) : (cls.make ? cls.make() : nullptr);
        if (auto* view = qobject_cast<CollectionReusableView*>(v)) return view;
        delete v;
        return new CollectionReusableView;
      });
}

void VSBaseCollectionViewController::vs_registerReuseIdentifier() {
  for (int s = 0; s < cellNameClasses.size(); ++s) {
    // Sections that share a cell class register the same identifier again. Row 0 is a filler, as
    // the identifier depends on the section alone.
    vs_registerReuseIdentifierForCellClass(cellNameClasses.at(s), {s, 0});
  }
  for (const VSClass& cls : headerViewNameClasses) {
    vs_registerReuseIdentifierForReuseViewClass(cls, kElementKindSectionHeader);
  }
  for (const VSClass& cls : footerViewNameClasses) {
    vs_registerReuseIdentifierForReuseViewClass(cls, kElementKindSectionFooter);
  }
}

void VSBaseCollectionViewController::vs_reloadData() {
  vs_registerReuseIdentifier();
  collectionView()->reloadData();
}

int VSBaseCollectionViewController::numberOfSectionsInCollectionView(CollectionView&) {
  return int(dataSource.size());
}

int VSBaseCollectionViewController::numberOfItemsInSection(CollectionView&, int section) {
  // value() gives an invalid variant for a section out of range, which counts as 0 items. The
  // entry must be a QVariantList: a QStringList also counts as 0.
  const QVariant entry = dataSource.value(section);
  return entry.typeId() == QMetaType::QVariantList ? int(entry.toList().size()) : 0;
}

std::optional<VSBaseCollectionViewSectionStyle> VSBaseCollectionViewController::styleFor(
    int section) const {
  if (section < 0 || section >= sectionStyles.size()) return std::nullopt;
  return sectionStyles.at(section);
}

// Shares out what insets and gaps leave of the view's width. With a view 375 wide, 2 items a row,
// spacing 10 and insets of 15 left and right: (375 - 10 - 30) / 2 = 167.5, floored to 167.
// Rounding down keeps the row within the view, as 167 * 2 + 10 + 30 = 374. Without a style one
// item takes the full width.
qreal VSBaseCollectionViewController::itemWidthAtIndexPath(IndexPath p) {
  const auto style = styleFor(p.section);
  // A rowItemNum of 0 or less counts as 1, which also avoids a division by zero.
  const qreal n = style && style->rowItemNum > 0 ? qreal(style->rowItemNum) : 1;
  const qreal spacing = style ? style->minimumInteritemSpacing : 0;
  const qreal left = style ? style->insetForSection.left : 0;
  const qreal right = style ? style->insetForSection.right : 0;
  // Narrowing to float absorbs tiny double errors before the floor: 124.9999999999 becomes 125 and
  // is not cut to 124.
  const float width = float((collectionView()->width() - spacing * (n - 1) - left - right) / n);
  return std::floor(width);
}

// A fixed size wins over one computed from the model and the item width; a class that offers
// neither gets size zero.
QSizeF VSBaseCollectionViewController::sizeForClass(const VSClass& cls, IndexPath p) {
  if (cls.wy_cellSize) return cls.wy_cellSize();
  if (cls.wy_cellSizeWithModel_itemWidth) {
    const QVariantList rows = dataSource.value(p.section).toList();
    return cls.wy_cellSizeWithModel_itemWidth(rows.value(p.row), itemWidthAtIndexPath(p));
  }
  return QSizeF(0, 0);
}

QSizeF VSBaseCollectionViewController::sizeForItemAtIndexPath(CollectionView& cv, IndexPath p) {
  // A negative section stops here too, since it has no list and counts 0 items, so at() below gets
  // a valid index.
  if (numberOfItemsInSection(cv, p.section) == 0 || p.section >= cellNameClasses.size()) {
    return QSizeF(0, 0);
  }
  return sizeForClass(cellNameClasses.at(p.section), p);
}

CollectionViewCell* VSBaseCollectionViewController::cellForItemAtIndexPath(CollectionView& cv,
                                                                           IndexPath p) {
  const QString identifier = vs_cellIndentifyAtIndexPath(p);
  CollectionViewCell* cell =
      identifier.isEmpty() ? nullptr : cv.dequeueReusableCellWithReuseIdentifier(identifier, p);
  if (!cell) return new CollectionViewCell;
  // The delegate is set before the model, so the cell already has it while it fills itself.
  if (auto* taker = vs::answers<vs::SetDelegate>(cell)) taker->setDelegate(this);
  const QVariant entry = dataSource.value(p.section);
  if (entry.typeId() == QMetaType::QVariantList && p.row < entry.toList().size()) {
    const QVariant model = entry.toList().at(p.row);
    // The first match wins: a cell that answers several of these update calls gets only the
    // earliest one tested, and a cell that answers none is returned unfed.
    if (auto* a = vs::answers<vs::WyUpdateUIWithModel>(cell)) {
      a->wy_updateUIWithModel(model);
    } else if (auto* b = vs::answers<vs::WyUpdateCellInfoWithModelIndexPath>(cell)) {
      b->wy_updateCellInfoWithModel_indexPath(model, p);
    } else if (auto* c = vs::answers<vs::WyUpdateCellInfoWithModelSuperWidth>(cell)) {
      c->wy_updateCellInfoWithModel_withSuperWidth(model, itemWidthAtIndexPath(p));
    }
  }
  return cell;
}

QSizeF VSBaseCollectionViewController::supplementarySize(const QList<VSClass>& classes,
                                                         const QVariantList& models, int section) {
  if (section < 0 || section >= classes.size()) return QSizeF(0, 0);
  const VSClass& cls = classes.at(section);
  if (cls.wy_viewSize) return cls.wy_viewSize();
  // The model form needs a model at this section, else the size is zero. The width passed is the
  // whole view's, with no section insets taken off.
  if (cls.wy_viewSizeWithModel_withSuperWidth && section < models.size()) {
    return cls.wy_viewSizeWithModel_withSuperWidth(models.at(section), collectionView()->width());
  }
  return QSizeF(0, 0);
}

QSizeF VSBaseCollectionViewController::referenceSizeForHeaderInSection(CollectionView&,
                                                                       int section) {
  return supplementarySize(headerViewNameClasses, headerDataSource, section);
}

QSizeF VSBaseCollectionViewController::referenceSizeForFooterInSection(CollectionView&,
                                                                       int section) {
  return supplementarySize(footerViewNameClasses, footerDataSource, section);
}

CollectionReusableView* VSBaseCollectionViewController::viewForSupplementaryElementOfKind(
    CollectionView& cv, const QString& kind, IndexPath p) {
  // Any kind other than the header's is looked up among the footers.
  const bool header = kind == kElementKindSectionHeader;
  const QList<VSClass>& classes = header ? headerViewNameClasses : footerViewNameClasses;
  const QVariantList& models = header ? headerDataSource : footerDataSource;
  if (p.section < 0 || p.section >= classes.size()) return nullptr;
  CollectionReusableView* view =
      cv.dequeueReusableSupplementaryViewOfKind(kind, classes.at(p.section).name, p);
  if (!view) return nullptr;
  // With fewer models than classes the view still gets its update call, with an invalid variant,
  // so its update must cope with that.
  const QVariant model = models.value(p.section);
  if (auto* a = vs::answers<vs::WyUpdateUIWithModel>(view)) {
    a->wy_updateUIWithModel(model);
  } else if (auto* b = vs::answers<vs::WyUpdateUIWithModelSuperWidth>(view)) {
    b->wy_updateUIWithModel_withSuperWidth(model, cv.width());
  }
  return view;
}

std::optional<EdgeInsets> VSBaseCollectionViewController::insetForSectionAtIndex(CollectionView&,
                                                                                 int section) {
  const auto style = styleFor(section);
  return style ? style->insetForSection : EdgeInsets{};
}

qreal VSBaseCollectionViewController::minimumLineSpacingForSectionAtIndex(CollectionView&,
                                                                          int section) {
  const auto style = styleFor(section);
  return style ? style->minimumLineSpacing : 0;
}

qreal VSBaseCollectionViewController::minimumInteritemSpacingForSectionAtIndex(CollectionView&,
                                                                               int section) {
  const auto style = styleFor(section);
  return style ? style->minimumInteritemSpacing : 0;
}
