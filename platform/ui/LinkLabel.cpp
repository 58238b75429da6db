/*
 * Finds web addresses in a text, shows them in the link style and reports a tap on one.
 * detectLinks yields ranges of the text, and rebuild writes the text into a QTextDocument with one
 * document position per character, so a hit-test position can be compared directly with those
 * ranges. The setters store their value and run rebuild, which also forgets a press in progress.
 * The document is drawn at the widget's origin and laid out at its width, so mouse positions need
 * no conversion.
 */
#include "platform/ui/LinkLabel.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include "platform/ui/Image.h"

namespace platform::ui {

namespace {

// ASCII only on purpose of the word test in detectLinks: an address written directly after a
// Chinese character still counts as starting a word.
bool isAsciiAlnum(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

// The characters an address may hold as it is written in text.
bool isUrlChar(QChar c) {
  if (isAsciiAlnum(c)) return true;
  switch (c.unicode()) {
    case u'-':
    case u'.':
    case u'_':
    case u'~':
    case u':':
    case u'/':
    case u'?':
    case u'#':
    case u'[':
    case u']':
    case u'@':
    case u'!':
    case u'$':
    case u'&':
    case u'\'':
    case u'(':
    case u')':
    case u'*':
    case u'+':
    case u',':
    case u';':
    case u'=':
    case u'%':
      return true;
    default:
      return false;
  }
}

bool startsWithAt(const QString& text, int at, QLatin1StringView prefix) {
  // mid() stops at the end of the text, so a remainder shorter than the prefix simply compares
  // unequal.
  return QStringView(text).mid(at, prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}

// Drops what ends a sentence rather than the address: trailing punctuation, and a
// closing bracket whose opening one is not in the link. The brackets are counted once and
// kept up to date as the end moves back, so a long run of ")" costs one pass, not one
// recount of the whole link per character.
int trimmedLength(QStringView link) {
  int n = int(link.size());
  qsizetype open = 0, close = 0, openSquare = 0, closeSquare = 0;
  for (QChar c : link) {
    open += c == u'(';
    close += c == u')';
    openSquare += c == u'[';
    closeSquare += c == u']';
  }
  while (n > 0) {
    const QChar c = link[n - 1];
    // For a tail of "(y))." the full stop goes first, then one ")" because there are two against
    // one "("; the counts now match and "(y)" stays.
    if (QStringView(u".,;:!?'*").contains(c)) {
      --n;
    } else if (c == u')' && open < close) {
      --close;
      --n;
    } else if (c == u']' && openSquare < closeSquare) {
      --closeSquare;
      --n;
    } else {
      // An opening bracket stops the trimming as well, so the counts of opening brackets never
      // need adjusting.
      break;
    }
  }
  return n;
}

}  // namespace

QList<LinkLabel::Link> LinkLabel::detectLinks(const QString& text) {
  QList<Link> out;
  const int n = int(text.size());
  int i = 0;
  while (i < n) {
    const bool http = startsWithAt(text, i, QLatin1StringView("http://"));
    const bool https = startsWithAt(text, i, QLatin1StringView("https://"));
    const bool www = startsWithAt(text, i, QLatin1StringView("www."));
    // A link starts a word: "xhttp://" and "awww." are not links.
    if (!(http || https || www) || (i > 0 && isAsciiAlnum(text[i - 1]))) {
      ++i;
      continue;
    }
    int end = i;
    while (end < n && isUrlChar(text[end])) ++end;
    // Taken before trimming, so the search resumes after the whole run and does not scan a
    // rejected one again.
    const int runEnd = end;
    const int length = trimmedLength(QStringView(text).mid(i, end - i));
    const int prefix = https ? 8 : http ? 7 : 4;
    if (length > prefix && length <= kMaxLinkLength) {
      const QString written = text.mid(i, length);
      const QUrl url(www ? QStringLiteral("http://") + written : written, QUrl::StrictMode);
      const QString scheme = url.scheme().toLower();
      if (url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty()) {
        out.append({i, length, url});
      }
    }
    i = std::max(runEnd, i + 1);
  }
  return out;
}

LinkLabel::LinkLabel(QWidget* parent) : QWidget(parent), doc_(std::make_unique<QTextDocument>()) {
  // A document margin would shift the text from the widget's origin and add to the measured size.
  doc_->setDocumentMargin(0);
  QWidget::setFont(systemFont(17));
  rebuild();
}

// Defined here, where QTextDocument is a complete type, as unique_ptr needs in order to delete it.
LinkLabel::~LinkLabel() = default;

void LinkLabel::setText(const QString& text) {
  text_ = text;
  rebuild();
}

void LinkLabel::setFont(const QFont& font) {
  QWidget::setFont(font);
  rebuild();
}

void LinkLabel::setTextColor(const QColor& c) {
  textColor_ = c;
  rebuild();
}

void LinkLabel::setLinkColor(const QColor& c) {
  linkColor_ = c;
  rebuild();
}

void LinkLabel::setDetectsLinks(bool on) {
  detects_ = on;
  rebuild();
}

void LinkLabel::setLineBreakByCharacter(bool on) {
  byCharacter_ = on;
  rebuild();
}

void LinkLabel::rebuild() {
  links_ = detects_ ? detectLinks(text_) : QList<Link>();
  // The pressed link belongs to the old text, so a release after a rebuild taps nothing.
  pressed_.reset();
  doc_->clear();
  doc_->setDefaultFont(font());
  QTextOption option = doc_->defaultTextOption();
  option.setWrapMode(byCharacter_ ? QTextOption::WrapAnywhere
                                  : QTextOption::WrapAtWordBoundaryOrAnywhere);
  doc_->setDefaultTextOption(option);
  QTextCursor cursor(doc_.get());
  QTextCharFormat plain;
  plain.setFont(font());
  plain.setForeground(textColor_);
  QTextCharFormat link = plain;
  link.setForeground(linkColor_);
  link.setFontUnderline(true);
  // Line breaks of the text become paragraph breaks of the document, one character each,
  // so offsets in the document are offsets in the text.
  const auto insert = [&](const QString& part, const QTextCharFormat& format) {
    QString s = part;
    // Replaced rather than removed to keep offsets equal: "a\r\nb" becomes "a", a space, a
    // paragraph break and "b", with "b" at offset 3 in both.
    s.replace(u'\r', u' ');
    const QStringList lines = s.split(u'\n');
    for (int k = 0; k < lines.size(); ++k) {
      if (k > 0) cursor.insertBlock(QTextBlockFormat(), format);
      cursor.insertText(lines[k], format);
    }
  };
  int at = 0;
  // Relies on links being in text order and not overlapping, as detectLinks produces them. A link
  // at 4 of length 10 gives plain text for 0 to 3, the link for 4 to 13, and continues at 14.
  for (const Link& l : links_) {
    insert(text_.mid(at, l.start - at), plain);
    insert(text_.mid(l.start, l.length), link);
    at = l.start + l.length;
  }
  insert(text_.mid(at), plain);
  doc_->setTextWidth(width());
  update();
}

QSizeF LinkLabel::sizeThatFits(qreal w) const {
  if (text_.isEmpty()) return {0, 0};
  doc_->setTextWidth(w);
  const QSizeF s(std::min(doc_->idealWidth(), w), doc_->size().height());
  // Measuring borrows the document that is also painted and hit-tested, so the widget's own width
  // has to be put back.
  doc_->setTextWidth(width());
  return s;
}

std::optional<LinkLabel::Link> LinkLabel::linkAt(QPointF point) const {
  if (links_.isEmpty()) return std::nullopt;
  // An exact hit gives -1 beside or below the text, so empty space at the end of a line does not
  // count as the link.
  const int pos = doc_->documentLayout()->hitTest(point, Qt::ExactHit);
  if (pos < 0) return std::nullopt;
  for (const Link& l : links_) {
    if (pos >= l.start && pos < l.start + l.length) return l;
  }
  return std::nullopt;
}

void LinkLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setClipRect(rect());
  doc_->drawContents(&p, QRectF(rect()));
}

void LinkLabel::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  doc_->setTextWidth(width());
}

void LinkLabel::mousePressEvent(QMouseEvent* e) {
  pressed_ = e->button() == Qt::LeftButton ? linkAt(e->position()) : std::nullopt;
  pressAt_ = e->position();
  if (pressed_) {
    e->accept();
  } else {
    // Presses outside links go on to the parent widget, for instance to select the row the label
    // lies in.
    e->ignore();
  }
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* e) {
  // Takes the link out and clears the member in one step, so every way out of this method ends the
  // press.
  const std::optional<Link> pressed = std::exchange(pressed_, std::nullopt);
  if (!pressed || e->button() != Qt::LeftButton) {
    e->ignore();
    return;
  }
  e->accept();
  const QPointF moved = e->position() - pressAt_;
  if (std::abs(moved.x()) > kTapSlop || std::abs(moved.y()) > kTapSlop) return;
  // The release has to be on the link that was pressed, even for a movement within the slop.
  if (linkAt(e->position()) != pressed) return;
  // Comes last and uses the local copy, so a handler may set a new text, which rebuilds the links.
  emit linkTapped(pressed->url);
}

}  // namespace platform::ui
