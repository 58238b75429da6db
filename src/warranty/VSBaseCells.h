#pragma once
// The warranty module's cell bases. Both run wy_setInit once when made (vs::make, or the
// table's initWithStyle:reuseIdentifier: through VSClass::makeCell) or woken from a nib.
// The table cell's own set-up clears its backgrounds and turns selection off; a subclass
// that overrides wy_setInit replaces that unless it calls the base's first.

#include <QPointer>

#include "VSUIProtocols.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/TableView.h"

class VSBaseCollectionViewCell : public platform::ui::CollectionViewCell, public vs::AwakeFromNib {
  Q_OBJECT
 public:
  explicit VSBaseCollectionViewCell(QWidget* parent = nullptr);
  explicit VSBaseCollectionViewCell(const QRect& frame, QWidget* parent = nullptr);
  void awakeFromNib() override { vs::setUp(this); }
};

class VSBaseTableViewCell : public platform::ui::TableViewCell,
                            public vs::WySetInit,
                            public vs::AwakeFromNib {
  Q_OBJECT
 public:
  explicit VSBaseTableViewCell(
      platform::ui::TableViewCellStyle style = platform::ui::TableViewCellStyle::Default,
      const QString& reuseIdentifier = {}, QWidget* parent = nullptr);
  void wy_setInit() override;
  void awakeFromNib() override { vs::setUp(this); }

  // A 1-point line along the content view's bottom, made on first use.
  QWidget* wm_defaultBottomLine();
  // Shows the line in grey 217 / hides it (nothing when it was never made).
  void wm_showBottonLine(bool show);
  void wm_showBottonLine_lineColor(bool show, const QColor& color);

 protected:
  void layoutSubviews() override;

 private:
  void placeBottomLine();
  QPointer<QWidget> bottomLine_;
};
