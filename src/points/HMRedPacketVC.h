#pragma once
// The red-packet page. STAND-IN until the wallet pages are built: a second-level page
// titled "红包" that names the address it will show; the web page itself comes with them.

#include <QString>

#include "HMMoreChildBase.h"

class HMRedPacketVC : public HMMoreSecondBase {
  Q_OBJECT
 public:
  // initWithUrl
  explicit HMRedPacketVC(const QString& url, QObject* parent = nullptr);
  QString url() const { return url_; }

 protected:
  void viewDidLoad() override;

 private:
  QString url_;
};
