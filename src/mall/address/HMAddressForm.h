#pragma once
// The rows and the footer that the address editor and the prize address page share: a
// white 50-high row with a hairline at its bottom, a grey title 10 from the left (100
// wide) and the value view from the title to the row's right edge; a footer with the
// 268 × 45 red button 50 below its top.

#include <QColor>
#include <QString>
#include <functional>

#include "HMAddressInfo.h"
#include "HMRegionPicker.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"

namespace HMAddressForm {

constexpr int kRowHeight = 50;
constexpr int kTitleLeft = 10;
constexpr int kTitleWidth = 100;

// A row titled `title`; `value` (may be none) is placed after the title.
platform::ui::TableViewCell* makeRow(const QString& objectName, const QString& title,
                                     QWidget* value,
                                     const QColor& titleColor = QColor(160, 160, 160),
                                     bool disclosure = false);
// A value field: black system 16, Done return key (closes the keyboard).
platform::ui::TextField* makeField(const QString& objectName);
// A value label: black system 16.
platform::ui::Label* makeValueLabel(const QString& objectName);
// The table footer with its button; `onTap` runs on touch-up; `tapped` closes the keyboard.
QWidget* makeFooter(int width, const QString& buttonName, const QString& title,
                    std::function<void()> onTap, std::function<void()> onBackgroundTap,
                    platform::ui::Button** button);
// Shows the picker's choice in the region and town labels and takes its names (never the
// region text split again) and the town's id into `address`.
void applyRegionChoice(const HMRegionPicker::Choice& choice, HMAddressInfo& address,
                       platform::ui::Label* region, platform::ui::Label* town);
// The toast for the first field a form still lacks, in the rows' order ("" when none);
// a `mobileFault` that is not empty stands right after the name. The region is the
// address's own province, city and county (all three needed; a stored address may lack
// one while its row still shows the others), never the row's text. The address writer
// sends what it is given, so this is the one place a form's incomplete address stops.
QString firstMissing(const QString& name, const QString& mobileFault, const HMAddressInfo& region,
                     const QString& town, const QString& detail);
// A clear section header of `height` whose tap runs `onTap`.
QWidget* makeClearHeader(int height, std::function<void()> onTap);

}  // namespace HMAddressForm
