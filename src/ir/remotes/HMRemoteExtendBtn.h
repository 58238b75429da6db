#pragma once
// The handle of the extension panel: a label and a small arrow. Orientation not 0 puts
// the label on top and a downward arrow below it; 0 the reverse.

#include <QPointer>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

class HMRemoteExtendBtn : public platform::ui::Button {
  Q_OBJECT
 public:
  HMRemoteExtendBtn(const QRect& frame, qint64 orentation, QWidget* parent = nullptr);
  platform::ui::ImageView* imageV() const { return imageV_; }
  platform::ui::Label* labelText() const { return labelText_; }
  qint64 orentation() const { return orentation_; }

 private:
  QPointer<platform::ui::ImageView> imageV_;
  QPointer<platform::ui::Label> labelText_;
  qint64 orentation_ = 0;
};
