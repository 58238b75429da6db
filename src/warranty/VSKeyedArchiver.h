#pragma once
// Archives of the warranty module's records: typed maps in the store format of the
// preferences (platform/core/StoreFormat.h). A record is a map with its class name under
// "$class" and, for a saveable record, every field its own class declares that holds a
// value (texts as text, integers as 64-bit integers, lists as lists of records). Reading
// is a pure function of the bytes (a fuzzing driver calls it): it answers a record of
// exactly the class asked for (list entries of their field's class), or nothing for bytes
// of any other shape. Any thread.

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "VSBaseModel.h"

class VSKeyedArchiver {
 public:
  static std::optional<QByteArray> archivedDataWithRootObject(const VSBaseModel& root);
  static VSModelPtr unarchiveObjectWithData(const QByteArray& data, const VSModelClass& cls,
                                            QString* error = nullptr);

  // The typed map of a record, and a record of `cls` from one.
  static QVariantMap encodeWithCoder(const VSBaseModel& record);
  static VSModelPtr decodeWithCoder(const QVariantMap& map, const VSModelClass& cls,
                                    QString* error = nullptr);
};
