/*
 * Turns one JSON offer into a plain record, keeping texts as they came and reading the shop kind
 * as an integer.
 */
#include "CLBuyAccessory.h"

#include "HMAnswerFields.h"

CLBuyAccessory::CLBuyAccessory(const QString& image, const QString& channel,
                               const QString& activity, const QString& price, const QString& link,
                               qint64 mallId)
    : img_url_(image),
      channel_(channel),
      activity_(activity),
      price_(price),
      link_url_(link),
      mall_id_(mallId) {}

CLBuyAccessory CLBuyAccessory::fromOffer(const QJsonObject& o) {
  using namespace HMAnswerFields;
  // A missing text gives a null string; "mall_id" may be 2 or "2", and becomes 0 when unreadable.
  return initWithImage_channel_activity_price_link_mall_id(
      text(o, "thumbnail"), text(o, "channel"), text(o, "active"), text(o, "price"), text(o, "url"),
      integerOr0(o, "mall_id"));
}
