// The infrared database's update texts, read from bytes alone: the update check's reply
// (HMNetworkUpdateDB::parseCheckReply, with the origin check of every file it lists) and
// an incremental update file (HMGainIrData::parseIncrementUpdate).
//
// Input: one byte (bit 0: an update file, else a check reply), then the JSON text.

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "HMGainIrData.h"
#include "HMNetworkUpdateDB.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  hc::fuzz::initialize(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hc::fuzz::Input in(data, size);
  const std::uint8_t choice = in.byte();
  const QByteArray rest = in.rest();
  if (choice & 0x1) {
    HMGainIrData::parseIncrementUpdate(rest);
    return 0;
  }
  if (const auto urls = HMNetworkUpdateDB::parseCheckReply(rest)) {
    for (const QString& url : *urls) HMNetworkUpdateDB::isTrustedUpdateUrl(url);
  }
  return 0;
}
