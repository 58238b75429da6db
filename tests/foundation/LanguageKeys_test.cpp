// Every text key the code looks up has a text in each language table, and every text is
// in its table's language.
//
// The keys come from the source tree: each call of a lookup (ACLanguageUtil's
// localizedStringForKey and every function or lambda that hands one of its parameters on
// to a lookup, found by reading the code) with the key written at the call; keys that
// reach a lookup through a variable come from the tables the code takes them from
// (kKeySources below), and numbered keys from their ranges (kNumberedKeys).

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <map>
#include <set>
#include <vector>

#include "TestSupport.h"
#include "platform/core/Json.h"

namespace {

const QStringList kLanguages = {"en", "zh-Hans", "zh-Hant"};

// Lookups whose key reaches them through a variable, and where their keys are written:
// the lookup's file and argument as written there; the file or folder holding the keys
// and a pattern whose first group holds one or more of them as string literals.
const struct {
  const char* site;
  const char* argument;
  const char* from;
  const char* pattern;
} kKeySources[] = {
    {"src/mall/HMMallVC.cpp", "key", "src/mall/HMMallVC.cpp",
     R"(titleKeys\(\)\s*\{\s*static const QStringList keys(\{[^}]*\}))"},
    {"src/web/HMCircleVC.cpp", "row.title", "src/web/HMCircleVC.cpp",
     R"(\{"[^"]*",\s*("[^"]*"),\s*(?:true|false)\})"},
    {"src/webpages/HMUserAgreementVC.cpp", "titleKey_", "src/webpages",
     R"(HMUserAgreementVC\((QStringLiteral\("\w+"\)),\s*parent\))"},
    {"src/account/HMThirdLoginView.cpp", "t.caption", "src/account/HMThirdLoginView.cpp",
     R"(\{"\w+",\s*("\w+"),\s*\d+\})"},
    {"src/account/HMThirdLoginView.cpp", "tiles[tiles_.indexOf(t)].caption",
     "src/account/HMThirdLoginView.cpp", R"(\{"\w+",\s*("\w+"),\s*\d+\})"},
    // The stand-in pages: their titles, and their action key's title.
    {"src/ir/home/HMPageStandIn.cpp", "titleKey_", "src",
     R"((?:new HMPageStandIn|makePage)\(\s*QStringLiteral\("\w+"\),\s*(QStringLiteral\("\w+"\)))"},
    {"src/ir/home/HMPageStandIn.cpp", "actionTitleKey_", "src",
     R"(->setAction\(\s*QStringLiteral\("\w+"\),\s*(QStringLiteral\("\w+"\)))"},
    // The key rows of the remote screens and pads: every upper-case key of the remote
    // screens, notification and preference names aside.
    {"src/ir/remotes/HMRemoteKeyScreen.cpp", "QString::fromLatin1(row.titleKey)", "src/ir/remotes",
     R"(("(?!NOTIFICATION_|USERDEFAULT_)[A-Z][A-Z0-9]*(?:_[A-Z0-9]+)+"))"},
    {"src/ir/remotes/HMRemotePadVC.cpp", "QString::fromLatin1(row.titleKey)", "src/ir/remotes",
     R"(("(?!NOTIFICATION_|USERDEFAULT_)[A-Z][A-Z0-9]*(?:_[A-Z0-9]+)+"))"},
    {"src/ir/remotes/HMAirCircle.cpp", "QString::fromLatin1(key)", "src/ir/remotes/HMAirCircle.cpp",
     R"(\{\w+_,\s*("\w+")\})"},
    {"src/mine/HMBindCell.cpp", "key", "src/mine/HMBindCell.cpp",
     R"(return (QStringLiteral\("\w+"\));)"},
    {"src/widgets/HMShareView.cpp", "QLatin1String(s.caption)", "src/widgets/HMShareView.cpp",
     R"(\{\s*\w+,\s*"\w+",\s*("\w+")\s*\})"},
};

// Keys built from a pattern and a number: the help page's questions and answers (15 in
// Simplified Chinese, 8 in the other languages; every table holds all 15).
const struct {
  const char* pattern;
  int first;
  int last;
} kNumberedKeys[] = {{"MORE_Q_%1", 1, 15}, {"MORE_A_%1", 1, 15}};

// Entries that hold no text: a picture's name (checked to name a picture of the app) and
// the page address parameter naming the language.
bool namesAPicture(const QString& key) { return key.startsWith(QLatin1String("PIC_")); }
const QString kLanguageParameter = QStringLiteral("MORE_URL_PARAM");
// Product names, written the same in every language.
const QSet<QString> kSameInEveryLanguage = {QStringLiteral("SHARE_QQ")};

// Common characters written differently in the two Chinese scripts, pairwise: a text with
// one of the first in the Traditional table, or one of the second in the Simplified one,
// was copied from the other table.
const QString kSimplified = QStringLiteral(
    "这们个为说时会对来过还么开关门问间页设请输认语读记让话该详务动电视机网络线连择选显现实应录"
    "码账图频乐声错误无与车书长红国级单进边远运钱键闭阅顺预领额风飞区启员园场块处备头学导层币帮"
    "带广库张强归当态总战执扫报挂换摄数断旧暂杂权条极标检欢气没测满灯点热爱状环画监确积称稳简类"
    "紧约纸练组细终经结给统绝续维编缓联节获营补见观规览觉计订讯许论访证评识试询谁调谢负财责货质"
    "购费资赛转软轻较达违递邮释针钟银链销锁闪闲阳际险随难项须顾题颜饭验鸡齐龙");
const QString kTraditional = QStringLiteral(
    "這們個為說時會對來過還麼開關門問間頁設請輸認語讀記讓話該詳務動電視機網絡線連擇選顯現實應錄"
    "碼賬圖頻樂聲錯誤無與車書長紅國級單進邊遠運錢鍵閉閱順預領額風飛區啟員園場塊處備頭學導層幣幫"
    "帶廣庫張強歸當態總戰執掃報掛換攝數斷舊暫雜權條極標檢歡氣沒測滿燈點熱愛狀環畫監確積稱穩簡類"
    "緊約紙練組細終經結給統絕續維編緩聯節獲營補見觀規覽覺計訂訊許論訪證評識試詢誰調謝負財責貨質"
    "購費資賽轉軟輕較達違遞郵釋針鍾銀鏈銷鎖閃閒陽際險隨難項須顧題顏飯驗雞齊龍");

// Chinese script: the unified ideographs, their extension A and compatibility block.
bool isHan(char32_t c) {
  return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
         (c >= 0xF900 && c <= 0xFAFF);
}
// Written only in East Asian text: Han, CJK punctuation and the full-width forms.
bool isEastAsian(char32_t c) {
  return isHan(c) || (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFFEF);
}
bool hasAny(const QString& text, bool (*test)(char32_t)) {
  for (char32_t c : text.toUcs4()) {
    if (test(c)) return true;
  }
  return false;
}

// The placeholders a text fills in.
std::set<QString> placeholders(const QString& text) {
  static const QRegularExpression rx(QStringLiteral(R"(%(?:\d|@|l{0,2}d|s))"));
  std::set<QString> out;
  for (const auto& m : rx.globalMatch(text)) out.insert(m.captured());
  return out;
}

QJsonObject languageTable(const QString& language) {
  QFile f(hc::test::sourceDir() + "/resources/lang/" + language + ".lproj/Localizable.json");
  if (!f.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "no table for " << language.toStdString();
    return {};
  }
  bool ok = false;
  const QJsonObject table = platform::core::json::parseObject(f.readAll(), &ok);
  EXPECT_TRUE(ok) << language.toStdString();
  return table;
}

// ---- Reading the code ----

// The code with its comments blanked out (line breaks kept, so offsets and lines stay).
QString withoutComments(const QString& code) {
  QString out = code;
  const qsizetype n = code.size();
  for (qsizetype i = 0; i < n;) {
    const QChar c = code[i];
    const bool charLiteral = c == '\'' && (i == 0 || !code[i - 1].isLetterOrNumber());
    if (c == '"' || charLiteral) {
      qsizetype j = i + 1;
      while (j < n && code[j] != c) j += code[j] == '\\' ? 2 : 1;
      i = j + 1;
    } else if (code.mid(i, 2) == QLatin1String("//")) {
      while (i < n && code[i] != '\n') out[i++] = ' ';
    } else if (code.mid(i, 2) == QLatin1String("/*")) {
      const qsizetype end = code.indexOf(QLatin1String("*/"), i + 2);
      const qsizetype stop = end < 0 ? n : end + 2;
      for (; i < stop; ++i) {
        if (code[i] != '\n') out[i] = ' ';
      }
    } else {
      ++i;
    }
  }
  return out;
}

// The index of the bracket that closes the one at `open` (string literals skipped), or -1.
qsizetype closing(const QString& code, qsizetype open) {
  const QChar o = code[open];
  const QChar c = o == '(' ? ')' : o == '{' ? '}' : ']';
  int depth = 0;
  for (qsizetype i = open; i < code.size(); ++i) {
    const QChar ch = code[i];
    if (ch == '"') {
      for (++i; i < code.size() && code[i] != '"';) i += code[i] == '\\' ? 2 : 1;
    } else if (ch == o) {
      ++depth;
    } else if (ch == c && --depth == 0) {
      return i;
    }
  }
  return -1;
}

// The top-level comma-separated pieces of an argument list, trimmed.
QStringList arguments(const QString& list) {
  QStringList out;
  QString piece;
  int depth = 0;
  for (qsizetype i = 0; i < list.size(); ++i) {
    const QChar ch = list[i];
    if (ch == '"') {
      const qsizetype start = i;
      for (++i; i < list.size() && list[i] != '"';) i += list[i] == '\\' ? 2 : 1;
      piece += list.mid(start, i - start + 1);
      continue;
    }
    if (ch == '(' || ch == '[' || ch == '{') ++depth;
    if (ch == ')' || ch == ']' || ch == '}') --depth;
    if (ch == ',' && depth == 0) {
      out << piece.trimmed();
      piece.clear();
    } else {
      piece += ch;
    }
  }
  if (!piece.trimmed().isEmpty()) out << piece.trimmed();
  return out;
}

// The string literals in an expression, unescaped.
QStringList literals(const QString& expression) {
  static const QRegularExpression rx(QStringLiteral(R"rx("((?:[^"\\]|\\.)*)")rx"));
  QStringList out;
  for (const auto& m : rx.globalMatch(expression)) {
    QString text = m.captured(1);
    text.replace(QLatin1String("\\\""), QLatin1String("\""));
    text.replace(QLatin1String("\\n"), QLatin1String("\n"));
    text.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    out << text;
  }
  return out;
}

int lineOf(const QString& code, qsizetype at) { return int(code.left(at).count('\n')) + 1; }

// An argument that hands `parameter` on as it is (perhaps made a QString on the way).
bool handsOn(const QString& argument, const QString& parameter) {
  static const QRegularExpression conversion(QStringLiteral(
      R"(^(?:QString::fromLatin1|QString::fromUtf8|QLatin1String|QStringLiteral|QString)\s*\(\s*(\w+)\s*\)$)"));
  const auto m = conversion.match(argument);
  return argument == parameter || (m.hasMatch() && m.captured(1) == parameter);
}

struct SourceFile {
  QString path;            // from the checkout
  QString code;            // comments blanked
  QSet<QString> includes;  // the file names of the headers it includes
  bool isLookupItself;     // ACLanguageUtil's own files
};

std::vector<SourceFile> sourceFiles() {
  static const QRegularExpression include(
      QStringLiteral(R"rx(#include\s+"(?:[\w/.]*/)?([\w.]+)")rx"));
  std::vector<SourceFile> out;
  const QString root = hc::test::sourceDir();
  QStringList paths;
  QDirIterator it(root + "/src", {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) paths << it.next();
  paths.sort();
  for (const QString& path : paths) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) continue;
    SourceFile file{
        path.mid(root.size() + 1), withoutComments(QString::fromUtf8(f.readAll())), {}, false};
    for (const auto& m : include.globalMatch(file.code)) file.includes << m.captured(1);
    file.isLookupItself = file.path.startsWith(QLatin1String("src/foundation/ACLanguageUtil."));
    out.push_back(std::move(file));
  }
  return out;
}

// A lookup: a function (or lambda) name and which of its arguments is the key.
struct Form {
  QString name;
  int keyIndex;
  bool operator<(const Form& o) const {
    return std::tie(name, keyIndex) < std::tie(o.name, o.keyIndex);
  }
};

// A function that hands its parameter on to a lookup.
struct Forwarder {
  QString file;
  Form form;
  qsizetype bodyBegin, bodyEnd;
  QString parameter;
};

struct Definition {
  QString name;
  QStringList parameters;
  qsizetype bodyBegin, bodyEnd;
};

// The function and lambda definitions of a file.
std::vector<Definition> definitions(const QString& code) {
  static const QRegularExpression call(QStringLiteral(R"(\b(\w+)\s*\()"));
  static const QRegularExpression lambda(QStringLiteral(R"(\bauto\s+(\w+)\s*=\s*\[[^\]]*\]\s*\()"));
  static const QRegularExpression bodyStart(QStringLiteral(
      R"(\G\s*(?:const\s*)?(?:override\s*)?(?:noexcept\s*)?(?:->\s*[\w:<>]+\s*)?\{)"));
  static const QRegularExpression parameterName(QStringLiteral(R"((\w+)\s*(?:=.*)?$)"));
  static const QSet<QString> notFunctions = {"if", "for", "while", "switch", "catch", "return"};
  std::vector<Definition> out;
  for (const QRegularExpression* rx : {&call, &lambda}) {
    for (const auto& m : rx->globalMatch(code)) {
      if (notFunctions.contains(m.captured(1))) continue;
      const qsizetype open = m.capturedEnd() - 1;
      const qsizetype close = closing(code, open);
      if (close < 0) continue;
      const auto body = bodyStart.match(code, close + 1, QRegularExpression::NormalMatch,
                                        QRegularExpression::AnchorAtOffsetMatchOption);
      if (!body.hasMatch()) continue;
      const qsizetype brace = body.capturedEnd() - 1;
      Definition d{m.captured(1), {}, brace, closing(code, brace)};
      for (const QString& p : arguments(code.mid(open + 1, close - open - 1))) {
        d.parameters << parameterName.match(p).captured(1);
      }
      out.push_back(std::move(d));
    }
  }
  return out;
}

struct Call {
  qsizetype at;
  QString argument;
};

// The calls of `form` in `code` from `from` to `to`, with their key argument; declarations
// left out.
std::vector<Call> callsOf(const QString& code, const Form& form, qsizetype from = 0,
                          qsizetype to = -1) {
  static const QRegularExpression declaration(
      QStringLiteral(R"(^(?:const\s+)?[\w:<>]+(?:\s*[*&]+\s*|\s+)\w+(?:\s*=.*)?$)"));
  static QHash<QString, QRegularExpression> callOf;
  if (!callOf.contains(form.name)) {
    callOf.insert(form.name, QRegularExpression("(?<![\\w])" +
                                                QRegularExpression::escape(form.name) + "\\s*\\("));
  }
  std::vector<Call> out;
  auto it = callOf.value(form.name).globalMatch(code, from);
  while (it.hasNext()) {
    const auto m = it.next();
    if (to >= 0 && m.capturedStart() >= to) break;
    const qsizetype open = m.capturedEnd() - 1;
    const qsizetype close = closing(code, open);
    if (close < 0) continue;
    const QStringList args = arguments(code.mid(open + 1, close - open - 1));
    if (args.size() <= form.keyIndex) continue;
    const QString arg = args[form.keyIndex];
    if (declaration.match(arg).hasMatch()) continue;
    out.push_back({m.capturedStart(), arg});
  }
  return out;
}

// Every key the code looks up, each with the places that name it.
struct UsedKeys {
  std::map<QString, QStringList> keys;
  QStringList faults;  // lookups the test cannot follow, sources that yield nothing
};

UsedKeys keysTheCodeUses() {
  UsedKeys used;
  const std::vector<SourceFile> files = sourceFiles();
  const Form direct{"localizedStringForKey", 0};

  // A forwarder serves its own file and the files that include its header.
  std::vector<Forwarder> forwarders;
  auto formsFor = [&](const SourceFile& file) {
    std::set<Form> forms = {direct};
    for (const Forwarder& f : forwarders) {
      const QFileInfo definedIn(f.file);
      if (f.file == file.path || file.includes.contains(definedIn.completeBaseName() + ".h")) {
        forms.insert(f.form);
      }
    }
    return forms;
  };
  auto namesAny = [](QStringView text, const std::set<Form>& forms) {
    return std::any_of(forms.begin(), forms.end(),
                       [&](const Form& f) { return text.contains(f.name); });
  };
  // Found until no new one turns up (a forwarder may hand on to another).
  std::map<QString, std::vector<Definition>> definitionsOf;
  std::set<std::tuple<QString, QString, int>> known;
  for (bool found = true; found;) {
    found = false;
    for (const SourceFile& file : files) {
      const std::set<Form> forms = formsFor(file);
      if (file.isLookupItself || !namesAny(file.code, forms)) continue;
      if (!definitionsOf.count(file.path)) definitionsOf[file.path] = definitions(file.code);
      for (const Definition& d : definitionsOf[file.path]) {
        if (!namesAny(QStringView(file.code).mid(d.bodyBegin, d.bodyEnd - d.bodyBegin), forms)) {
          continue;
        }
        for (int i = 0; i < d.parameters.size(); ++i) {
          if (d.parameters[i].isEmpty()) continue;
          for (const Form& form : forms) {
            for (const Call& c : callsOf(file.code, form, d.bodyBegin, d.bodyEnd)) {
              if (!handsOn(c.argument, d.parameters[i])) continue;
              if (!known.insert({file.path, d.name, i}).second) continue;
              forwarders.push_back(
                  {file.path, {d.name, i}, d.bodyBegin, d.bodyEnd, d.parameters[i]});
              found = true;
            }
          }
        }
      }
    }
  }

  static const QRegularExpression numberedKey(QStringLiteral("%\\d"));
  std::set<std::pair<QString, QString>> dynamicSitesSeen;
  for (const SourceFile& file : files) {
    const std::set<Form> forms = formsFor(file);
    if (file.isLookupItself || !namesAny(file.code, forms)) continue;
    for (const Form& form : forms) {
      for (const Call& c : callsOf(file.code, form)) {
        const QString place = file.path + ':' + QString::number(lineOf(file.code, c.at));
        const QStringList written = literals(c.argument);
        if (!written.isEmpty()) {
          for (const QString& key : written) {
            if (key.contains(numberedKey)) {
              const bool numbered =
                  std::any_of(std::begin(kNumberedKeys), std::end(kNumberedKeys),
                              [&](const auto& n) { return key == QLatin1String(n.pattern); });
              if (!numbered) used.faults << place + ": say which numbers " + key + " takes";
              continue;
            }
            used.keys[key] << place;
          }
          continue;
        }
        if (c.argument.isEmpty() || c.argument == QLatin1String("QString()")) continue;
        const bool forwarding =
            std::any_of(forwarders.begin(), forwarders.end(), [&](const Forwarder& f) {
              return f.file == file.path && f.bodyBegin <= c.at && c.at < f.bodyEnd &&
                     handsOn(c.argument, f.parameter);
            });
        if (forwarding) continue;
        dynamicSitesSeen.insert({file.path, c.argument});
        const bool sourced =
            std::any_of(std::begin(kKeySources), std::end(kKeySources), [&](const auto& s) {
              return file.path == QLatin1String(s.site) && c.argument == QLatin1String(s.argument);
            });
        if (!sourced) {
          used.faults << place + ": the key " + c.argument +
                             " comes from a variable; name where its keys are written";
        }
      }
    }
  }

  for (const auto& s : kKeySources) {
    const QString site = QString::fromLatin1(s.site) + " (" + s.argument + ")";
    if (!dynamicSitesSeen.count({QString::fromLatin1(s.site), QString::fromLatin1(s.argument)})) {
      used.faults << site + ": no such lookup any more";
    }
    const QRegularExpression rx(QString::fromLatin1(s.pattern));
    EXPECT_TRUE(rx.isValid()) << s.pattern;
    const QString from = QString::fromLatin1(s.from);
    bool any = false;
    for (const SourceFile& file : files) {
      if (file.path != from && !file.path.startsWith(from + '/')) continue;
      for (const auto& m : rx.globalMatch(file.code)) {
        for (const QString& key : literals(m.captured(1))) {
          used.keys[key] << site;
          any = true;
        }
      }
    }
    if (!any) used.faults << site + ": no keys found in " + s.from;
  }
  for (const auto& n : kNumberedKeys) {
    for (int i = n.first; i <= n.last; ++i) {
      used.keys[QString::fromLatin1(n.pattern).arg(i)] << QStringLiteral("numbered");
    }
  }
  return used;
}

}  // namespace

TEST(LanguageKeys, EveryKeyTheCodeLooksUpHasATextInEachLanguage) {
  const UsedKeys used = keysTheCodeUses();
  for (const QString& fault : used.faults) ADD_FAILURE() << fault.toStdString();
  // The reading follows each way of looking up: the lookup itself, a helper declared in a
  // header, a lambda handing on to a helper, a key in Chinese, a helper's second key.
  for (const char* key : {"LOCAL_MEDIA_TITLE", "MORE_MYWALLET", "TOAST_APPLIANCE_NO_TYPE",
                          "下拉刷新...", "message.imageFail"}) {
    EXPECT_TRUE(used.keys.count(key)) << key;
  }
  for (const QString& language : kLanguages) {
    const QJsonObject table = languageTable(language);
    for (const auto& [key, places] : used.keys) {
      const QJsonValue text = table.value(key);
      EXPECT_TRUE(text.isString() && !text.toString().isEmpty())
          << language.toStdString() << " has no text for " << key.toStdString() << " (used at "
          << places.join(", ").toStdString() << ")";
    }
  }
}

TEST(LanguageKeys, EachTextIsInItsTablesLanguage) {
  const QJsonObject en = languageTable("en");
  for (const QString& language : kLanguages) {
    const QJsonObject table = languageTable(language);
    for (auto it = table.begin(); it != table.end(); ++it) {
      const QString key = it.key();
      const QString text = it.value().toString();
      SCOPED_TRACE((language + " " + key + ": " + text).toStdString());
      if (namesAPicture(key)) {
        const QString pictures = hc::test::sourceDir() + "/resources/images/" + text;
        EXPECT_TRUE(QFile::exists(pictures + ".svg") || QFile::exists(pictures + ".png"));
        continue;
      }
      if (key == kLanguageParameter) {
        EXPECT_EQ(text, "lang=" + language);
        continue;
      }
      EXPECT_EQ(placeholders(text), placeholders(en.value(key).toString()));
      if (language == QLatin1String("en")) {
        EXPECT_FALSE(hasAny(text, isEastAsian)) << "Chinese in the English table";
        continue;
      }
      if (kSameInEveryLanguage.contains(key)) continue;
      EXPECT_TRUE(hasAny(text, isHan)) << "no Chinese in a Chinese table";
      const QString& foreign = language == QLatin1String("zh-Hant") ? kSimplified : kTraditional;
      for (const QChar c : text) {
        EXPECT_FALSE(foreign.contains(c))
            << "written in the other Chinese script: " << QString(c).toStdString();
      }
    }
  }
}
