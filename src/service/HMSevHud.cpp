/*
 * Builds the tiles and positions their icon, texts, badge and corner images by fixed offsets from
 * the tile's current size. A constructor that makes a finished tile calls build, which creates the
 * subviews and then lays them out; later resizes repeat only the layout. The bool constructors
 * skip build so that a derived tile can run it once its own overrides are in effect.
 */
#include "HMSevHud.h"

#include "platform/ui/Image.h"

using namespace platform::ui;

namespace {
const QString kFont = QStringLiteral("Helvetica");

void place(QWidget* w, qreal x, qreal y, qreal width, qreal height) {
  // The pointers come from QPointer members, which read null once a subview is gone.
  if (w) w->setGeometry(QRectF(x, y, width, height).toRect());
}
}  // namespace

HMSevHud::HMSevHud(QWidget* parent) : Button(parent) {}

void HMSevHud::build() {
  // Subviews must exist before the layout, which in HMSevHud4 uses the labels directly.
  initViews();
  initAutoLayout();
}

void HMSevHud::resizeEvent(QResizeEvent* e) {
  Button::resizeEvent(e);
  initAutoLayout();
}

ImageView* HMSevHud::makeImage(const QString& name) {
  auto* v = new ImageView(this);
  // Without this the subview would receive the press instead of the button under it; makeLabel
  // does the same.
  v->setAttribute(Qt::WA_TransparentForMouseEvents);
  v->setContentMode(ContentMode::ScaleAspectFit);
  if (!name.isEmpty()) v->setImage(Image::named(name));
  return v;
}

Label* HMSevHud::makeLabel(qreal points, Qt::Alignment alignment) {
  auto* l = new Label(this);
  l->setAttribute(Qt::WA_TransparentForMouseEvents);
  l->setFont(platform::ui::font(kFont, points));
  l->setTextAlignment(alignment | Qt::AlignVCenter);
  return l;
}

// Multi-entry tile: icon over a centred name, the dot on the icon's corner.
HMSevHud1::HMSevHud1(QWidget* parent) : HMSevHud(parent) { build(); }

void HMSevHud1::initViews() {
  imageV_ = makeImage();
  labelName_ = makeLabel(13, Qt::AlignHCenter);
  labelName_->setTextColor(rgb(51, 51, 51));
  badgeView_ = makeImage(QStringLiteral("store_hongdian"));
  badgeView_->hide();
}

void HMSevHud1::initAutoLayout() {
  const qreal w = width();
  place(imageV_, (w - 47) / 2, 10, 47, 47);
  place(labelName_, 0, 10 + 47 + 5, w, 15);
  // Centres the 10-point dot on the icon's top right corner. In a tile 90 wide the icon ends at x
  // = 68.5, and the dot starts at 63.5.
  place(badgeView_, (w + 47) / 2 - 5, 10 - 5, 10, 10);
}

// Flow tile: icon at the top left, name and dynamic text beside it.
HMSevHud2::HMSevHud2(QWidget* parent) : HMSevHud(parent) { build(); }

HMSevHud2::HMSevHud2(bool, QWidget* parent) : HMSevHud(parent) {}

void HMSevHud::makeNameAndDynamicText() {
  labelName_ = makeLabel(15, Qt::AlignLeft);
  labelName_->setTextColor(rgb(51, 51, 51));
  labelDynamic_ = makeLabel(10, Qt::AlignLeft);
  labelDynamic_->setTextColor(rgb(136, 136, 136));
}

void HMSevHud2::initViews() {
  imageV_ = makeImage();
  makeNameAndDynamicText();
  badgeView_ = makeImage(QStringLiteral("store_hongdian"));
  badgeView_->hide();
  imageNewV_ = makeImage(QStringLiteral("server_corner_new"));
  imageNewV_->hide();
}

void HMSevHud2::initAutoLayout() {
  const qreal w = width(), h = height();
  place(imageV_, 0, 0, 75, 75);
  // The texts start 5 points inside the icon's 75-point box. At height 75 the name spans 17.5 to
  // 37.5 and the dynamic text 42.5 to 52.5.
  const qreal left = 75 - 5;
  place(labelName_, left, h / 2 - 10 - 10, w - left, 20);
  place(labelDynamic_, left, h / 2 + 10 - 5, w - left, 10);
  place(badgeView_, w - 15 - 10, (h - 10) / 2, 10, 10);
  place(imageNewV_, w - 37.5, 0, 37.5, 37.5);
}

// Big flow tile: the icon centred at the top, the texts centred under it.
HMSevHud4::HMSevHud4(QWidget* parent) : HMSevHud2(true, parent) { build(); }

void HMSevHud4::initAutoLayout() {
  const qreal w = width(), h = height();
  place(imageV_, (w - 75) / 2, 15, 75, 75);
  // The inherited initViews makes both labels left-aligned, so the centring is applied here.
  labelName_->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  labelDynamic_->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  place(labelName_, 0, 15 + 75 + 10, w, 20);
  place(labelDynamic_, 0, 15 + 75 + 10 + 20 + 5, w, 10);
  place(badgeView_, w - 15 - 10, (h - 10) / 2, 10, 10);
  place(imageNewV_, w - 35, 0, 35, 35);
}

// Single-entry tile: icon on the left, texts in the middle, the accessory on the right.
HMSevHud3::HMSevHud3(QWidget* parent) : HMSevHud(parent) { build(); }

HMSevHud3::HMSevHud3(bool, QWidget* parent) : HMSevHud(parent) {}

void HMSevHud3::initViews() {
  imageV_ = makeImage();
  makeNameAndDynamicText();
  accessoryV_ = makeImage(accessoryName());
}

void HMSevHud3::initAutoLayout() {
  const qreal w = width(), h = height();
  const QSizeF icon = iconSize(), accessory = accessorySize();
  place(imageV_, 20, (h - icon.height()) / 2, icon.width(), icon.height());
  const qreal accessoryX = w - 20 - accessory.width();
  place(accessoryV_, accessoryX, (h - accessory.height()) / 2, accessory.width(),
        accessory.height());
  // The texts fill the gap between icon and accessory: at width 320 with a 28-point icon and a
  // 12-point accessory they run from 68 to 288.
  const qreal left = 20 + icon.width() + 20;
  place(labelName_, left, h / 2 - 10 - 10, accessoryX - left, 20);
  place(labelDynamic_, left, h / 2 + 10 - 5, accessoryX - left, 10);
}

// Building here, not in the base constructor, is what makes the overridden sizes and accessory
// name take effect.
HMSevHud5::HMSevHud5(QWidget* parent) : HMSevHud3(true, parent) { build(); }
