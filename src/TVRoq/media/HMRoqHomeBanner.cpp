#include "HMRoqHomeBanner.h"

#include <QRegularExpression>

#include "platform/core/AppContext.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"

using namespace platform::ui;

HMRoqBannerStorage& HMRoqBannerStorage::shared() {
  return platform::core::AppContext::current().service<HMRoqBannerStorage>();
}

QSizeF HMSevAdView::getAdBannerSizeWith(const QList<QJsonObject>& items, double screenWidth) {
  if (items.isEmpty()) return {0, 0};
  static const QRegularExpression re(QStringLiteral("^\\s*(\\d+)\\s*[x*X]\\s*(\\d+)\\s*$"));
  const auto m = re.match(items.first().value(QLatin1String("size")).toString());
  double ratio = 0.5;
  if (m.hasMatch() && m.captured(1).toDouble() > 0) {
    ratio = m.captured(2).toDouble() / m.captured(1).toDouble();
  }
  return {screenWidth, std::min(screenWidth, screenWidth * ratio)};
}

HMSevAdView::HMSevAdView(const QRect& frame, const QList<QJsonObject>& items, QWidget* parent)
    : View(parent), items_(items) {
  setGeometry(frame);
  for (int i = 0; i < items_.size() && i < 1; ++i) {
    auto* b = new Button(this);
    b->setGeometry(0, 0, frame.width(), frame.height());
    b->setTitle(items_[i].value(QLatin1String("title")).toString());
    b->setTitleColor(Qt::white);
    setBackgroundColor(b, rgb(182, 18, 26));
    connect(b, &Control::touchUpInside, this, [this, i] { clickBanner(i); });
  }
}

void HMSevAdView::clickBanner(int index) {
  if (index < 0 || index >= items_.size() || !clicked_) return;
  clicked_(Action{items_[index].value(QLatin1String("target")),
                  items_[index].value(QLatin1String("args")).toObject()});
}
