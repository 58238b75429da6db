#pragma once
// STAND-IN, to be removed: the few shared helpers this module needs before the shared
// foundation (gzip and AES helpers, JSON text to containers) and the app-files helper
// (the Documents database path and its copy) land. Each function mirrors the helper it
// stands in for; callers switch over by replacing the IrStandIn:: prefix.

#include <QByteArray>
#include <QJsonValue>
#include <QString>

namespace IrStandIn {

// gzip (one member, default level, window bits 31), with an output buffer sized from
// the zlib bound, so short inputs fit. Null bytes on failure or for empty input.
QByteArray gzipData(const QByteArray& data);

// AES-128-ECB under a key written as 32 hexadecimal digits (pairs give the bytes);
// with or without PKCS#7 padding. Null bytes on failure.
QByteArray encryptAES(const QByteArray& data, const QString& hexKey, bool padding);
QByteArray decryptAES(const QByteArray& data, const QString& hexKey, bool padding);

// JSON text to a list or dictionary; undefined for a null text or text that is not JSON.
QJsonValue changeJsonStringtoContainer(const QString& text);

// Documents/dbLocation/ir.db (the folder is created when missing).
QString getLocalDatabaseFilePath();
// Copies `source` over Documents/dbLocation/ir.db through a temporary file renamed into
// place: a failed copy leaves the old database as it was.
bool copyDatabaseToDoucument(const QString& source);
// A file of the Documents folder by a bare name; empty for names that could leave it
// ("", ".", "..", anything with a separator).
QString documentsFileForName(const QString& name);

}  // namespace IrStandIn
