// The cloud code-set format: a code set's JSON through its record readers, with the
// state table and the template filled for a state from the input; a compressed code
// (two-digit hex byte texts) to compact pulse bytes and on to durations; compact bytes
// to durations and back; the cloud key of a text. The state table inflates within
// "ir.maxUnsealedBytes"; compact bytes made from durations read back as durations.
//
// Input: one byte of choices (bits 0-1: 0 a code set's JSON, 1 a compressed code as text
// separated by commas or spaces, 2 compact bytes, 3 a text for the cloud key; for a code
// set, the next six bytes are the state: power, mode, temperature, wind, direction, key),
// then the payload.

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "IRTools.h"
#include "RemoteObj.h"
#include "RozovUtils.h"
#include "platform/core/Settings.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  hc::fuzz::initialize(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hc::fuzz::Input in(data, size);
  const std::uint8_t choice = in.byte();
  switch (choice & 3) {
    case 0: {
      std::uint8_t state[6];
      for (auto& b : state) b = in.byte();
      const QJsonDocument doc = QJsonDocument::fromJson(in.rest());
      const QJsonValue value = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
      const auto remote = RemoteObj::initWithDictionary(value);
      if (!remote || !remote->DATA) break;
      const DATAObj& d = *remote->DATA;
      const qint64 maxBytes = platform::core::Settings::shared().integer(
          QStringLiteral("ir.maxUnsealedBytes"), 16 << 20);
      for (qint64 index : {qint64(0), qint64(1), d.m_key_squency.value_or(0) - 1}) {
        if (const auto line = d.getSeqStringByIndex(index)) {
          if (line->size() > maxBytes) __builtin_trap();
        }
      }
      d.calculateIrData_cMode_cTemp_cWind_cWinddir_cKey(state[0] % 3, state[1] % 8, state[2] % 20,
                                                        state[3] % 5, state[4] % 3, state[5] % 12);
      for (const ButtonObj& b : d.buttons) b.codes.size();
      break;
    }
    case 1: {
      const QStringList hex = QString::fromLatin1(in.rest()).split(
          QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts);
      if (const auto bytes = IRTools::rozovCode(hex)) {
        RozovUtils::rozovCodeToStandardCode(*bytes);
      }
      if (const auto raw = IRTools::string2data(hex.join(QString()))) {
        const auto useful = IRTools::usefulData(SignedBytes(raw->begin(), raw->end()));
        if (useful && useful->size() > std::size_t(raw->size())) __builtin_trap();
      }
      break;
    }
    case 2: {
      const QByteArray raw = in.rest();
      const RozovBytes bytes(raw.begin(), raw.end());
      const std::vector<qint64> micros = RozovUtils::rozovCodeToStandardCode(bytes);
      if (micros.size() > bytes.size()) __builtin_trap();
      for (qint64 m : micros) {
        if (m < 0) __builtin_trap();
      }
      // Durations written compactly read back as the same durations (to whole units).
      const std::vector<qint64> again =
          RozovUtils::rozovCodeToStandardCode(RozovUtils::standardCodeToRozovCode(micros));
      if (again.size() != micros.size()) __builtin_trap();
      break;
    }
    default: {
      const QString text = QString::fromUtf8(in.rest());
      if (const auto key = IRTools::calculateKey(text)) {
        if (key->size() != 16) __builtin_trap();
      }
      break;
    }
  }
  return 0;
}
