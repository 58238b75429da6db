#pragma once
// What the wallet pages share: the rounded keys (filled, with or without a border), the
// rules text (a paragraph per line, 10 between lines, wrapped lines 10 in), the light
// grey rule under a field, and the amount in yuan.

#include <QColor>
#include <QLabel>
#include <QString>

#include "platform/ui/Control.h"

class HMWalletButton : public platform::ui::Button {
  Q_OBJECT
 public:
  // A key of `title` in `titleColor` on `fill`, with a `borderWidth` border of
  // `borderColor` (none for 0), corners of `radius`, system font `fontSize`.
  HMWalletButton(const QString& title, const QColor& titleColor, const QColor& fill, double radius,
                 double fontSize, QWidget* parent, double borderWidth = 0,
                 const QColor& borderColor = QColor());

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QColor fill_, border_;
  double radius_, borderWidth_;
};

namespace HMWalletUI {

// The wallet's red, RGB 182, 18, 26.
QColor red();
// A left-aligned dark grey rules label (system font 14) of `text`.
QLabel* rulesLabel(const QString& text, QWidget* parent);
// A light grey line 1 high.
QWidget* rule(QWidget* parent);
// `fen` as yuan in the current locale: its grouping and decimal sign, always two
// decimals, the yuan sign ("¥12,345.67" in en_US and zh_CN).
QString yuanText(qint64 fen);

}  // namespace HMWalletUI
