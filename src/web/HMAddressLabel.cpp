/*
 * Builds the grey, centred address label that a page puts on its root widget.
 */
#include "HMAddressLabel.h"

#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace HMAddressLabel {

platform::ui::Label* add(QWidget* root, const QString& objectName, const QString& address) {
  auto* label = new platform::ui::Label(address, root);
  label->setObjectName(objectName);
  // Measured once: a root 320 wide gives a label of 280, and later resizing does not change it.
  label->setGeometry(20, 120, root->width() - 40, 80);
  label->setNumberOfLines(0);
  label->setFont(platform::ui::font(QStringLiteral("Helvetica"), 15));
  label->setTextColor(platform::ui::rgb(58, 58, 58));
  label->setTextAlignment(Qt::AlignCenter);
  return label;
}

}  // namespace HMAddressLabel
