/*
 * Stacks three wrapping labels in a table row and reports the height they need.
 * initDate_content_provider sets the texts and places the labels. heightForWidth and
 * layoutSubviews both measure through heightOf with the same margins, so a change to the spacing
 * of one must be made in the other, or the row and its contents no longer fit.
 */
#include "HMLogCell.h"

#include "HMHistoryLog.h"
#include "platform/ui/Image.h"

namespace {
constexpr int kSide = 15, kTop = 10, kGap = 6, kBottom = 10;

QLabel* makeLabel(QWidget* parent, const QString& name, qreal points, const QString& colour,
                  bool bold = false) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  // Plain text shows angle brackets in a log entry as written instead of reading them as markup.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setFont(platform::ui::font(QStringLiteral("Helvetica"), points));
  if (bold) {
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
  }
  label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour));
  return label;
}

int heightOf(const QLabel* label, int width) {
  // An empty label still counts as one line of its font.
  return label->text().isEmpty() ? label->fontMetrics().height() : label->heightForWidth(width);
}
}  // namespace

HMLogCell::HMLogCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::ui::TableViewCell(platform::ui::TableViewCellStyle::Default, reuseIdentifier,
                                  parent) {
  date_ = makeLabel(contentView(), QStringLiteral("logDate"), 13, QStringLiteral("#b6121a"), true);
  content_ = makeLabel(contentView(), QStringLiteral("logContent"), 14, QStringLiteral("#3a3a3a"));
  provider_ =
      makeLabel(contentView(), QStringLiteral("logProvider"), 12, QStringLiteral("#8e8e93"));
}

void HMLogCell::initDate_content_provider(const QString& date, const QString& content,
                                          const QString& provider) {
  date_->setText(date);
  content_->setText(content);
  provider_->setText(HMHistoryLog::shownThanks(provider));
  // New texts change the label heights, so the labels are placed again at once.
  layoutSubviews();
}

qreal HMLogCell::heightForWidth(qreal width) {
  const int w = int(width) - 2 * kSide;
  // A width of 320 leaves 290 for the labels, and the spacing adds 10 + 6 + 6 + 10 = 32 to their
  // heights.
  return kTop + heightOf(date_, w) + kGap + heightOf(content_, w) + kGap + heightOf(provider_, w) +
         kBottom;
}

void HMLogCell::layoutSubviews() {
  platform::ui::TableViewCell::layoutSubviews();
  if (!date_) return;
  const int w = contentView()->width() - 2 * kSide;
  int y = kTop;
  for (QLabel* label : {date_.data(), content_.data(), provider_.data()}) {
    const int h = heightOf(label, w);
    label->setGeometry(kSide, y, w, h);
    y += h + kGap;
  }
}
