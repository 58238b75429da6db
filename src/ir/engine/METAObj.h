#pragma once
// The meta part of a cloud code set: "author", "checksum", "header", "ver".

#include <QJsonValue>
#include <optional>

class METAObj {
 public:
  static std::optional<METAObj> initWithDictionary(const QJsonValue& value);

  QString author;
  QString checksum;
  QString header;
  std::optional<qint64> ver;

  void log() const;
};
