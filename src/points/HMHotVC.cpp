/*
 * Fetches the hot activities, shows one card per item and opens the tapped one unless it has
 * ended. Loading the view builds the bar and the table first and asks for data last, because the
 * answer works on the table and its header. Requests go to a shared requester that reports back
 * through the delegate method, which stores the array and hasList_ and reloads the table. The
 * table callbacks then read both, and parse the raw JSON item anew at each call.
 */
#include "HMHotVC.h"

#include <QVBoxLayout>
#include <cmath>
#include <cstdlib>

#include "HMAnswerFields.h"
#include "HMHotActivityCell.h"
#include "HMPageRegistry.h"
#include "HMPointsUI.h"
#include "HMRefreshTexts.h"
#include "platform/core/DeviceInfo.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
// Only this exact value greys a row and blocks its tap; an item with another status is treated as
// active.
constexpr qint64 kEnded = 2;
constexpr qreal kMaxRowHeight = 20000;

bool isEnded(const QJsonObject& item) {
  return HMAnswerFields::integerOr0(item, QStringLiteral("status")) == kEnded;
}

// The leading number of `text`, as a text's float value reads it (0 when none).
float leadingFloat(const QString& text) {
  // Held in a local so that the buffer outlives the strtof call. Parsing stops at the first
  // character that is no part of a number, so "640px" gives 640, while "inf", "nan" and an
  // overflowing number end as 0.
  const QByteArray bytes = text.toLatin1();
  const float v = std::strtof(bytes.constData(), nullptr);
  return std::isfinite(v) ? v : 0.0f;
}
}  // namespace

HMHotVC::HMHotVC(QObject* parent) : HMMoreSecondBase(parent) {
  setObjectName(QStringLiteral("HMHotVC"));
}

HMHotVC::~HMHotVC() = default;

void HMHotVC::viewDidLoad() {
  HMMoreSecondBase::viewDidLoad();
  initNavViews();
  initView();
  initData();
}

void HMHotVC::initNavViews() {
  hmNavigation_ = HMNavigation::navigationWithController(this);
  hmNavigation_->setNavBarTitle(HMPointsUI::L(QStringLiteral("SEV_HOT")));
}

void HMHotVC::initView() {
  setBackgroundPattern(view(), Image::named(QStringLiteral("remote_back_ground")));
  initTableView();
}

void HMHotVC::initTableView() {
  auto* table = new TableView(TableViewStyle::Plain, view());
  table->setObjectName(QStringLiteral("hotTableView"));
  table->setSeparatorStyle(SeparatorStyle::None);
  // The list fills the page and starts its rows below the translucent bar.
  table->setContentInset({double(NavigationBar::kHeight), 0, 0, 0});
  // The negative of the top inset, so the list opens with its first row just under the bar instead
  // of behind it.
  table->setContentOffset(QPointF(0, -NavigationBar::kHeight));
  auto* layout = new QVBoxLayout(view());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(table);
  table->setDataSource(this);
  table->setDelegate(this);
  hotTableView_ = table;
  // A weak pointer, so a pull that fires after the page is gone does nothing.
  QPointer<HMHotVC> self(this);
  header_ = new RefreshStateHeader([self] {
    if (self) self->requestDatas();
  });
  HMRefreshTexts::localize(header_.data());
  header_->attachTo(table);
}

void HMHotVC::initData() {
  // The cast picks the delegate base out of the page's four. It is set before the request because
  // the answer arrives through it.
  HMHttpHotActivity::sharedInstance().setDelegate(static_cast<HMHttpHotActivityDelegate*>(this));
  requestDatas();
}

void HMHotVC::requestDatas() {
  // A pull already shows the header's spinner, so the overlay spinner is added only for a request
  // made without one, such as the first.
  const bool pulling = header_ && header_->isRefreshing();
  if (HMPointsUI::networkMayBeReachable()) {
    HMHttpHotActivity::sharedInstance().requestHotActivityData();
    if (!pulling) Toast::makeActivity(view());
    return;
  }
  // No request went out, so no answer will come to end the header.
  if (pulling) header_->endRefreshing();
  Toast::show(HMPointsUI::L(QStringLiteral("TOAST_NETWORK_CANNOT_WORK")), 1500,
              Toast::Position::Center, {}, view());
}

void HMHotVC::resultOfRequestHotActivity_resultInfo(qint64 flag, const QJsonValue& resultInfo) {
  // The answer does not say what started the request, so both indicators are ended whichever one
  // was showing.
  if (header_ && header_->isRefreshing()) header_->endRefreshing();
  Toast::hideActivity(view());
  // A failure shows the fixed text, not the server's message, and leaves the array as it was. A
  // flag other than 0 or 1 only ends the indicators.
  if (flag == 1) {
    Toast::show(QString::fromUtf8(kRequestFailed), 1000, Toast::Position::Center, {}, view());
  } else if (flag == 0) {
    // A list, or none when the answer's "data" is not one.
    arrayData_ = resultInfo.toArray();
    hasList_ = resultInfo.isArray();
    if (hotTableView_) hotTableView_->reloadData();
  }
}

// Scales the picture to the screen's width and adds 20 points. At a width of 375, "640*320" gives
// 375 × 320 ÷ 640 + 20 = 207.5. A missing, non-text or starless size gives 0.4 × 375 + 20 = 170.
qreal HMHotVC::rowHeightForItem(const QJsonObject& item, qreal screenWidth) {
  const qreal fallback = 0.4 * screenWidth + 20;
  const QString size = item.value(QStringLiteral("size")).toString();
  const qsizetype star = size.indexOf(QLatin1Char('*'));
  if (star < 0) return fallback;
  const float w = leadingFloat(size.left(star));
  const float h = leadingFloat(size.mid(star + 1));
  // A width of 0 would divide by zero; a negative size is no picture's; a row taller
  // than any screen's many times over would break the list's layout.
  if (!(w > 0) || h < 0) return fallback;
  const qreal height = screenWidth * h / w + 20;
  // At a width of 375, "1*100" would give 37,520, so the row takes the fallback of 170.
  return height <= kMaxRowHeight ? height : fallback;
}

int HMHotVC::numberOfRowsInSection(TableView&, int) {
  return hasList_ ? int(arrayData_.size()) : 0;
}

qreal HMHotVC::heightForRowAtIndexPath(TableView&, IndexPath p) {
  if (!hasList_) return 0;
  return rowHeightForItem(arrayData_.at(p.row).toObject(),
                          platform::core::DeviceInfo::shared().profile().width);
}

TableViewCell* HMHotVC::cellForRowAtIndexPath(TableView& t, IndexPath p) {
  const QString identifier = QLatin1String(kReuseIdentifier);
  auto* cell = qobject_cast<HMHotActivityCell*>(t.dequeueReusableCellWithIdentifier(identifier));
  if (!cell) cell = new HMHotActivityCell(TableViewCellStyle::Default, identifier);
  const QJsonObject item = arrayData_.at(p.row).toObject();
  const bool ended = isEnded(item);
  // Counted up before use, so the first fill gets 1 and the 0 of a new cell matches no fill.
  // Filling the same item again also gives a new tag, which retires the earlier callback.
  const quint64 tag = ++nextItemTag_;
  cell->setItemTag(tag);
  cell->titleLable()->setText(item.value(QStringLiteral("title")).toString());
  // The placeholder first, then the state: a reused row never keeps another item's.
  QPointer<HMHotActivityCell> row(cell);
  cell->hotImageView()->setImageWithURL(
      QUrl(item.value(QStringLiteral("thumbnail_url")).toString()),
      Image::named(QStringLiteral("default_picture")), 0,
      [row, tag, ended](const QImage&, const QString&, const QUrl&) {
        // A picture that lands late greys only the item it was asked for.
        if (row && row->itemTag() == tag && ended) row->setExpired();
      });
  // An ended row turns grey at once, without waiting for its picture; the callback above does it
  // again once the picture has landed.
  if (ended) {
    cell->setExpired();
  } else {
    cell->setActivitied();
  }
  return cell;
}

void HMHotVC::didSelectRowAtIndexPath(TableView& t, IndexPath p) {
  // Comes before the early returns, so a tap on an ended row leaves no highlight either.
  t.deselectRowAtIndexPath(p, false);
  if (!hasList_ || p.row < 0 || p.row >= arrayData_.size()) return;
  const QJsonObject item = arrayData_.at(p.row).toObject();
  if (isEnded(item)) return;
  ViewController* page = HMPageRegistry::sharedInstance().pageWithClassName(
      QStringLiteral("HMWebAdVC"),
      QJsonObject{{QStringLiteral("web_url"), item.value(QStringLiteral("target_url"))},
                  {QStringLiteral("web_title"), QJsonValue::Null}});
  NavigationController* nav = navigationController();
  if (!page) return;
  // The page exists by now and nothing else has taken it, so without a navigation controller it
  // must be deleted here.
  if (!nav) {
    delete page;
    return;
  }
  nav->pushViewController(page, true);
}
