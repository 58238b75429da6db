#pragma once
// The file format of the preferences store and the keychain: the store's own types only
// (bool, 64-bit integer, double, text, bytes, list, dictionary), tagged and read back
// strictly. Reading is a pure function of the bytes (a fuzzing driver calls it with
// bytes alone); it refuses anything it does not fully understand and allocates no more
// than the limits allow.
//
// Layout, integers big-endian: the magic "HCS2", then one dictionary value, then
// nothing. A value is a one-byte tag and its contents:
//   'F', 'T'          false, true
//   'I'  8 bytes      signed 64-bit integer
//   'D'  8 bytes      IEEE-754 double
//   'S'  u32 n, n     text (valid UTF-8)
//   'B'  u32 n, n     bytes
//   'L'  u32 n        list of n values
//   'M'  u32 n        dictionary of n entries, each a key (u32 k, k bytes of UTF-8)
//                     then a value; keys strictly ascending (so each key once)
//
// Files in the earlier Qt data-stream format ("HCS1") do not read: no installed copy
// ever wrote one, so there is nothing to carry over.

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

namespace platform::core {

struct StoreLimits {
  qint64 maxBytes = 16 * 1024 * 1024;  // the whole file
  int maxDepth = 32;                   // lists and dictionaries inside one another
  qint64 maxValues = 256 * 1024;       // values in the whole file, keys not counted
};

namespace storeformat {

// The dictionary the bytes hold; nullopt (and the reason in `error`) for anything else:
// another magic, an unknown tag, a value cut short, bytes after the end, text that is
// not UTF-8, a key out of order, a limit passed.
std::optional<QVariantMap> decode(const QByteArray& bytes, const StoreLimits& limits = {},
                                  QString* error = nullptr);

// The bytes of `map`; nullopt (and the reason in `error`) when it holds a type the
// store does not keep or passes a limit. What this writes, decode reads back equal:
// integers are written as QMetaType::LongLong, and read so.
std::optional<QByteArray> encode(const QVariantMap& map, const StoreLimits& limits = {},
                                 QString* error = nullptr);

}  // namespace storeformat
}  // namespace platform::core
