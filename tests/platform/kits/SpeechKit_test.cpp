#include "platform/kits/SpeechKit.h"

#include <gtest/gtest.h>

#include <QObject>

#include "TestSupport.h"

using platform::kits::ScriptedSpeechRecognizer;
using platform::kits::SpeechKit;
using platform::kits::SpeechPiece;
using platform::kits::SpeechRecognizerDelegate;

namespace {

// Records every callback as one line, and whether each came off the main thread.
struct SpeechKitRecorder : QObject, SpeechRecognizerDelegate {
  QStringList lines;
  bool allOffMain = true;
  void note(const QString& line) {
    allOffMain = allOffMain && !platform::core::isMainThread();
    lines << line;
  }
  void onBeginOfSpeech() override { note("begin"); }
  void onEndOfSpeech() override { note("end"); }
  void onResults(const QList<SpeechPiece>& pieces, bool isLast) override {
    QStringList texts;
    for (const SpeechPiece& p : pieces) texts << QStringLiteral("%1/%2").arg(p.text).arg(p.confidence);
    note(QStringLiteral("results[%1]%2").arg(texts.join(","), isLast ? " last" : ""));
  }
  void onCancel() override { note("cancel"); }
  void onError(int code, const QString& text) override { note(QStringLiteral("error %1 %2").arg(code).arg(text)); }
  void onVolumeChanged(int) override {}
};

}  // namespace

TEST(SpeechKit, ScriptedRecognizerPlaysEachScriptOnItsOwnThread) {
  SpeechKit& kit = SpeechKit::shared();
  EXPECT_FALSE(kit.createUtility("timeout=2000"));
  EXPECT_FALSE(kit.isInitialized());
  EXPECT_TRUE(kit.createUtility("appid=5a1b2c3d"));
  EXPECT_EQ(kit.appId(), "5a1b2c3d");
  ScriptedSpeechRecognizer* rec = kit.scripted();
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(&kit.sharedRecognizer(), rec);  // the same object each time

  SpeechKitRecorder r;
  rec->setDelegate(&r);
  EXPECT_TRUE(rec->setParameter("iat", platform::kits::kSpeechParamDomain));
  EXPECT_EQ(rec->parameterForKey("domain"), "iat");

  struct Case {
    std::function<void()> script;
    QStringList expected;
  };
  const Case cases[] = {
      {[&] { rec->queueUtterance({{"打开", 90}, {"电视", 80}, {"音量", 100}}); },
       {"begin", "end", "results[打开/90]", "results[电视/80]", "results[音量/100] last"}},
      {[&] { rec->queueError(platform::kits::kSpeechNetwork, "网络不通"); },
       {"begin", "end", "error 20001 网络不通"}},
      {[] {}, {"begin", "end", "results[] last"}},  // nothing queued: nothing heard
  };
  for (const Case& c : cases) {
    r.lines.clear();
    c.script();
    ASSERT_TRUE(rec->startListening());
    EXPECT_TRUE(rec->isListening());
    EXPECT_FALSE(rec->startListening());  // one utterance at a time
    rec->stopListening();
    EXPECT_FALSE(rec->isListening());
    rec->flush();
    EXPECT_EQ(r.lines, c.expected);
  }
  EXPECT_TRUE(r.allOffMain);
  EXPECT_EQ(rec->startCount(), 3);

  // A cancel drops the utterance; a failed start starts nothing.
  r.lines.clear();
  rec->queueText("关机");
  ASSERT_TRUE(rec->startListening());
  rec->cancel();
  rec->stopListening();  // not listening any more: nothing
  rec->flush();
  EXPECT_EQ(r.lines, (QStringList{"begin", "cancel"}));
  rec->setFailNextStart(true);
  EXPECT_FALSE(rec->startListening());
  EXPECT_FALSE(rec->isListening());
  EXPECT_EQ(rec->pendingScripts(), 0);
}

TEST(SpeechKit, ADelegateThatWentAwayHearsNothing) {
  ScriptedSpeechRecognizer* rec = SpeechKit::shared().scripted();
  ASSERT_NE(rec, nullptr);
  auto r = std::make_unique<SpeechKitRecorder>();
  rec->setDelegate(r.get());
  rec->queueText("你好");
  ASSERT_TRUE(rec->startListening());
  r.reset();
  rec->stopListening();
  rec->flush();  // deliveries find no delegate and are dropped
  SUCCEED();
}

// The typed words come as soon as the user answers: a screen that stops listening
// first gets them then, and one that waits for text before it stops (the TV's voice
// overlay) gets them without a stop.
TEST(SpeechKit, TextEntryRecognizerDeliversTheTypedWordsOnceAnswered) {
  std::function<void(std::optional<QString>)> answer;
  int asked = 0;
  SpeechKit::shared().setRecognizerFactory([&] {
    return std::make_unique<platform::kits::TextEntrySpeechRecognizer>([&](auto done) {
      ++asked;
      answer = std::move(done);
    });
  });
  platform::kits::SpeechRecognizer& rec = SpeechKit::shared().sharedRecognizer();
  EXPECT_EQ(SpeechKit::shared().scripted(), nullptr);
  SpeechKitRecorder r;
  rec.setDelegate(&r);

  struct Case {
    bool stopFirst;
    std::optional<QString> typed;
    QStringList expected;
  };
  const Case cases[] = {
      {true, QString(" 打开空调 "), {"begin", "end", "results[打开空调/100] last"}},
      {false, QString("关机"), {"begin", "end", "results[关机/100] last"}},
      {true, QString(""), {"begin", "end", "results[] last"}},
      {true, std::nullopt, {"begin", "cancel"}},
  };
  for (const Case& c : cases) {
    r.lines.clear();
    ASSERT_TRUE(rec.startListening());
    hc::test::processEvents();
    ASSERT_TRUE(answer);
    if (c.stopFirst) {
      rec.stopListening();
      hc::test::processEvents();
      EXPECT_TRUE(rec.isListening());  // stopped, but nothing typed yet
    }
    answer(c.typed);
    hc::test::processEvents();
    EXPECT_FALSE(rec.isListening());
    hc::test::waitUntil([&] { return r.lines.size() >= c.expected.size(); });
    EXPECT_EQ(r.lines, c.expected);
    if (!c.stopFirst) {
      rec.stopListening();  // the button let go after the answer: nothing more
      hc::test::processEvents();
      EXPECT_EQ(r.lines, c.expected);
    }
  }
  EXPECT_EQ(asked, 4);
  SpeechKit::shared().setRecognizerFactory({});
  EXPECT_NE(SpeechKit::shared().scripted(), nullptr);
}

// Listening cancelled while the entry is open (the screen that listened went) takes the
// entry away, and what is typed into it later is not heard; an answered entry is left
// alone.
TEST(SpeechKit, TextEntryRecognizerTakesItsOpenEntryAwayWhenCancelled) {
  struct Case {
    const char* name;
    bool answerFirst;  // the user answered before the cancel
    int withdrawn;
    QStringList expected;
  };
  const Case cases[] = {
      {"open entry", false, 1, {"begin", "cancel"}},
      {"answered entry", true, 0, {"begin", "end", "results[好/100] last"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::function<void(std::optional<QString>)> answer;
    int asked = 0, withdrawn = 0;
    SpeechKit::shared().setRecognizerFactory([&] {
      return std::make_unique<platform::kits::TextEntrySpeechRecognizer>(
          [&](auto done) {
            ++asked;
            answer = std::move(done);
          },
          [&] { ++withdrawn; });
    });
    platform::kits::SpeechRecognizer& rec = SpeechKit::shared().sharedRecognizer();
    SpeechKitRecorder r;
    rec.setDelegate(&r);
    ASSERT_TRUE(rec.startListening());
    hc::test::processEvents();
    if (c.answerFirst) {
      answer(QString("好"));
      hc::test::processEvents();
    }
    rec.cancel();
    hc::test::processEvents();
    ASSERT_TRUE(answer);
    answer(QString("太晚了"));  // typed after the screen went: not heard
    hc::test::processEvents();
    hc::test::waitUntil([&] { return r.lines.size() >= c.expected.size(); });
    EXPECT_EQ(r.lines, c.expected);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(withdrawn, c.withdrawn);
    rec.setDelegate(nullptr);
  }
  SpeechKit::shared().setRecognizerFactory({});
}
