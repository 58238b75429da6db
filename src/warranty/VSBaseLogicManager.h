#pragma once
// The warranty module's logic managers' base: a phone call after a confirmation (the
// app's call prompt, HMCallPrompt, which the article page's numbers use too).

#include <QString>

#include "VSBaseHttpManager.h"

class VSBaseLogicManager : public VSBaseHttpManager {
 public:
  // Asks "确定要拨打%@吗？" with the first number of the text (what stands before the
  // first ",") as given and, on "确定", dials that number's dial characters. A number
  // without any dials nothing and asks nothing.
  static void vs_makeCallToTel(const QString& phone);
  // An alert titled "提示" with `note`, a cancel button and a confirm button that dials
  // `number` (its dial characters only, as a "tel:" address).
  static void vs_makeCallToTel_noteTitle_okTitle_cancelTitle(const QString& number,
                                                             const QString& note,
                                                             const QString& okTitle,
                                                             const QString& cancelTitle);
  // The dial characters of the first number: digits, "+", "*" and "#" of the text
  // before its first ",".
  static QString vs_dialNumber(const QString& phone);
};
