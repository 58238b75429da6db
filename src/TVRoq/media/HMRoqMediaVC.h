#pragma once
// The page of one catalogue category: titled with the category's name, it asks the
// content service for the category's filter conditions, hands them to the catalogue view
// and serves the view's list requests. A tap on a video presents its detail page. The TV
// button sits at the right of the navigation bar.

#include <QPointer>

#include "HMMoreChildBase.h"
#include "HMRoqRButton.h"
#include "ZEVMediaCategoryModel.h"
#include "ZEVMediaView.h"

class HMRoqMediaVC : public HMMoreThirdBase, public ZEVMediaViewDelegate {
  Q_OBJECT
 public:
  // initWithModel
  explicit HMRoqMediaVC(const ZEVMediaCategoryModel& model, QObject* parent = nullptr);

  void updateRightButton();
  void loadCategoryListWithCategoryModel(const ZEVMediaCategoryModel& model);
  void ZEVMediaGetListWithCategoryName_filterDict_pageNumber_pageSize(
      const QString& categoryName, const ZEVFilterDict& filters, const QString& pageNumber,
      const QString& pageSize) override;
  void ZEVMediaSelectedWithMediaModel_withCategory(const ZEVMediaModel& model,
                                                   const QString& categoryName) override;
  void onBackBtnClicked() override;

  const ZEVMediaCategoryModel& model() const { return model_; }
  ZEVMediaView* mediaView() const { return mediaView_; }
  HMRoqRButton* rightBtn() const { return rightBtn_; }
  void setRightBtn(HMRoqRButton* b);

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  ZEVMediaCategoryModel model_;
  QPointer<ZEVMediaView> mediaView_;
  QPointer<HMRoqRButton> rightBtn_;
};
