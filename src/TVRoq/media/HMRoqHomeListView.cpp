/*
 * Builds one button per category record, stacks the buttons in a column and passes a tapped
 * button's record to the callback. Each button carries its position in the "index" property, which
 * both the layout and the tap handler use to find its place and its record. The static height
 * functions let the owning table size the row before any list exists, so their arithmetic must
 * stay in step with layoutButtons.
 */
#include "HMRoqHomeListView.h"

#include <QFile>
#include <QUrl>

#include "platform/core/AppPaths.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"

using namespace platform::ui;

namespace {
double roqHomeListViewScreenWidth() {
  // Without a key window the width falls back to 375, which makes a button (375 − 10) × 0.25 =
  // 91.25 high.
  if (Window* w = Window::keyWindow()) return w->width();
  return 375;
}
bool imageExists(const QString& name) {
  if (name.isEmpty()) return false;
  for (const char* ext : {".svg", ".png", "@2x.png"}) {
    if (QFile::exists(platform::core::paths::resource(QStringLiteral("images/") + name +
                                                      QLatin1String(ext)))) {
      return true;
    }
  }
  return false;
}
}  // namespace

HMRoqHomeListView::HMRoqHomeListView(const QList<HMRoqHomeCategoryModel>& datas, QWidget* parent)
    : View(parent), arrayData_(datas) {
  setBackgroundColor(this, Qt::transparent);
  for (int i = 0; i < arrayData_.size(); ++i) {
    const HMRoqHomeCategoryModel& m = arrayData_[i];
    auto* b = new HMRoqHomeListButton(this);
    setTag(b, i + 1);
    b->setProperty("index", i);
    connect(b, &Control::touchUpInside, this, [this, b] { onHudClicked(b); });
    if (!m.pic_url().isEmpty()) {
      QString placeholder = placeholders().value(m.category_id());
      // A category id without a table entry, or whose picture is not among the resources, falls
      // back to the entry's own picture name.
      if (!imageExists(placeholder)) placeholder = m.pic_url();
      const QUrl url(m.pic_url());
      if (url.scheme().isEmpty()) {
        // A resource name rather than an address.
        b->setImage(Image::named(imageExists(m.pic_url()) ? m.pic_url() : placeholder));
      } else {
        // The placeholder picture is passed along with the address, to stand in for the loaded
        // one.
        setButtonImageWithURL(b, url, StateNormal, Image::named(placeholder));
      }
    }
  }
  layoutButtons();
}

const QMap<QString, QString>& HMRoqHomeListView::placeholders() {
  // Filled at the first use, then kept for the life of the view.
  if (placeholders_.isEmpty()) {
    placeholders_ = {{"0", "roq_home_local"},
                     {"1101", "roq_home_discovery"},
                     {"10065", "roq_home_entertainment"},
                     {"6", "roq_home_cartoon"},
                     {"5", "roq_home_drama"},
                     {"4", "roq_home_film"}};
  }
  return placeholders_;
}

QList<HMRoqHomeListButton*> HMRoqHomeListView::buttons() const {
  QList<HMRoqHomeListButton*> out;
  // Looks at direct children only and skips those of other types.
  for (QObject* o : children()) {
    if (auto* b = qobject_cast<HMRoqHomeListButton*>(o)) out.append(b);
  }
  return out;
}

double HMRoqHomeListView::getCellInnerHeight() {
  return HMRoqHomeListButton::getRoqHomeListButtonHeightWithWidth(roqHomeListViewScreenWidth() -
                                                                  10);
}

double HMRoqHomeListView::getRoqHomeListViewHeightWith(const QList<HMRoqHomeCategoryModel>& datas) {
  const qsizetype n = datas.size();
  // Needed because the formula would give −5 for no entries.
  if (n == 0) return 0;
  // For 3 entries at a screen width of 375: 2 × 5 + 3 × 91.25 = 283.75.
  return double(n - 1) * 5 + double(n) * getCellInnerHeight();
}

void HMRoqHomeListView::resizeEvent(QResizeEvent* e) {
  View::resizeEvent(e);
  layoutButtons();
}

void HMRoqHomeListView::layoutButtons() {
  const double h = getCellInnerHeight();
  for (HMRoqHomeListButton* b : buttons()) {
    const int i = b->property("index").toInt();
    // The height comes from the window and the width from this view, so resizing the view alone
    // changes only the button widths. With h = 91.25 the third button starts at 2 × 96.25 = 192.5
    // and ends at 283.75, the total height given above, before rounding to whole pixels.
    b->setGeometry(QRectF(5, i * (h + 5), width() - 10, h).toRect());
  }
}

void HMRoqHomeListView::onHudClicked(HMRoqHomeListButton* button) {
  const int i = button->property("index").toInt();
  // A tap before a callback is set, or with an index outside the records, does nothing.
  if (i < 0 || i >= arrayData_.size() || !actionBlock_) return;
  actionBlock_(arrayData_[i]);
}
