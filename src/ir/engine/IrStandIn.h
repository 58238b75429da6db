#pragma once
// STAND-IN, to be removed: the app-files helpers this module needs before HMFile lands
// (the Documents database path, its copy, a Documents file by name). Each function
// mirrors the helper it stands in for; callers switch over by replacing the prefix.

#include <QString>

namespace IrStandIn {

// Documents/dbLocation/ir.db (the folder is created when missing).
QString getLocalDatabaseFilePath();
// Copies `source` over Documents/dbLocation/ir.db through a temporary file renamed into
// place: a failed copy leaves the old database as it was.
bool copyDatabaseToDoucument(const QString& source);
// A file of the Documents folder by a bare name; empty for names that could leave it
// ("", ".", "..", anything with a separator).
QString documentsFileForName(const QString& name);

}  // namespace IrStandIn
