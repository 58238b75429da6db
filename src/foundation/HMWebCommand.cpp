/*
 * Reads web-page command addresses and writes the script call that answers them. A parse function
 * checks the length, splits the address and sets the form; paramArray and articleReport then
 * interpret the parts, answering nothing when the count or a marker does not fit. State lives in
 * the returned value alone, so parsing comes first and the readers follow.
 */
#include "HMWebCommand.h"

#include <QJsonDocument>
#include <QUrl>

#include "platform/core/Json.h"

namespace {
const QString kWebCommand4AA = QStringLiteral("4AA");

qint64 webCommandCount(const QString& item) {
  bool ok = false;
  const qint64 v = item.toLongLong(&ok);
  // Text that is not wholly a number, or is too large for 64 bits, counts as 0: "12" gives 12,
  // "12x" gives 0.
  return ok ? v : 0;
}

// A plain script identifier (ASCII letters, digits, "_" and "$", not starting with a digit).
bool isScriptName(const QString& name) {
  if (name.isEmpty()) return false;
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t u = name[i].unicode();
    const bool letter = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u == '$';
    if (!letter && !(i > 0 && u >= '0' && u <= '9')) return false;
  }
  return true;
}
}  // namespace

QString HMWebCommand::percentDecoded(const QString& text) {
  return QUrl::fromPercentEncoding(text.toUtf8());
}

HMWebCommand HMWebCommand::parsePageAddress(const QString& address, bool colonForm) {
  HMWebCommand c;
  if (address.size() > kMaxAddressChars) {
    c.form = Form::Unreadable;
    return c;
  }
  // Decoding comes before the split, so an escaped "%3A" separates parts just like ":".
  const QString text = percentDecoded(address);
  if (colonForm) {
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() >= 2 && parts[0].endsWith(QLatin1String("app"))) {
      c.form = Form::Colon;
      c.parts = parts;
      return c;
    }
  }
  const QStringList parts = text.split(kWebCommand4AA);
  if (parts.size() >= 2 && parts[0].endsWith(QLatin1String("tessaly"))) {
    c.form = Form::Tessaly;
    c.parts = parts;
  }
  return c;
}

HMWebCommand HMWebCommand::parseArticleAddress(const QString& address) {
  HMWebCommand c;
  if (address.size() > kMaxAddressChars) {
    // An overlong address without "iOS" stays an ordinary one; with it, it is reported as a
    // command that cannot be read.
    c.form = address.contains(QLatin1String("iOS")) ? Form::Unreadable : Form::None;
    return c;
  }
  const QStringList parts = address.split(kWebCommand4AA);
  if (parts.size() >= 2 && parts[0].contains(QLatin1String("iOS"))) {
    c.form = Form::Article;
    c.parts = parts;
  }
  return c;
}

std::optional<QJsonArray> HMWebCommand::paramArray(bool decodeAgain) const {
  // A "4AA" inside the array text would make a fifth part, and the command is then refused.
  if (parts.size() != 4 || parts[2] != QLatin1String("param")) return std::nullopt;
  const QString json = decodeAgain ? percentDecoded(parts[3]) : parts[3];
  QJsonParseError error;
  const QJsonDocument doc = platform::core::json::document(json.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !doc.isArray()) return std::nullopt;
  return doc.array();
}

std::optional<HMWebCommand::ArticleReport> HMWebCommand::articleReport() const {
  if (form != Form::Article || parts.size() < 3) return std::nullopt;
  const QStringList items = parts[2].split(QStringLiteral("4BB"));
  // Anything but "false" counts as liked, an empty item included.
  const auto liked = [](const QString& item) { return item != QLatin1String("false"); };
  ArticleReport r;
  // The item count must fit the command: "true4BB12" gives liked and 12, while a third item yields
  // no report.
  if (name() == QLatin1String("oc_good") && items.size() == 2) {
    r.kind = ArticleReport::Kind::Good;
    r.liked = liked(items[0]);
    r.good = webCommandCount(items[1]);
    return r;
  }
  if (name() == QLatin1String("oc_share") && items.size() == 1) {
    r.kind = ArticleReport::Kind::Share;
    r.share = webCommandCount(items[0]);
    return r;
  }
  if (name() == QLatin1String("oc_init") && items.size() == 4) {
    r.kind = ArticleReport::Kind::Init;
    r.liked = liked(items[0]);
    r.good = webCommandCount(items[1]);
    r.read = webCommandCount(items[2]);
    r.share = webCommandCount(items[3]);
    return r;
  }
  return std::nullopt;
}

QString HMWebCommand::callbackScript(const QString& function, const QString& parameter) {
  if (!isScriptName(function)) return {};
  QString escaped;
  escaped.reserve(parameter.size() + 8);
  for (const QChar ch : parameter) {
    const char16_t u = ch.unicode();
    switch (u) {
      case '\\':
        escaped += QLatin1String("\\\\");
        break;
      case '\'':
        escaped += QLatin1String("\\'");
        break;
      case '"':
        escaped += QLatin1String("\\\"");
        break;
      case '\n':
        escaped += QLatin1String("\\n");
        break;
      case '\r':
        escaped += QLatin1String("\\r");
        break;
      default:
        if (u < 0x20 || u == 0x2028 || u == 0x2029 || u == '<' || u == '>') {
          escaped += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
        } else {
          escaped += ch;
        }
    }
  }
  // Both values go in with one call, so "%1" or "%2" inside the parameter is not replaced in turn.
  return QStringLiteral("%1('%2');").arg(function, escaped);
}
