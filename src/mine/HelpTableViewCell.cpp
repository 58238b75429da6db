/*
 * Shows one answer as a word-wrapped rich-text label inside a table cell. The constructor builds
 * the label once, setAnswer turns plain text into HTML paragraphs and lays the cell out again, and
 * heightForWidth must use the same margins as layoutSubviews or the text gets clipped.
 */
#include "HelpTableViewCell.h"

#include "platform/ui/Image.h"

HelpTableViewCell::HelpTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::ui::TableViewCell(platform::ui::TableViewCellStyle::Default, reuseIdentifier,
                                  parent) {
  setupView();
}

void HelpTableViewCell::setupView() {
  setBackgroundColor(Qt::white);
  anwserLabel_ = new QLabel(contentView());
  anwserLabel_->setObjectName(QStringLiteral("anwserLabel"));
  anwserLabel_->setFont(platform::ui::font(QStringLiteral("Helvetica"), 12));
  anwserLabel_->setStyleSheet(QStringLiteral("color: rgb(58, 58, 58); background: transparent;"));
  anwserLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  anwserLabel_->setWordWrap(true);
  anwserLabel_->setTextFormat(Qt::RichText);
}

void HelpTableViewCell::setAnswer(const QString& text, bool headIndent) {
  headIndent_ = headIndent;
  // Each line of the text is a paragraph; with the indent its wrapped lines hang 10 in.
  const QString style =
      headIndent ? QStringLiteral(" style=\"margin:0; margin-left:%1px; text-indent:-%1px;\"")
                       .arg(kHeadIndent)
                 : QStringLiteral(" style=\"margin:0;\"");
  QString html;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    // The text is escaped because the label parses HTML. Both arguments go into one arg call, so a
    // "%1" inside the answer is not taken for a placeholder.
    html += QStringLiteral("<p%1>%2</p>").arg(style, line.toHtmlEscaped());
  }
  anwserLabel_->setText(html);
  layoutSubviews();
}

qreal HelpTableViewCell::heightForWidth(qreal width) {
  // A width of 320 measures the text at 280, as the label is laid out, and adds 10.
  return anwserLabel_->heightForWidth(int(width) - 40) + 10;
}

void HelpTableViewCell::layoutSubviews() {
  platform::ui::TableViewCell::layoutSubviews();
  if (anwserLabel_) {
    anwserLabel_->setGeometry(20, 5, contentView()->width() - 40, contentView()->height() - 10);
  }
}
