// The database update log as it arrives: the upgrade server's reply (its "items") and the
// cache file the history page reads, with limits taken from the input. Neither reading
// keeps more entries than the limit, and text over the byte limit gives nothing; items
// that a reply yields read back as the same number of entries at most.
//
// Input: two bytes of byte limit, one byte of entry limit, then the text.

#include <QJsonDocument>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "HMHistoryLog.h"
#include "platform/core/Json.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  hc::fuzz::initialize(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hc::fuzz::Input in(data, size);
  HMHistoryLog::Limits limits;
  limits.maxBytes = in.word();
  limits.maxEntries = in.byte();
  const QByteArray text = in.rest();

  const auto entries = HMHistoryLog::entriesOfFile(text, limits);
  if (entries.size() > limits.maxEntries) __builtin_trap();
  if (text.size() > limits.maxBytes && !entries.isEmpty()) __builtin_trap();
  for (const auto& e : entries) HMHistoryLog::shownThanks(HMHistoryLog::thanksLine(e.provider));

  const auto items = HMHistoryLog::itemsOfReply(text, limits);
  if (items) {
    if (items->size() > limits.maxEntries || text.size() > limits.maxBytes) __builtin_trap();
    // What the cache file would hold reads back as at most as many entries.
    HMHistoryLog::Limits wide{1 << 24, limits.maxEntries};
    const QByteArray file = platform::core::json::compact(*items);
    if (HMHistoryLog::entriesOfFile(file, wide).size() > items->size()) __builtin_trap();
  }
  return 0;
}
