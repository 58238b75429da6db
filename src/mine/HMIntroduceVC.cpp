/*
 * Lays out a static page in one pass of initViews, called from viewDidLoad. Positions come from
 * the device profile's screen size and the measured width of the app name, with separate numbers
 * for tall and short screens. The icon, name, rules and text go through moved(), while the corner
 * picture and the version use plain coordinates counted back from the right and bottom edges.
 */
#include "HMIntroduceVC.h"

#include <QFontMetricsF>
#include <cmath>

#include "ACLanguageUtil.h"
#include "HMIRSharedFunction.h"
#include "HMUIFunction.h"
#include "platform/core/DeviceInfo.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
QString introduceText(const char* key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(QLatin1String(key));
}
// toRect() rounds the adjusted rectangle to whole points, as widgets take integer geometry.
QRect moved(qreal x, qreal y, qreal w, qreal h) {
  return HMUIFunction::changeRectForAutoResizeForRemote(QRectF(x, y, w, h)).toRect();
}
}  // namespace

HMIntroduceVC::HMIntroduceVC(QObject* parent) : HMMoreThirdBase(parent) {}

void HMIntroduceVC::viewDidLoad() {
  HMMoreThirdBase::viewDidLoad();
  initViews();
}

void HMIntroduceVC::initViews() {
  QWidget* v = view();
  setBackgroundPattern(v, Image::named(QStringLiteral("remote_back_ground")));
  setNavTitle(introduceText("MORE_INTRODUCE"));
  const QSize screen = platform::core::DeviceInfo::shared().profile().size();
  const qreal W = screen.width(), H = screen.height();
  const bool tall = H >= 568;
  const QFont nameFont = platform::ui::font(QStringLiteral("Arial"), 20);
  const QString appName = introduceText("MORE_APP_NAME");
  // Rounded up so that a fraction of a point cannot clip the name; the rules beside it are spaced
  // from this width too.
  const qreal g = std::ceil(QFontMetricsF(nameFont).horizontalAdvance(appName));

  icon_ = new ImageView(Image::named(QStringLiteral("more_introduce_icon")), v);
  icon_->setObjectName(QStringLiteral("introduceIcon"));
  icon_->setContentMode(ContentMode::ScaleAspectFit);
  icon_->setGeometry(tall ? moved((W - 84) / 2, 15, 84, 84) : moved((W - 50) / 2, 10, 50, 50));

  const qreal top = tall ? 100 : 60;
  name_ = new Label(v);
  name_->setObjectName(QStringLiteral("introduceName"));
  name_->setText(appName);
  name_->setFont(nameFont);
  name_->setTextColor(Qt::black);
  name_->setTextAlignment(Qt::AlignCenter);
  name_->setGeometry(moved((W - g) / 2, top, g, 40));

  const qreal ruleY = tall ? 120 : 80;
  // Leaves a gap of 2 on either side of the name. For W = 320 and g = 100 a rule is 108 wide: the
  // left one covers 0 to 108, the name 110 to 210 and the right one 212 to 320, all before
  // moved().
  const qreal ruleW = (W - g - 4) / 2;
  for (const qreal x : {qreal(0), (g + W + 4) / 2}) {
    auto* rule = new ImageView(Image::named(QStringLiteral("more_introduce_showline")), v);
    rule->setObjectName(QStringLiteral("introduceRule"));
    rule->setGeometry(moved(x, ruleY, ruleW, 6));
  }

  introduction_ = new QLabel(v);
  introduction_->setObjectName(QStringLiteral("introduction"));
  introduction_->setTextFormat(Qt::RichText);
  introduction_->setWordWrap(true);
  introduction_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  introduction_->setFont(platform::ui::font(QStringLiteral("Helvetica"), 15));
  introduction_->setStyleSheet(QStringLiteral("color: rgb(58, 58, 58); background: transparent;"));
  introduction_->setText(introduceText("MORE_APP_INTRODUCE"));
  // Both heights leave out the 92 of the corner picture: H = 568 gives 568 - 150 - 64 - 92 = 262,
  // and the small layout gives 256. The small layout is 300 wide whatever W is.
  introduction_->setGeometry(tall ? moved(10, 150, W - 20, H - 150 - 64 - 92)
                                  : moved(10, 95, 300, 348 - 92));

  auto* corner = new ImageView(Image::named(QStringLiteral("more_introduce_showdown")), v);
  corner->setObjectName(QStringLiteral("introduceCorner"));
  corner->setGeometry(int(W - 109), int(H - 92), 109, 92);

  version_ = new Label(v);
  version_->setObjectName(QStringLiteral("introduceVersion"));
  version_->setText(QStringLiteral("V %1").arg(HMIRSharedFunction::getCurrentVersion()));
  version_->setFont(platform::ui::font(QStringLiteral("Helvetica"), 20));
  version_->setTextColor(Qt::white);
  version_->setTextAlignment(Qt::AlignCenter);
  setBackgroundColor(version_, Qt::transparent);
  version_->setGeometry(int(W - 80), int(H - 40), 80, 40);
  // The version lies within the corner picture's area and has to stay above it to be seen.
  version_->raise();
}
