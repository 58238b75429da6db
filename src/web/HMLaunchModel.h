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
//
// The picture is kept as its bytes; only their header is read as they arrive or are
// read back. It is decoded once, for the ad about to be shown, scaled to the screen
// (decodePictureWithin): a launch decodes one picture, not every stored one.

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
  QImage image;          // the picture as shown, once decodePictureWithin has read it
  QByteArray imageData;  // the picture as it was downloaded (what the archive keeps)

  // Keeps downloaded bytes as the ad's picture when they are within the byte limit and
  // their header announces a picture within "ads.launchPictureMaxPixels"; false (no
  // picture) otherwise. Nothing is decoded here.
  bool setImageWithData(const QByteArray& bytes);
  bool hasPicture() const { return !imageData.isEmpty(); }
  // Decodes the kept picture into `image`, each side scaled down to at most that of
  // `pixels`; false (and no image) when it does not decode.
  bool decodePictureWithin(QSize pixels);

  QByteArray archivedData() const;
  static std::optional<HMLaunchModel> unarchive(const QByteArray& data);
  // The largest archive read: "ads.maxLaunchPictureBytes" (1 MiB) in base64, plus 64 KiB.
  static qint64 archiveLimit();
  static qint64 pictureLimit();
  // "ads.launchPictureMaxPixels": what the largest screen shows (1242 × 2208).
  static qint64 pictureMaxPixels();
};
