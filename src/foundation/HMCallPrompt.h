#pragma once
// A telephone call after the user has seen the number: the alert titled "提示" that asks
// "确定要拨打<number>吗？" with 取消 and 确定, and dials (HMIRSharedFunction::openUrl, a
// "tel:" address of the number's dial characters) only on 确定. Every number the app
// dials on behalf of outside data goes through it: a warranty card's after-sales number
// and a number on an article page. Main thread.

#include <QString>

class HMCallPrompt {
 public:
  // A number is at most this many dial characters (15 digits make an international number;
  // the rest leaves room for a prefix and a service code), and the text shown for it at
  // most this many characters. Anything longer asks nothing: a number of a hundred
  // thousand digits from a page held the main thread for seconds while the alert laid it out.
  static constexpr qsizetype kMaxDialCharacters = 32;
  static constexpr qsizetype kMaxShownCharacters = 64;

  // The dial characters of the first number of `phone`: the digits, "+", "*" and "#" of
  // the text before its first ",".
  static QString dialNumber(const QString& phone);
  // Asks "确定要拨打<number>吗？" with the text before the first "," of `phone` as given,
  // and dials that number's dial characters on "确定". A text without any dial character,
  // or longer than the limits above, asks nothing and dials nothing (logged under
  // `logTag`). Answers whether it asked.
  static bool askToCall(const QString& phone, const QString& logTag);
  // The alert: titled "提示", `note` as its message, `cancelTitle` and `okTitle` as its
  // buttons; the confirm button dials `number`'s dial characters, the other nothing. A
  // number over kMaxDialCharacters asks nothing.
  static void askToCall_note_okTitle_cancelTitle(const QString& number, const QString& note,
                                                 const QString& okTitle,
                                                 const QString& cancelTitle);
};
