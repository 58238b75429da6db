#pragma once
// Arguments of bridge functions converted the way the page's script converts values
// (its ToNumber, ToString and ToBoolean), so that a native function reads "4" as 4, 4 as
// "4" and 1 as true, as a script function would. Values cross the bridge as JSON: an
// undefined argument, NaN and the infinities arrive as null.

#include <QJsonValue>
#include <QString>
#include <optional>

namespace platform::web::script {

// A number as the script reads one: numbers as they are; true 1, false 0; text by the
// script's numeric grammar (blanks around it ignored; blank text 0; "0x1f", "0o17",
// "0b101", "Infinity", "1e3", ".5" and "5." read; anything else none). None for text the
// script would read as NaN, and for null (an absent argument), lists and objects: unlike
// the script, which reads null and [] as 0 and a one-element list as its element ([5] as
// 5, ["7"] as 7), a native function given one gets no number.
std::optional<double> toNumber(const QJsonValue& value);

// Text as the script writes it: text as it is; numbers in the script's shortest form
// ("4", "1.5", "1e+21", "1e-7"); booleans "true" / "false". None for null (an absent
// argument) and for lists and objects.
std::optional<QString> toText(const QJsonValue& value);

// Whether the script counts the value as true: false for null, false, 0 and the empty
// text; true for every other number and text, lists and objects.
bool toBoolean(const QJsonValue& value);

// A number in the script's shortest text form.
QString numberText(double number);

}  // namespace platform::web::script
