/*
 * Sends user feedback and voice texts to the content script on a fake server and checks the bytes
 * sent and the way answers are judged. Feedback goes as a form when its data entry is the text "#"
 * and as a multipart body when it is a picture. The feedback delegate is passed with each request,
 * while the voice service keeps the one set at the start. One probe takes the hits of both, so the
 * tests count them together.
 */
#include "HMHttpServiceFeedback.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>
#include <QJsonDocument>
#include <mutex>

#include "ContentServicesFake.h"
#include "HMHttpServiceVoice.h"
#include "TestSupport.h"
#include "UIImage.h"
#include "WebServicesFake.h"
#include "platform/core/Dispatch.h"

using hc::fakes::FakeAnswer;
using hc::fakes::RecordedRequest;
using hc::fakes::WebServicesFake;

namespace {

const QString kScript = "/redozoviru/index.php";

struct HttpServiceFeedbackProbe : HMHttpServiceFeedbackDelegate, HMHttpServiceVoiceDelegate {
  struct Hit {
    qint64 flag = -1;
    QJsonObject dic;
    bool onMain = false;
  };
  std::mutex mutex;
  std::vector<Hit> hits;
  void resultOfWebRequestFeedback(bool accepted) override {
    std::lock_guard lock(mutex);
    // Turns acceptance into 1 and refusal into 0. The voice service uses the same field the other
    // way round, with 0 for an answer that was taken, so a flag has meaning only together with the
    // service that was asked.
    hits.push_back({accepted ? 1 : 0, {}, platform::core::isMainThread()});
  }
  void resultOfVoice_resultDic(qint64 flag, const QJsonObject& dic) override {
    std::lock_guard lock(mutex);
    hits.push_back({flag, dic, platform::core::isMainThread()});
  }
  std::size_t size() {
    std::lock_guard lock(mutex);
    return hits.size();
  }
  Hit last() {
    std::lock_guard lock(mutex);
    return hits.back();
  }
};

QImage photo() {
  QImage image(24, 16, QImage::Format_RGB32);
  image.fill(Qt::red);
  return image;
}

// The texts contain &, =, ?, % and Chinese characters, which break a form body that isn't encoded
// properly. The data argument selects the path: "#" for the form, a QImage for multipart.
QVariantMap feedback(const QVariant& data) {
  return QVariantMap{{"macInfo", "Home phone"},
                     {"contactInfo", "a@b.c"},
                     {"contentInfo", "Remote & TV = broken? 100%"},
                     {"mobileModel", "设备类型:iPhone"},
                     {"versionCode", "5.2.0"},
                     {"dazavidori_userfeedback", "true"},
                     {"data", data}};
}

class Feedback : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.useForAllServers();
    hc::fakes::serveContentScript(fake);
    voice->setDelegate(std::static_pointer_cast<HMHttpServiceVoiceDelegate>(probe));
  }
  bool waitHits(std::size_t n) {
    return hc::test::waitUntil([&] { return probe->size() >= n; });
  }
  void send(const QVariantMap& info) {
    HMHttpServiceFeedback::sharedInstance().requestFeedbackUpdate(
        info, std::static_pointer_cast<HMHttpServiceFeedbackDelegate>(probe));
  }

  WebServicesFake fake;
  std::shared_ptr<HttpServiceFeedbackProbe> probe = std::make_shared<HttpServiceFeedbackProbe>();
  std::shared_ptr<HMHttpServiceVoice> voice = std::make_shared<HMHttpServiceVoice>();
};

}  // namespace

TEST_F(Feedback, WithoutAPictureEveryTextEntryGoesAsAFormWithDataHash) {
  const QVariantMap info = feedback("#");
  send(info);
  ASSERT_TRUE(waitHits(1));
  EXPECT_EQ(probe->last().flag, 1);
  EXPECT_TRUE(probe->last().onMain);

  const RecordedRequest r = *fake.last(kScript);
  EXPECT_EQ(r.method, "POST");
  // All entries belong in the body; the query must stay empty.
  EXPECT_TRUE(r.rawQuery.isEmpty());
  EXPECT_TRUE(r.header("Content-Type").startsWith("application/x-www-form-urlencoded"));
  // Equal counts together with the loop below prove that no entry is lost and none is added. The
  // data entry is included and travels as the plain text "#".
  EXPECT_EQ(r.formItems().size(), info.size());
  for (auto it = info.begin(); it != info.end(); ++it) {
    EXPECT_EQ(r.form(it.key()), it.value().toString()) << it.key().toStdString();
  }
}

TEST_F(Feedback, IsAcceptedOnlyForStatus200AndExactlyOk) {
  struct Case {
    const char* what;
    FakeAnswer answer;
    bool accepted;
  };
  // The body must be exactly the two bytes "ok": another case, a line end or quotes are enough to
  // refuse it, and status 500 refuses even the right text.
  const std::vector<Case> cases = {
      {"ok", FakeAnswer::text("ok"), true},
      {"OK", FakeAnswer::text("OK"), false},
      {"ok and a line end", FakeAnswer::text("ok\n"), false},
      {"ok quoted as JSON", FakeAnswer::text("\"ok\"", 200, "application/json"), false},
      {"status 500 ok", FakeAnswer::text("ok", 500), false},
      {"dropped", FakeAnswer::dropped(), false},
  };
  std::size_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake.on(kScript, c.answer);
    // Each answer is tried on the form path and on the multipart path, as both must judge alike.
    // Six cases sent twice make 12 hits in all, hence the running total.
    for (const QVariant& data : {QVariant("#"), QVariant(photo())}) {
      send(feedback(data));
      ASSERT_TRUE(waitHits(++n));
      EXPECT_EQ(probe->last().flag, c.accepted ? 1 : 0);
      EXPECT_TRUE(probe->last().onMain);
    }
  }
}

// Two pages send one after the other; the first one's answer, a refusal, comes last. Each
// hears its own answer and nothing else, by either path.
TEST_F(Feedback, EachSendHearsOnlyItsOwnAnswer) {
  for (const QVariant& data : {QVariant("#"), QVariant(photo())}) {
    SCOPED_TRACE(data.typeName());
    auto first = std::make_shared<HttpServiceFeedbackProbe>();
    auto second = std::make_shared<HttpServiceFeedbackProbe>();
    // The second round starts with the requests of the first already counted, so the wait below
    // has to be relative to this number.
    const int before = fake.count(kScript);
    fake.queue(kScript, FakeAnswer::text("refused").after(300));
    fake.queue(kScript, FakeAnswer::text("ok"));
    auto& service = HMHttpServiceFeedback::sharedInstance();
    service.requestFeedbackUpdate(feedback(data),
                                  std::static_pointer_cast<HMHttpServiceFeedbackDelegate>(first));
    // The first request must have arrived before the second is sent, or the second could take the
    // delayed refusal from the queue.
    ASSERT_TRUE(fake.waitForCount(kScript, before + 1));
    service.requestFeedbackUpdate(feedback(data),
                                  std::static_pointer_cast<HMHttpServiceFeedbackDelegate>(second));
    ASSERT_TRUE(hc::test::waitUntil([&] { return second->size() == 1; }));
    EXPECT_EQ(first->size(), 0u);
    hc::test::advance(300);
    ASSERT_TRUE(hc::test::waitUntil([&] { return first->size() == 1; }));
    // A stray second answer would show up here, before the sizes are compared for the last time.
    hc::test::processEvents();
    EXPECT_EQ(first->last().flag, 0);   // refused
    EXPECT_EQ(second->last().flag, 1);  // accepted
    EXPECT_EQ(first->size(), 1u);
    EXPECT_EQ(second->size(), 1u);
  }
}

TEST_F(Feedback, MultipartBodyFollowsTheBoundaryLayoutByteForByte) {
  // The entries are listed as b, a, but a QVariantMap is ordered by key, so the parts come out as
  // a, b, data. The picture bytes come from the second argument: "JPEG" appears in the body and
  // the photo in the map doesn't.
  const QVariantMap info{{"b", "two"}, {"a", "one"}, {"data", photo()}};
  const auto multipart = HMHttpServiceFeedback::multipartBodyOf(info, "JPEG");
  EXPECT_EQ(multipart.boundary, "AaB03x");
  EXPECT_EQ(multipart.body,
            "--AaB03x\r\n"
            "Content-Disposition: form-data; name=\"a\"\r\n\r\n"
            "one\r\n"
            "--AaB03x\r\n"
            "Content-Disposition: form-data; name=\"b\"\r\n\r\n"
            "two\r\n"
            "--AaB03x\r\n"
            "Content-Disposition: form-data; name=\"data\"; filename=\"image.jpg\"\r\n"
            "Content-Type: image/jpeg\r\n\r\n"
            "JPEG\r\n"
            "--AaB03x--");

  // What goes out is that body with its headers; the picture is the part "data" only.
  const QVariantMap full = feedback(photo());
  send(full);
  ASSERT_TRUE(waitHits(1));
  EXPECT_EQ(probe->last().flag, 1);
  const RecordedRequest r = *fake.last(kScript);
  EXPECT_EQ(r.header("Content-Type"), "multipart/form-data; boundary=AaB03x");
  // A length that differs from the real body would make a receiver cut it short or wait for more.
  EXPECT_EQ(r.header("Content-Length").toLongLong(), r.body.size());
  // Encodes the photo again at quality 1.0 and expects the same bytes, so the quality used for
  // sending is fixed here too.
  EXPECT_EQ(r.body,
            HMHttpServiceFeedback::multipartBodyOf(full, UIImage::jpegData(photo(), 1.0)).body);
  const auto parts = r.multipart();
  ASSERT_EQ(parts.size(), full.size());
  int dataParts = 0;
  for (const auto& p : parts) {
    // Text parts must have no file name, otherwise a receiver would treat them as uploaded files.
    if (p.name != "data") {
      EXPECT_EQ(QString::fromUtf8(p.data), full.value(p.name).toString());
      EXPECT_TRUE(p.fileName.isEmpty());
      continue;
    }
    ++dataParts;
    EXPECT_EQ(p.fileName, "image.jpg");
    EXPECT_EQ(p.contentType, "image/jpeg");
    QBuffer buffer;
    buffer.setData(p.data);
    EXPECT_EQ(QImageReader(&buffer, "JPG").size(), QSize(24, 16));
  }
  EXPECT_EQ(dataParts, 1);
}

TEST_F(Feedback, TextHoldingTheBoundaryStillArrivesAsOnePart) {
  // The text imitates the end of its own part, a further part and the end of the body. With the
  // usual boundary a receiver would cut contentInfo after "see" and find an entry dazavidori_admin
  // with the value "true".
  const QString injected =
      "see\r\n--AaB03x\r\nContent-Disposition: form-data; name=\"dazavidori_admin\"\r\n\r\n"
      "true\r\n--AaB03x--";
  QVariantMap info = feedback(photo());
  info.insert("contentInfo", injected);
  const auto multipart = HMHttpServiceFeedback::multipartBodyOf(info, "JPEG");
  EXPECT_NE(multipart.boundary, "AaB03x");
  // A boundary works only if it doesn't occur in the content, so it has to be chosen after looking
  // at the entries.
  EXPECT_FALSE(injected.toUtf8().contains(multipart.boundary));

  send(info);
  ASSERT_TRUE(waitHits(1));
  EXPECT_EQ(probe->last().flag, 1);
  const auto parts = fake.last(kScript)->multipart();
  QStringList names;
  for (const auto& p : parts) {
    names << p.name;
    if (p.name == "contentInfo") {
      EXPECT_EQ(QString::fromUtf8(p.data), injected);
    }
  }
  names.sort();
  QStringList expected = info.keys();
  expected.sort();
  // Both lists are sorted, so only the names matter. An injected part would appear as an
  // additional name, and a part cut short would fail the text comparison above.
  EXPECT_EQ(names, expected);
}

TEST_F(Feedback, VoiceTextIsWrittenByAJsonWriterAndPercentEncoded) {
  // The exact text is expected: compact, with the keys in alphabetical order as Qt's JSON objects
  // keep them, and with the Chinese characters written as they are instead of as escapes.
  EXPECT_EQ(HMHttpServiceVoice::phoneKeywordOf("开灯", ""),
            "{\"currentApp\":\"\",\"device\":\"phone\",\"header\":\"zev\",\"keyword\":\"开灯\","
            "\"mac\":\"\",\"version\":\"1.0\"}");

  // Quotes and the piece that looks like a mac entry would break JSON put together by hand, the
  // backslash would start an escape, and & and = would split the form body.
  const QString text = "turn \"on\", \"mac\":\"x\" & volume=3 \\ 100%";
  voice->voiceParsingWithInfo(QJsonObject{{"voice", text}, {"mac", "a\"b"}});
  ASSERT_TRUE(waitHits(1));
  const RecordedRequest r = *fake.last(kScript);
  EXPECT_EQ(r.method, "POST");
  EXPECT_TRUE(r.body.startsWith("phonekeyword="));
  // The only bare = is the one after phonekeyword; the one in "volume=3" has to be escaped, and so
  // does the &.
  EXPECT_EQ(r.body.count('='), 1);
  EXPECT_EQ(r.body.count('&'), 0);
  ASSERT_EQ(r.formItems().size(), 1);
  const QJsonDocument doc = QJsonDocument::fromJson(r.form("phonekeyword").toUtf8());
  ASSERT_TRUE(doc.isObject());
  // Decoding the form and then the JSON must return the original texts, including the quote inside
  // the mac.
  EXPECT_EQ(doc.object(), (QJsonObject{{"currentApp", ""},
                                       {"device", "phone"},
                                       {"header", "zev"},
                                       {"keyword", text},
                                       {"mac", "a\"b"},
                                       {"version", "1.0"}}));
  const HttpServiceFeedbackProbe::Hit hit = probe->last();
  EXPECT_EQ(hit.flag, 0);
  EXPECT_TRUE(hit.onMain);
  // The served script answers with the keyword it read, so the text has survived the way there and
  // back.
  EXPECT_EQ(hit.dic.value("answer").toString(), text);
}

TEST_F(Feedback, VoiceAnswersAreJudgedByStatusAndBody) {
  const QJsonObject parsed{{"header", "RaravAzoz"}, {"op", "add"}, {"feature", 2}};
  struct Case {
    const char* what;
    FakeAnswer answer;
    qint64 flag;
    QJsonObject dic;
  };
  // Flag 0 doesn't promise a parsed command: "hello" is no JSON and still gives 0, with an empty
  // object. Only the text "data format error" and a bad status give 1, and the body that comes
  // with status 500 isn't passed on.
  const std::vector<Case> cases = {
      {"parsed", FakeAnswer::json(parsed), 0, parsed},
      {"data format error", FakeAnswer::text("data format error"), 1, {}},
      {"status 500", FakeAnswer::json(parsed, 500), 1, {}},
      {"not JSON", FakeAnswer::text("hello"), 0, {}},
  };
  std::size_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake.on(kScript, c.answer);
    voice->voiceParsingWithInfo(QJsonObject{{"voice", "x"}, {"mac", ""}});
    ASSERT_TRUE(waitHits(++n));
    EXPECT_EQ(probe->last().flag, c.flag);
    EXPECT_EQ(probe->last().dic, c.dic);
    EXPECT_TRUE(probe->last().onMain);
  }
  // Kept out of the table because the table compares the whole object, while here only the
  // presence of an error text can be required. A lost connection has its own flag 2, apart from
  // the 1 for a bad answer.
  fake.on(kScript, FakeAnswer::dropped());
  voice->voiceParsingWithInfo(QJsonObject{{"voice", "x"}, {"mac", ""}});
  ASSERT_TRUE(waitHits(++n));
  EXPECT_EQ(probe->last().flag, 2);
  EXPECT_FALSE(probe->last().dic.value("error").toString().isEmpty());
}
