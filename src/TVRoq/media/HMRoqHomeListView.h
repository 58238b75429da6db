#pragma once
// The column of TV-assistant home buttons, one per entry, 5 pt apart and inset 5 pt from
// both sides; a tap hands the entry to the callback.

#include <QList>
#include <QMap>
#include <functional>

#include "HMRoqHomeCategoryModel.h"
#include "HMRoqHomeListButton.h"
#include "platform/ui/View.h"

class HMRoqHomeListView : public platform::ui::View {
  Q_OBJECT
 public:
  using ActionBlock = std::function<void(const HMRoqHomeCategoryModel&)>;
  // initWithDatas
  explicit HMRoqHomeListView(const QList<HMRoqHomeCategoryModel>& datas, QWidget* parent = nullptr);
  void onActionWithBlock(ActionBlock block) { actionBlock_ = std::move(block); }
  // 0 for no entry, else (n − 1) × 5 + n × h.
  static double getRoqHomeListViewHeightWith(const QList<HMRoqHomeCategoryModel>& datas);
  // h: a quarter of (screen width − 10).
  static double getCellInnerHeight();
  void onHudClicked(HMRoqHomeListButton* button);
  const QList<HMRoqHomeCategoryModel>& arrayData() const { return arrayData_; }
  const QMap<QString, QString>& placeholders();
  QList<HMRoqHomeListButton*> buttons() const;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void layoutButtons();
  QList<HMRoqHomeCategoryModel> arrayData_;
  ActionBlock actionBlock_;
  QMap<QString, QString> placeholders_;
};
