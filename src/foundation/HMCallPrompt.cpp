/*
 * Turns a phone text or a "tel:" address into a call the user confirms. The text is cut to its
 * first number and reduced to its dial characters; showPrompt then puts up the alert, whose
 * confirm button hands a rebuilt "tel:" address to the system opener. askToCallAddress checks the
 * address strictly first and then joins the askToCall path, while
 * askToCall_note_okTitle_cancelTitle goes straight to showPrompt. The alert last shown is kept in
 * the app context, where isShowing looks before another may appear.
 */
#include "HMCallPrompt.h"

#include <QPointer>
#include <QUrl>

#include "HMIRSharedFunction.h"
#include "platform/core/AppContext.h"
#include "platform/core/Log.h"
#include "platform/ui/Overlay.h"

namespace {

// The call prompt on screen, if any: one at a time.
struct ShownCallPrompt {
  // Turns null by itself when the alert is deleted, so isShowing can test it although nothing here
  // owns the alert or hears of its end.
  QPointer<platform::ui::AlertView> alert;
};

// Compares with the ASCII digits on purpose: QChar::isDigit would also accept digits of other
// scripts, which do not belong in a "tel:" address.
bool isDialCharacter(QChar c) {
  return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') ||
         c == QLatin1Char('*') || c == QLatin1Char('#');
}

// Marks that separate numbers in a text that lists several.
bool separatesNumbers(QChar c) {
  static const QString marks = QStringLiteral(",;/、，；／");
  return marks.contains(c);
}

// The "tel:" address of `dial`: "#" is encoded, or it would start the address's fragment
// and the rest of the number would not be dialled.
QString telAddress(const QString& dial) {
  QString out = QStringLiteral("tel:");
  for (const QChar c : dial) {
    if (c == QLatin1Char('#')) {
      out += QStringLiteral("%23");
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

// A text without a mark comes back whole, and one that starts with a mark gives an empty number.
// "010-1234 / 5678" gives "010-1234", the space before the mark trimmed off.
QString HMCallPrompt::firstNumber(const QString& phone) {
  qsizetype end = 0;
  while (end < phone.size() && !separatesNumbers(phone.at(end))) ++end;
  return phone.left(end).trimmed();
}

// Cuts to the first number itself, so callers may pass a whole list or a number already cut.
// "(010) 1234-5678、999" gives "01012345678".
QString HMCallPrompt::dialNumber(const QString& phone) {
  QString out;
  for (const QChar c : firstNumber(phone)) {
    if (isDialCharacter(c)) out += c;
  }
  return out;
}

std::optional<QString> HMCallPrompt::numberOfTelAddress(const QString& address) {
  if (!address.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive)) return std::nullopt;
  QString raw = address.mid(4);
  if (raw.startsWith(QLatin1String("//"))) raw = raw.mid(2);  // a store's "tel://" number
  // Decoded before it is judged: an encoded ";" or "," is still a parameter or a list.
  const QString written = QUrl::fromPercentEncoding(raw.toUtf8()).trimmed();
  // The length limit comes before the character loop, so an overlong address is dropped without
  // being walked through.
  if (written.isEmpty() || written.size() > kMaxShownCharacters) return std::nullopt;
  static const QString visualSeparators = QStringLiteral("-.() ");
  qsizetype digits = 0, dial = 0;
  for (qsizetype i = 0; i < written.size(); ++i) {
    const QChar c = written.at(i);
    // A "+" counts only as the first character: "+86-10" passes, "86+10" does not.
    if (c == QLatin1Char('+') && i > 0) return std::nullopt;
    if (isDialCharacter(c)) {
      ++dial;
      // Only 0 to 9 get this far, as isDialCharacter has already filtered; "+", "*" and "#" raise
      // dial but not digits. "*100#" ends with dial 5 and digits 3, while "*#" has no digit and is
      // refused.
      if (c.isDigit()) ++digits;
    } else if (!visualSeparators.contains(c)) {
      return std::nullopt;  // a parameter, a second number, anything else
    }
  }
  if (digits == 0 || dial > kMaxDialCharacters) return std::nullopt;
  return written;
}

bool HMCallPrompt::askToCall(const QString& phone, const QString& logTag,
                             const QString& noteFormat) {
  // The note shows the number as written; its dial characters are what is dialled.
  const QString number = firstNumber(phone);
  const QString dial = dialNumber(number);
  if (dial.isEmpty()) {
    platform::core::Log::info(logTag, QStringLiteral("no number to call"));
    return false;
  }
  // Both lengths matter: separators add to the shown text but not to the dial characters. The log
  // gets the length alone, never the number.
  if (dial.size() > kMaxDialCharacters || number.size() > kMaxShownCharacters) {
    platform::core::Log::warn(
        logTag, QStringLiteral("refused to call a number of %1 characters").arg(number.size()));
    return false;
  }
  return showPrompt(number, noteFormat.arg(number), QStringLiteral("确定"), QStringLiteral("取消"),
                    logTag);
}

bool HMCallPrompt::askToCallAddress(const QString& address, const QString& logTag, QWidget* in) {
  const std::optional<QString> number = numberOfTelAddress(address);
  if (!number) {
    platform::core::Log::warn(
        logTag, QStringLiteral("refused to call an address of %1 characters").arg(address.size()));
    platform::ui::Toast::show(refusedText(), platform::ui::Toast::kDefaultDurationMs,
                              platform::ui::Toast::Position::Center, {}, in);
    return false;
  }
  // A number that passed holds none of the marks firstNumber cuts at, so askToCall asks about all
  // of it.
  return askToCall(*number, logTag);
}

void HMCallPrompt::askToCall_note_okTitle_cancelTitle(const QString& number, const QString& note,
                                                      const QString& okTitle,
                                                      const QString& cancelTitle) {
  showPrompt(number, note, okTitle, cancelTitle, QStringLiteral("call"));
}

// Both tests are needed: an alert that has been dismissed but not yet deleted must not block the
// next prompt.
bool HMCallPrompt::isShowing() {
  auto& shown = platform::core::AppContext::current().service<ShownCallPrompt>();
  return shown.alert && shown.alert->isShown();
}

bool HMCallPrompt::showPrompt(const QString& number, const QString& note, const QString& okTitle,
                              const QString& cancelTitle, const QString& logTag) {
  const QString dial = dialNumber(number);
  // Checked here again because askToCall_note_okTitle_cancelTitle arrives without askToCall's
  // checks.
  if (dial.size() > kMaxDialCharacters) return false;
  if (isShowing()) {
    platform::core::Log::info(logTag, QStringLiteral("a call prompt is up: no second one"));
    return false;
  }
  auto* alert = new platform::ui::AlertView(QStringLiteral("提示"), note, cancelTitle, {okTitle});
  alert->setButtonAcceptsPressesAfter(1, kConfirmDelayMs);
  // The dial characters are captured by value before the alert shows, so nothing that happens
  // while it is up can change what is dialled. Index 1 is the confirm button; with no dial
  // characters it only closes the question.
  alert->onClickedButtonAtIndex = [dial](int index) {
    if (index != 1 || dial.isEmpty()) return;
    HMIRSharedFunction::openWithSystem(telAddress(dial));
  };
  platform::core::AppContext::current().service<ShownCallPrompt>().alert = alert;
  alert->show();
  return true;
}
