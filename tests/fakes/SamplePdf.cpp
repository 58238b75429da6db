/*
 * Builds small PDF files in memory, byte by byte, from pages that each bring their own content
 * stream. The page makers supply size and drawing commands, and pdfOf() wraps them in numbered
 * objects, a cross-reference table and a trailer. deflateRepeated() gives the heavy pages a
 * compressed stream whose size once inflated is far beyond what is held here.
 */
#include "SamplePdf.h"

#include <zlib.h>

namespace hc::fakes {

QByteArray pdfOf(const QList<PdfPage>& pages) {
  QByteArray out = "%PDF-1.4\n";
  QList<qsizetype> offsets;
  // An object's number is its place in `offsets`, so the order of these calls fixes the numbers: 1
  // catalog, 2 page tree, 3 font, which the references below spell out.
  const auto object = [&](const QByteArray& body) {
    offsets << out.size();
    out += QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
  };
  QByteArray kids;
  // Each page takes two objects, itself and its content, starting at 4. Two pages are objects 4
  // and 6, with contents 5 and 7.
  for (int i = 0; i < pages.size(); ++i) kids += QByteArray::number(4 + 2 * i) + " 0 R ";
  object("<< /Type /Catalog /Pages 2 0 R >>");
  object("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages.size()) + " >>");
  object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  for (const PdfPage& page : pages) {
    const QByteArray w = QByteArray::number(page.points.width()),
                     h = QByteArray::number(page.points.height());
    // Placeholders are filled in plain content only; replacing bytes inside a compressed stream
    // would corrupt it.
    const QByteArray stream =
        page.deflated ? page.content : QByteArray(page.content).replace("%1", w).replace("%2", h);
    // The page is not yet counted when its body is built, so its content is two numbers on: with 3
    // objects written, the page becomes 4 and the content 5.
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + w + " " + h +
           "] /Resources << /Font << /F1 3 0 R >> >> /Contents " +
           QByteArray::number(offsets.size() + 2) + " 0 R >>");
    object("<< /Length " + QByteArray::number(stream.size()) +
           (page.deflated ? " /Filter /FlateDecode" : "") + " >>\nstream\n" + stream +
           "\nendstream");
  }
  const qsizetype xref = out.size();
  out += "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
  // A table entry must be exactly 20 bytes, hence the ten padded digits and the blank before the
  // line end.
  for (const qsizetype at : offsets)
    out += QByteArray::number(at).rightJustified(10, '0') + " 00000 n \n";
  out += "trailer\n<< /Size " + QByteArray::number(offsets.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
  return out;
}

QByteArray deflateRepeated(const QByteArray& chunk, qint64 times) {
  z_stream z{};
  deflateInit(&z, 9);
  const auto run = [&](const QByteArray& in, int flush) {
    // The room must cover the whole output, flush marker included, as deflate() is called just
    // once per run.
    QByteArray out(int(deflateBound(&z, uLong(in.size())) + 64), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, flush);
    out.truncate(out.size() - qsizetype(z.avail_out));
    return out;
  };
  // The first chunk carries the stream's header; after a full flush every further chunk
  // compresses to the same bytes.
  QByteArray out = run(chunk, Z_FULL_FLUSH);
  const QByteArray again = times > 1 ? run(chunk, Z_FULL_FLUSH) : QByteArray();
  out.reserve(out.size() + again.size() * (times - 1) + 16);
  for (qint64 i = 1; i < times; ++i) out += again;
  QByteArray end = run(QByteArray(), Z_FINISH);
  deflateEnd(&z);
  // The checksum of the whole text: the chunk's, combined by doubling.
  const uLong one = adler32(adler32(0, nullptr, 0),
                            reinterpret_cast<const Bytef*>(chunk.constData()), uInt(chunk.size()));
  uLong sum = adler32(0, nullptr, 0), power = one;
  z_off_t powerLength = chunk.size();
  // Walks the bits of `times`: for 5 it joins the sums of one and of four chunks. The order of
  // joining does not matter, since the chunks are equal.
  for (qint64 n = times; n > 0; n >>= 1) {
    if (n & 1) sum = adler32_combine(sum, power, powerLength);
    power = adler32_combine(power, power, powerLength);
    powerLength *= 2;
  }
  // zlib's own checksum covers only the chunks it was really given, so its four bytes give way to
  // the combined sum, highest byte first.
  end.chop(4);
  for (int shift = 24; shift >= 0; shift -= 8) end += char((sum >> shift) & 0xff);
  return out + end;
}

// The title goes between the parentheses of a PDF string as it is, so it must not hold unbalanced
// parentheses, backslashes or the placeholders.
PdfPage manualPage(const QByteArray& title) {
  return {{595, 842},
          "0.776 0.153 0.137 rg 40 796 515 6 re f "
          "0 0 0 rg BT /F1 28 Tf 40 740 Td (" +
              title +
              ") Tj ET "
              "BT /F1 14 Tf 40 700 Td (Safety, installing and connecting.) Tj "
              "0 -24 Td (Use, care and questions.) Tj ET",
          false};
}

PdfPage redPage() { return {{595, 842}, "1 0 0 rg 0 0 %1 %2 re f", false}; }

PdfPage manyShapesPage(qint64 shapes) {
  constexpr int kPerChunk = 1000;
  QByteArray chunk;
  for (int i = 0; i < kPerChunk; ++i) chunk += "10 10 100 100 re f\n";
  // Rounded up to whole chunks: 2500 shapes become 3000.
  return {{595, 842}, deflateRepeated(chunk, (shapes + kPerChunk - 1) / kPerChunk), true};
}

PdfPage inflatingPage(qint64 bytes) {
  const QByteArray mib(1 << 20, ' ');
  // Blanks are white space to a content stream, so they cost inflating but draw nothing. The shift
  // rounds down to whole MiB.
  return {{595, 842}, deflateRepeated(mib, bytes >> 20), true};
}

PdfPage slowPage(int lines) {
  QByteArray content = "[0.01 0.01] 0 d 0.5 w ";
  // One such path is about 2657 points long, which at 0.02 points per dash and gap makes some
  // 130,000 dashes.
  for (int i = 0; i < lines; ++i) content += "0 0 m 595 842 l 0 842 l 595 0 l S ";
  return {{595, 842}, content, false};
}

}  // namespace hc::fakes
