#include "ContentServicesFake.h"

#include <QJsonDocument>

namespace hc::fakes {

namespace {

QString field(const RecordedRequest& r, const QString& name) {
  if (r.header("Content-Type").startsWith("multipart/form-data")) {
    for (const FakePart& p : r.multipart()) {
      if (p.name == name && p.fileName.isEmpty()) return QString::fromUtf8(p.data);
    }
    return QString();
  }
  return r.form(name);
}

}  // namespace

bool isFeedback(const RecordedRequest& r) { return field(r, "dazavidori_userfeedback") == "true"; }

void serveContentScript(WebServicesFake& fake,
                        std::function<QJsonObject(const QJsonObject& phoneKeyword)> voice) {
  fake.on("/redozoviru/index.php", [voice](const RecordedRequest& r) {
    if (r.method == "POST" && isFeedback(r)) return FakeAnswer::text("ok");
    const Pairs form = r.formItems();
    if (r.method == "POST" && form.size() == 1 && form[0].first == "phonekeyword") {
      QJsonParseError e;
      const QJsonDocument doc = QJsonDocument::fromJson(form[0].second.toUtf8(), &e);
      if (e.error == QJsonParseError::NoError && doc.isObject()) {
        const QJsonObject request = doc.object();
        return FakeAnswer::json(
            voice ? voice(request)
                  : QJsonObject{{"header", "RaravAzoz"}, {"answer", request.value("keyword")}});
      }
    }
    return FakeAnswer::text("data format error");
  });
}

void serveFileUploads(WebServicesFake& fake, const QString& suffix) {
  const QString base = fake.baseUrl();
  fake.on("/v1/fileupload/file", [suffix, base](const RecordedRequest& r) {
    auto refuse = [](const char* why) {
      return FakeAnswer::json(QJsonObject{{"code", 1}, {"msg", why}});
    };
    if (r.method != "POST") return refuse("not a POST");
    if (r.queryKeys() != QStringList{"appkey", "time", "uid", "ak", "vuid", "fkey", "sign"}) {
      return refuse("query entries");
    }
    if (!WebServicesFake::signatureValid(r, suffix)) return refuse("signature");
    const QList<FakePart> parts = r.multipart();
    if (parts.size() != 1 || parts[0].name != r.query("fkey") || parts[0].fileName.isEmpty()) {
      return refuse("parts");
    }
    return FakeAnswer::json(
        QJsonObject{{"code", 0}, {"url", base + "/files/" + parts[0].fileName}});
  });
}

}  // namespace hc::fakes
