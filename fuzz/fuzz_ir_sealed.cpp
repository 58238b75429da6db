// Sealed infrared records (AES, then gzip or zlib, then JSON) through their parsers:
// any sealed blob (HMDBDao::unseal), a downloaded code-set file
// (HMGainIrData::parseDownloadedCodeSet), the same through the import's check and its
// resealing (HMGainIrData::isUsableCodeSet, HMGainIrData::handleGzipandBase64: what it
// seals unseals to the same set, within the size of its compact text) and a brand-list
// reply with the rows it writes (HMNetBrandListUpdate::parseBrandListReply,
// HMGainIrData::brandRowsFromList).
//
// Input: one byte of choices (bits 0-1 the parser; bits 2-3 the layer the rest stands
// for: 0 the sealed bytes, 1 the compressed stream, 2 the JSON text, which the target
// compresses and seals itself, so that mutations reach the inner layers; bit 4 a small
// output limit), then the rest.

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "HMCrypto.h"
#include "HMDBDao.h"
#include "HMGainIrData.h"
#include "HMIRSharedFunction.h"
#include "HMNetBrandListUpdate.h"
#include "platform/core/Json.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  hc::fuzz::initialize(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hc::fuzz::Input in(data, size);
  const std::uint8_t choice = in.byte();
  const unsigned parser = choice & 0x3;
  const unsigned layer = (choice >> 2) & 0x3;
  const qsizetype maxBytes = (choice & 0x10) ? 512 : HMDBDao::maxUnsealedBytes();
  const QString key = parser == 0 ? HMDBDao::storageKey() : HMDBDao::downloadKey();

  QByteArray bytes = in.rest();
  if (layer == 2) {
    const auto packed = HMIRSharedFunction::gzipData(bytes);
    if (!packed) return 0;
    bytes = *packed;
  }
  if (layer == 1 || layer == 2) {
    // Whole AES blocks, as a sealed file holds them.
    const auto sealed = HMData::encryptAES_padding(bytes, key, true);
    if (!sealed) return 0;
    bytes = *sealed;
  }

  switch (parser) {
    case 0:
      HMDBDao::unseal(bytes, key, maxBytes);
      break;
    case 3: {
      const auto set = HMGainIrData::parseDownloadedCodeSet(bytes, key, maxBytes);
      if (!set || !HMGainIrData::isUsableCodeSet(set->data)) break;
      const QByteArray resealed = HMGainIrData::sharedInstance().handleGzipandBase64(set->data);
      // Compact text and at most 15 spaces of padding: nothing grows with the depth.
      const qsizetype room = platform::core::json::compact(set->data).size() + 15;
      if (resealed.isNull() ||
          HMDBDao::unseal(resealed, HMDBDao::storageKey(), room) != QJsonValue(set->data)) {
        __builtin_trap();
      }
      break;
    }
    case 1:
      HMGainIrData::parseDownloadedCodeSet(bytes, key, maxBytes);
      break;
    case 2:
      if (const auto reply = HMNetBrandListUpdate::parseBrandListReply(bytes, key, maxBytes)) {
        if (const auto rows = HMGainIrData::brandRowsFromList(reply->list)) {
          const qsizetype entries = reply->list.toArray().size();
          if (rows->rows.size() + rows->skipped != entries) __builtin_trap();
        }
      }
      break;
  }
  return 0;
}
