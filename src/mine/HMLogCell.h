#pragma once
// One entry of the database update log: its date, what changed (wrapping over as many
// lines as it needs) and the thanks line, stacked; the row takes the height they need.

#include <QLabel>
#include <QPointer>

#include "platform/ui/TableView.h"

class HMLogCell : public platform::ui::TableViewCell {
  Q_OBJECT
 public:
  explicit HMLogCell(const QString& reuseIdentifier, QWidget* parent = nullptr);

  QLabel* date() const { return date_; }
  QLabel* content() const { return content_; }
  QLabel* provider() const { return provider_; }

  // The thanks line becomes the team's thanks when it names nobody.
  void initDate_content_provider(const QString& date, const QString& content,
                                 const QString& provider);
  qreal heightForWidth(qreal width) override;

 protected:
  void layoutSubviews() override;

 private:
  QPointer<QLabel> date_, content_, provider_;
};
