#pragma once
// One record of the ad list: a picture banner (type 2) or a web page (type 3), with its
// pictures, page, action and display window. Made from the ad list's items and from the
// banner caches (HMAdHandler); the main screen reads the web dialogs' page and window.

#include <QJsonArray>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <optional>

class HMBannerObj {
 public:
  qint64 type = 0;         // 2 picture banner, 3 web page
  QJsonArray image_urls;   // the item's "urls": {"size", "url"} objects (type 2)
  QString web_url;         // page address (type 3)
  qint64 clickable = -1;   // 1 when the picture can be tapped; -1 when not given
  qint64 action = -1;      // action id of the action table; -1 when not given
  // The action's arguments: none when the item gave none (and for type 3).
  std::optional<QJsonObject> args;
  qint64 start_tick = -1;  // window start, seconds since 1970; -1 = no window
  qint64 end_tick = -1;    // window end, seconds since 1970; -1 = no window
  qint64 weight = 0;       // carried, not used for any choice

  static HMBannerObj initWithType_imageUrls_webUrl_clickable_action_args_startTick_endTick_weight(
      qint64 type, const QJsonArray& imageUrls, const QString& webUrl, qint64 clickable,
      qint64 action, const std::optional<QJsonObject>& args, qint64 startTick, qint64 endTick,
      qint64 weight);

  // The record of an ad item: type 2 takes "urls", "clickable", "action", "args" and the
  // ticks; type 3 takes "url", the ticks and "weight" (clickable and action -1, no args).
  // None for any other type.
  static std::optional<HMBannerObj> fromAdItem(const QJsonObject& item);
  // An item's integer field as the ad list carries it: a whole number, or a decimal text;
  // a fraction is cut towards zero; anything else reads as `fallback`.
  static qint64 adInteger(const QJsonValue& value, qint64 fallback = 0);

  // The banner item (HMSevAdView) this record shows as: type 2 → "pic" with the first
  // picture's "url", "clickable" and "action" {"target": action, "args": args} ("args"
  // left out when there are none); type 3 → "web" with the page. "size" is the first
  // picture's "a*b" turned round ("b*a"), else "1*2".
  QJsonObject bannerItem() const;
};

Q_DECLARE_METATYPE(HMBannerObj)
