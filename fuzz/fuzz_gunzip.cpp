// The foundation's inflater (HMIRSharedFunction::gunzipData) with an output limit: a
// gzip or zlib stream of any shape answers its bytes or nothing, never more than the
// limit.
//
// Input: two bytes of limit (0-65535 bytes), then the stream.

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "HMIRSharedFunction.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  hc::fuzz::initialize(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hc::fuzz::Input in(data, size);
  const qsizetype limit = in.word();
  const QByteArray stream = in.rest();
  const auto out = HMIRSharedFunction::gunzipData(stream, limit);
  if (out && out->size() > limit) __builtin_trap();
  if (out && limit > 0) {
    // What fits within a limit fits within any larger one, with the same bytes.
    const auto wider = HMIRSharedFunction::gunzipData(stream, limit * 2);
    if (!wider || *wider != *out) __builtin_trap();
  }
  return 0;
}
