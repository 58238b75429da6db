#pragma once
// One entry of the points history: the reason and the time on the left, the points in a
// coloured badge on the right (the colour by the "action_type" of the entry's behaviour
// id; "+12", "-30", "0").

#include <QJsonObject>
#include <QPointer>
#include <optional>

#include "HMIntegralModel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

class HMIntegralCell : public platform::ui::TableViewCell {
  Q_OBJECT
 public:
  static constexpr const char* kReuseIdentifier = "Integral Cell";

  // initWithStyle_reuseIdentifier
  HMIntegralCell(platform::ui::TableViewCellStyle style, const QString& reuseIdentifier);

  void configureCellWithModel(const HMIntegralDetailModel& model);
  // The "IntegralAction" resource's entry of the behaviour id, or none.
  static std::optional<QJsonObject> getActionDetailByID(qint64 actionID);
  // The badge picture of an entry of that behaviour id.
  static QString badgeImageName(qint64 actionID);
  // The badge text: "+%ld" above 0, "%ld" otherwise.
  static QString badgeText(qint64 deltaIntegral);

  platform::ui::Label* descLabel() const { return descLabel_; }
  platform::ui::Label* dateLabel() const { return dateLabel_; }
  platform::ui::ImageView* bgImage() const { return bgImage_; }
  platform::ui::Label* deltaIntegral() const { return deltaIntegral_; }

 protected:
  void layoutSubviews() override;

 private:
  void setupViews();
  QPointer<platform::ui::Label> descLabel_, dateLabel_, deltaIntegral_;
  QPointer<platform::ui::ImageView> bgImage_;
};
