#pragma once
// A key of the generic key grid and of the extension panel.

#include <QPointer>

#include "platform/ui/CollectionView.h"
#include "platform/ui/Control.h"

class HMRemoteCollectionViewCell : public platform::ui::CollectionViewCell {
  Q_OBJECT
 public:
  explicit HMRemoteCollectionViewCell(QWidget* parent = nullptr);
  platform::ui::Button* button() const { return button_; }

  // Key size of both grids by the main screen's height.
  static QSizeF keySize();

 private:
  QPointer<platform::ui::Button> button_;
};
