#pragma once
// STAND-IN for the service-terms document page of the about screen (built with the mine
// tab): a titled page that names the document. The registration's terms link opens it.

#include <QPointer>

#include "HMMoreChildBase.h"
#include "platform/ui/Label.h"

class NuvaroProtocolVC : public HMMoreThirdBase {
  Q_OBJECT
 public:
  explicit NuvaroProtocolVC(QObject* parent = nullptr);

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  QPointer<platform::ui::Label> text_;
};
