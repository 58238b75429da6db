#pragma once
// Colours from hexadecimal numbers and texts, random colours and component access.
// Bad texts never fail: each operation says which colour they give.

#include <QColor>
#include <QString>
#include <cstdint>

namespace UIColor {

// Red from bits 16-23, green from 8-15, blue from 0-7; bits 24-31 are ignored.
QColor colorWithHex(std::uint32_t hex);
QColor colorWithHex_alpha(std::uint32_t hex, double alpha);
// Each component (random 32-bit number mod 255) / 255, so never fully 1; opaque.
QColor randomColor();
// Scans one hexadecimal number from the start of the text (blanks skipped, optional
// "0x"); stops at the first other character; too large reads as 0xFFFFFFFF. A null
// text or nothing readable gives black.
QColor colorFromHexRGB(const QString& text);
// Six hex digits after an optional "#"; anything else gives black.
QColor hexStringToColor(const QString& text);
// Six hex digits after an optional "0x" and then "#", blanks around ignored; anything
// else gives the clear colour. A pair that is not hex reads as 0.
QColor colorWithHexString(const QString& text);
QColor colorWithHexString_alpha(const QString& text, double alpha);

// The clear colour (black with alpha 0).
QColor clearColor();

// Components from 0 to 1; -1 when the colour is not an RGB colour.
double red(const QColor& color);
double green(const QColor& color);
double blue(const QColor& color);
double alpha(const QColor& color);

}  // namespace UIColor
