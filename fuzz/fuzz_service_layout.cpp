// The service tab's layout document as it arrives: the server's reply body (read within
// its limit), the document in its "data", and a cache or default file, with limits taken
// from the input. A text over the byte limit never yields a document, a document never
// has more rows, or a row more items, than the limits, and a model written back as the
// cache file reads back as the same model.
//
// Input: two bytes of byte limit, one byte of row limit, one byte of item limit, then the
// text.

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "HMHttpServiceDynamic.h"
#include "HMServerDynmicObj.h"
#include "platform/core/Json.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  hc::fuzz::initialize(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hc::fuzz::Input in(data, size);
  HMServerDynmicObj::Limits limits;
  limits.maxBytes = in.word();
  limits.maxRows = in.byte();
  limits.maxItemsPerRow = in.byte();
  const QByteArray text = in.rest();

  const auto check = [&](const std::optional<HMServerDynmicObj>& model) {
    if (!model) return;
    if (model->items.size() > limits.maxRows) __builtin_trap();
    for (const QJsonValue& row : model->items) {
      const QJsonValue items = row.toObject().value(QStringLiteral("items"));
      if (items.isArray() && items.toArray().size() > limits.maxItemsPerRow) __builtin_trap();
    }
  };

  // The cache file or the default document.
  const auto fromFile = HMServerDynmicObj::modelWithText(text, limits);
  if (fromFile && text.size() > limits.maxBytes) __builtin_trap();
  check(fromFile);

  // The server's reply and the document in it, as the handler reads them.
  const HMHttpServiceDynamic::Reply reply = HMHttpServiceDynamic::readReply(text, limits.maxBytes);
  if (reply.flag == 0) {
    if (text.size() > limits.maxBytes || !reply.parameters.isObject()) __builtin_trap();
    const QJsonValue doc = reply.parameters.toObject().value(QStringLiteral("data"));
    if (doc.isObject()) {
      const auto direct = HMServerDynmicObj::modelWithJSON(doc.toObject(), limits);
      check(direct);
      // What would be stored reads back as the document that was read.
      const auto stored =
          HMServerDynmicObj::modelWithText(platform::core::json::compact(doc), limits);
      if (stored && stored != direct) __builtin_trap();
    }
  }
  return 0;
}
