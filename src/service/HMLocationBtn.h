#pragma once
// The city button in the service tab's navigation bar: a positioning icon and the city's
// name, shortened, in 15-point Helvetica Neue; as wide as its title plus 20 points.

#include "platform/ui/Control.h"

class HMLocationBtn : public platform::ui::Button {
  Q_OBJECT
 public:
  // 60 x 40, titled with the text of "SEV_LOCATIONING", its font made smaller where that
  // text does not fit beside the icon.
  static HMLocationBtn* initHMLocationBtn(QWidget* parent = nullptr);
  // Shows the shortened name in the full-size font; the button becomes
  // (title width + 20) x 40.
  void setHMLocationBtnTittle(const QString& name);
  // The name without the first of "市", "州", "地区", "盟", "自治区", "县级行政规划区" found
  // in it, cut from its end; names under two characters, or holding none of these, stay.
  static QString pretreatmentString(const QString& name);
  // The width of `title` in the button's font, measured within 320 x 2000 points as
  // wrapping text.
  static qreal titleWidth(const QString& title);

 private:
  explicit HMLocationBtn(QWidget* parent);
};
