#pragma once
// A telephone call after the user has seen the number: the alert titled "提示" that asks
// "确定要拨打<number>吗？" with 取消 and 确定, and dials (the system's opener, a "tel:"
// address of the number's dial characters) only on 确定. Every "tel:" address the app
// opens goes through it, whatever asked for it: HMIRSharedFunction::openUrl hands every
// such address here, so push actions (an update address, action 4 "out"; also when the
// message opens the app and runs at once, without a tap), banner and service-tab actions,
// a page's action through the script bridge, the store's call key, a warranty card's
// after-sales number and a number on an article page all ask first; nothing dials
// without this alert's 确定. The number asked about is the one dialled: the first number
// of a text that holds several, as written. One prompt at a time: while one is up, a
// second request asks nothing (a page or a burst of push messages cannot stack them).
// Main thread.

#include <QString>
#include <optional>

class QWidget;

class HMCallPrompt {
 public:
  // A number is at most this many dial characters (15 digits make an international number;
  // the rest leaves room for a prefix and a service code), and the text shown for it at
  // most this many characters. Anything longer asks nothing: a number of a hundred
  // thousand digits from a page held the main thread for seconds while the alert laid it out.
  static constexpr qsizetype kMaxDialCharacters = 32;
  static constexpr qsizetype kMaxShownCharacters = 64;
  // 确定 takes no press in its first second on screen, nor a press that began before the
  // alert showed: the alert appears where the reader's next click on the page that asked
  // for the call (a "tel:" link) lands, and a page may ask for that click. 取消 acts at once.
  static constexpr qint64 kConfirmDelayMs = 1000;

  // The first number of `phone` as written: the text before the first mark that separates
  // numbers ("," ";" "/" "、" and their full-width forms), trimmed.
  static QString firstNumber(const QString& phone);
  // The dial characters of the first number of `phone`: its digits, "+", "*" and "#".
  static QString dialNumber(const QString& phone);
  // The number a "tel:" address holds, as written (percent-decoded), when it is one number
  // in the form RFC 3966 allows: an optional leading "+" (also encoded, "%2B"), digits, "*",
  // "#" and the visual separators "-", ".", "(", ")" (spaces too, as pages write them),
  // within the limits above. None for anything else: parameters (";ext=…"), several
  // numbers, other characters, no digit, too long.
  static std::optional<QString> numberOfTelAddress(const QString& address);
  // Asks about the first number of `phone` with `noteFormat` (its "%1" the number as
  // written) and dials that number's dial characters on "确定". A text without any dial
  // character, or longer than the limits above, asks nothing and dials nothing (logged
  // under `logTag`); so does a request while a prompt is up. Answers whether it asked.
  static bool askToCall(const QString& phone, const QString& logTag,
                        const QString& noteFormat = QStringLiteral("确定要拨打%1吗？"));
  // Asks about the number of a "tel:" address (one the reader tapped, or one outside data
  // gave to HMIRSharedFunction::openUrl); an address that holds no
  // number it may dial (numberOfTelAddress) asks nothing and says so in a toast over `in`
  // (the key window when null). Answers whether it asked.
  static bool askToCallAddress(const QString& address, const QString& logTag,
                               QWidget* in = nullptr);
  // The toast of an address that is not dialled.
  static QString refusedText() { return QStringLiteral("无法拨打该号码"); }
  // The alert: titled "提示", `note` as its message, `cancelTitle` and `okTitle` as its
  // buttons; the confirm button dials `number`'s dial characters, the other nothing. A
  // number over kMaxDialCharacters asks nothing, nor does a request while a prompt is up.
  static void askToCall_note_okTitle_cancelTitle(const QString& number, const QString& note,
                                                 const QString& okTitle,
                                                 const QString& cancelTitle);
  // Whether a call prompt is on screen.
  static bool isShowing();

 private:
  // Shows the alert unless the number is too long or a prompt is up; answers whether it
  // showed.
  static bool showPrompt(const QString& number, const QString& note, const QString& okTitle,
                         const QString& cancelTitle, const QString& logTag);
};
