#pragma once
// The hot activities: the ad-operation service's list of activities, one picture card a
// row. An active row opens its activity page (the web-ad page, no title); an ended one
// ("status" 2) is grey and opens nothing. Asked for when the page loads and on every
// pull; a failure toasts and keeps the list on show. Opened by name (action 6).

#include <QJsonArray>
#include <QPointer>
#include <memory>

#include "HMHttpHotActivity.h"
#include "HMMoreChildBase.h"
#include "HMNavigation.h"
#include "platform/ui/Refresh.h"
#include "platform/ui/TableView.h"

class HMHotVC : public HMMoreSecondBase,
                public HMHttpHotActivityDelegate,
                public platform::ui::TableViewDataSource,
                public platform::ui::TableViewDelegate {
  Q_OBJECT
 public:
  static constexpr const char* kReuseIdentifier = "UITableViewCellIdentifierKey";
  static constexpr const char* kRequestFailed = "数据请求失败！";

  explicit HMHotVC(QObject* parent = nullptr);
  ~HMHotVC() override;

  void initNavViews();
  void initView();
  void initTableView();
  void initData();
  void requestDatas();
  // On the main thread: 0 with the list, 1 with the server's message or none.
  void resultOfRequestHotActivity_resultInfo(qint64 flag, const QJsonValue& resultInfo) override;

  // A row's height on a screen `screenWidth` points wide: width × h ÷ w + 20 for a "size"
  // of w "*" h with a positive w (and a height up to 20,000 points), else two fifths of
  // the width + 20.
  static qreal rowHeightForItem(const QJsonObject& item, qreal screenWidth);

  const QJsonArray& arrayData() const { return arrayData_; }
  platform::ui::TableView* hotTableView() const { return hotTableView_; }
  HMNavigation* hmNavigation() const { return hmNavigation_.get(); }
  platform::ui::RefreshStateHeader* refreshHeader() const { return header_; }

  int numberOfRowsInSection(platform::ui::TableView& t, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& t,
                                                     platform::ui::IndexPath p) override;
  qreal heightForRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;

 protected:
  void viewDidLoad() override;

 private:
  QJsonArray arrayData_;
  bool hasList_ = false;
  QPointer<platform::ui::TableView> hotTableView_;
  QPointer<platform::ui::RefreshStateHeader> header_;
  std::unique_ptr<HMNavigation> hmNavigation_;
  quint64 nextItemTag_ = 0;
};
