#pragma once
// One answer block of the connection help page, built once for its section: the brands
// supported (0), putting the TV app on another brand's TV from a USB stick (1), and what
// to check when the phone cannot reach the TV (2).

#include <QList>
#include <QPointer>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

class HMRoqConnGuideCell : public platform::ui::View {
  Q_OBJECT
 public:
  // initWithSection: white, with the block of the section (none for another section).
  explicit HMRoqConnGuideCell(qint64 section, QWidget* parent = nullptr);

  // 65, 160 and 130 points for sections 0, 1 and 2; 0 for any other.
  static qreal getHeightWithSection(qint64 section);
  // The address of the TV app's download site (setting "tv.sites.tvAppDownload").
  static QString downloadSite();

  qint64 section() const { return section_; }
  // The block's labels, top to bottom.
  QList<platform::ui::Label*> labels() const;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  struct Placed {
    QPointer<platform::ui::Label> label;
    int gapAbove = 0;  // below the block's top, or below the previous label
    int height = 0;
  };
  void initViewsWithSection(qint64 section);
  void initViews0();
  void initViews1();
  void initViews2();
  void place(platform::ui::Label* label, int gapAbove, int height);

  qint64 section_;
  QList<Placed> placed_;
};
