#pragma once
// Small drawing helpers the mine pages share: looked-up texts, round avatars, the thin
// row separators and the value labels on the right of a row.

#include <QImage>
#include <QObject>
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

// Observes `signal` of `object` for `page`: each change is queued to the page's (main)
// thread, since the record and the models may announce on others, and handed to the
// page's observation answer under `keyPath`. The connection ends with either side.
template <typename Page, typename Object, typename Signal>
void observeKeyPath(Page* page, Object* object, Signal signal, const char* keyPath) {
  QObject::connect(
      object, signal, page,
      [page, keyPath] {
        page->observeValueForKeyPath_ofObject_change_context(QString::fromLatin1(keyPath));
      },
      Qt::QueuedConnection);
}

}  // namespace HMMineUI
