#pragma once
// One launch ad, kept with its picture in the preferences store (HMLaunchHandler): its
// window, whether it can be tapped, its action and the picture itself. Every field may
// be absent.
//
// The archive is a JSON object under the keys "startTime", "endTime", "clickable",
// "weight", "action" (whole numbers), "actionArgs" (a dictionary), "imageURL" (text) and
// "image" (the picture's bytes, base64). It decodes typed: a key holding another kind
// of value, bytes that are not such an object or more than the limit, give no model; a
// missing key leaves its field empty. Any thread.

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QString>
#include <optional>

class HMLaunchModel {
 public:
  std::optional<qint64> startTime;  // seconds since 1970; -1 with endTime -1 = always
  std::optional<qint64> endTime;    // exclusive
  std::optional<qint64> clickable;  // non-zero: the picture reacts to taps
  std::optional<qint64> weight;     // carried, not used for the choice
  std::optional<qint64> action;     // what a tap does
  QJsonObject actionArgs;
  QString imageURL;
  QImage image;
  QByteArray imageData;  // the picture as it was downloaded (what the archive keeps)

  // The picture from downloaded bytes, within the picture limits; false (no picture)
  // for bytes that are no picture or too large.
  bool setImageWithData(const QByteArray& bytes);

  QByteArray archivedData() const;
  static std::optional<HMLaunchModel> unarchive(const QByteArray& data);
  // The largest archive read: "ads.maxLaunchPictureBytes" (1 MiB) in base64, plus 64 KiB.
  static qint64 archiveLimit();
  static qint64 pictureLimit();
};
