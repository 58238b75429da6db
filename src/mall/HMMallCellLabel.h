#pragma once
// A label of the mall's list rows: named, in Helvetica of the given size and colour.

#include <QColor>
#include <QString>

#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace HMMallCellLabel {
inline platform::ui::Label* make(QWidget* parent, const QString& name, qreal points,
                                 const QColor& colour) {
  auto* label = new platform::ui::Label(parent);
  label->setObjectName(name);
  label->setFont(platform::ui::font(QStringLiteral("Helvetica"), points));
  label->setTextColor(colour);
  return label;
}
}  // namespace HMMallCellLabel
