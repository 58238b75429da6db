/*
 * Looks up texts and draws small parts for several pages. The functions keep no state of their
 * own: the language and user objects are read again at each call.
 */
#include "HMMineUI.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "ACLanguageUtil.h"
#include "HMUserData.h"
#include "platform/ui/View.h"

namespace HMMineUI {

QString L(const QString& key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(key);
}

platform::ui::Image roundAvatar(const QImage& picture, int side) {
  // Two pixels per point: a side of 80 gives a 160 × 160 pixmap, and the same scale goes with it
  // into the returned image.
  const qreal scale = 2;
  QPixmap source = picture.isNull() ? platform::ui::Image::named(QStringLiteral("userpic_default"))
                                          .pixmap(QSizeF(side, side), scale)
                                    : QPixmap::fromImage(picture);
  QPixmap out(int(side * scale), int(side * scale));
  out.fill(Qt::transparent);
  QPainter p(&out);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath clip;
  clip.addEllipse(out.rect());
  p.setClipPath(clip);
  // Fill the circle, cropping the longer side.
  const QSize s = source.size();
  // The largest centred square of the source: a 300 × 200 picture gives edge 200 and a crop from
  // (50, 0), so it is cut and not squeezed.
  const int edge = std::min(s.width(), s.height());
  const QRect from((s.width() - edge) / 2, (s.height() - edge) / 2, edge, edge);
  p.drawPixmap(out.rect(), source, from);
  p.end();
  return platform::ui::Image::fromPixmap(out, scale);
}

QWidget* separator(QWidget* parent, int y, int width) {
  auto* line = new QWidget(parent);
  line->setGeometry(0, y, width, 1);
  platform::ui::setBackgroundColor(line, platform::ui::rgb(189, 190, 193, 0.5));
  line->setAttribute(Qt::WA_TransparentForMouseEvents);
  return line;
}

bool hasMobile() { return !HMUserData::sharedInstance().sh_Mobile().isEmpty(); }

}  // namespace HMMineUI
