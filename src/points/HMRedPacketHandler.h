#pragma once
// The red-packet record: the ad item of the red-packet position, kept whole in the
// preference "HM_USERDEFAULT_REDPACKET" (the last one stored wins; it is never removed).
// The ad list fills it (hm_setRedpacketInfoWith); the service tab, the wallet page and ad
// action 201 read it.

#include <QJsonObject>
#include <QString>

class HMRedPacketHandler {
 public:
  static inline const QString kRecordKey = QStringLiteral("HM_USERDEFAULT_REDPACKET");

  // Stores the ad item as the record, replacing the earlier one.
  static void hm_setRedpacketInfoWith(const QJsonObject& item);
  // True (the entry hides) when no record is stored or its "url" is missing or empty;
  // the entry shows when "start_tick" and "end_tick" are both -1, or while
  // start < now < end (whole seconds since 1970).
  static bool hm_redpacketShouldHidden();
  // The record's "url"; null when there is no record or the url is missing or empty.
  static QString hm_redpacketUrl();
};
