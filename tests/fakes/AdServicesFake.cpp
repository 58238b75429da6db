/*
 * Builds a sample ad list and serves it with the pictures and pages it names. item(), picture()
 * and reply() are the building blocks from which sampleReply() puts the list together, and serve()
 * registers a finished reply as a fixed answer. The list's addresses lead to "/ad/", which
 * servePictures() answers, so a client that follows them needs both calls on the same fake, with
 * sampleReply() given that fake's address.
 */
#include "AdServicesFake.h"

#include <QSize>

namespace hc::fakes {

QJsonObject AdServicesFake::item(int position, int type, const QJsonObject& more) {
  QJsonObject o{
      {"position", position}, {"type", type}, {"start_tick", -1}, {"end_tick", -1}, {"weight", 1}};
  // insert() replaces a key that is already there, so `more` can override the defaults as well as
  // add to them: {"weight", 5} turns the weight of 1 into 5.
  for (auto it = more.begin(); it != more.end(); ++it) o.insert(it.key(), it.value());
  return o;
}

QJsonObject AdServicesFake::picture(const QString& size, const QString& url) {
  return QJsonObject{{"size", size}, {"url", url}};
}

QJsonObject AdServicesFake::reply(const QJsonArray& oplist) {
  return QJsonObject{{"code", 0}, {"oplist", oplist}};
}

// The names must match the ones sampleReply() puts into its addresses, and the sizes the "640*960"
// texts beside them; a picture added there needs an entry here too.
QMap<QString, QSize> AdServicesFake::samplePictureSizes() {
  return {{"launch-640x960.png", QSize(640, 960)},
          {"launch-640x1136.png", QSize(640, 1136)},
          {"service-1.png", QSize(640, 320)},
          {"service-2.png", QSize(640, 320)},
          {"tv-1.png", QSize(640, 320)},
          {"tv-2.png", QSize(640, 320)},
          {"tv-3.png", QSize(640, 320)}};
}

QJsonObject AdServicesFake::sampleReply(const QString& base) {
  const QString ad = base + "/ad/";
  const auto banner = [&](int position, const QString& name, int target, const QJsonObject& args) {
    return item(position, 2,
                {{"clickable", 1},
                 {"action", target},
                 {"args", args},
                 {"urls", QJsonArray{picture("640*320", ad + name)}}});
  };
  QJsonArray oplist{
      item(1, 2,
           {{"clickable", 1},
            {"action", 4},
            {"args", QJsonObject{{"open", "in"}, {"url", ad + "notice.html"}}},
            {"urls", QJsonArray{picture("640*960", ad + "launch-640x960.png"),
                                picture("640*1136", ad + "launch-640x1136.png")}}}),
      // A web dialog without a window: delivered, but the main screen pops up only
      // offers whose window holds now.
      item(2, 3, {{"url", ad + "dialog.html"}}),
      banner(3, "service-1.png", 4, {{"open", "in"}, {"url", ad + "service.html"}}),
      banner(3, "service-2.png", 6, {{"clzName", "HMRoqHomeVC"}}),
      item(3, 3, {{"url", ad + "service.html"}}),
      banner(16, "tv-1.png", 4, {{"open", "in"}, {"url", ad + "tv.html"}}),
      banner(16, "tv-2.png", 4, {{"open", "in"}, {"url", ad + "tv.html"}}),
      banner(16, "tv-3.png", 0, {}),
  };
  const char* captions[] = {"赚积分",   "买配件",   "家电圈",           "家电清洗",
                            "家电维修", "附近门店", "登录后享更多服务", "推荐给好友",
                            "预约安装", "报修",     "电子保修卡"};
  // Positions 4 to 14 take the eleven captions in order, position 4 the first and 14 the last
  // (index 10). The range and the array have to change together.
  for (int position = 4; position <= 14; ++position) {
    oplist.append(item(position, 1, {{"text", QString::fromUtf8(captions[position - 4])}}));
  }
  return reply(oplist);
}

void AdServicesFake::serve(WebServicesFake& fake, const QJsonObject& reply) {
  fake.on("/advertoper/get", FakeAnswer::json(reply));
}

void AdServicesFake::servePictures(WebServicesFake& fake,
                                   const QMap<QString, QByteArray>& pictures) {
  // The handler keeps its own copy of the map. The 4 is the length of "/ad/". Known pictures are
  // looked up first; any other name ending in ".html" gets a page titled with the name less those
  // five characters, so "notice.html" shows "notice". The title comes from the request and is
  // therefore escaped.
  fake.onPrefix("/ad/", [pictures](const RecordedRequest& r) {
    const QString name = r.path.mid(4);
    if (pictures.contains(name)) return FakeAnswer::text(pictures.value(name), 200, "image/png");
    if (name.endsWith(".html")) {
      const QString title = name.chopped(5).toHtmlEscaped();
      return FakeAnswer::text(
          ("<!DOCTYPE html><html><head><meta charset='utf-8'><meta name='viewport' "
           "content='width=device-width'><title>" +
           title +
           "</title></head><body style='margin:0;font:16px sans-serif;"
           "background:#b6121a;color:#fff'><h1 style='margin:12px'>" +
           title + "</h1></body></html>")
              .toUtf8(),
          200, "text/html; charset=utf-8");
    }
    return FakeAnswer::text("not found", 404);
  });
}

}  // namespace hc::fakes
