/*
 * Passes the warranty module's phone calls on to HMCallPrompt; the short form supplies the text
 * "warranty" itself, the long one the caller's own note and button titles.
 */
#include "VSBaseLogicManager.h"

#include "HMCallPrompt.h"

QString VSBaseLogicManager::vs_dialNumber(const QString& phone) {
  return HMCallPrompt::dialNumber(phone);
}

void VSBaseLogicManager::vs_makeCallToTel(const QString& phone) {
  HMCallPrompt::askToCall(phone, QStringLiteral("warranty"));
}

void VSBaseLogicManager::vs_makeCallToTel_noteTitle_okTitle_cancelTitle(
    const QString& number, const QString& note, const QString& okTitle,
    const QString& cancelTitle) {
  HMCallPrompt::askToCall_note_okTitle_cancelTitle(number, note, okTitle, cancelTitle);
}
