#pragma once
// Lays a row or a column of views out with equal gaps: empty square spacer views are
// added to the receiver between and around the views, and the layout is kept up when
// the receiver or a view changes size. Each view keeps its own size and its place
// across the axis; at least one view must be given.

#include <QList>
#include <QWidget>

namespace UIView {

void distributeSpacingHorizontallyWith(QWidget* self, const QList<QWidget*>& views);
// Every gap is `gapLength`; the row starts at the receiver's left edge.
void distributeSpacingHorizontallyWith_andgaplength(QWidget* self, const QList<QWidget*>& views,
                                                    double gapLength);
void distributeSpacingVerticallyWith(QWidget* self, const QList<QWidget*>& views);

}  // namespace UIView
