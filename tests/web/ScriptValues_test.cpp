// Bridge arguments read as the page's script reads them: each value crosses the bridge
// from a script engine standing in for the page, and the native reading is held against
// the engine's own Number(), String() and Boolean() of the same value.

#include "platform/web/ScriptValues.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ScriptPage.h"
#include "TestSupport.h"
#include "WebTestSupport.h"
#include "platform/web/ScriptBridge.h"

using hc::test::ScriptPage;
using platform::web::ScriptBridge;
namespace script = platform::web::script;

namespace {

const QString kProbeOrigin = QStringLiteral("http://127.0.0.1:8080");

// A page whose probe(x) hands x over the bridge as a native function receives it.
struct ScriptValueProbe {
  ScriptValueProbe() : page(bridge, kProbeOrigin) {
    hc::test::allowBridgeOrigins({kProbeOrigin});
    bridge.setObjectNames({QStringLiteral("NativeEnvironment")});
    bridge.addFunction("probe", ScriptBridge::Kind::Sync, [this](const QJsonArray& args) {
      got = args.at(0);
      return QJsonValue(QJsonValue::Undefined);
    });
    page.load();
  }
  QJsonValue across(const QString& expression) {
    got = QJsonValue(QJsonValue::Undefined);
    page.run(QStringLiteral("NativeEnvironment.probe(%1)").arg(expression));
    return got;
  }
  ScriptBridge bridge;
  ScriptPage page;
  QJsonValue got;
};

}  // namespace

TEST(ScriptValues, NumbersTextsAndTruthAsTheScriptReadsThem) {
  ScriptValueProbe p;
  const char* primitives[] = {
      // text
      "'4'", "' 4\\n'", "'-2.5'", "'+7'", "'.5'", "'5.'", "'1e3'", "'1E-2'", "'0x1F'", "'0o17'",
      "'0b101'", "'Infinity'", "'-Infinity'", "''", "'  '", "'abc'", "'4px'", "'0x'", "'-0x10'",
      "'1_000'", "'1e'", "'\\u0664'", "'true'", "'1e400'",
      // numbers
      "0", "-0", "4", "4.7", "-4.7", "0.1", "1/3", "123456789012", "2e21", "1e21", "1e-7",
      "0.000001", "1.5e-10", "-1e300", "9007199254740993",
      // booleans
      "true", "false"};
  for (const char* e : primitives) {
    SCOPED_TRACE(e);
    const QJsonValue v = p.across(QString::fromLatin1(e));
    const double number = p.page.run(QStringLiteral("Number(%1)").arg(e)).toNumber();
    const std::optional<double> read = script::toNumber(v);
    if (std::isnan(number)) {
      EXPECT_FALSE(read) << *read;
    } else {
      ASSERT_TRUE(read);
      EXPECT_EQ(*read, number);
    }
    EXPECT_EQ(script::toText(v), p.page.run(QStringLiteral("String(%1)").arg(e)).toString());
    EXPECT_EQ(script::toBoolean(v), p.page.run(QStringLiteral("Boolean(%1)").arg(e)).toBool());
  }
  // Every blank of the script's white space around numeric text (the stand-in engine
  // reads some of them as no number; the browser's engine, as the language has it, does
  // not).
  EXPECT_EQ(script::toNumber(QString::fromUtf8("\u00a0\u20284\ufeff\u3000")), 4);
  // What arrives as null (undefined, NaN, the infinities), lists and objects: no number
  // and no text (an absent argument), true only for lists and objects.
  const struct {
    const char* expression;
    bool truth;
  } others[] = {{"undefined", false}, {"null", false}, {"NaN", false}, {"Infinity", false},
                {"[]", true},         {"[4]", true},   {"({})", true}};
  for (const auto& o : others) {
    SCOPED_TRACE(o.expression);
    const QJsonValue v = p.across(QString::fromLatin1(o.expression));
    EXPECT_FALSE(script::toNumber(v));
    EXPECT_FALSE(script::toText(v));
    EXPECT_EQ(script::toBoolean(v), o.truth);
  }
}
