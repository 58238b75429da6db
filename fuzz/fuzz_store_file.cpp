// The preferences file and the keychain file as the app finds them at start-up: any
// bytes in their place, then the first reads and a write through Preferences and
// Keychain. A file that does not read must leave the store usable: what is written
// afterwards reads back.
//
// Input: one byte (bit 0: the keychain file, else the preferences file), then the file's
// bytes.

#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Keychain.h"
#include "platform/core/Preferences.h"

namespace {

// An empty folder for the file, so that whatever an earlier input left there (a file
// moved aside, a lock) plays no part.
QString freshFolder(const QString& name) {
  QDir dir(platform::core::paths::library() + QLatin1Char('/') + name);
  dir.removeRecursively();
  QDir().mkpath(dir.path());
  return dir.path();
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) __builtin_trap();
  f.write(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  hc::fuzz::initialize(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hc::fuzz::Input in(data, size);
  const bool keychain = in.byte() & 0x1;
  const QByteArray bytes = in.rest();
  const QString name = keychain ? QStringLiteral("Keychain") : QStringLiteral("Preferences");
  const QString file = keychain ? QStringLiteral("/keychain.dat") : QStringLiteral("/preferences.dat");
  writeFile(freshFolder(name) + file, bytes);
  // A fresh context opens the file anew, as a start of the app does.
  hc::fuzz::renewContext();

  if (keychain) {
    platform::core::Keychain& k = platform::core::Keychain::shared();
    k.secret(QStringLiteral("service"), QStringLiteral("account"));
    if (!k.setSecretText(QStringLiteral("fuzz"), QStringLiteral("a"), QStringLiteral("s"))) {
      __builtin_trap();
    }
    if (k.secretText(QStringLiteral("fuzz"), QStringLiteral("a")) != QStringLiteral("s")) {
      __builtin_trap();
    }
    return 0;
  }
  platform::core::Preferences& p = platform::core::Preferences::standard();
  const QVariantMap stored = p.storedValues();
  for (auto it = stored.begin(); it != stored.end(); ++it) {
    p.objectForKey(it.key());
    p.stringForKey(it.key());
    p.integerForKey(it.key());
    p.dictionaryForKey(it.key());
  }
  if (!p.setObject(QStringLiteral("fuzz.key"), QStringLiteral("v"))) __builtin_trap();
  if (p.stringForKey(QStringLiteral("fuzz.key")) != QStringLiteral("v")) __builtin_trap();
  return 0;
}
