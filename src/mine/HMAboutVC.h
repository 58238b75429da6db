#pragma once
// The about page of the mine tab: rate the app in the store, contact the makers (the
// introduction while the store-review flag is set, else the contact page), get the newer
// version when the store has one, the user agreement and the disclaimer statement, with
// the app's version at the bottom. The rows are fixed when the page first builds them.
// The newer version's store address opens only when it is an https address.

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include "HMIndicatorVC.h"
#include "HMMoreChildBase.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

class HMAboutVC : public HMMoreSecondBase,
                  public platform::ui::TableViewDataSource,
                  public platform::ui::TableViewDelegate,
                  public HMIndicatorVCDelegate {
  Q_OBJECT
 public:
  explicit HMAboutVC(QObject* parent = nullptr);

  platform::ui::TableView* tableView() const { return tableView_; }
  platform::ui::Label* versionLabel() const { return versionLabel_; }
  const QList<QStringList>& arrayCellName();

  // The store page of this app: "<store host>/us/app/<name part>/id<store id>?ls=1&mt=8".
  static QString ratingUrl();
  // Whether the newer version's store address may be opened: https with a host.
  static bool isOpenableStoreUrl(const QString& url);

  int numberOfSectionsInTableView(platform::ui::TableView& t) override;
  int numberOfRowsInSection(platform::ui::TableView& t, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& t,
                                                     platform::ui::IndexPath p) override;
  qreal heightForHeaderInSection(platform::ui::TableView& t, int section) override;
  QWidget* viewForHeaderInSection(platform::ui::TableView& t, int section) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;
  // Leaving the first-launch guide this page presented dismisses it, animated.
  void showMainVCFromIndicator() override;

 protected:
  void viewDidLoad() override;

 private:
  void initViews();
  QPointer<platform::ui::TableView> tableView_;
  QPointer<platform::ui::Label> versionLabel_;
  QList<QStringList> arrayCellName_;
};
