#pragma once
// An alphabet index strip laid over a list: its titles stand in a column at the right
// edge; while a finger moves along them the title under it grows and the titles near
// it bend away from the edge; lifting the finger picks the title under it. Outside the
// column the strip lets touches through to what lies below.

#include <QFont>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <utility>

#include "platform/core/WeakDelegate.h"

namespace platform::ui {

class IndexStrip;

class IndexStripDataSource {
 public:
  virtual ~IndexStripDataSource() = default;
  virtual QStringList sectionIndexTitlesForIndexStrip(IndexStrip& strip) = 0;
  // The title at `index` was picked.
  virtual void sectionForSectionIndexTitle(IndexStrip& strip, const QString& title, int index) = 0;
};

class IndexStrip : public QWidget {
  Q_OBJECT
 public:
  explicit IndexStrip(QWidget* parent = nullptr);

  void setDataSource(IndexStripDataSource* d);
  void setDataSource(std::shared_ptr<IndexStripDataSource> d);
  // Asks the data source for its titles again.
  void refreshIndexItems();
  QStringList indexTitles() const { return titles_; }

  QFont font;
  QColor fontColor = QColor(77, 77, 77);
  QFont selectedItemFont;
  QColor selectedItemFontColor = Qt::black;
  QColor backgroundColor = Qt::transparent;
  qreal upperMargin = 20, lowerMargin = 20, rightMargin = 10;
  Qt::Alignment itemsAligment = Qt::AlignCenter;
  qreal maxItemDeflection = 100;  // points a title under the finger moves left
  int rangeOfDeflection = 3;      // titles on each side that bend with it
  bool fadingEnabled = true;      // bent titles fade with their distance from the edge
  bool darkening = false;         // a dark band behind the column while touched
  bool curtain = false;           // the column's background follows the bend

  // The centre of title `i` (strip coordinates); the index under a y; -1 when none.
  QPointF titleCenter(int i) const;
  int indexAtY(qreal y) const;
  // The column that takes touches when the strip is not being touched.
  QRect columnRect() const;
  bool isTouched() const { return touched_; }
  // The title a finger is on, -1 when none.
  int highlightedIndex() const { return current_; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void updateMask();
  qreal columnWidth() const;
  core::WeakDelegate<IndexStripDataSource> dataSource_;
  QStringList titles_;
  // The column's width for the titles and font it was measured with (paints ask often).
  mutable std::optional<std::pair<QFont, qreal>> measured_;
  bool touched_ = false;
  qreal fingerY_ = 0;
  int current_ = -1;
};

}  // namespace platform::ui
