#pragma once
// The user's delivery addresses as the cloud address book holds them, the default one
// first and marked. Every appearance fetches the whole book again (so the list shows the
// service's state after an edit); the add button shows once a list has loaded and refuses
// a sixth address. A row opens the address for editing. Opened from the mine tab
// (through HMPageRegistry, as "HMAddressManagerVC").

#include <QList>
#include <QPointer>
#include <memory>

#include "HMAddressInfo.h"
#include "HMMoreChildBase.h"
#include "platform/ui/TableView.h"

class HMAddressManagerVC : public HMMoreSecondBase,
                           public platform::ui::TableViewDataSource,
                           public platform::ui::TableViewDelegate {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = 100;
  static constexpr int kHeaderHeight = 40;
  static constexpr int kFooterHeight = 85;
  static constexpr int kMaxAddresses = 5;
  static constexpr qint64 kToastMs = 1500;

  explicit HMAddressManagerVC(QObject* parent = nullptr);

  platform::ui::TableView* tableView() const { return tableView_; }
  platform::ui::Button* btnAddNew() const { return btnAddNew_; }
  const QList<std::shared_ptr<HMAddressInfo>>& dataArray() const { return dataArray_; }

  void initViews();
  void onButtonAddClick();

  int numberOfRowsInSection(platform::ui::TableView& t, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& t,
                                                     platform::ui::IndexPath p) override;
  qreal heightForRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;
  qreal heightForHeaderInSection(platform::ui::TableView& t, int section) override;
  QWidget* viewForHeaderInSection(platform::ui::TableView& t, int section) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  void push(platform::ui::ViewController* page);
  QPointer<platform::ui::TableView> tableView_;
  QPointer<platform::ui::Button> btnAddNew_;
  QList<std::shared_ptr<HMAddressInfo>> dataArray_;
};
