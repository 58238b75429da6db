// The chat server's stream as the guard in front of the XMPP library reads it: any bytes,
// with a read size and limits the first six bytes pick (depth, stanza size, read size,
// attributes per element, elements per stanza, attribute value length). Whatever the
// input: every read makes progress, nothing deeper than the limit stands open, the events
// and the verdict are the same whether the stream comes whole or in reads, and a stream
// let through holds no document type declaration or comment (outside CDATA) and is UTF-8
// (as Qt's decoder reads it). A SASL success starts a new document, as the relay does once
// the library restarts.
#include <QByteArray>
#include <QString>

#include "platform/kits/chat/ChatStreamGuard.h"

namespace {

using platform::kits::ChatStreamGuard;

struct Outcome {
  QByteArray events;
  ChatStreamGuard::Refusal refusal = ChatStreamGuard::Refusal::None;
};

Outcome run(const QByteArray& stream, ChatStreamGuard::Limits limits, qsizetype chunk) {
  ChatStreamGuard guard(limits);
  Outcome out;
  for (qsizetype at = 0; at < stream.size(); at += chunk) {
    const qsizetype end = std::min(stream.size(), at + chunk);
    qsizetype pos = at;
    while (pos < end) {
      const auto step = guard.feed(stream.constData() + pos, end - pos);
      if (step.used < 0 || step.used > end - pos) __builtin_trap();
      if (step.used == 0 && step.event != ChatStreamGuard::Event::Refused) __builtin_trap();
      pos += step.used;
      if (guard.depth() > limits.maxDepth) __builtin_trap();
      out.events += char('0' + int(step.event));
      if (step.event == ChatStreamGuard::Event::Refused) {
        out.refusal = guard.refusal();
        if (guard.refusalText().isEmpty()) __builtin_trap();
        return out;
      }
      if (step.event == ChatStreamGuard::Event::StanzaEnded &&
          guard.stanzaLocalName() == "success") {
        guard.restart();
      }
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  ChatStreamGuard::Limits limits;
  limits.maxDepth = 1 + data[0] % 20;
  limits.maxStanzaBytes = 8 + qsizetype(data[1]) * 64;
  const qsizetype chunk = 1 + data[2];
  limits.maxAttributes = data[3] % 48;
  limits.maxChildren = data[4] * 8;
  limits.maxAttributeBytes = qsizetype(data[5]) * 256;
  const QByteArray stream(reinterpret_cast<const char*>(data) + 6, qsizetype(size) - 6);

  const Outcome whole = run(stream, limits, stream.size() + 1);
  const Outcome pieces = run(stream, limits, chunk);
  // Event::None marks only the end of a read: compare the events without it.
  QByteArray a = whole.events, b = pieces.events;
  a.replace('0', "");
  b.replace('0', "");
  if (a != b || whole.refusal != pieces.refusal) __builtin_trap();
  if (whole.refusal == ChatStreamGuard::Refusal::None && !stream.contains("<![CDATA[") &&
      (stream.contains("<!DOCTYPE") || stream.contains("<!--"))) {
    __builtin_trap();
  }
  // What passed is UTF-8 without overlong forms or surrogates (a sequence the input cuts
  // off at its end aside).
  if (whole.refusal == ChatStreamGuard::Refusal::None && !stream.isEmpty() &&
      static_cast<unsigned char>(stream.back()) < 0x80 &&
      QString::fromUtf8(stream).toUtf8() != stream) {
    __builtin_trap();
  }
  return 0;
}
