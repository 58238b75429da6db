#pragma once
// One answer of the FAQ: white, the text in Helvetica 12 (RGB 58, 58, 58), wrapped,
// 5 points from the top and bottom and 20 from the sides. An answer holding "a." is set
// with a head indent of 10, so every line after a paragraph's first starts 10 points in.

#include <QLabel>
#include <QPointer>

#include "platform/ui/TableView.h"

class HelpTableViewCell : public platform::ui::TableViewCell {
  Q_OBJECT
 public:
  static constexpr int kHeadIndent = 10;
  explicit HelpTableViewCell(const QString& reuseIdentifier, QWidget* parent = nullptr);

  QLabel* anwserLabel() const { return anwserLabel_; }
  void setAnswer(const QString& text, bool headIndent);
  bool hasHeadIndent() const { return headIndent_; }
  // The wrapped text's height plus 5 above and 5 below.
  qreal heightForWidth(qreal width) override;

 protected:
  void layoutSubviews() override;

 private:
  void setupView();
  QPointer<QLabel> anwserLabel_;
  bool headIndent_ = false;
};
