#pragma once
// STAND-IN until the video detail page is built: a modal page titled with the video's
// name that keeps the record it was opened with.

#include "HMModalBaseVC.h"
#include "ZEVMediaModel.h"

class HMRoqMediaDetailVC : public HMModalBaseVC {
  Q_OBJECT
 public:
  // initWithModel
  explicit HMRoqMediaDetailVC(const ZEVMediaModel& model, QObject* parent = nullptr);
  const ZEVMediaModel& model() const { return model_; }

 protected:
  void viewDidLoad() override;

 private:
  ZEVMediaModel model_;
};
