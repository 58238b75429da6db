#include "HMRedPacketVC.h"

#include "platform/core/DeviceInfo.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

using namespace platform::ui;

HMRedPacketVC::HMRedPacketVC(const QString& url, QObject* parent)
    : HMMoreSecondBase(parent), url_(url) {}

void HMRedPacketVC::viewDidLoad() {
  HMMoreSecondBase::viewDidLoad();
  setNavTitle(QStringLiteral("红包"));
  const QSize screen = platform::core::DeviceInfo::shared().profile().size();
  auto* label = new Label(url_, view());
  label->setObjectName(QStringLiteral("redPacketUrl"));
  label->setGeometry(20, 84, screen.width() - 40, 60);
  label->setNumberOfLines(0);
  label->setFont(platform::ui::font(QStringLiteral("Helvetica"), 14));
  label->setTextColor(rgb(80, 80, 80));
  label->setTextAlignment(Qt::AlignCenter);
}
