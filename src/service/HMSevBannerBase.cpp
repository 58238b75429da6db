/*
 * Turns the items of one layout row into tiles and routes taps on them to the row's blocks. Each
 * concrete constructor calls initWithDatas, which filters the items by version and then runs that
 * class's initViews; fillHud gives a tile its content, its tag and its tap connection. The tag is
 * the item's index in arrayData_, and it is the key by which a tap finds its action and its badge.
 * Tile widths come from the device's screen width, while heights come from the row or from a fixed
 * unit.
 */
#include "HMSevBannerBase.h"

#include <QPainter>
#include <QUrl>
#include <cmath>

#include "HMIRSharedFunction.h"
#include "UIColor.h"
#include "platform/core/DeviceInfo.h"
#include "platform/ui/ImageCache.h"

using namespace platform::ui;

namespace {

qreal screenWidth() { return platform::core::DeviceInfo::shared().profile().size().width(); }

// A line of a fractional thickness in one colour.
class HairLine : public QWidget {
 public:
  HairLine(const QColor& color, qreal thickness, QWidget* parent)
      : QWidget(parent), color_(color), thickness_(thickness) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The widget is a whole pixel row high, so antialiasing is what lets a thickness such as 0.8
    // show as a fainter line instead of a full one.
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRectF(0, 0, width(), thickness_), color_);
  }

 private:
  QColor color_;
  qreal thickness_;
};

// A line image view along a rectangle.
QWidget* lineView(const QRectF& frame, QWidget* parent) {
  auto* v = new ImageView(HMSevBanner2::getLineImage(), parent);
  v->setContentMode(ContentMode::ScaleToFill);
  // The line lies over the tiles and must let their taps through.
  v->setAttribute(Qt::WA_TransparentForMouseEvents);
  v->setGeometry(frame.toRect());
  return v;
}

std::optional<qint64> versionOf(const QJsonObject& entry, const char* key) {
  const QJsonValue v = entry.value(QLatin1String(key));
  // Only a missing key counts as absent; a value that is present, even a JSON null, goes through
  // the integer conversion.
  if (v.isUndefined()) return std::nullopt;
  return platform::core::json::exactInteger(v);
}

}  // namespace

bool HMSevBannerBase::isValidEntry(const QJsonObject& entry) {
  return HMIRSharedFunction::isLayoutValidWithVersion_end(versionOf(entry, "start_version"),
                                                          versionOf(entry, "end_version"));
}

QList<QJsonObject> HMSevBannerBase::validItems(const QJsonArray& items) {
  QList<QJsonObject> out;
  for (const QJsonValue& v : items) {
    // An element that is not an object becomes an empty one and is then judged with both version
    // bounds absent.
    const QJsonObject item = v.toObject();
    if (isValidEntry(item)) out.append(item);
  }
  return out;
}

HMSevBannerBase::HMSevBannerBase(QWidget* parent) : View(parent) {}

// Must be called from the concrete class's constructor: during the base constructor the virtual
// initViews would not yet reach the derived version.
void HMSevBannerBase::initWithDatas(const QJsonArray& items) {
  arrayData_ = validItems(items);
  initViews();
}

QList<HMSevHud*> HMSevBannerBase::huds() const {
  QList<HMSevHud*> out;
  for (const auto& h : huds_) {
    // The list holds guarded pointers, so tiles destroyed meanwhile read as null and are left out.
    if (h) out.append(h);
  }
  return out;
}

HMSevHud* HMSevBannerBase::hudAtIndex(int index) const {
  for (const auto& h : huds_) {
    if (h && h->tag() == index) return h;
  }
  return nullptr;
}

QJsonObject HMSevBannerBase::actionAtIndex(int index) const {
  if (index < 0 || index >= arrayData_.size()) return {};
  return arrayData_[index].value(QStringLiteral("action")).toObject();
}

void HMSevBannerBase::doneWithActionData(const QJsonObject& action) {
  // A local copy keeps the function alive while it runs, even if the call replaces the row's
  // block.
  const ActionBlock block = actionBlock_;
  if (block) block(HMServerActionObj::fromActionDic(action));
}

void HMSevBannerBase::tileTapped(HMSevHud* hud) {
  const int index = hud->tag();
  doneWithActionData(actionAtIndex(index));
  setBadgeAtIndex(index, false);
  if (tileBlock_) tileBlock_(index);
}

void HMSevBannerBase::setBadgeAtIndex(int index, bool shown) {
  HMSevHud* hud = hudAtIndex(index);
  if (hud && hud->badgeView()) hud->badgeView()->setVisible(shown);
}

void HMSevBannerBase::fillHud(HMSevHud* hud, const QJsonObject& item, int index) {
  hud->setTag(index);
  const QString icon = item.value(QStringLiteral("icon")).toString();
  // A "placeholder" key wins even when its text is empty; the icon text is the fallback only when
  // the key is missing.
  const QString placeholderName = item.contains(QStringLiteral("placeholder"))
                                      ? item.value(QStringLiteral("placeholder")).toString()
                                      : icon;
  const Image placeholder = Image::namedIfPresent(placeholderName);
  if (ImageView* imageV = hud->imageV()) {
    imageV->setImage(placeholder);
    // "icon" may be a resource name or an address. A bare name has no scheme, so it keeps the
    // resource image set above and starts no load.
    const QUrl url(icon);
    if (url.scheme() == QStringLiteral("http") || url.scheme() == QStringLiteral("https") ||
        url.isLocalFile()) {
      imageV->setImageWithURL(url, placeholder, ImageRetryFailed);
    }
  }
  if (Label* name = hud->labelName()) name->setText(item.value(QStringLiteral("title")).toString());
  if (Label* dynamic = hud->labelDynamic()) {
    dynamic->setText(item.value(QStringLiteral("sub_title")).toString());
  }
  QPointer<HMSevHud> tile(hud);
  // With this row as the context object, Qt drops the connection when the row is destroyed; the
  // guarded pointer covers the tile.
  connect(hud, &Control::touchUpInside, this, [this, tile] {
    if (tile) onHudClicked(tile);
  });
  huds_.append(hud);
}

// Multi-entry row.

HMSevBanner::HMSevBanner(const QJsonArray& items, QWidget* parent) : HMSevBannerBase(parent) {
  initWithDatas(items);
}

void HMSevBanner::initViews() {
  for (int i = 0; i < arrayData_.size(); ++i) fillHud(new HMSevHud1(this), arrayData_[i], i);
  addLine();
}

void HMSevBanner::resizeEvent(QResizeEvent* e) {
  HMSevBannerBase::resizeEvent(e);
  // An empty row would otherwise divide by zero below.
  if (arrayData_.isEmpty()) return;
  // Equal shares of the screen: four items on a 360-point screen are 90 wide each, and the tile
  // with tag 2 starts at 180.
  const qreal w = screenWidth() / arrayData_.size();
  for (HMSevHud* hud : huds()) {
    hud->setGeometry(QRectF(hud->tag() * w, 0, w, height()).toRect());
  }
}

void HMSevBanner::onHudClicked(HMSevHud* hud) { tileTapped(hud); }

// Flow row.

HMSevBanner2::HMSevBanner2(const QJsonArray& items, QWidget* parent) : HMSevBannerBase(parent) {
  initWithDatas(items);
}

qreal HMSevBanner2::getSevBanner2HeightWith(const QJsonArray& items) {
  int units = 0;
  for (const QJsonObject& item : validItems(items)) {
    units += item.value(QStringLiteral("tag")).toString() == QStringLiteral("big") ? 2 : 1;
  }
  // Two units fill one line. One big and two plain items make 4 units, so 2 x 75 = 150; three
  // plain items make 3, and ceil(1.5) gives 150 as well. Dividing by 2.0 keeps the half that ceil
  // needs.
  return std::ceil(units / 2.0) * kUnit;
}

QRectF HMSevBanner2::frameForItem(const QJsonObject& item, int index) {
  const qreal w = screenWidth();
  const QString position = item.value(QStringLiteral("position")).toString();
  bool digits = position.size() == 4;
  for (const QChar c : position) digits = digits && c >= u'0' && c <= u'9';
  // The column digit divides the width below, so 0 falls through to the two-column layout. On a
  // 360-point screen "1021" means right side, row 0, half width, one unit tall: x 180, y 0, 180 x
  // 75.
  if (digits && position[2] != u'0') {
    const int side = position[0].digitValue(), row = position[1].digitValue();
    const int column = position[2].digitValue(), tall = position[3].digitValue();
    const qreal width = w / column;
    return QRectF(side == 0 ? 0 : w - width, row * kUnit, width, tall * kUnit);
  }
  const qreal width = w / 2;
  // Without a usable code, even indexes go left and odd ones right; index 3 lands in the right
  // column at y = 75.
  return QRectF(index % 2 == 0 ? 0 : w - width, (index / 2) * kUnit, width, kUnit);
}

Image HMSevBanner2::getLineImage() {
  return Image::withColor(rgb(189, 190, 193, 0.5), QSizeF(screenWidth(), 1));
}

void HMSevBanner2::initViews() {
  for (int i = 0; i < arrayData_.size(); ++i) {
    const QJsonObject& item = arrayData_[i];
    const bool big = item.value(QStringLiteral("tag")).toString() == QStringLiteral("big");
    // The cast gives both branches of the conditional one common pointer type.
    HMSevHud* hud = big ? static_cast<HMSevHud*>(new HMSevHud4(this)) : new HMSevHud2(this);
    fillHud(hud, item, i);
    if (item.value(QStringLiteral("newstatus")).toBool(false) && hud->imageNewV()) {
      hud->imageNewV()->show();
    }
    const QString color = item.value(QStringLiteral("backgroundColor")).toString();
    // Only the seven-character "#RRGGBB" shape is accepted; other text leaves the tile's
    // background as it is.
    if (color.size() == 7 && color.startsWith(QLatin1Char('#'))) {
      setBackgroundColor(hud, UIColor::colorWithHexString(color));
    }
    const QString picture = item.value(QStringLiteral("backgroundPicture")).toString();
    if (!picture.isEmpty()) setButtonImageWithURL(hud, QUrl(picture));
    const QRectF frame = frameForItem(item, i);
    hud->setGeometry(frame.toRect());
    // QRectF's bottom is top plus height, so subtracting 1 puts the line inside the tile's last
    // point. Being created after its tile, it is stacked above it.
    lineView(QRectF(frame.left(), frame.bottom() - 1, frame.width(), 1), this);
  }
  // The height at this moment is only provisional; resizeEvent stretches the line to the row's
  // real height.
  middleLine_ = lineView(QRectF(screenWidth() / 2, 0, 1, height()), this);
}

void HMSevBanner2::resizeEvent(QResizeEvent* e) {
  HMSevBannerBase::resizeEvent(e);
  if (middleLine_) middleLine_->setGeometry(QRectF(screenWidth() / 2, 0, 1, height()).toRect());
}

void HMSevBanner2::onHudClicked(HMSevHud* hud) { tileTapped(hud); }

// Single-entry and movie rows.

HMSevBanner3::HMSevBanner3(const QJsonArray& items, QWidget* parent) : HMSevBannerBase(parent) {
  initWithDatas(items);
}

// Skips initWithDatas because a call from here would run HMSevBanner3's own initViews and make an
// HMSevHud3 for the derived row as well.
HMSevBanner3::HMSevBanner3(bool, QWidget* parent) : HMSevBannerBase(parent) {}

void HMSevBanner3::initViews() {
  if (arrayData_.isEmpty()) return;
  HMSevHud* hud = new HMSevHud3(this);
  setBackgroundColor(hud, rgb(229, 233, 254));
  // Just the first kept item is shown, whatever the length of the list.
  fillHud(hud, arrayData_.first(), 0);
  const QColor line = rgb(34, 53, 158, 0.7);
  topLine_ = new HairLine(line, 0.8, this);
  bottomLine_ = new HairLine(line, 0.8, this);
}

void HMSevBanner3::resizeEvent(QResizeEvent* e) {
  HMSevBannerBase::resizeEvent(e);
  for (HMSevHud* hud : huds()) hud->setGeometry(rect());
  if (topLine_) topLine_->setGeometry(0, 0, width(), 1);
  if (bottomLine_) bottomLine_->setGeometry(0, height() - 1, width(), 1);
}

void HMSevBanner3::onHudClicked(HMSevHud*) {
  // Goes straight to the action, so a tap here neither touches a badge nor reaches the tile block.
  if (!arrayData_.isEmpty()) doneWithActionData(actionAtIndex(0));
}

HMSevBanner4::HMSevBanner4(const QJsonArray& items, QWidget* parent) : HMSevBanner3(true, parent) {
  initWithDatas(items);
}

void HMSevBanner4::initViews() {
  if (arrayData_.isEmpty()) return;
  // No lines are made, so topLine_ and bottomLine_ stay null and the inherited resizeEvent only
  // sizes the tile.
  fillHud(new HMSevHud5(this), arrayData_.first(), 0);
}
