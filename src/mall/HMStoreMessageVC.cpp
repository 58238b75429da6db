/*
 * Lays the patterned background under the page once the base has loaded its view.
 */
#include "HMStoreMessageVC.h"

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

void HMStoreMessageVC::viewDidLoad() {
  HMMoreThirdBase::viewDidLoad();
  platform::ui::setBackgroundPattern(
      view(), platform::ui::Image::named(QStringLiteral("remote_back_ground")));
}
