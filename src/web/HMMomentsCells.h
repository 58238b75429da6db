#pragma once
// The rows of the community list (HMMomentsVC), 126 points high: a white card with the
// title, the abstract, the time and the read and like counts; the picture row adds the
// article's picture (78 × 78) on the right. Counts from 10,000 on show as "1.2w".

#include <QPointer>

#include "CLMoment.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

class HMMomentsCellBase : public platform::ui::TableViewCell {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = 126;
  // "%d" below 10,000, else the count in ten-thousands with one decimal and "w".
  static QString countText(qint64 count);

  // Shows the record (the picture row also loads its picture).
  virtual void setMoment(const CLMoment& moment);

  platform::ui::Label* labelTitle() const { return labelTitle_; }
  platform::ui::Label* labelAbstract() const { return labelAbstract_; }
  platform::ui::Label* labelTime() const { return labelTime_; }
  platform::ui::ImageView* imageReader() const { return imageReader_; }
  platform::ui::ImageView* imageGood() const { return imageGood_; }
  platform::ui::Label* labelReader() const { return labelReader_; }
  platform::ui::Label* labelGood() const { return labelGood_; }

 protected:
  HMMomentsCellBase(const QString& reuseIdentifier, bool picture);
  void layoutSubviews() override;

 private:
  bool picture_;
  QPointer<QWidget> card_;
  QPointer<platform::ui::Label> labelTitle_, labelAbstract_, labelTime_, labelReader_, labelGood_;
  QPointer<platform::ui::ImageView> imageReader_, imageGood_;
};

class HMMomentsElectricalCell : public HMMomentsCellBase {
  Q_OBJECT
 public:
  static constexpr const char* kIdentifier = "ElectricalCell";
  explicit HMMomentsElectricalCell(const QString& reuseIdentifier = QLatin1String(kIdentifier));
  void setMoment(const CLMoment& moment) override;
  platform::ui::ImageView* imageShow() const { return imageShow_; }

 protected:
  void layoutSubviews() override;

 private:
  QPointer<platform::ui::ImageView> imageShow_;
};

class HMMomentsElectricalNoPictureCell : public HMMomentsCellBase {
  Q_OBJECT
 public:
  static constexpr const char* kIdentifier = "ElectricalNoPictureCell";
  explicit HMMomentsElectricalNoPictureCell(
      const QString& reuseIdentifier = QLatin1String(kIdentifier));
};
