/*
 * Gives the remote screen's sources short access to the shared socket, connection state and screen
 * size, and reads loosely typed JSON reply values. The readers build on one another: integer goes
 * through number, while number and flag fall back on text, so 1, "1" and true read alike. Null,
 * missing, array and object values come out as empty text, 0 or false.
 */
#pragma once

// What the TV remote screen's sources share: its keys, and how reply values are read.

#include <QImage>
#include <QJsonValue>
#include <QPixmap>
#include <QString>
#include <cmath>
#include <limits>

#include "ZEVCurState.h"
#include "ZEVUdpSocket.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Settings.h"
#include "platform/ui/Image.h"

namespace tv_remote {

using platform::ui::Image;

inline const QString kRemoteTitle = QStringLiteral("遥控器");
inline const QString kConnectChanged = QStringLiteral("NOTIFICATION_CONNECTSTATECHANGE");
inline const QString kSearchFinished = QStringLiteral("NOTIFICATION_SEARCH_FINISHED");
inline const QString kFirstTvGuide = QStringLiteral("USERKEY_FIRST_TV_REMOUTE");
inline const QString kFirstMovieGuide = QStringLiteral("USERKEY_FIRST_MOVIE_REMOUTE");

inline int screenW() { return platform::core::DeviceInfo::shared().profile().width; }
inline int screenH() { return platform::core::DeviceInfo::shared().profile().height; }

inline ZEVUdpSocket& link() { return ZEVUdpSocket::sharedManager(); }
inline ZEVCurState& tvRqRemoteState() { return ZEVCurState::sharedManager(); }

inline void control(const QString& command, const QString& value = QString()) {
  link().ZEVTVControl_withValue(command, value);
}

// Reply values are read as text, or as numbers and flags from their text.
inline QString text(const QJsonValue& v) {
  if (v.isString()) return v.toString();
  if (v.isDouble()) {
    const double d = v.toDouble();
    // Whole numbers are written without fraction or exponent, so 3.0 becomes "3" and matches a
    // code sent as text. The bound also keeps the cast within qint64.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) {
      return QString::number(qint64(d));
    }
    // 17 significant digits are enough to read the same double back.
    return QString::number(d, 'g', 17);
  }
  if (v.isBool()) return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
  return QString();
}

// The leading number of a text ("12.5abc" → 12.5; none → 0).
inline double number(const QJsonValue& v) {
  if (v.isDouble()) return std::isfinite(v.toDouble()) ? v.toDouble() : 0;
  if (v.isBool()) return v.toBool() ? 1 : 0;
  const QString s = text(v).trimmed();
  int end = 0;
  // One sign is taken, then digits and points. "-3px" gives -3 and "1e3" gives 1; "1.2.3" is
  // collected whole, fails to convert and gives 0.
  if (end < s.size() && (s[end] == '+' || s[end] == '-')) ++end;
  while (end < s.size() && (s[end].isDigit() || s[end] == '.')) ++end;
  bool ok = false;
  const double d = s.left(end).toDouble(&ok);
  return ok && std::isfinite(d) ? d : 0;
}

inline qint64 integer(const QJsonValue& v) {
  const double d = number(v);
  // Limited before the cast, since converting a double outside the range of qint64 is undefined.
  if (d >= 9.2e18) return std::numeric_limits<qint64>::max();
  if (d <= -9.2e18) return std::numeric_limits<qint64>::min();
  return qint64(d);
}

// A flag from its text: "true", "yes" or a number other than 0.
inline bool flag(const QJsonValue& v) {
  if (v.isBool()) return v.toBool();
  if (v.isDouble()) return v.toDouble() != 0;
  const QString s = text(v).trimmed();
  if (s.isEmpty()) return false;
  const QChar c = s[0].toLower();
  // Only the first letter counts, so "Yes" and "T" are true, while "on" goes on to number and
  // reads as false.
  if (c == 't' || c == 'y') return true;
  return number(v) != 0;
}

inline QString definitionName(const QString& code) {
  if (code == QLatin1String("SOURCE_HD")) return QStringLiteral("高清");
  if (code == QLatin1String("SOURCE_SD")) return QStringLiteral("标清");
  if (code == QLatin1String("SOURCE_UD")) return QStringLiteral("超清");
  return QString();
}

inline QString liveAddress(const char* key, const char* path) {
  const QString domain = platform::core::Settings::shared().string(QStringLiteral("tv.remote.") +
                                                                   QString::fromLatin1(key));
  // An empty domain gives an empty address, not a bare path. The two parts are joined as they are,
  // with no slash added.
  return domain.isEmpty() ? QString() : domain + QString::fromLatin1(path);
}

inline bool containsNonEmpty(const QString& s, const QString& part) {
  // QString finds an empty part in every string, so that case is refused first.
  return !part.isEmpty() && s.contains(part);
}

// QPixmap belongs to the GUI thread, so this has to be called there.
inline Image imageOf(const QImage& image) { return Image::fromPixmap(QPixmap::fromImage(image)); }

}  // namespace tv_remote
