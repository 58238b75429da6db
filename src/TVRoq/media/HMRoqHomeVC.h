#pragma once
// The TV assistant's start page: a banner, a search bar and a column of category buttons
// (local media and the online video categories). The TV button shows whether a TV is
// connected. Its first appearance in a run starts the automatic connection. Opened only
// by the action table's open-by-class-name action ("HMRoqHomeVC").

#include <QList>
#include <QPointer>
#include <memory>

#include "HMMoreChildBase.h"
#include "HMRoqHomeCategoryModel.h"
#include "HMRoqRButton.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/TableView.h"
class ZEVDevOperation;

class HMRoqHomeVC : public HMMoreSecondBase,
                    public platform::ui::TableViewDataSource,
                    public platform::ui::TableViewDelegate {
  Q_OBJECT
 public:
  static constexpr qint64 kNoNetworkToastMs = 1500;
  static constexpr qint64 kConnectToastMs = 2000;

  explicit HMRoqHomeVC(QObject* parent = nullptr);
  ~HMRoqHomeVC() override;

  void initViews();
  void changConnectStatus();
  void updateRightButton();
  void handlerMediaListClickedWith(const HMRoqHomeCategoryModel& record);
  void setMediaListWith_items(platform::ui::TableViewCell* cell,
                              const QList<HMRoqHomeCategoryModel>& items);
  void setSearchViewWith(platform::ui::TableViewCell* cell);
  void setAdBanner_items(platform::ui::TableViewCell* cell, const QList<QJsonObject>& items);

  platform::ui::TableView* tableView() const { return tableView_; }
  const QList<HMRoqHomeCategoryModel>& datas();
  void setDatas(const QList<HMRoqHomeCategoryModel>& d) {
    datas_ = d;
    datasRead_ = !d.isEmpty();
  }
  const QList<QJsonObject>& adDatas();
  HMRoqRButton* rightBtn() const { return rightBtn_; }
  // The process's automatic connect driver: it outlives every home, so a time-out after
  // the home that started it went is still answered.
  ZEVDevOperation& devOperation();

  int numberOfSectionsInTableView(platform::ui::TableView& t) override;
  int numberOfRowsInSection(platform::ui::TableView& t, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& t,
                                                     platform::ui::IndexPath p) override;
  qreal heightForRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  QPointer<platform::ui::TableView> tableView_;
  QList<HMRoqHomeCategoryModel> datas_;
  bool datasRead_ = false;
  QList<QJsonObject> adDatas_;
  bool adDatasRead_ = false;
  QPointer<HMRoqRButton> rightBtn_;
  platform::core::Observation connectObservation_;
};
