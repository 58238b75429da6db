#pragma once
// The ad list on the web-services fake: fixture replies of "/advertoper/get", the items
// they are made of, and the pictures and pages the items name (under "/ad/").

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QSize>
#include <QString>

#include "WebServicesFake.h"

namespace hc::fakes {

struct AdServicesFake {
  // One "oplist" item at `position` of `type` with the window -1/-1 and `more` keys.
  static QJsonObject item(int position, int type, const QJsonObject& more = {});
  // A picture entry of "urls".
  static QJsonObject picture(const QString& size, const QString& url);
  // {"code": 0, "oplist": oplist}.
  static QJsonObject reply(const QJsonArray& oplist);

  // What a user meets: a clickable launch ad in both sizes (its tap opens the notice
  // page "/ad/notice.html"), a web dialog, two picture banners and a web page for the
  // service list, three picture banners for the TV-assistant home and every caption (no
  // red packet: its button would stand over the service tab's tiles). Addresses start
  // with `base`.
  static QJsonObject sampleReply(const QString& base);
  // The pictures sampleReply names (path below "/ad/", e.g. "launch-640x960.png") and
  // their size in pixels.
  static QMap<QString, QSize> samplePictureSizes();

  // Answers "/advertoper/get" with `reply`.
  static void serve(WebServicesFake& fake, const QJsonObject& reply);
  // Answers "/ad/<name>" with the given bytes (PNG), and "/ad/<page>.html" with a small
  // page of that name.
  static void servePictures(WebServicesFake& fake, const QMap<QString, QByteArray>& pictures);
};

}  // namespace hc::fakes
