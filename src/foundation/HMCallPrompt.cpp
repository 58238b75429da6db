#include "HMCallPrompt.h"

#include "HMIRSharedFunction.h"
#include "platform/core/Log.h"
#include "platform/ui/Overlay.h"

QString HMCallPrompt::dialNumber(const QString& phone) {
  QString out;
  for (const QChar c : phone.section(QLatin1Char(','), 0, 0)) {
    if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') ||
        c == QLatin1Char('*') || c == QLatin1Char('#')) {
      out += c;
    }
  }
  return out;
}

bool HMCallPrompt::askToCall(const QString& phone, const QString& logTag) {
  // The note shows the number as given; the dial characters are what is dialled.
  const QString number = phone.section(QLatin1Char(','), 0, 0);
  const QString dial = dialNumber(number);
  if (dial.isEmpty()) {
    platform::core::Log::info(logTag, QStringLiteral("no number to call"));
    return false;
  }
  if (dial.size() > kMaxDialCharacters || number.size() > kMaxShownCharacters) {
    platform::core::Log::warn(
        logTag, QStringLiteral("refused to call a number of %1 characters").arg(number.size()));
    return false;
  }
  askToCall_note_okTitle_cancelTitle(number, QStringLiteral("确定要拨打%1吗？").arg(number),
                                     QStringLiteral("确定"), QStringLiteral("取消"));
  return true;
}

void HMCallPrompt::askToCall_note_okTitle_cancelTitle(const QString& number, const QString& note,
                                                      const QString& okTitle,
                                                      const QString& cancelTitle) {
  const QString dial = dialNumber(number);
  if (dial.size() > kMaxDialCharacters) return;
  auto* alert = new platform::ui::AlertView(QStringLiteral("提示"), note, cancelTitle, {okTitle});
  alert->onClickedButtonAtIndex = [dial](int index) {
    if (index != 1 || dial.isEmpty()) return;
    HMIRSharedFunction::openUrl(QStringLiteral("tel:") + dial);
  };
  alert->show();
}
