#include "ContentServicesFake.h"

#include <QJsonArray>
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

void serveRoqHome(WebServicesFake& fake, const QString& suffix, const QJsonValue& data) {
  fake.on("/filmvideo/program/list", [suffix, data](const RecordedRequest& r) {
    auto refuse = [](const char* why) {
      return FakeAnswer::json(QJsonObject{{"code", 1}, {"msg", why}});
    };
    if (r.method != "GET") return refuse("not a GET");
    const Pairs items = r.queryItems();
    if (items.size() != 11 || items[5].first != "sign") return refuse("query entries");
    const Pairs signedPart = items.mid(0, 5);
    QStringList keys;
    for (const auto& item : signedPart) keys.append(item.first);
    keys.sort();
    if (keys != QStringList{"ak", "appkey", "time", "uid", "vuid"}) return refuse("query keys");
    if (WebServicesFake::signatureOf(signedPart, suffix) != items[5].second) {
      return refuse("signature");
    }
    if (items.mid(6) != signedPart) return refuse("unsigned copy");
    return FakeAnswer::json(QJsonObject{{"code", 0}, {"data", data}});
  });
}

void serveCatalogue(WebServicesFake& fake, const QString& clientId) {
  auto filters = [](const char* type, const char* name, QStringList values) {
    QJsonArray list;
    for (int i = 0; i < values.size(); ++i) {
      list.append(QJsonObject{{"filterId", QString::number(i + 1)}, {"filterName", values[i]}});
    }
    return QJsonObject{
        {"subcategoryType", type}, {"subcategoryName", name}, {"subcategoryFilters", list}};
  };
  fake.on("/c/getFilterConditionsList", [filters](const RecordedRequest& r) {
    if (r.query("categoryId").isEmpty()) return FakeAnswer::json(QJsonObject{{"result", 0}});
    return FakeAnswer::json(
        QJsonObject{{"result", 1},
                    {"data", QJsonArray{filters("area", "地区", {"大陆", "美国"}),
                                        filters("year", "年份", {"2024", "2023"})}}});
  });
  fake.on("/c/getVideoListByFilterId", [](const RecordedRequest& r) {
    const QString name = r.query("categoryName");
    if (name.isEmpty()) return FakeAnswer::json(QJsonObject{{"result", 0}});
    const QJsonObject first{
        {"categoryId", 7}, {"posterUrl", "http://127.0.0.1:9/poster/1.jpg"},
        {"videoId", 1001}, {"videoName", name + " p" + r.query("pageNum")},
        {"isfree", 0},     {"episodeEpisodeUrl", "http://127.0.0.1:9/play/1001.html"}};
    const QJsonObject second{
        {"categoryId", "7"},   {"posterUrl", "http://127.0.0.1:9/poster/2.jpg"},
        {"videoId", "v-1002"}, {"videoName", "second"},
        {"isfree", 1},         {"episodeEpisodeUrl", "http://127.0.0.1:9/play/1002.html"}};
    return FakeAnswer::json(QJsonObject{{"result", 1}, {"data", QJsonArray{first, second}}});
  });
  fake.on("/v/getVideoDetail", [](const RecordedRequest& r) {
    return FakeAnswer::json(
        QJsonObject{{"result", 1}, {"data", QJsonObject{{"videoId", r.query("videoId")}}}});
  });
  fake.on("/v/getFilterUrlRecord",
          FakeAnswer::json(QJsonObject{{"result", 1},
                                       {"data", QJsonArray::fromStringList(kCatalogueBlackList)}}));
  fake.on(
      "/tvrq/getDelAdvJS",
      FakeAnswer::json(QJsonObject{
          {"result", 1},
          {"data", QJsonObject{{"lastUpdateTime", "1717200000"},
                               {"values",
                                QJsonArray{QJsonObject{{"delAdvJs", "{\"hide\":[\".ad\"]}"}}}}}}}));
  fake.on("/Framework/tvos/index.php", [clientId](const RecordedRequest& r) {
    if (r.query("_r") != "aggregation/Api/GetParseUrl" || r.query("_s") != clientId) {
      return FakeAnswer::json(QJsonObject{{"result", 0}, {"msg", "client"}});
    }
    const QString page = r.query("htmlUrl");
    return FakeAnswer::json(
        QJsonObject{{"title", "Parsed"},
                    {"videoToken", "token-" + WebServicesFake::md5Hex(page.toUtf8())},
                    {"zevRsId", 42},
                    {"currentSegment", "1"},
                    {"source", "fake"},
                    {"htmlUrl", page}});
  });
}

}  // namespace hc::fakes
