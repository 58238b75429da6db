#pragma once
// The rating entry screen: a phone number (the user's bound mobile when it is valid), the
// service orders booked under it, and for each order not yet rated a button that opens
// the rating screen. A query without rows shows "暂无订单信息" in place of the disclaimer.

#include <QList>
#include <QPointer>
#include <QSet>

#include "HMCommentsCell.h"
#include "HMMoreChildBase.h"
#include "HMOrderHandler.h"
#include "platform/ui/TableView.h"

namespace platform::ui {
class Button;
class Label;
class TextField;
}  // namespace platform::ui

class HMOrderCommentsVC : public HMMoreThirdBase,
                          public platform::ui::TableViewDataSource,
                          public platform::ui::TableViewDelegate,
                          public HMCommentsCellDelegate {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = 60;
  static constexpr int kHeaderHeight = 80;
  static constexpr const char* kDisclaimer = "该评价只针对德澜家电服务";
  static constexpr const char* kNoOrders = "暂无订单信息";
  static constexpr const char* kBadMobile = "手机号码格式错误!";

  explicit HMOrderCommentsVC(QObject* parent = nullptr);
  ~HMOrderCommentsVC() override;

  platform::ui::TableView* tableView() const { return tableView_; }
  platform::ui::TextField* mobileField() const { return mobileField_; }
  platform::ui::Label* footerLabel() const { return footerLabel_; }
  platform::ui::Button* searchButton() const { return searchButton_; }
  const QList<HMOrderCommentsModel>& dataArray() const { return dataArray_; }

  void searchButtonPressed();
  void reloadTableDataWithArray(const QList<HMOrderCommentsModel>& array);
  // The section header's text for the phone number now in the field.
  QString sectionTitle() const;

  // HMCommentsCellDelegate
  void hm_commentButtonDidPressedOnCell(HMCommentsCell* cell) override;

  // Table.
  int numberOfRowsInSection(platform::ui::TableView& t, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& t,
                                                     platform::ui::IndexPath p) override;
  qreal heightForRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;
  qreal heightForHeaderInSection(platform::ui::TableView& t, int section) override;
  QWidget* viewForHeaderInSection(platform::ui::TableView& t, int section) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;

 protected:
  void viewDidLoad() override;

 private:
  QWidget* makeHeader(int width);
  // The rows of the order `serial` show it rated, now and in every later answer.
  void markRated(const QString& serial);
  QWidget* makeFooter(int width);

  QPointer<platform::ui::TableView> tableView_;
  QPointer<platform::ui::TextField> mobileField_;
  QPointer<platform::ui::Button> searchButton_;
  platform::ui::SendHold searchHold_;
  QPointer<platform::ui::Label> footerLabel_;
  QList<HMOrderCommentsModel> dataArray_;
  QSet<QString> ratedSerials_;  // orders whose rating the service accepted
};
