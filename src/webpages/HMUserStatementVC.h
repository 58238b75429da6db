#pragma once
// The disclaimer statement of the about screen: the activity pages' host's
// "/zoduzavoradmin/activityschedule/disclaimer.php?" followed by the text of
// "MORE_URL_PARAM" (the address ends with the question mark when that text is empty).
// Spinner and failure toast as on the user agreement.

#include "HMUserAgreementVC.h"

class HMUserStatementVC : public HMUserAgreementVC {
  Q_OBJECT
 public:
  explicit HMUserStatementVC(QObject* parent = nullptr);
  QUrl documentURL() const override { return statementURL(); }
  static QUrl statementURL();
};
