#include "HMLocationBtn.h"

#include <QFontMetricsF>
#include <cmath>

#include "ACLanguageUtil.h"
#include "platform/ui/Image.h"

using namespace platform::ui;

namespace {
QFont buttonFont() { return platform::ui::font(QStringLiteral("Helvetica Neue"), 15); }
}  // namespace

HMLocationBtn::HMLocationBtn(QWidget* parent) : Button(parent) {}

HMLocationBtn* HMLocationBtn::initHMLocationBtn(QWidget* parent) {
  auto* b = new HMLocationBtn(parent);
  b->setObjectName(QStringLiteral("locationButton"));
  b->resize(60, 40);
  b->setImage(Image::named(QStringLiteral("navibar_icon_positioning.png")));
  b->setTitleFont(buttonFont());
  b->setTitleColor(Qt::white);
  b->setTitle(
      ACLanguageUtil::sharedInstance().localizedStringForKey(QStringLiteral("SEV_LOCATIONING")));
  return b;
}

QString HMLocationBtn::pretreatmentString(const QString& name) {
  if (name.size() < 2) return name;
  static const QStringList words = {QStringLiteral("市"),     QStringLiteral("州"),
                                    QStringLiteral("地区"),   QStringLiteral("盟"),
                                    QStringLiteral("自治区"), QStringLiteral("县级行政规划区")};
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
  setTitle(title, StateNormal);
  resize(int(std::ceil(titleWidth(title) + 20)), 40);
}
