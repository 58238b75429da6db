/*
 * Draws the wallet's rounded button and builds its small shared widgets and amount text. The
 * button paints its own background and leaves the rest to Button. The functions keep no state; the
 * widgets they return belong to the given parent, and callers place them, since none sets a
 * geometry.
 */
#include "HMWalletUI.h"

#include <QLocale>
#include <QPainter>

#include "platform/ui/View.h"

HMWalletButton::HMWalletButton(const QString& title, const QColor& titleColor, const QColor& fill,
                               double radius, double fontSize, QWidget* parent, double borderWidth,
                               const QColor& borderColor)
    : Button(parent),
      fill_(fill),
      border_(borderColor),
      radius_(radius),
      borderWidth_(borderWidth) {
  setTitle(title);
  setTitleColor(titleColor);
  setTitleFont(platform::ui::font(QStringLiteral("Helvetica"), fontSize));
}

void HMWalletButton::paintEvent(QPaintEvent* e) {
  {
    // The inner block ends this painter before Button::paintEvent runs, as Qt allows only one
    // active painter per widget at a time.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Qt centres the pen on the outline, so a border of 1 needs an inset of 0.5 to stay whole
    // inside the widget.
    const double h = borderWidth_ / 2;
    const QRectF r = QRectF(rect()).adjusted(h, h, -h, -h);
    p.setBrush(isHighlighted() ? fill_.darker(115) : fill_);
    p.setPen(borderWidth_ > 0 ? QPen(border_, borderWidth_) : QPen(Qt::NoPen));
    p.drawRoundedRect(r, radius_, radius_);
  }
  Button::paintEvent(e);
}

namespace HMWalletUI {

QColor red() { return platform::ui::rgb(182, 18, 26); }

QLabel* rulesLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(QStringLiteral("walletRules"));
  label->setFont(platform::ui::font(QStringLiteral("Helvetica"), 14));
  label->setStyleSheet(QStringLiteral("color: rgb(85, 85, 85); background: transparent;"));
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setWordWrap(true);
  label->setTextFormat(Qt::RichText);
  // Each line is a paragraph; its wrapped lines hang 10 in, 10 between lines.
  QString html;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    html += QStringLiteral(
                "<p style=\"margin:0; margin-left:10px; text-indent:-10px; "
                "-qt-line-height-type:line-distance; line-height:10px;\">%1</p>")
                .arg(line.toHtmlEscaped());
  }
  label->setText(html);
  return label;
}

QWidget* rule(QWidget* parent) {
  auto* line = new QWidget(parent);
  platform::ui::setBackgroundColor(line, QColor(211, 211, 211));
  return line;
}

QString yuanText(qint64 fen) {
  const QLocale locale;
  const bool negative = fen < 0;
  // Negating as unsigned also works for the lowest qint64, whose positive value would overflow.
  const quint64 magnitude = negative ? quint64(0) - quint64(fen) : quint64(fen);
  // 1205 fen gives 12 and 5, and the padding to two digits makes that 12.05, not 12.5.
  QString number = locale.toString(qulonglong(magnitude / 100)) + locale.decimalPoint() +
                   QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
  return (negative ? locale.negativeSign() : QString()) + QStringLiteral("¥") + number;
}

}  // namespace HMWalletUI
