#pragma once
// The web-ad page: the page of an ad, an activity or a goods detail at a web address,
// pushed on the current stack with an optional title. STAND-IN until the ad web page is
// built: a titled page naming the address. Registered by name ("HMWebAdVC", with the
// settable properties "web_url" and "web_title") for the pages below this module.

#include <QPointer>

#include "HMMoreChildBase.h"
#include "platform/ui/Label.h"

class HMWebAdVC : public HMMoreThirdBase {
  Q_OBJECT
 public:
  explicit HMWebAdVC(QObject* parent = nullptr);

  QString web_url() const { return web_url_; }
  void setWeb_url(const QString& url);
  // The bar's title; none leaves the bar without one.
  QString web_title() const { return web_title_; }
  void setWeb_title(const QString& title);

  platform::ui::Label* addressLabel() const { return address_; }

 protected:
  void viewDidLoad() override;

 private:
  QString web_url_;
  QString web_title_;
  QPointer<platform::ui::Label> address_;
};
