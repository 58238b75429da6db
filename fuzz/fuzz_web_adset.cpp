// The video browser's site data (ZEVWebTool): a "delAdvJs" text of any shape answers a
// set of site entries within the size limit, or nothing; a black list keeps only
// non-empty texts, never more than its limit; and no entry of a set applies to a page
// of another host.
//
// Input: the text.

#include <QJsonArray>
#include <QJsonDocument>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "ZEVWebTool.h"
#include "platform/core/Settings.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  hc::fuzz::initialize(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hc::fuzz::Input in(data, size);
  const QByteArray text = in.rest();
  const qint64 maxBytes =
      platform::core::Settings::shared().integer(QStringLiteral("videoBrowser.maxAdSetBytes"));
  const auto set = ZEVWebTool::adSetFromText(text);
  if (set && text.size() > maxBytes) __builtin_trap();
  if (set) {
    for (auto it = set->begin(); it != set->end(); ++it) {
      if (it.key().isEmpty() || !it.value().isObject()) __builtin_trap();
    }
    // Only a key of the page's own host applies; no host here is covered by any.
    const QString page = QStringLiteral("http://unrelated.invalid/");
    const auto key = ZEVWebTool::matchingKey(*set, page);
    if (key && (!page.contains(*key) || !key->contains(QLatin1String("unrelated.invalid"))))
      __builtin_trap();
  }
  const QJsonDocument doc = QJsonDocument::fromJson(text);
  if (doc.isArray()) {
    const QStringList list = ZEVWebTool::blackListFrom(doc.array());
    const qint64 maxEntries = platform::core::Settings::shared().integer(
        QStringLiteral("videoBrowser.maxBlackListEntries"));
    if (list.size() > maxEntries) __builtin_trap();
    for (const QString& s : list)
      if (s.isEmpty()) __builtin_trap();
  }
  return 0;
}
