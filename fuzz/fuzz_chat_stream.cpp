// The chat server's stream as the guard in front of the XMPP library reads it: any bytes,
// with a read size and limits the first six bytes pick (depth, stanza size, read size,
// attributes per element, elements per stanza, attribute value length). Whatever the
// input: every read makes progress, nothing deeper than the limit stands open outside a
// skipped stanza, the events and the verdict are the same whether the stream comes whole
// or in reads, and a stream let through holds no document type declaration or comment
// (outside CDATA) and is UTF-8 (as Qt's decoder reads it). What passes is kept as the
// relay keeps it (each stanza whole once its end was read, nothing of a skipped one): the
// same markup whole or in reads; read again, it holds no stanza over a limit and every
// stanza that passed, and a plain message that ends a stream not refused is in it. A SASL
// success starts a new document, as the relay does once the library restarts.
#include <QByteArray>
#include <QString>

#include "platform/kits/chat/ChatStreamGuard.h"

namespace {

using platform::kits::ChatStreamGuard;
using Event = ChatStreamGuard::Event;

struct Outcome {
  QByteArray events;
  ChatStreamGuard::Refusal refusal = ChatStreamGuard::Refusal::None;
  QByteArray passed;  // what the library would read
  QByteArray held;    // what waits for the end of its markup
  int stanzas = 0;    // stanzas that passed
  int skipped = 0;
  // At the end, the stream stands open between stanzas.
  bool betweenStanzas = false;
};

Outcome run(const QByteArray& stream, ChatStreamGuard::Limits limits, qsizetype chunk) {
  ChatStreamGuard guard(limits);
  Outcome out;
  QByteArray unit;
  bool open = false;
  for (qsizetype at = 0; at < stream.size(); at += chunk) {
    const qsizetype end = std::min(stream.size(), at + chunk);
    qsizetype pos = at;
    while (pos < end) {
      const auto step = guard.feed(stream.constData() + pos, end - pos);
      if (step.used < 0 || step.used > end - pos) __builtin_trap();
      if (step.used == 0 && step.event != Event::Refused) __builtin_trap();
      const QByteArray read = stream.mid(pos, step.used);
      pos += step.used;
      if (!guard.skipping() && guard.depth() > limits.maxDepth) __builtin_trap();
      out.events += char('0' + int(step.event));
      if (step.event == Event::StreamOpened) open = true;
      if (step.event == Event::StreamClosed) open = false;
      if (step.event == Event::Refused) {
        out.refusal = guard.refusal();
        if (guard.refusalText().isEmpty()) __builtin_trap();
        return out;
      }
      if (guard.skipping() || step.event == Event::StanzaSkipped) {
        if (guard.skipText().isEmpty()) __builtin_trap();
        out.skipped += step.event == Event::StanzaSkipped;
        unit.clear();
        continue;
      }
      unit += read;
      if (guard.insideMarkup()) continue;
      out.passed += unit;
      unit.clear();
      if (step.event == Event::StanzaEnded) {
        ++out.stanzas;
        if (guard.stanzaLocalName() == "success") {
          guard.restart();
          open = false;
        }
      }
    }
  }
  out.held = unit;
  out.betweenStanzas = open && guard.depth() == 0 && !guard.insideMarkup() && !guard.skipping();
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
  if (whole.refusal != ChatStreamGuard::Refusal::None) return 0;
  // (White space between stanzas may go with a skipped stanza that follows it in the same
  // read: it means nothing.)
  const auto marks = [](const Outcome& o) {
    QByteArray all = o.passed + o.held;
    all.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
    return all;
  };
  if (marks(whole) != marks(pieces)) __builtin_trap();
  if (!stream.contains("<![CDATA[") && (stream.contains("<!DOCTYPE") || stream.contains("<!--"))) {
    __builtin_trap();
  }
  // What passed is UTF-8 without overlong forms or surrogates (a sequence the input cuts
  // off at its end aside).
  if (!stream.isEmpty() && static_cast<unsigned char>(stream.back()) < 0x80 &&
      QString::fromUtf8(stream).toUtf8() != stream) {
    __builtin_trap();
  }
  // Read again, what passed has nothing to skip and every stanza that passed.
  const Outcome again = run(whole.passed, limits, whole.passed.size() + 1);
  if (again.refusal != ChatStreamGuard::Refusal::None || again.skipped != 0 ||
      again.stanzas != whole.stanzas || again.passed != whole.passed) {
    __builtin_trap();
  }
  // A plain message that ends the stream as a stanza of its own (and within the limits)
  // arrives, whatever was skipped before it.
  static const QByteArray kPlain = "<message><body>plain</body></message>";
  if (stream.endsWith(kPlain)) {
    const QByteArray before = stream.chopped(kPlain.size());
    const QByteArray alone = "<s>" + kPlain;
    if (run(before, limits, before.size() + 1).betweenStanzas &&
        run(alone, limits, alone.size()).stanzas == 1 && !whole.passed.endsWith(kPlain)) {
      __builtin_trap();
    }
  }
  return 0;
}
