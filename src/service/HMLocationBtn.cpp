/*
 * Builds the city button and fits its font and width to the text. The factory starts it at a fixed
 * 60 x 40 with a placeholder title shrunk to fit; once a city is known, setHMLocationBtnTittle
 * shortens the name, returns to the full font and sizes the button to the title.
 */
#include "HMLocationBtn.h"

#include <QFontMetricsF>
#include <cmath>

#include "ACLanguageUtil.h"
#include "platform/ui/Image.h"

using namespace platform::ui;

namespace {
constexpr qreal kTitlePoints = 15;
constexpr qreal kSmallestTitlePoints = 9;

QFont buttonFont(qreal points = kTitlePoints) {
  return platform::ui::font(QStringLiteral("Helvetica Neue"), points);
}

// The largest size, from 15 points down to 9 in half points, at which `title` fits in
// `width` ("Locating" does not fit beside the icon at 15).
QFont fittingFont(const QString& title, qreal width) {
  // Sizes from 15 down to 9.5 are measured; 9 is returned unmeasured as the floor, so a very long
  // title may still be wider than `width`.
  for (qreal points = kTitlePoints; points > kSmallestTitlePoints; points -= 0.5) {
    const QFont f = buttonFont(points);
    if (QFontMetricsF(f).horizontalAdvance(title) <= width) return f;
  }
  return buttonFont(kSmallestTitlePoints);
}
}  // namespace

HMLocationBtn::HMLocationBtn(QWidget* parent) : Button(parent) {}

HMLocationBtn* HMLocationBtn::initHMLocationBtn(QWidget* parent) {
  auto* b = new HMLocationBtn(parent);
  b->setObjectName(QStringLiteral("locationButton"));
  b->resize(60, 40);
  const Image icon = Image::named(QStringLiteral("navibar_icon_positioning.png"));
  b->setImage(icon);
  const QString title =
      ACLanguageUtil::sharedInstance().localizedStringForKey(QStringLiteral("SEV_LOCATIONING"));
  // Needs the resize and the icon above: the room for the title is the button's 60 less the icon's
  // width.
  b->setTitleFont(fittingFont(title, b->width() - icon.size().width()));
  b->setTitleColor(Qt::white);
  b->setTitle(title);
  return b;
}

QString HMLocationBtn::pretreatmentString(const QString& name) {
  // Keeps a one-character name from being cut down to nothing.
  if (name.size() < 2) return name;
  static const QStringList words = {QStringLiteral("市"),     QStringLiteral("州"),
                                    QStringLiteral("地区"),   QStringLiteral("盟"),
                                    QStringLiteral("自治区"), QStringLiteral("县级行政规划区")};
  // The order of the list decides, and the first word found ends the search: "广州市" matches "市" and
  // becomes "广州", so "州" is not tried.
  for (const QString& word : words) {
    if (name.contains(word)) return name.left(name.size() - word.size());
  }
  return name;
}

qreal HMLocationBtn::titleWidth(const QString& title) {
  return QFontMetricsF(buttonFont())
      .boundingRect(QRectF(0, 0, 320, 2000), Qt::TextWordWrap, title)
      .width();
}

void HMLocationBtn::setHMLocationBtnTittle(const QString& name) {
  const QString title = pretreatmentString(name);
  // Undoes the smaller font the factory may have set; titleWidth measures in this full size, so
  // the two must agree.
  setTitleFont(buttonFont());
  setTitle(title, StateNormal);
  // Rounded up so the title is not squeezed: a width of 30.4 gives 51.
  resize(int(std::ceil(titleWidth(title) + 20)), 40);
}
