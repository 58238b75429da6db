/*
 * Uploads pictures and a sound recording through the web activity and maintenance handlers to a
 * fake file service, then checks the request and what the caller's block hears. The test clock is
 * set before each test, which makes the file names and the signed time predictable. A
 * FileUploadHeard collects the calls of one upload and the tests wait on its counter. The handlers
 * are shared instances, so the last test checks that uploads running at the same time keep their
 * results and progress apart.
 */
#include "HMFileUpload.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include "ContentServicesFake.h"
#include "HMIRSharedFunction.h"
#include "HMInstallMaintenceHandler.h"
#include "HMUserData.h"
#include "HMWebActivityHandler.h"
#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/Settings.h"

using hc::fakes::FakeAnswer;
using hc::fakes::RecordedRequest;
using hc::fakes::WebServicesFake;

namespace {

const QString kUpload = "/v1/fileupload/file";

// What one upload's blocks heard.
struct FileUploadHeard {
  int calls = 0;
  bool ok = false;
  QString url;
  QStringList progress;

  // The returned block writes through this, so the record must stay in place, neither moved nor
  // destroyed, until its upload has been answered.
  std::function<void(bool, const QString&)> block() {
    return [this](bool o, const QString& u) {
      ++calls;
      ok = o;
      url = u;
    };
  }
  std::function<void(const QString&)> progressBlock() {
    return [this](const QString& t) { progress << t; };
  }
};

QImage picture(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  return image;
}

// Reads only the dimensions and not the pixels. The reader opens the buffer itself, and data it
// can't read gives an invalid size, which fails the comparison in the test instead of crashing it.
QSize jpegSize(const QByteArray& data) {
  QBuffer buffer;
  buffer.setData(data);
  QImageReader reader(&buffer, "JPG");
  return reader.size();
}

class Upload : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.useForAllServers();
    hc::fakes::serveFileUploads(fake, setting("keys.fileSuffix"));
    // 2024-01-02 03:04:05 UTC (the tests run in UTC).
    hc::test::clock().setNowMs(1704164645000);
    HMUserData::sharedInstance().setSh_UserID("1001");
    // The plus, the slash and the space all change when escaped for a query, so a token that is
    // escaped twice or not at all won't match.
    HMUserData::sharedInstance().setSh_AccessToken("tok+/en 1");
  }
  static QString setting(const QString& path) {
    return platform::core::Settings::shared().string(path);
  }
  // Accepts more calls than asked for, so a block that runs twice ends the wait instead of hanging
  // it. Tests that need an exact number compare calls afterwards.
  bool wait(const FileUploadHeard& h, int calls = 1) {
    return hc::test::waitUntil([&] { return h.calls >= calls; });
  }

  WebServicesFake fake;
};

}  // namespace

TEST_F(Upload, EachUploadSendsOnePartNamedByItsFkeySignedOverTheSixEntries) {
  const QString audioPath = hc::test::home() + "/voice.aac";
  QFile audio(audioPath);
  ASSERT_TRUE(audio.open(QIODevice::WriteOnly));
  // The length is given because the data starts with a zero byte, where a plain C string would
  // end: 2 + 9 + 1 = 12 bytes. The literal is split because the letters after \x01 are hex digits
  // and would be taken into the escape.
  const QByteArray audioBytes(
      "\x00\x01"
      "AAC audio"
      "\xff",
      12);
  audio.write(audioBytes);
  audio.close();

  struct Case {
    const char* fkey;
    std::function<void(FileUploadHeard&)> start;
    QString fileName;
    QByteArray contentType;
  };
  const std::vector<Case> cases = {
      {"webad_picture",
       [](FileUploadHeard& h) {
         HMWebActivityHandler::sharedInstance().requestUpdatePicture_withBlock(picture(40, 30),
                                                                               h.block());
       },
       "20240102030405.jpg", "image/jpeg"},
      {"maintence_picture",
       [](FileUploadHeard& h) {
         HMInstallMaintenceHandler::sharedInstance().uploadPicture_withBlock(picture(40, 30),
                                                                             h.block());
       },
       "20240102030405.jpg", "image/jpeg"},
      {"maintence_audio",
       [&](FileUploadHeard& h) {
         HMInstallMaintenceHandler::sharedInstance().uploadAudio_withBlock(audioPath, h.block());
       },
       "20240102030405.aac", "audio/mpeg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fkey);
    // Forgets the requests of the earlier cases, so the last one recorded belongs to this case.
    fake.clearRequests();
    FileUploadHeard h;
    c.start(h);
    ASSERT_TRUE(wait(h));
    EXPECT_TRUE(h.ok);
    EXPECT_EQ(h.url, fake.baseUrl() + "/files/" + c.fileName);

    const RecordedRequest r = *fake.last(kUpload);
    EXPECT_EQ(r.method, "POST");
    // Compared as a list, so the order counts too: six entries and then the signature made over
    // them.
    EXPECT_EQ(r.queryKeys(), (QStringList{"appkey", "time", "uid", "ak", "vuid", "fkey", "sign"}));
    EXPECT_TRUE(WebServicesFake::signatureValid(r, setting("keys.fileSuffix")));
    EXPECT_EQ(r.query("appkey"), setting("keys.fileAppKey"));
    EXPECT_EQ(r.query("time"), "1704164645");
    EXPECT_EQ(r.query("uid"), "1001");
    EXPECT_EQ(r.query("ak"), "tok+/en 1");  // escaped once on the wire
    // Looks at the raw query, because the decoded value alone doesn't show how it was written.
    // Escaping twice would give %252B in place of %2B.
    EXPECT_TRUE(r.rawQuery.contains("&ak=tok%2B%2Fen%201&"));
    EXPECT_EQ(r.query("vuid"), HMIRSharedFunction::getUUIDString());
    EXPECT_EQ(r.query("fkey"), c.fkey);

    const auto parts = r.multipart();
    ASSERT_EQ(parts.size(), 1);
    EXPECT_EQ(parts[0].name, c.fkey);
    EXPECT_EQ(parts[0].fileName, c.fileName);
    EXPECT_EQ(parts[0].contentType, c.contentType);
    // The recording must arrive byte for byte. A picture is encoded as JPEG on the way, so only
    // its size can be compared with the source.
    if (c.contentType == "audio/mpeg") {
      EXPECT_EQ(parts[0].data, audioBytes);
    } else {
      EXPECT_EQ(jpegSize(parts[0].data), QSize(40, 30));
    }
  }
}

TEST_F(Upload, TheAnswerDecidesTheResult) {
  struct Case {
    const char* what;
    FakeAnswer answer;
    bool ok;
    QString url;  // null: none
  };
  // Success depends on the code and the status, not on the url: code 0 without a url succeeds with
  // a null url, while a url without a code, or with code 4, fails and isn't passed on.
  const std::vector<Case> cases = {
      {"code 0 with url", FakeAnswer::json(QJsonObject{{"code", 0}, {"url", "http://f/1.jpg"}}),
       true, "http://f/1.jpg"},
      {"code 0 without url", FakeAnswer::json(QJsonObject{{"code", 0}}), true, QString()},
      {"url without code", FakeAnswer::json(QJsonObject{{"url", "http://f/1.jpg"}}), false,
       QString()},
      {"code 4", FakeAnswer::json(QJsonObject{{"code", 4}, {"url", "http://f/1.jpg"}}), false,
       QString()},
      {"status 500", FakeAnswer::json(QJsonObject{{"code", 0}, {"url", "u"}}, 500), false,
       QString()},
      {"not JSON", FakeAnswer::text("<html>proxy</html>", 200, "text/html"), false, QString()},
      {"dropped", FakeAnswer::dropped(), false, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake.on(kUpload, c.answer);
    FileUploadHeard h;
    HMInstallMaintenceHandler::sharedInstance().uploadPicture_withBlock(picture(8, 8), h.block());
    ASSERT_TRUE(wait(h));
    // Gives a second, late call the chance to happen before the count is checked.
    hc::test::processEvents();
    EXPECT_EQ(h.calls, 1);
    EXPECT_EQ(h.ok, c.ok);
    EXPECT_EQ(h.url, c.url);
    // Needed beside the comparison above, because a null QString equals an empty one.
    EXPECT_EQ(h.url.isNull(), c.url.isNull());
  }
}

TEST_F(Upload, NothingToUploadIsReportedAtOnceAndNothingIsSent) {
  FileUploadHeard web, repair, audio;
  HMWebActivityHandler::sharedInstance().requestUpdatePicture_withBlock(QImage(), web.block());
  HMInstallMaintenceHandler::sharedInstance().uploadPicture_withBlock(QImage(), repair.block());
  HMInstallMaintenceHandler::sharedInstance().uploadAudio_withBlock(
      hc::test::home() + "/no-such.aac", audio.block());
  // There is no wait before these checks, so the blocks must have run before the upload methods
  // returned. The web handler puts the text "image==nil" where the url goes; the maintenance
  // handler passes a null url.
  EXPECT_EQ(web.calls, 1);
  EXPECT_FALSE(web.ok);
  EXPECT_EQ(web.url, "image==nil");
  for (const FileUploadHeard* h : {&repair, &audio}) {
    EXPECT_EQ(h->calls, 1);
    EXPECT_FALSE(h->ok);
    EXPECT_TRUE(h->url.isNull());
  }
  // Lets pending events run first, so that a request started late would still be counted.
  hc::test::processEvents();
  EXPECT_EQ(fake.count(kUpload), 0);
}

TEST_F(Upload, OverlappingUploadsReportResultAndProgressOnlyToTheirOwnCaller) {
  HMWebActivityHandler& handler = HMWebActivityHandler::sharedInstance();
  // The earlier upload is answered after the later one.
  fake.queue(kUpload, FakeAnswer::json(QJsonObject{{"code", 0}, {"url", "first"}}).after(1000));
  fake.queue(kUpload, FakeAnswer::json(QJsonObject{{"code", 0}, {"url", "second"}}));
  FileUploadHeard first, second;
  handler.requestUpdatePicture_withBlock_withProgress(picture(64, 64), first.block(),
                                                      first.progressBlock());
  // Queued answers are handed out in order of arrival. Without this wait the second upload could
  // arrive first and take the delayed answer.
  ASSERT_TRUE(fake.waitForCount(kUpload, 1));
  handler.requestUpdatePicture_withBlock(picture(32, 32), second.block());
  ASSERT_TRUE(wait(second));
  EXPECT_EQ(second.url, "second");
  // The earlier upload has heard nothing yet, although the same handler has already finished the
  // later one.
  EXPECT_EQ(first.calls, 0);
  hc::test::advance(1000);
  ASSERT_TRUE(wait(first));
  EXPECT_EQ(first.url, "first");
  EXPECT_EQ(second.calls, 1);

  // Progress went to the upload that asked for it, and ends at the whole body.
  ASSERT_FALSE(first.progress.isEmpty());
  EXPECT_EQ(first.progress.last(), "100% completed");
  EXPECT_TRUE(second.progress.isEmpty());
  EXPECT_FALSE(handler.progressBlock());

  // A later upload without progress reports none to the earlier progress block.
  const qsizetype seen = first.progress.size();
  FileUploadHeard third;
  // This picture is larger than the earlier ones, and its progress must not reach the first
  // caller, whose list has to keep its length.
  handler.requestUpdatePicture_withBlock(picture(256, 256), third.block());
  ASSERT_TRUE(wait(third));
  hc::test::processEvents();
  EXPECT_EQ(first.progress.size(), seen);
  EXPECT_EQ(first.calls, 1);
}
