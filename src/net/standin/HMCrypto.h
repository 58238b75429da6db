#pragma once
// STAND-IN for the foundation's digest and cipher helpers (see README.md here).

#include <QByteArray>
#include <QString>

#include <optional>

namespace HMText {
std::optional<QString> encryptAES(const QString& text, const QString& key);
QString encryptMD5(const QString& text);
}  // namespace HMText

namespace HMData {
std::optional<QByteArray> encryptAES_padding(const QByteArray& data, const QString& hexKey,
                                             bool padding);
}  // namespace HMData
