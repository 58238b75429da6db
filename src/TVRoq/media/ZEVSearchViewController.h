#pragma once
// STAND-IN until the catalogue search page is built: an empty pushed page titled "搜索".

#include "HMMoreChildBase.h"

class ZEVSearchViewController : public HMMoreThirdBase {
  Q_OBJECT
 public:
  explicit ZEVSearchViewController(QObject* parent = nullptr) : HMMoreThirdBase(parent) {}

 protected:
  void viewDidLoad() override;
};
