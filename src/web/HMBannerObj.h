#pragma once
// One ad record: an image banner (type 2) or a web page (type 3), its pictures, page,
// action and display window. STAND-IN fields until the ad module is built: what the
// shell reads (the window and the page) and what the ad list carries.

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QStringList>

class HMBannerObj {
 public:
  qint64 type = 0;
  QStringList img_urls;
  QString web_url;
  bool clickable = false;
  qint64 action = 0;
  QJsonObject args;
  qint64 start_tick = 0;  // seconds since 1970
  qint64 end_tick = 0;
  qint64 weight = 0;
};

Q_DECLARE_METATYPE(HMBannerObj)
