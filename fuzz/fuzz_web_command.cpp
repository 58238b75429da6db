// The command addresses of the older web pages (HMWebCommand): an address of any shape
// parses as no command, an unreadable one or a command whose parts are its split text;
// parameters read as a JSON array only from exactly four parts; article reports only
// from their commands with the right number of items; and an answer script is one call
// whose argument stays one script string, whatever the parameter holds.
//
// Input: one byte choosing the reading (ad page, circle page, article page), then the
// address as UTF-8; the same text is the answer's parameter.

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "HMWebCommand.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  hc::fuzz::initialize(argc, argv);
  return 0;
}

namespace {
// The script's argument: everything between "name('" and the closing "');" is one
// string literal without a bare quote or line break.
void checkAnswerScript(const QString& text) {
  const QString script = HMWebCommand::callbackScript(QStringLiteral("getUserInfoCallback"), text);
  const QString head = QStringLiteral("getUserInfoCallback('");
  if (!script.startsWith(head) || !script.endsWith(QLatin1String("');"))) __builtin_trap();
  const QString body = script.mid(head.size(), script.size() - head.size() - 3);
  for (qsizetype i = 0; i < body.size(); ++i) {
    const QChar c = body[i];
    if (c == QLatin1Char('\\')) {
      if (++i >= body.size()) __builtin_trap();
      continue;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('\n') || c == QLatin1Char('\r') ||
        c.unicode() == 0x2028 || c.unicode() == 0x2029) {
      __builtin_trap();
    }
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hc::fuzz::Input in(data, size);
  const int reading = in.byte() % 3;
  const QString address = QString::fromUtf8(in.rest());
  const HMWebCommand command = reading == 2 ? HMWebCommand::parseArticleAddress(address)
                                            : HMWebCommand::parsePageAddress(address, reading == 0);
  using Form = HMWebCommand::Form;
  if (address.size() > HMWebCommand::kMaxAddressChars) {
    if (command.form != Form::Unreadable && command.form != Form::None) __builtin_trap();
    return 0;
  }
  switch (command.form) {
    case Form::Colon:
      if (reading != 0 || command.parts.size() < 2 ||
          !command.parts[0].endsWith(QLatin1String("app")))
        __builtin_trap();
      break;
    case Form::Tessaly:
      if (reading == 2 || command.parts.size() < 2 ||
          !command.parts[0].endsWith(QLatin1String("tessaly")))
        __builtin_trap();
      break;
    case Form::Article:
      if (reading != 2 || command.parts.size() < 2 ||
          !command.parts[0].contains(QLatin1String("iOS")))
        __builtin_trap();
      break;
    case Form::None:
      if (!command.parts.isEmpty()) __builtin_trap();
      break;
    case Form::Unreadable:
      __builtin_trap();
  }
  for (const bool again : {false, true}) {
    if (command.paramArray(again) && command.parts.size() != 4) __builtin_trap();
  }
  if (const auto report = command.articleReport()) {
    if (command.form != Form::Article || command.parts.size() < 3) __builtin_trap();
  }
  checkAnswerScript(address.left(4096));
  return 0;
}
