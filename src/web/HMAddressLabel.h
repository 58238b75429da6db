#pragma once
// The centred line naming a web address on the web pages that still stand in for their
// browser views (the community page, the web-ad page).

#include <QString>
#include <QWidget>

namespace platform::ui {
class Label;
}

namespace HMAddressLabel {
// A wrapping label under the bar, across `root` with 20 points each side.
platform::ui::Label* add(QWidget* root, const QString& objectName, const QString& address);
}  // namespace HMAddressLabel
