/*
 * Keeps the app's files under the documents folder: the local database at a fixed path, single
 * files found by name, and cached messages one folder deep. Names given by callers must pass
 * isPlainFileName before they are joined to a path, which keeps the result inside the intended
 * folder. Database copies and cache writes replace their target only once the new content is
 * complete, so a failed write leaves the former file in place.
 */
#include "HMFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include "platform/core/AppContext.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"

namespace paths = platform::core::paths;

namespace {

const QString kDatabaseFolder = QStringLiteral("dbLocation");
const QString kDatabaseFile = QStringLiteral("ir.db");

QString documentsEntry(const QString& name) { return paths::documents() + QLatin1Char('/') + name; }

}  // namespace

HMFile& HMFile::sharedInstance() { return platform::core::AppContext::current().service<HMFile>(); }

QString HMFile::getHomeDirectoryPath() const { return paths::home(); }
QString HMFile::getDocumentDirectoryPath() const { return paths::documents(); }
QString HMFile::getCacheDirectoryPath() const { return paths::caches(); }
QString HMFile::getLibraryDirectoryPath() const { return paths::library(); }

// The folder goes through ensureDir before the path is handed out, because opening a file for
// writing does not create missing folders.
QString HMFile::getLocalDatabaseFilePath() const {
  const QString folder = paths::ensureDir(documentsEntry(kDatabaseFolder));
  return folder + QLatin1Char('/') + kDatabaseFile;
}

bool HMFile::copyDatabaseToDoucument(const QString& sourcePath) const {
  const QString target = getLocalDatabaseFilePath();
  QFile source(sourcePath);
  if (sourcePath.isEmpty() || !QFileInfo(sourcePath).isFile() ||
      !source.open(QIODevice::ReadOnly)) {
    platform::core::Log::warn("HMFile", QStringLiteral("no database at %1").arg(sourcePath));
    return false;
  }
  // Writes to a temporary file beside the target; until commit succeeds the existing database
  // stays as it was.
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly)) return false;
  while (!source.atEnd()) {
    // Copies in pieces of 1 MiB, so memory use does not grow with the database: a 2.5 MiB source
    // takes three rounds.
    const QByteArray chunk = source.read(1 << 20);
    // An empty piece alone may just mean the end of the source; only together with an error does
    // it abandon the copy.
    if (chunk.isEmpty() && source.error() != QFileDevice::NoError) {
      out.cancelWriting();
      return false;
    }
    // A short write, as on a full disk, must not be committed as a whole database.
    if (out.write(chunk) != chunk.size()) {
      out.cancelWriting();
      return false;
    }
  }
  // read can return some bytes and still leave an error behind, and the loop's condition does not
  // look at errors.
  if (source.error() != QFileDevice::NoError) {
    out.cancelWriting();
    return false;
  }
  return out.commit();
}

// Refuses whatever could lead to another folder, and a zero character, at which system calls would
// end the name. Dots inside a name are fine: "a..b" passes, ".." alone does not.
bool HMFile::isPlainFileName(const QString& name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
         !name.contains(QChar(0));
}

// "/a/b/x.db" gives "x.db" and a name without a slash comes back whole. A path ending in a slash
// gives "", which isPlainFileName then refuses.
QString HMFile::getFileName(const QString& path) { return path.split(QLatin1Char('/')).last(); }

// Only the last part of the path counts: the file is looked for directly in the documents folder,
// whatever folder the caller named.
std::optional<QByteArray> HMFile::readIcrementDBFileWithFilePath(const QString& path,
                                                                 qint64 maxBytes) const {
  const QString name = getFileName(path);
  if (!isPlainFileName(name)) return std::nullopt;
  QFile f(documentsEntry(name));
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  // A negative limit means no limit; with 0 only an empty file passes.
  if (maxBytes < 0) return f.readAll();
  // Read one byte past the limit: a file that fills it is too large, whatever size the
  // file system reported.
  QByteArray bytes = f.read(maxBytes + 1);
  if (bytes.size() > maxBytes) return std::nullopt;
  return bytes;
}

// Reduces the path just as readIcrementDBFileWithFilePath does, so the same argument removes the
// file that was read. A folder or a missing file is passed over silently.
void HMFile::deleteFileWithFilePath(const QString& path) const {
  const QString name = getFileName(path);
  if (!isPlainFileName(name)) return;
  const QString file = documentsEntry(name);
  if (QFileInfo(file).isFile()) QFile::remove(file);
}

bool HMFile::writeCacheMessage_directory_fileName(const QString& message, const QString& directory,
                                                  const QString& fileName) const {
  if (!isPlainFileName(directory) || !isPlainFileName(fileName)) {
    platform::core::Log::warn("HMFile",
                              QStringLiteral("refused cache name %1/%2").arg(directory, fileName));
    return false;
  }
  // No delete first: the atomic replace keeps the old cache when the write fails.
  const QString folder = paths::ensureDir(documentsEntry(directory));
  return platform::core::json::writeFileAtomically(folder + QLatin1Char('/') + fileName,
                                                   message.toUtf8());
}

// An empty cache file answers an empty text, which callers can tell from the nullopt of a refused
// name, a file that cannot be opened or bytes that do not decode.
std::optional<QString> HMFile::readCacheMessageDirectory_fileName(const QString& directory,
                                                                  const QString& fileName) const {
  if (!isPlainFileName(directory) || !isPlainFileName(fileName)) return std::nullopt;
  const QString folder = paths::ensureDir(documentsEntry(directory));
  QFile f(folder + QLatin1Char('/') + fileName);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = f.readAll();
  QStringDecoder decoder(QStringDecoder::Utf8);
  QString text = decoder.decode(bytes);
  if (decoder.hasError()) return std::nullopt;
  return text;
}

void HMFile::deleteCacheMessageDirectory_fileName(const QString& directory,
                                                  const QString& fileName) const {
  if (!isPlainFileName(directory) || !isPlainFileName(fileName)) return;
  // Joined without ensureDir, so a delete does not create the folder it looks in; the folder
  // itself stays after its file is gone.
  const QString file = documentsEntry(directory) + QLatin1Char('/') + fileName;
  if (QFileInfo(file).isFile()) QFile::remove(file);
}
