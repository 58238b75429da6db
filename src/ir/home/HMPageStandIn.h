#pragma once
// STAND-IN for pages the remote tab opens that come with later work (the profile page,
// the accessory shop, the sales invitation): a third-level page with its title and a
// line saying the page comes later, under a bar with the back key (shown even when the
// page that pushed it hides its bar). `pageName` names the page it stands for.

#include <QPointer>
#include <functional>

#include "HMMoreChildBase.h"
#include "platform/ui/Label.h"

class HMPageStandIn : public HMMoreThirdBase {
  Q_OBJECT
 public:
  // `titleKey`: the language key of the page's title.
  HMPageStandIn(const QString& pageName, const QString& titleKey, QObject* parent = nullptr);
  QString pageName() const { return pageName_; }
  // A key under the line (object name `objectName`, title from `titleKey`) that runs
  // `action`; set before the view loads.
  void setAction(const QString& objectName, const QString& titleKey, std::function<void()> action);

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  QString pageName_;
  QString titleKey_;
  QString actionName_;
  QString actionTitleKey_;
  std::function<void()> action_;
};
