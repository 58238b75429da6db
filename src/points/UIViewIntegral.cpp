/*
 * Builds and shows the tile that announces earned points. makeIntegralToastWith_deltaIntegral gets
 * the tile from integralViewForAction_integtral and hands it to Toast. The tile is sized from its
 * caption, so the caption is measured first and the picture is centred last.
 */
#include "UIViewIntegral.h"

#include <QtMath>

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
constexpr int kMargin = 10;
constexpr int kPicture = 40;
constexpr int kMinSide = 20;
}  // namespace

namespace UIView {

QWidget* integralViewForAction_integtral(QWidget* host, const QString& action,
                                         qint64 deltaIntegral) {
  // Tests for a null string, not an empty one: an empty action still gets a caption and a picture.
  if (action.isNull() && deltaIntegral == 0) return nullptr;
  auto* tile = new QWidget;
  tile->setObjectName(QStringLiteral("integralToast"));
  setBackgroundColor(tile, Qt::black);
  QSize caption(0, 0);
  if (!action.isNull()) {
    auto* label = new Label(QStringLiteral("%1  +%2").arg(action).arg(deltaIntegral), tile);
    label->setObjectName(QStringLiteral("integralToastCaption"));
    label->setNumberOfLines(0);
    label->setFont(systemFont(16));
    label->setTextColor(Qt::white);
    const QSizeF room = host ? QSizeF(host->width() * 0.8, host->height() * 0.8) : QSizeF();
    const QSizeF fit = label->sizeThatFits(room);
    caption = QSize(qCeil(fit.width()), qCeil(fit.height()));
    label->setGeometry(kMargin, kMargin + kPicture, caption.width(), caption.height());

    auto* picture = new ImageView(Image::named(QStringLiteral("integral_toast")), tile);
    picture->setObjectName(QStringLiteral("integralToastPicture"));
    picture->resize(kPicture, kPicture);
  }
  // A caption of 100 x 20 gives a tile of 120 x 80.
  const int width = std::max(caption.width() + 2 * kMargin, kMinSide);
  const int height = std::max(caption.height() + kMargin + kPicture + kMargin, kMinSide);
  tile->resize(width, height);
  // Centring needs the final width: at 120 the picture goes to x = 40. No caption means no picture
  // to move.
  if (auto* picture = tile->findChild<ImageView*>(QStringLiteral("integralToastPicture"))) {
    picture->move((width - kPicture) / 2, kMargin);
  }
  return tile;
}

void makeIntegralToastWith_deltaIntegral(QWidget* host, const QString& action,
                                         qint64 deltaIntegral) {
  QWidget* tile = integralViewForAction_integtral(host, action, deltaIntegral);
  if (!tile || !host) {
    // The tile has no parent, so it is freed here when there is no host to show it in; deleting a
    // null tile does nothing.
    delete tile;
    return;
  }
  Toast::showView(tile, host, Toast::kViewDurationMs, Toast::Position::Center);
}

}  // namespace UIView
