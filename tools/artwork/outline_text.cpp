// Turns the <text> elements of SVG pictures into <path> outlines, in place, so that
// drawing the picture needs no font: the launch screen's pictures are drawn before any
// other text, and a text element there made the first frame wait for the whole font
// database. Reads x, y, text-anchor (start, middle, end), font-size, font-family (a
// comma-separated list), font-weight and fill; other attributes are dropped.
//
// Build and run from the repository root (Qt 6 Gui; the fonts the pictures name must be
// installed, scripts/setup installs them):
//   g++ -std=c++17 -fPIC tools/artwork/outline_text.cpp -o /tmp/outline_text \
//       $(pkg-config --cflags --libs Qt6Gui)
//   QT_QPA_PLATFORM=offscreen /tmp/outline_text resources/images/login_btn_bg.svg …

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextStream>
#include <cstdio>

namespace {

QString attribute(const QString& attributes, const QString& name, const QString& fallback = {}) {
  const QRegularExpression re(QStringLiteral("(?:^|\\s)%1=\"([^\"]*)\"").arg(name));
  const auto m = re.match(attributes);
  return m.hasMatch() ? m.captured(1) : fallback;
}

QString number(qreal v) { return QString::number(v, 'f', 2).remove(QRegularExpression("\\.?0+$")); }

QString pathData(const QPainterPath& path) {
  QString d;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    if (e.isMoveTo()) {
      d += QStringLiteral("M%1 %2").arg(number(e.x), number(e.y));
    } else if (e.isLineTo()) {
      d += QStringLiteral("L%1 %2").arg(number(e.x), number(e.y));
    } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
      const auto c2 = path.elementAt(i + 1);
      const auto to = path.elementAt(i + 2);
      d += QStringLiteral("C%1 %2 %3 %4 %5 %6")
               .arg(number(e.x), number(e.y), number(c2.x), number(c2.y), number(to.x),
                    number(to.y));
      i += 2;
    }
  }
  return d;
}

QString outline(const QString& attributes, const QString& text) {
  QFont font;
  QStringList families;
  for (const QString& f : attribute(attributes, "font-family").split(',')) {
    if (!f.trimmed().isEmpty()) families << f.trimmed();
  }
  font.setFamilies(families);
  font.setPixelSize(qRound(attribute(attributes, "font-size", "16").toDouble()));
  if (attribute(attributes, "font-weight") == QLatin1String("bold")) font.setBold(true);
  qreal x = attribute(attributes, "x", "0").toDouble();
  const qreal y = attribute(attributes, "y", "0").toDouble();
  const qreal advance = QFontMetricsF(font).horizontalAdvance(text);
  const QString anchor = attribute(attributes, "text-anchor", "start");
  if (anchor == QLatin1String("middle")) x -= advance / 2;
  if (anchor == QLatin1String("end")) x -= advance;
  QPainterPath path;
  path.addText(QPointF(x, y), font, text);
  return QStringLiteral("<path fill=\"%1\" d=\"%2\"/>")
      .arg(attribute(attributes, "fill", "black"), pathData(path));
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QRegularExpression textElement(QStringLiteral("<text\\s([^>]*)>([^<]*)</text>"));
  int failed = 0;
  for (const QString& name : app.arguments().mid(1)) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "%s: cannot read\n", qPrintable(name));
      ++failed;
      continue;
    }
    QString svg = QString::fromUtf8(file.readAll());
    file.close();
    QString out;
    qsizetype at = 0;
    for (auto it = textElement.globalMatch(svg); it.hasNext();) {
      const auto m = it.next();
      out += svg.mid(at, m.capturedStart() - at);
      out += outline(m.captured(1), m.captured(2));
      at = m.capturedEnd();
    }
    out += svg.mid(at);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(out.toUtf8()) < 0) {
      std::fprintf(stderr, "%s: cannot write\n", qPrintable(name));
      ++failed;
    }
  }
  return failed == 0 ? 0 : 1;
}
