/*
 * Sets up the account pages' text field and strokes its border over what the base class paints.
 */
#include "HMFieldRow.h"

#include <QPainter>

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

using namespace platform::ui;

HMFieldRow::HMFieldRow(const QString& placeholder, QWidget* parent, Style style)
    : TextField(parent) {
  setBackgroundColor(this, Qt::white);
  setPlaceholderText(placeholder);
  setFont(platform::ui::font(QStringLiteral("Helvetica"), 16));
  if (style == Style::Centred) {
    setAlignment(Qt::AlignCenter);
  } else {
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The empty view's width of 10 is what pushes the text in from the left edge.
    auto* pad = new QWidget;
    pad->resize(10, 10);
    setLeftView(pad, ViewMode::Always);
  }
}

void HMFieldRow::paintEvent(QPaintEvent* e) {
  TextField::paintEvent(e);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(204, 204, 204), 0.7));
  p.setBrush(Qt::NoBrush);
  // Inset by half the 0.7 pen, so the whole stroke stays inside the row.
  p.drawRect(QRectF(rect()).adjusted(0.35, 0.35, -0.35, -0.35));
}
