#pragma once
// Endpoints of the web-services fake for the upload, feedback, voice and video-catalogue
// services, on top of a WebServicesFake (which keeps routing, recording and the
// signature checks).
//
//   WebServicesFake fake;
//   fake.useForAllServers();
//   hc::fakes::serveContentScript(fake);
//   hc::fakes::serveFileUploads(fake, fileSuffix);

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

#include "WebServicesFake.h"

namespace hc::fakes {

// The voice-and-content server's script "/redozoviru/index.php", shared by feedback and
// voice parsing:
// - feedback (a form or a multipart body whose "dazavidori_userfeedback" is "true")
//   answers exactly "ok" (text/plain);
// - voice parsing (a form whose one field "phonekeyword" holds a JSON object) answers
//   `voice` of that object as JSON; by default {"header": "RaravAzoz", "answer": the
//   keyword};
// - anything else answers "data format error".
void serveContentScript(WebServicesFake& fake,
                        std::function<QJsonObject(const QJsonObject& phoneKeyword)> voice = {});

// Whether a request is a feedback: its field "dazavidori_userfeedback" (form or multipart)
// is "true".
bool isFeedback(const RecordedRequest& r);

// The file server's "/v1/fileupload/file": a POST whose query is signed with `suffix`
// over appkey, time, uid, ak, vuid and fkey, and whose one part is named by "fkey",
// answers {"code": 0, "url": "<fake>/files/<file name>"}; anything else answers
// {"code": 1, "msg": what was wrong}.
void serveFileUploads(WebServicesFake& fake, const QString& suffix);

// The video catalogue's content service (point "servers.catalogue" and
// "servers.aggregation" at the fake). Every answer is JSON built from the request's
// decoded query:
// - "/c/getFilterConditionsList?categoryId=…": {"result": 1, "data": [the sub-categories
//   "area" (values "大陆", "美国") and "year" (values "2024", "2023")]}; an empty or missing
//   id answers {"result": 0};
// - "/c/getVideoListByFilterId?…&categoryName=…&pageNum=…&pageSize=…": {"result": 1,
//   "data": [videos]}, the first named after the category and the page ("<name> p<n>", a
//   numeric id, free), the second with a text id and not free; without a category name
//   {"result": 0};
// - "/v/getVideoDetail?videoId=…": {"result": 1, "data": {"videoId": the id}};
// - "/v/getFilterUrlRecord": {"result": 1, "data": kCatalogueBlackList};
// - "/tvrq/getDelAdvJS?lastUpdateTime=…": {"result": 1, "data": {"lastUpdateTime":
//   "1717200000", "values": [{"delAdvJs": "{\"hide\":[\".ad\"]}"}]}};
// - "/Framework/tvos/index.php?_r=aggregation/Api/GetParseUrl&_s=<id>&htmlUrl=…": with
//   `clientId` as "_s", a page `videoIdOf` reads as a video answers {"title": "Parsed",
//   "videoToken": "token-" + MD5 of the page address, "zevRsId": its id,
//   "currentSegment": "1", "source": "fake", "htmlUrl": the page address as it was
//   decoded}, any other page {"title": "", "source": "fake", "htmlUrl"} (no video token);
//   with another "_s" {"result": 0, "msg": "client"}.
// Posters and episode pages of the videos lie under `mediaBase` ("/poster/<n>.jpg",
// "/play/<id>.html"); the default is an address where nothing answers.
// Which pages are videos, and their ids; none answers the page as a page.
using VideoIdOf = std::function<std::optional<qint64>(const QUrl& page)>;
// Every page a video of id 42.
std::optional<qint64> everyPageIsVideo42(const QUrl& page);
// The catalogue's episode pages under `mediaBase` ("<mediaBase>/play/<id>.html"), each
// with its own id; no other page.
VideoIdOf episodePagesUnder(const QString& mediaBase);
void serveCatalogue(WebServicesFake& fake, const QString& clientId,
                    const QString& mediaBase = QStringLiteral("http://127.0.0.1:9"),
                    VideoIdOf videoIdOf = everyPageIsVideo42);

// The ad-operation service's TV-assistant home list "/filmvideo/program/list": a GET whose
// query is the five items appkey, time, uid, ak, vuid signed with `suffix` ("sign" after
// them), followed by the same five again unsigned, answers {"code": 0, "data": `data`};
// anything else answers {"code": 1, "msg": what was wrong}.
// The video search's hot words (point "servers.catalogue" at the fake):
// "//s/getHotSearchList" (recorded as "/s/getHotSearchList": the fake reads a leading
// "//" as one "/") answers {"result": 1, "data": [{"videoName": w} for each of `words`]}.
// The suggestions ("//Framework/tvos/index.php?_r=aggregation/search/getFirstchars&
// firstchars=…") are answered by serveCatalogue's route with {"result": [{"title":
// "<firstchars> 1"}, {"title": "<firstchars> 2"}]} (suggestionsFor).
void serveVideoSearch(WebServicesFake& fake, const QStringList& words);
FakeAnswer suggestionsFor(const RecordedRequest& r);

// Pages of an outside video site, as text/html:
// - "/pages/video.html": title "Video Page", one video element and an element of class
//   "ad";
// - "/pages/plain.html": title "Plain Page", no video;
// - "/pages/links.html": a link to the video page (id "link", the top 100 points), a
//   link to it holding "?ptag=" + `contentHost` (id "share", the next 100), and a plain
//   block (id "blank", the next 100);
// - "/pages/datahref.html": a block whose data-href is "/pages/video.html" (id "dh", the
//   top 100 points) and a plain block (id "blank", the next 100);
// - "/pages/form.html": a GET form to the plain page (id "form").
void serveVideoPages(WebServicesFake& fake, const QString& contentHost);

void serveRoqHome(WebServicesFake& fake, const QString& suffix, const QJsonValue& data);
inline const QStringList kCatalogueBlackList = {"blocked.example.test", "ads.example.test"};

// The mall's goods list "/mall/v1/goods/list" (point "servers.mall" at the fake), by the
// query's "goods_type" (1 TV sets … 5 other goods, 6 hot goods) and "page_index": page 0
// holds six goods and has more, page 1 three and has no more, later pages none. A goods
// entry: "goodsid" (type × 100 + number), "goodsname" (the category's name and the
// number), "price" (in fen), "introduction", "thumbnail" (empty: the list's placeholder)
// and "detail_url" (the fake's "/mall/goods/<id>", a page with the entry's name, price
// and introduction). A goods type outside 1…6 answers {"code": 1, "msg": "goods_type"}.
void serveMall(WebServicesFake& fake);

}  // namespace hc::fakes
