#pragma once
// The data part of a cloud code set: the appliance facts, the keys, and for air
// conditioners a state table (gzip, as hex text, of CR LF separated lines) whose lines
// are put into a comma-separated format template at the positions "c3rv" lists.

#include <QJsonValue>
#include <QList>
#include <QStringList>
#include <optional>

#include "ButtonObj.h"

class DATAObj {
 public:
  static std::optional<DATAObj> initWithDictionary(const QJsonValue& value);

  QString brand, brand_chn, desc, model;
  std::optional<qint64> freq, protocal, signal, type;
  QString c3rv, format_name, format_string, matchs;
  std::optional<qint64> m_key_squency;
  QString sequence;
  QList<ButtonObj> buttons;

  // The state-table line of a state; the rule follows m_key_squency (15000, 3000, 14;
  // 0 for any other).
  qint64 getIndex_cMode_cTemp_cWind_cWinddir_cKey(qint64 power, qint64 mode, qint64 temp,
                                                  qint64 wind, qint64 winddir,
                                                  qint64 key) const;
  // Line `index` of the state table, unpacked on first use and kept; nullopt past the
  // table or m_key_squency, or when the table does not unpack.
  std::optional<QString> getSeqStringByIndex(qint64 index) const;
  static std::optional<QByteArray> string2data(const QString& hex);
  // The format template with the line's values at the listed positions.
  QStringList replaceSeq(const QString& line) const;
  std::optional<QStringList> calculateIrData_cMode_cTemp_cWind_cWinddir_cKey(
      qint64 power, qint64 mode, qint64 temp, qint64 wind, qint64 winddir, qint64 key) const;

  void log() const;

 private:
  mutable std::optional<QStringList> lines_;
};
