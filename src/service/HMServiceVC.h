#pragma once
// The service tab's root. STAND-IN until the service tab is built: the entries of the
// layout document the service handler holds (the titles of each row's items, in order,
// each a tile whose tap runs the item's action through the action table), or a short
// placeholder while there is none. It follows the red-dot flags of the service
// areas (types 1001, 1003-1006): a flagged area is marked until opened, and opening it
// marks the stored record checked.

#include <QPointer>
#include <QSet>

#include "HMBaseVC.h"
#include "platform/ui/Label.h"

class HMServiceVC : public HMMainBaseVC {
  Q_OBJECT
 public:
  explicit HMServiceVC(QObject* parent = nullptr);

  // Flag keys raised and not yet opened.
  QSet<QString> flaggedKeys() const { return flagged_; }
  // Opening a flagged area: its stored record is marked checked.
  void openFlaggedArea(const QString& key);
  // The entry titles shown, in order.
  QStringList entryTitles() const { return titles_; }

 protected:
  void viewDidLoad() override;

 private:
  void applyTexts();
  void reloadEntries();
  QSet<QString> flagged_;
  QStringList titles_;
  QPointer<QWidget> list_;
  QPointer<platform::ui::Label> placeholder_;
};
