/*
 * Measures and draws plain or attributed text on top of QLabel. AttributedString keeps its
 * attributes as a list of runs, resolves them per character, and turns them into HTML, which
 * serves both for measuring wrapped text and for display. Label holds its own copy of the text
 * beside the one given to QLabel, and attributed_ decides which form is in force. QLabel does the
 * painting except in two cases that Label draws itself: a one-line text that has to be cut, and a
 * wrapped plain text with a word wider than the label.
 */
#include "platform/ui/Label.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QTextOption>

#include "platform/ui/Image.h"

namespace platform::ui {

namespace {

// Lines broken at word boundaries, and inside a word only where the word alone is wider
// than the line (an account number, an address).
QTextOption wrapping(Qt::Alignment alignment) {
  QTextOption o(alignment);
  o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  return o;
}

// The room `text` takes in `font` at `width`, broken as above and measured as it is drawn.
QSizeF wrappedSize(const QFont& font, const QString& text, qreal width) {
  // Measuring needs a painter on some device, but nothing is drawn, so one pixel is enough.
  QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&probe);
  p.setFont(font);
  return p.boundingRect(QRectF(0, 0, width, 1e6), text, wrapping(Qt::AlignLeft)).size();
}

// Whether Qt's word wrapping leaves a word of `text` wider than `width`.
bool hasWordWiderThan(const QFont& font, const QString& text, int width) {
  // Word wrapping breaks only between words, so the result can exceed `width` only when a single
  // word does not fit.
  return QFontMetrics(font)
             .boundingRect(QRect(0, 0, width, 1000000), int(Qt::TextWordWrap), text)
             .width() > width;
}

}  // namespace

AttributedString::AttributedString(const QString& text, const TextAttributes& attrs) : text_(text) {
  addAttributes(attrs, 0, length());
}

void AttributedString::addAttributes(const TextAttributes& attrs, int start, int len) {
  start = std::clamp(start, 0, length());
  // Clips to the text: on 10 characters, start 7 and length 8 become 7 and 3. A negative start
  // moves to 0 without shortening the length.
  len = std::clamp(len, 0, length() - start);
  if (len == 0) return;
  runs_.append({start, len, attrs});
}

TextAttributes AttributedString::attributesAt(int index, const TextAttributes& base) const {
  TextAttributes a = base;
  // Runs are visited in the order they were added, so a later one overrides the fields it sets and
  // leaves the others alone. Underline is the exception: once a run turns it on, a later run
  // cannot turn it off.
  for (const Run& r : runs_) {
    if (index < r.start || index >= r.start + r.length) continue;
    if (r.attributes.font) a.font = r.attributes.font;
    if (r.attributes.foregroundColor) a.foregroundColor = r.attributes.foregroundColor;
    if (r.attributes.backgroundColor) a.backgroundColor = r.attributes.backgroundColor;
    a.underline = a.underline || r.attributes.underline;
  }
  return a;
}

QSizeF AttributedString::boundingSize(QSizeF maxSize, const QFont& defaultFont,
                                      bool multiLine) const {
  if (text_.isEmpty()) return {0, 0};
  // Widest font of the text decides the line height; advances add up run by run.
  qreal width = 0, lineHeight = 0;
  // Groups neighbouring characters by font alone, since colours and underline do not change the
  // advance.
  for (int i = 0; i < length();) {
    const QFont f = attributesAt(i, {defaultFont}).font.value_or(defaultFont);
    int j = i + 1;
    while (j < length() && attributesAt(j, {defaultFont}).font.value_or(defaultFont) == f) ++j;
    QFontMetricsF fm(f);
    width += fm.horizontalAdvance(text_.mid(i, j - i));
    lineHeight = std::max(lineHeight, fm.height());
    i = j;
  }
  if (!multiLine || width <= maxSize.width()) {
    return {std::min(width, maxSize.width()), std::min(lineHeight, maxSize.height())};
  }
  QTextDocument doc;
  doc.setDefaultFont(defaultFont);
  doc.setDocumentMargin(0);
  // Laid out from the same HTML a rich-text label shows, so wrapping takes mixed fonts into
  // account; the colour passed has no effect on the size.
  doc.setHtml(toHtml(defaultFont, Qt::black));
  doc.setTextWidth(maxSize.width());
  qreal h = doc.size().height();
  // Cuts to whole lines of the tallest font: a limit of 50 with lines of 20 gives 40, and a limit
  // below one line gives 0.
  if (h > maxSize.height()) h = std::floor(maxSize.height() / lineHeight) * lineHeight;
  return {std::min(doc.idealWidth(), maxSize.width()), h};
}

QString AttributedString::toHtml(const QFont& baseFont, const QColor& baseColor) const {
  QString html;
  for (int i = 0; i < length();) {
    // Resolved without a base, so fields that no run sets stay empty and fall back to baseFont and
    // baseColor below.
    const TextAttributes a = attributesAt(i);
    int j = i + 1;
    while (j < length()) {
      const TextAttributes b = attributesAt(j);
      if (b.font != a.font || b.foregroundColor != a.foregroundColor ||
          b.backgroundColor != a.backgroundColor || b.underline != a.underline) {
        break;
      }
      ++j;
    }
    const QFont f = a.font.value_or(baseFont);
    const QColor c = a.foregroundColor.value_or(baseColor);
    const QStringList families = f.families().isEmpty() ? QStringList{f.family()} : f.families();
    QString style = QStringLiteral("font-family:'%1'; font-size:%2px; color:%3;")
                        .arg(families.join(QStringLiteral("','")))
                        .arg(f.pixelSize() > 0 ? f.pixelSize() : qRound(f.pointSizeF()))
                        .arg(c.name(QColor::HexArgb));
    if (f.weight() != QFont::Normal) {
      style += QStringLiteral(" font-weight:%1;").arg(int(f.weight()));
    }
    if (f.italic()) style += QStringLiteral(" font-style:italic;");
    if (a.underline) style += QStringLiteral(" text-decoration:underline;");
    if (a.backgroundColor) {
      style +=
          QStringLiteral(" background-color:%1;").arg(a.backgroundColor->name(QColor::HexArgb));
    }
    // The text is escaped before line breaks become tags; the other way round the tags would be
    // escaped too. Both arguments go into one arg call, so a "%1" inside the text is not taken for
    // a placeholder.
    html += QStringLiteral("<span style=\"%1\">%2</span>")
                .arg(style, text_.mid(i, j - i).toHtmlEscaped().replace('\n', "<br/>"));
    i = j;
  }
  return html;
}

Label::Label(QWidget* parent) : QLabel(parent) {
  QLabel::setFont(systemFont(17));
  setTextColor(Qt::black);
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Otherwise QLabel would guess the format, and plain text that looks like markup would be
  // rendered as such.
  setTextFormat(Qt::PlainText);
}

Label::Label(const QString& text, QWidget* parent) : Label(parent) { setText(text); }

void Label::setText(const QString& text) {
  plain_ = text;
  attributed_.reset();
  // An earlier attributed text left the format at rich text, so it has to be set back.
  setTextFormat(Qt::PlainText);
  QLabel::setText(text);
}

void Label::setTextColor(const QColor& c) {
  color_ = c;
  QPalette p = palette();
  p.setColor(QPalette::WindowText, c);
  p.setColor(QPalette::Text, c);
  setPalette(p);
  // The HTML given to QLabel has the colour written into it, so the palette alone would not
  // recolour attributed text.
  if (attributed_) setAttributedText(*attributed_);
}

void Label::setFont(const QFont& f) {
  QLabel::setFont(f);
  // As with the colour, the font is part of the generated HTML, which must be built again.
  if (attributed_) setAttributedText(*attributed_);
}

void Label::setTextAlignment(Qt::Alignment a) { setAlignment(a | Qt::AlignVCenter); }

void Label::setNumberOfLines(int n) {
  lines_ = n;
  // This only switches wrapping on or off; a limit above 1 is applied to the height in
  // sizeThatFits.
  setWordWrap(n != 1);
}

void Label::setAttributedText(const AttributedString& s) {
  attributed_ = s;
  plain_ = s.string();
  setTextFormat(Qt::RichText);
  QLabel::setText(s.toHtml(font(), color_));
}

AttributedString Label::attributedText() const {
  if (attributed_) return *attributed_;
  TextAttributes a;
  a.font = font();
  a.foregroundColor = color_;
  return AttributedString(plain_, a);
}

QSizeF Label::sizeThatFits(QSizeF size) const {
  // A size with no positive width or height, such as a default QSizeF, means unlimited room.
  if (size.isEmpty()) size = QSizeF(1e6, 1e6);
  QSizeF s = attributedText().boundingSize(size, font(), lines_ != 1);
  if (lines_ != 1 && !attributed_ && !plain_.isEmpty()) {
    // A wrapping label draws its plain text with whole-point glyph advances, which can add
    // up to more than the exact sum: measured at the exact width, "Welcome back" broke
    // after its first word and the label, one line high, showed half of each line. Take
    // the room the drawing itself needs.
    const int w = int(std::min(size.width(), qreal(1e6)));
    QSizeF drawn = QFontMetrics(font())
                       .boundingRect(QRect(0, 0, w, 1000000), int(Qt::TextWordWrap), plain_)
                       .size();
    // Wider than the room means that one word does not fit. paintEvent breaks such a word, so it
    // is measured the same way here.
    if (drawn.width() > w) drawn = wrappedSize(font(), plain_, w);
    s = QSizeF(std::min(std::max(s.width(), qreal(drawn.width())), size.width()),
               std::min(std::max(s.height(), qreal(drawn.height())), size.height()));
  }
  if (lines_ > 1) {
    // Two lines of a font 20 high limit a text that needs 60 to 40.
    return {s.width(), std::min(s.height(), lines_ * QFontMetricsF(font()).height())};
  }
  return s;
}

QString Label::displayedText() const {
  if (lines_ != 1 || attributed_) return plain_;
  const QFontMetricsF fm(font());
  // indent() is negative when unset, and then must not add to the room.
  const qreal room = contentsRect().width() - 2 * std::max(0, indent());
  // The half point absorbs rounding: a text of 80.3 in a room of 80 is shown whole, one of 80.6 is
  // cut.
  if (fm.horizontalAdvance(plain_) <= room + 0.5) return plain_;
  return fm.elidedText(plain_, Qt::ElideRight, room);
}

void Label::paintEvent(QPaintEvent* e) {
  if (lines_ != 1 && !attributed_ && hasWordWiderThan(font(), plain_, contentsRect().width())) {
    // Qt would let the long word run past both edges; it goes on over the next lines.
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QRectF(contentsRect()), plain_, wrapping(alignment()));
    return;
  }
  const QString shown = displayedText();
  // An unchanged text needs no cutting, so QLabel paints it, including attributed text.
  if (shown == plain_) {
    QLabel::paintEvent(e);
    return;
  }
  QPainter p(this);
  p.setFont(font());
  p.setPen(palette().color(QPalette::WindowText));
  p.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, shown);
}

void Label::sizeToFit() {
  // Multi-line labels keep their width and wrap within it.
  const QSizeF s = sizeThatFits(lines_ != 1 && width() > 0 ? QSizeF(width(), 1e6) : QSizeF());
  // Rounded up, as a label narrower than its text would cut or wrap it.
  resize(qCeil(s.width()), qCeil(s.height()));
}

}  // namespace platform::ui
