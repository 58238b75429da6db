#pragma once
// The community page: one article or topic at a web address, pushed on the current tab's
// stack. STAND-IN until the community pages are built: a titled page naming the address,
// whose back button tells the delegate (the main tab controller pops it).

#include <QPointer>

#include "HMMoreChildBase.h"
#include "HMNotifyDetail.h"
#include "platform/core/WeakDelegate.h"
#include "platform/ui/Label.h"

class HMCircleVC : public HMMoreSecondBase {
  Q_OBJECT
 public:
  explicit HMCircleVC(QObject* parent = nullptr);

  QString web_url() const { return web_url_; }
  void setWeb_url(const QString& url) { web_url_ = url; }
  void setDelegate(HMNotifyDetailDelegate* d) { delegate_.set(d); }
  void setDelegate(const std::shared_ptr<HMNotifyDetailDelegate>& d) { delegate_.set(d); }
  HMNotifyDetailDelegate* delegate() const { return delegate_.get(); }

  // Back: tells the delegate; without one, returns to the tab root.
  void onBackBtnClicked() override;

 protected:
  void viewDidLoad() override;

 private:
  QString web_url_;
  platform::core::WeakDelegate<HMNotifyDetailDelegate> delegate_;
  QPointer<platform::ui::Label> address_;
};
