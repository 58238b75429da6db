#pragma once
// How the warranty lists feed a plain table from nested lists (`dataSource`: one list of
// row models per section; anything else is a section without rows): row and header
// classes asked of the owner's hooks, heights asked of the classes, cells and headers
// made from a nib of the class's name when there is one (else in code) and handed their
// model, and the A–Z index with its large letter overlay. The base table screen and the
// list view both work through these.

#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <optional>

#include "VSClassRegistry.h"
#include "platform/core/Clock.h"
#include "platform/ui/TableView.h"

class VSImageView;
class VSLabel;

namespace vs::feed {

// The index title of the search symbol.
inline const QString kIndexSearch = QStringLiteral("{search}");

QVariant rowModel(const QVariantList& data, int section, int row);
int rowCount(const QVariantList& data, int section);
// The single class when there is one, else the section's entry of the list (none beyond
// its end).
std::optional<VSClass> classFor(const std::optional<VSClass>& single,
                                const std::optional<QList<VSClass>>& list, int section);
// A class's row height: wy_height, else wy_cellHeightWithModel_withSuperWidth, else 0.
qreal heightForClass(const VSClass& cls, const QVariant& model, qreal width);
// 0 for a section without rows or without a row class.
qreal rowHeight(const std::optional<VSClass>& cls, const QVariantList& data,
                platform::ui::IndexPath p, qreal width);
// A cell for the row: dequeued, else from the nib or the class; a section without a row
// class gets an empty cell (the table needs one for every row). The cell is handed its
// model and takes `delegate` when it answers setDelegate.
platform::ui::TableViewCell* cell(platform::ui::TableView& t, const std::optional<VSClass>& cls,
                                  const QVariantList& data, platform::ui::IndexPath p,
                                  QObject* delegate);
QWidget* findHeader(const QList<QPointer<QWidget>>& cache, int section);
// The cached header of the section, else a new one of the class (none without a class),
// handed its model (the section's entry of `models`, none beyond its end).
QWidget* header(QList<QPointer<QWidget>>& cache, const std::optional<VSClass>& cls,
                const QVariantList& models, int section, qreal width, QObject* delegate);
qreal headerHeight(const std::optional<VSClass>& cls, const QVariantList& models, int section);
QStringList letters();  // "A" to "Z"

// The large letter over a list while the index is used: shown at a title tap, hidden
// 0.5 s after the last tap with a 0.2 s fade.
class IndexTitleOverlay {
 public:
  // The section of the tapped title: -1 with the index off or for the search symbol
  // (which scrolls to the top); else the title's place in `titles` (their count when it
  // is not there), after showing the title over `host`.
  int sectionForTitle(bool indexOn, const QStringList& titles, platform::ui::TableView& t,
                      const QString& title, QWidget* host);
  void show(const QString& title, QWidget* host);
  void hide();
  VSImageView* view() const { return view_; }
  VSLabel* label() const { return label_; }

 private:
  QPointer<VSImageView> view_;
  QPointer<VSLabel> label_;
  platform::core::Timer timer_;
};

// The data source and delegate of a table fed this way, for a screen or a view that
// holds one. The owner names its table, the view the index letter shows over, what the
// rows and headers take as delegate, and what a committed delete does.
class TableFeeder : public platform::ui::TableViewDataSource,
                    public platform::ui::TableViewDelegate {
 public:
  QVariantList dataSource;
  QVariantList sectionViewDataSource;
  QList<QPointer<QWidget>>& wm_sectionViews() { return sectionViews_; }
  bool isNeedSearchIndex = false;
  QStringList arrayOfCharacters = letters();
  bool isCanEdit = false;

  // Class hooks (std::nullopt: not answered); the single one wins.
  virtual std::optional<VSClass> wy_cellClass() { return std::nullopt; }
  virtual std::optional<QList<VSClass>> wy_mutCellClasses() { return std::nullopt; }
  virtual std::optional<VSClass> wy_sectionClass() { return std::nullopt; }
  virtual std::optional<QList<VSClass>> wy_mutSectionClasses() { return std::nullopt; }

  // The reuse identifier: the row class's name, none without one.
  QString wm_cellIndentifyAtIndexPath(platform::ui::IndexPath p);
  qreal heightForClass(const VSClass& cls, platform::ui::IndexPath p);
  QWidget* vs_findHeaderViewForSection(int section) const;
  void showIndexTitles(const QString& title, int index);
  void hideTheIndexTitle();
  VSImageView* indexTitleView() const { return indexTitle_.view(); }
  VSLabel* indexTitleLabel() const { return indexTitle_.label(); }

  int numberOfSectionsInTableView(platform::ui::TableView& t) override;
  int numberOfRowsInSection(platform::ui::TableView& t, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& t,
                                                     platform::ui::IndexPath p) override;
  bool canEditRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;
  // With editing on, a committed delete goes to feedCommitDelete; nothing is removed here.
  void commitEditingStyle(platform::ui::TableView& t, platform::ui::CellEditingStyle style,
                          platform::ui::IndexPath p) override;
  QStringList sectionIndexTitlesForTableView(platform::ui::TableView& t) override;
  int sectionForSectionIndexTitle(platform::ui::TableView& t, const QString& title,
                                  int index) override;
  qreal heightForRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;
  qreal heightForHeaderInSection(platform::ui::TableView& t, int section) override;
  QWidget* viewForHeaderInSection(platform::ui::TableView& t, int section) override;
  platform::ui::CellEditingStyle editingStyleForRowAtIndexPath(platform::ui::TableView& t,
                                                               platform::ui::IndexPath p) override;
  QString titleForDeleteConfirmationButtonForRowAtIndexPath(platform::ui::TableView& t,
                                                            platform::ui::IndexPath p) override;

 protected:
  virtual platform::ui::TableView* feedTable() = 0;
  virtual QWidget* feedOverlayHost() = 0;
  virtual QObject* feedDelegate() = 0;
  virtual void feedCommitDelete(platform::ui::IndexPath p) = 0;
  std::optional<VSClass> rowClass(int section);
  std::optional<VSClass> sectionClass(int section);

 private:
  QList<QPointer<QWidget>> sectionViews_;
  IndexTitleOverlay indexTitle_;
};

}  // namespace vs::feed
