#include "platform/docs/PdfPageLayout.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace platform::docs {

namespace {

using Column = PdfPageColumn;

// The tallest page that keeps a column of kMaxPages such pages within a widget's height.
constexpr int kMaxPageHeight =
    (QWIDGETSIZE_MAX - 2 * Column::kMargin) / Column::kMaxPages - Column::kSpacing;
static_assert(Column::kErrorHeight <= kMaxPageHeight);

// `points` fitted into `box`, its shape kept; empty when no whole pixel is left on a side.
QSize fitted(const QSizeF& points, const QSize& box) {
  const double aspect = points.height() / points.width();
  if (!(points.width() > 0 && points.height() > 0) || !std::isfinite(aspect) || aspect <= 0) {
    return {};
  }
  double width = box.width();
  double height = width * aspect;
  if (height > box.height()) {
    height = box.height();
    width = height / aspect;
  }
  width = std::floor(std::min(width, double(box.width())));
  height = std::floor(std::min(height, double(box.height())));
  if (!(width >= 1 && height >= 1)) return {};
  return QSize(int(width), int(height));
}

}  // namespace

PdfPageColumn layOutPdfPages(const QList<QSizeF>& points, int width, qint64 maxPagePixels) {
  Column column;
  const qint64 inner = qint64(width) - 2 * Column::kMargin;
  if (inner < 1) return column;
  // At the full width, a page this high takes the whole pixel budget.
  const qint64 budgetHeight = std::max<qint64>(maxPagePixels, 0) / inner;
  const QSize box(int(inner), int(std::min<qint64>(budgetHeight, kMaxPageHeight)));
  const qsizetype count = std::min<qsizetype>(points.size(), Column::kMaxPages);
  int y = Column::kMargin;
  for (qsizetype i = 0; i < count; ++i) {
    if (i > 0) y += Column::kSpacing;
    const QSize page = fitted(points[i], box);
    const QSize slot = page.isEmpty() ? QSize(box.width(), Column::kErrorHeight) : page;
    column.pages << QRect(Column::kMargin + (box.width() - slot.width()) / 2, y, slot.width(),
                          slot.height());
    column.drawn << !page.isEmpty();
    y += slot.height();
  }
  column.height = y + Column::kMargin;
  return column;
}

}  // namespace platform::docs
