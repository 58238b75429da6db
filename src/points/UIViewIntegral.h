#pragma once
// The points toast: a black tile with the points picture on top and "<action>  +<points>"
// under it, shown for three seconds in the middle of a view (the app shows it on the key
// window for every rewarded action of a behaviour report).

#include <QString>
#include <QWidget>

namespace UIView {

// Builds the tile and shows it centred in `host` through the platform toast (3 s, 0.2 s
// fades, a tap ends it). Several at once lie one over the other.
void makeIntegralToastWith_deltaIntegral(QWidget* host, const QString& action,
                                         qint64 deltaIntegral);

// The tile, not yet shown, sized for `host`: with an action text a caption label
// ("%1  +%2", wrapped within 80 % of the host's width and height) under the 40 x 40
// picture "integral_toast", the tile 20 wider and 60 taller than the caption; without a
// text an empty black tile of 20 x 60. None (nullptr) without a text and with 0 points.
// The caller owns what it answers.
QWidget* integralViewForAction_integtral(QWidget* host, const QString& action,
                                         qint64 deltaIntegral);

}  // namespace UIView
