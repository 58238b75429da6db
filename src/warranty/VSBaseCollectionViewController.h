#pragma once
// A grid screen declared by per-section arrays: item models, cell classes, section
// styles, header and footer classes and models. Cells, headers and footers are sized
// and fed by asking their classes and objects what they answer (VSUIProtocols.h).

#include <QPointer>
#include <QVariantList>

#include "VSBaseViewController.h"
#include "VSBaseWidgets.h"
#include "VSClassRegistry.h"
#include "platform/ui/CollectionView.h"

class VSBaseCollectionViewController : public VSBaseViewController,
                                       public platform::ui::CollectionViewDataSource,
                                       public platform::ui::CollectionViewDelegate {
  Q_OBJECT
 public:
  explicit VSBaseCollectionViewController(QObject* parent = nullptr);
  ~VSBaseCollectionViewController() override;

  // Made on first use (vertical flow, clear, no indicators) unless set before the view
  // loads.
  platform::ui::CollectionView* collectionView();
  void setCollectionView(platform::ui::CollectionView* cv);

  QVariantList dataSource;
  QList<VSClass> cellNameClasses;
  QList<VSBaseCollectionViewSectionStyle> sectionStyles;
  QVariantList headerDataSource;
  QList<VSClass> headerViewNameClasses;
  QVariantList footerDataSource;
  QList<VSClass> footerViewNameClasses;

  void vs_reloadData();
  void vs_registerReuseIdentifier();
  void vs_registerReuseIdentifierForCellClass(const VSClass& cls, platform::ui::IndexPath p);
  void vs_registerReuseIdentifierForReuseViewClass(const VSClass& cls, const QString& kind);
  // The class name of the section's cell class; none beyond cellNameClasses.
  QString vs_cellIndentifyAtIndexPath(platform::ui::IndexPath p) const;
  bool vs_cellClassNibExists(const VSClass& cls) const { return vs::nibExists(cls); }
  qreal itemWidthAtIndexPath(platform::ui::IndexPath p);
  QSizeF sizeForClass(const VSClass& cls, platform::ui::IndexPath p);

  // Hooks with empty bodies.
  virtual void vs_showRefreshHead(bool show) { Q_UNUSED(show); }
  virtual void vs_showRefreshFoot(bool show) { Q_UNUSED(show); }
  virtual void vs_endLoadingState() {}

  // Data source and flow layout.
  int numberOfSectionsInCollectionView(platform::ui::CollectionView& cv) override;
  int numberOfItemsInSection(platform::ui::CollectionView& cv, int section) override;
  platform::ui::CollectionViewCell* cellForItemAtIndexPath(platform::ui::CollectionView& cv,
                                                           platform::ui::IndexPath p) override;
  platform::ui::CollectionReusableView* viewForSupplementaryElementOfKind(
      platform::ui::CollectionView& cv, const QString& kind, platform::ui::IndexPath p) override;
  QSizeF sizeForItemAtIndexPath(platform::ui::CollectionView& cv,
                                platform::ui::IndexPath p) override;
  std::optional<platform::ui::EdgeInsets> insetForSectionAtIndex(platform::ui::CollectionView& cv,
                                                                 int section) override;
  qreal minimumLineSpacingForSectionAtIndex(platform::ui::CollectionView& cv, int section) override;
  qreal minimumInteritemSpacingForSectionAtIndex(platform::ui::CollectionView& cv,
                                                 int section) override;
  QSizeF referenceSizeForHeaderInSection(platform::ui::CollectionView& cv, int section) override;
  QSizeF referenceSizeForFooterInSection(platform::ui::CollectionView& cv, int section) override;

 protected:
  void viewDidLoad() override;

 private:
  std::optional<VSBaseCollectionViewSectionStyle> styleFor(int section) const;
  QSizeF supplementarySize(const QList<VSClass>& classes, const QVariantList& models, int section);

  QPointer<platform::ui::CollectionView> collectionView_;
};
