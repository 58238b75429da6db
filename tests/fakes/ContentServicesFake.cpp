/*
 * Registers handlers for voice and feedback posts, uploads, a programme list, a video catalogue,
 * search, test pages and a mall. Each serve function stands alone and adds its paths to the given
 * fake; what a handler needs later, such as the base address or signature suffix, is captured by
 * value. Handlers keep no state, so an answer depends on the request and those captured values.
 * Upload and programme-list requests are checked step by step, and the first failed check names
 * itself in "msg". Addresses in catalogue and mall answers lead on to pages that
 * episodePagesUnder() recognises or serveMall() serves.
 */
#include "ContentServicesFake.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <algorithm>

namespace hc::fakes {

namespace {

QString field(const RecordedRequest& r, const QString& name) {
  // A form can arrive in two encodings. In a multipart body a part with a file name is skipped,
  // since it is an upload and not a field; a field that is missing gives an empty text.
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
    // Feedback shares this path with voice requests, so it is sorted out first. What is left must
    // be a POST with "phonekeyword" as its single field, holding a JSON object; everything else
    // falls through to the error text.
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
    // Compares lists, so the order of the query entries counts as well as their names; a missing
    // or additional entry is refused too.
    if (r.queryKeys() != QStringList{"appkey", "time", "uid", "ak", "vuid", "fkey", "sign"}) {
      return refuse("query entries");
    }
    if (!WebServicesFake::signatureValid(r, suffix)) return refuse("signature");
    const QList<FakePart> parts = r.multipart();
    // The upload must be a single part, named by the query's "fkey" and carrying a file name. That
    // file name ends the returned address; the bytes themselves are not kept.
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
    // Eleven entries are five signed ones, "sign" at index 5, and the same five once more.
    if (items.size() != 11 || items[5].first != "sign") return refuse("query entries");
    const Pairs signedPart = items.mid(0, 5);
    QStringList keys;
    for (const auto& item : signedPart) keys.append(item.first);
    // Sorting a copy of the keys accepts the five in any order. signedPart itself keeps the order
    // of the request, because the signature is computed over it and the copy after "sign" must
    // repeat it exactly.
    keys.sort();
    if (keys != QStringList{"ak", "appkey", "time", "uid", "vuid"}) return refuse("query keys");
    if (WebServicesFake::signatureOf(signedPart, suffix) != items[5].second) {
      return refuse("signature");
    }
    if (items.mid(6) != signedPart) return refuse("unsigned copy");
    return FakeAnswer::json(QJsonObject{{"code", 0}, {"data", data}});
  });
}

// Declared here because serveCatalogue() calls it before its definition further down.
FakeAnswer suggestionsFor(const RecordedRequest& r);

std::optional<qint64> everyPageIsVideo42(const QUrl&) { return 42; }

VideoIdOf episodePagesUnder(const QString& mediaBase) {
  const QUrl base(mediaBase);
  const QRegularExpression episode(QStringLiteral("^/play/(\\d{1,9})\\.html$"));
  return [base, episode](const QUrl& page) -> std::optional<qint64> {
    if (page.scheme() != base.scheme() || page.host() != base.host() ||
        page.port() != base.port()) {
      return std::nullopt;
    }
    const QRegularExpressionMatch m = episode.match(page.path());
    if (!m.hasMatch()) return std::nullopt;
    return m.captured(1).toLongLong();
  };
}

void serveCatalogue(WebServicesFake& fake, const QString& clientId, const QString& mediaBase,
                    VideoIdOf videoIdOf) {
  auto filters = [](const char* type, const char* name, QStringList values) {
    // Filter ids are texts counted from 1 in the order of the values, so "2024" has id "1" and
    // "2023" id "2".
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
  fake.on("/c/getVideoListByFilterId", [mediaBase](const RecordedRequest& r) {
    const QString name = r.query("categoryName");
    if (name.isEmpty()) return FakeAnswer::json(QJsonObject{{"result", 0}});
    // The two entries differ in JSON types on purpose of coverage: categoryId is 7 in one and "7"
    // in the other, videoId a number and then a text. The first name repeats the request, so
    // category "A" with page 2 gives "A p2".
    const QJsonObject first{
        {"categoryId", 7}, {"posterUrl", mediaBase + "/poster/1.jpg"},
        {"videoId", 1001}, {"videoName", name + " p" + r.query("pageNum")},
        {"isfree", 0},     {"episodeEpisodeUrl", mediaBase + "/play/1001.html"}};
    const QJsonObject second{
        {"categoryId", "7"},   {"posterUrl", mediaBase + "/poster/2.jpg"},
        {"videoId", "v-1002"}, {"videoName", "second"},
        {"isfree", 1},         {"episodeEpisodeUrl", mediaBase + "/play/1002.html"}};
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
  fake.on("/Framework/tvos/index.php", [clientId, videoIdOf](const RecordedRequest& r) {
    // One path serves two calls, told apart by "_r". Suggestions are answered before the client
    // check and so need no "_s".
    if (r.query("_r") == "aggregation/search/getFirstchars") return suggestionsFor(r);
    if (r.query("_r") != "aggregation/Api/GetParseUrl" || r.query("_s") != clientId) {
      return FakeAnswer::json(QJsonObject{{"result", 0}, {"msg", "client"}});
    }
    const QString page = r.query("htmlUrl");
    // An empty videoIdOf knows no page. An unknown page is answered with an empty title and
    // without "zevRsId" or token, not with result 0 as for a wrong client. The token is derived
    // from the page's address, so the same page gets the same token each time.
    const std::optional<qint64> video = videoIdOf ? videoIdOf(QUrl(page)) : std::nullopt;
    if (!video) {
      return FakeAnswer::json(QJsonObject{{"title", ""}, {"source", "fake"}, {"htmlUrl", page}});
    }
    return FakeAnswer::json(
        QJsonObject{{"title", "Parsed"},
                    {"videoToken", "token-" + WebServicesFake::md5Hex(page.toUtf8())},
                    {"zevRsId", *video},
                    {"currentSegment", "1"},
                    {"source", "fake"},
                    {"htmlUrl", page}});
  });
}

void serveVideoSearch(WebServicesFake& fake, const QStringList& words) {
  QJsonArray list;
  for (const QString& w : words) list.append(QJsonObject{{"videoName", w}});
  // The fake reads "//s/…" as "/s/…".
  fake.on("/s/getHotSearchList", FakeAnswer::json(QJsonObject{{"result", 1}, {"data", list}}));
}

FakeAnswer suggestionsFor(const RecordedRequest& r) {
  // The typed text comes back with " 1" and " 2" added, so "ab" gives "ab 1" and "ab 2". Here
  // "result" is the list itself, not a status number as in the catalogue answers.
  const QString typed = r.query("firstchars");
  return FakeAnswer::json(
      QJsonObject{{"result", QJsonArray{QJsonObject{{"title", typed + " 1"}},
                                        QJsonObject{{"title", typed + " 2"}}}}});
}

void serveVideoPages(WebServicesFake& fake, const QString& contentHost) {
  // Without a body margin and with blocks 100 px high, elements sit at known heights: on the links
  // page the link covers 0 to 100, the share link 100 to 200 and the blank area 200 to 300.
  // Changing the style or the order moves every tap target.
  auto page = [](const QString& title, const QString& body) {
    return FakeAnswer::text(("<!DOCTYPE html><html><head><meta charset='utf-8'><title>" + title +
                             "</title><style>body{margin:0;font:16px sans-serif}"
                             " .block{display:block;height:100px}</style></head><body>" +
                             body + "</body></html>")
                                .toUtf8(),
                            200, "text/html; charset=utf-8");
  };
  fake.on("/pages/video.html",
          page("Video Page",
               "<video id='v' width='160' height='90'></video><p class='ad' id='ad'>AD</p>"));
  fake.on("/pages/plain.html", page("Plain Page", "<p id='p'>plain</p>"));
  fake.on("/pages/links.html",
          page("Links",
               "<a id='link' class='block' href='/pages/video.html'>video</a>"
               "<a id='share' class='block' href='/pages/video.html?ptag=" +
                   contentHost + "'>share</a><div id='blank' class='block'>blank</div>"));
  fake.on("/pages/datahref.html",
          page("Data",
               "<div id='dh' class='block' data-href='/pages/video.html'>dh</div>"
               "<div id='blank' class='block'>blank</div>"));
  // Submitting this form loads "/pages/plain.html?x=1", since a GET form puts its fields into the
  // query.
  fake.on("/pages/form.html", page("Form",
                                   "<form id='form' action='/pages/plain.html' method='get'>"
                                   "<input name='x' value='1'></form>"));
}

namespace {

// Entry 0 is a filler so that types 1 to 6 index both tables directly.
const char* const kGoodsNames[] = {"",         "智能电视", "风冷冰箱", "滚筒洗衣机",
                                   "变频空调", "厨卫小电", "热销爆款"};
const char* const kGoodsIntroductions[] = {
    "",
    "4K 超高清全面屏，远场语音，支持投屏与家庭影院。",
    "一级能效，风冷无霜，大容量多门分区保鲜。",
    "10 公斤大容量，除菌洗，变频静音，一键智能投放。",
    "新一级能效，快速制冷热，静音睡眠模式，手机远程控制。",
    "小巧实用，安全省电，厨房卫浴好帮手。",
    "本周热销，限时特惠，下单即享延保服务。"};

// Goods `n` of `type` (1 … 6, n from 1): its id, name, price in fen and introduction.
struct Goods {
  int id;
  QString name;
  int price;
  QString introduction;
};
// Type 2 with n 3 gives id 203 and a price of 99900 + 20000 + 3000 = 122900 fen. The type is not
// checked here, so callers must keep it within 1 to 6; n must stay below 100 for the id to be
// split again.
Goods goodsOf(int type, int n) {
  return {type * 100 + n, QString::fromUtf8(kGoodsNames[type]) + QString(" %1").arg(n),
          99900 + 10000 * type + 1000 * n, QString::fromUtf8(kGoodsIntroductions[type])};
}

}  // namespace

void serveMall(WebServicesFake& fake) {
  const QString base = fake.baseUrl();
  fake.on("/mall/v1/goods/list", [base](const RecordedRequest& r) {
    bool ok = false;
    const int type = r.query("goods_type").toInt(&ok);
    if (!ok || type < 1 || type > 6) {
      return FakeAnswer::json(QJsonObject{{"code", 1}, {"msg", "goods_type"}});
    }
    // A negative or unreadable page counts as 0. Page 0 has goods 1 to 6 and page 1 goods 7 to 9;
    // later pages are empty. has_more is therefore true on page 0 alone.
    const int page = std::max(0, r.query("page_index").toInt());
    const int count = page == 0 ? 6 : page == 1 ? 3 : 0;
    QJsonArray goods;
    for (int i = 0; i < count; ++i) {
      const Goods g = goodsOf(type, page * 6 + i + 1);
      goods.append(QJsonObject{{"goodsid", g.id},
                               {"goodsname", g.name},
                               {"price", g.price},
                               {"introduction", g.introduction},
                               {"thumbnail", ""},
                               {"detail_url", base + QString("/mall/goods/%1").arg(g.id)}});
    }
    return FakeAnswer::json(QJsonObject{{"code", 0},
                                        {"goods_type", type},
                                        {"page_index", page},
                                        {"has_more", page == 0},
                                        {"data", goods}});
  });
  // A goods entry's page: its name, price and introduction.
  fake.onPrefix("/mall/goods/", [](const RecordedRequest& r) {
    bool ok = false;
    const int id = r.path.mid(QStringLiteral("/mall/goods/").size()).toInt(&ok);
    // Takes the id apart again: 203 is type 2, number 3. The limit of 9 is the number of goods the
    // list gives per type, so 210 is answered with 404; it has to grow with the counts above.
    if (!ok || id / 100 < 1 || id / 100 > 6 || id % 100 < 1 || id % 100 > 9) {
      return FakeAnswer::text("no such goods", 404);
    }
    const Goods g = goodsOf(id / 100, id % 100);
    const QString name = g.name.toHtmlEscaped();
    return FakeAnswer::text(
        QStringLiteral("<!DOCTYPE html><html><head><meta charset='utf-8'><meta name='viewport' "
                       "content='width=device-width'><title>%1</title></head>"
                       "<body style='margin:0;font:15px sans-serif;background:#f4f4f4'>"
                       "<div style='height:160px;background:#b6121a'></div>"
                       "<h1 style='font-size:20px;margin:16px'>%1</h1>"
                       "<p style='margin:16px;color:#b6121a;font-size:18px'>¥%2</p>"
                       "<p style='margin:16px'>%3</p></body></html>")
            .arg(name, QString::number(g.price / 100.0, 'f', 2), g.introduction.toHtmlEscaped())
            .toUtf8(),
        200, "text/html; charset=utf-8");
  });
}

}  // namespace hc::fakes
