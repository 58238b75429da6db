#pragma once
// Small drawing helpers the mine pages share: looked-up texts, round avatars, the thin
// row separators and the value labels on the right of a row.

#include <QImage>
#include <QString>

#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace HMMineUI {

QString L(const QString& key);
// The avatar as a circle of `side` points; the "userpic_default" picture for a null
// image.
platform::ui::Image roundAvatar(const QImage& picture, int side);
// A 0.7 pt line in RGB(189,190,193) at alpha 0.5 across `width` at `y` of `parent`,
// taking no touches.
QWidget* separator(QWidget* parent, int y, int width);
// True for a mobile number that is present and not empty.
bool hasMobile();

}  // namespace HMMineUI
