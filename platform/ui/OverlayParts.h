#pragma once
// What the overlays (alerts, sheets, toasts, the activity square) share inside the UI kit.

#include <QColor>
#include <QPointF>

class QPainter;
class QWidget;

namespace platform::ui::overlay {

// The window an overlay shows in: `in`'s window, else the key window.
QWidget* hostWindow(QWidget* in);

// A rounded plate filling `w` (alert cards, toasts, the activity square).
void drawPlate(QWidget* w, QPainter& p, const QColor& c, qreal radius);

// The twelve white spokes of a busy indicator around `centre`; `spin` (0–11) is the
// brightest spoke's step.
void drawSpinner(QPainter& p, QPointF centre, int spin);

}  // namespace platform::ui::overlay
