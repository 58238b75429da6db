// A store message's text as the link label shows it: any bytes as UTF-8 text (a
// malformed sequence is replaced), at a width from the first byte. Whatever the text,
// the links found lie inside it in order without overlapping, open web addresses with a
// host only, and the label lays the text out and hit-tests it.
//
// Input: one byte (the width: 40 + byte points), then the text.

#include <QApplication>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/ui/LinkLabel.h"

namespace {
// Longer texts are checked for links only: laying out pages of text adds nothing.
constexpr qsizetype kMaxLaidOut = 2000;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  hc::fuzz::initialize(
      argc, argv, [](int& c, char** v) -> QCoreApplication* { return new QApplication(c, v); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hc::fuzz::Input in(data, size);
  const int width = 40 + in.byte();
  const QString text = QString::fromUtf8(in.rest());
  const auto links = platform::ui::LinkLabel::detectLinks(text);
  int end = 0;
  for (const auto& l : links) {
    if (l.start < end || l.length <= 0 || l.start + l.length > text.size()) __builtin_trap();
    if (l.length > platform::ui::LinkLabel::kMaxLinkLength) __builtin_trap();
    const QString scheme = l.url.scheme();
    if ((scheme != u"http" && scheme != u"https") || l.url.host().isEmpty()) __builtin_trap();
    end = l.start + l.length;
  }
  if (text.size() > kMaxLaidOut) return 0;
  platform::ui::LinkLabel label;
  label.setLineBreakByCharacter(width % 2 == 0);
  label.setText(text);
  const QSizeF fits = label.sizeThatFits(width);
  if (fits.width() > width + 1 || fits.height() < 0) __builtin_trap();
  label.resize(width, int(fits.height()) + 1);
  for (int y = 0; y < label.height(); y += 7) {
    if (auto hit = label.linkAt(QPointF(width / 2.0, y)); hit && !links.contains(*hit)) {
      __builtin_trap();
    }
  }
  return 0;
}
