#pragma once
// The sign-in ranking: the user's own card (avatar, nickname, and once the ranking has
// come "累计签到%ld次,全国排第%ld名" from the points service's sign-in state) above the
// users who signed in most often, as the points service returns them. Asked for once,
// when the page is built; a failed request shows "数据加载失败" for 1 s and changes
// nothing.

#include <QList>
#include <QPointer>

#include "HMIntegralModel.h"
#include "HMMoreChildBase.h"
#include "HMSigninRankCell.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

class HMSignInRankVC : public HMMoreThirdBase,
                       public platform::ui::TableViewDataSource,
                       public platform::ui::TableViewDelegate {
  Q_OBJECT
 public:
  static constexpr const char* kLoadFailed = "数据加载失败";

  explicit HMSignInRankVC(QObject* parent = nullptr);

  void initData();
  void initViews();
  // Writes the user's own count line and reloads the list.
  void reloadData();

  const QList<HMSignupRankModel>& dataArray() const { return dataArray_; }
  platform::ui::TableView* tableView() const { return tableView_; }
  platform::ui::ImageView* iconImage() const { return iconImage_; }
  platform::ui::Label* lbNickName() const { return lbNickName_; }
  platform::ui::Label* lbSigninCount() const { return lbSigninCount_; }

  int numberOfRowsInSection(platform::ui::TableView& t, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& t,
                                                     platform::ui::IndexPath p) override;
  qreal heightForRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;

 protected:
  void viewDidLoad() override;

 private:
  QList<HMSignupRankModel> dataArray_;
  QPointer<platform::ui::TableView> tableView_;
  QPointer<HMRoundImageView> iconImage_;
  QPointer<platform::ui::Label> lbNickName_, lbSigninCount_;
};
