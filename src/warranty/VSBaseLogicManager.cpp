#include "VSBaseLogicManager.h"

#include "HMIRSharedFunction.h"
#include "platform/core/Log.h"
#include "platform/ui/Overlay.h"

QString VSBaseLogicManager::vs_dialNumber(const QString& phone) {
  QString out;
  for (const QChar c : phone.section(QLatin1Char(','), 0, 0)) {
    if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') ||
        c == QLatin1Char('*') || c == QLatin1Char('#')) {
      out += c;
    }
  }
  return out;
}

void VSBaseLogicManager::vs_makeCallToTel(const QString& phone) {
  // The note shows the number as given; the dial characters are what is dialled.
  const QString number = phone.section(QLatin1Char(','), 0, 0);
  if (vs_dialNumber(number).isEmpty()) {
    platform::core::Log::info(QStringLiteral("warranty"), QStringLiteral("no number to call"));
    return;
  }
  vs_makeCallToTel_noteTitle_okTitle_cancelTitle(number,
                                                 QStringLiteral("确定要拨打%1吗？").arg(number),
                                                 QStringLiteral("确定"), QStringLiteral("取消"));
}

void VSBaseLogicManager::vs_makeCallToTel_noteTitle_okTitle_cancelTitle(
    const QString& number, const QString& note, const QString& okTitle,
    const QString& cancelTitle) {
  const QString dial = vs_dialNumber(number);
  auto* alert = new platform::ui::AlertView(QStringLiteral("提示"), note, cancelTitle, {okTitle});
  alert->onClickedButtonAtIndex = [dial](int index) {
    if (index != 1 || dial.isEmpty()) return;
    HMIRSharedFunction::openUrl(QStringLiteral("tel:") + dial);
  };
  alert->show();
}
