/*
 * Builds a two-section table over a patterned background, with a version line near the bottom
 * edge. The row counts and titles both come from arrayCellName(), while the tap handler answers by
 * section and row number, so the order of the list and the cases of the handler must change
 * together. Web addresses are handed to HMIRSharedFunction::openUrl, and the other pages are
 * pushed on the navigation controller.
 */
#include "HMAboutVC.h"

#include "ACLanguageUtil.h"
#include "HMAppData.h"
#include "HMContactUsVC.h"
#include "HMIRSharedFunction.h"
#include "HMIntroduceVC.h"
#include "HMMineRows.h"
#include "HMUserAgreementVC.h"
#include "HMUserStatementVC.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/kits/Analytics.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
QString aboutText(const char* key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(QLatin1String(key));
}
const QString kAboutIdentifier = QStringLiteral("more_about_identifier");
}  // namespace

HMAboutVC::HMAboutVC(QObject* parent) : HMMoreSecondBase(parent) {}

void HMAboutVC::viewDidLoad() {
  HMMoreSecondBase::viewDidLoad();
  initViews();
}

void HMAboutVC::initViews() {
  QWidget* v = view();
  const Image pattern = Image::named(QStringLiteral("remote_back_ground"));
  setBackgroundPattern(v, pattern);
  setNavTitle(aboutText("MORE_ABOUT_US"));
  tableView_ = new TableView(TableViewStyle::Plain, v);
  tableView_->setObjectName(QStringLiteral("aboutTable"));
  tableView_->setGeometry(v->rect());
  setBackgroundPattern(tableView_, pattern);
  tableView_->rowHeight = HMMineRows::kRowHeight;
  tableView_->showsVerticalScrollIndicator = false;
  tableView_->setSeparatorStyle(SeparatorStyle::None);
  tableView_->setScrollEnabled(false);
  // The table covers the whole view, so this top inset is what makes the rows start 64 pt down.
  tableView_->setContentInset({64, 0, 0, 0});
  tableView_->setDataSource(static_cast<TableViewDataSource*>(this));
  tableView_->setDelegate(static_cast<TableViewDelegate*>(this));
  // Goes beneath the view's other children, so the full-size table does not cover what the base
  // class may already have placed there.
  tableView_->lower();
  tableView_->reloadData();

  versionLabel_ = new Label(v);
  versionLabel_->setObjectName(QStringLiteral("versionLabel"));
  // Measured up from the bottom, 30 pt of label over a 10 pt gap: in a view 568 high it spans 528
  // to 558. The place is worked out once, from the view's size at load.
  versionLabel_->setGeometry(0, v->height() - 10 - 30, v->width(), 30);
  versionLabel_->setFont(platform::ui::systemFont(15));
  versionLabel_->setTextAlignment(Qt::AlignCenter);
  versionLabel_->setTextColor(QColor(Qt::lightGray));
  versionLabel_->setText(QStringLiteral("%1:v%2").arg(aboutText("MORE_CURRENT_VERSION"),
                                                      HMIRSharedFunction::getCurrentVersion()));
}

const QList<QStringList>& HMAboutVC::arrayCellName() {
  // Empty means not built yet. A built list has two sections, so later calls return it unchanged,
  // even if bAppNewVersion() has a different answer by then.
  if (arrayCellName_.isEmpty()) {
    QStringList first{aboutText("MORE_SCORE"), aboutText("MORE_CONTACT_US")};
    // Appended last, so the score and contact rows stay 0 and 1 with or without it. The sections
    // hold 3 and 2 rows when it is there, otherwise 2 and 2.
    if (HMAppData::sharedInstance().bAppNewVersion()) first << aboutText("MORE_NEW_VERSION");
    arrayCellName_ = {first, {aboutText("MORE_USER_PROTOCOL"), aboutText("MORE_STATEMENT")}};
  }
  return arrayCellName_;
}

QString HMAboutVC::ratingUrl() {
  const auto& settings = platform::core::Settings::shared();
  // One arg() call with all three values fills the places in a single pass, so a "%2" inside a
  // setting would stay plain text.
  return QStringLiteral("%1/us/app/%2/id%3?ls=1&mt=8")
      .arg(settings.string(QStringLiteral("servers.storeWeb")),
           settings.string(QStringLiteral("app.storeNamePart")),
           settings.string(QStringLiteral("app.storeId")));
}

bool HMAboutVC::isOpenableStoreUrl(const QString& url) {
  const QUrl u(url, QUrl::StrictMode);
  return u.isValid() && u.scheme() == QLatin1String("https") && !u.host().isEmpty();
}

int HMAboutVC::numberOfSectionsInTableView(TableView&) { return 2; }

int HMAboutVC::numberOfRowsInSection(TableView&, int section) {
  // value() returns an empty list for a section outside the range, which gives 0 rows.
  return int(arrayCellName().value(section).size());
}

qreal HMAboutVC::heightForHeaderInSection(TableView&, int section) { return section == 0 ? 0 : 20; }

QWidget* HMAboutVC::viewForHeaderInSection(TableView&, int) {
  auto* header = new QWidget;
  setBackgroundColor(header, Qt::transparent);
  return header;
}

TableViewCell* HMAboutVC::cellForRowAtIndexPath(TableView& t, IndexPath p) {
  TableViewCell* cell = t.dequeueReusableCellWithIdentifier(kAboutIdentifier);
  if (!cell) {
    cell = new TableViewCell(TableViewCellStyle::Default, kAboutIdentifier);
    cell->setBackgroundColor(Qt::white);
    cell->selectionStyle = CellSelectionStyle::None;
    cell->setAccessoryType(AccessoryType::DisclosureIndicator);
  }
  const QString title = arrayCellName().value(p.section).value(p.row);
  HMMineRows::setRowTitle(cell, title);
  HMMineRows::addRowLine(cell, int(t.width()));
  // Found by object name because cells are reused: one that showed the new-version row may come
  // back for another title, and its label must then be hidden.
  auto* available = cell->findChild<Label*>(QStringLiteral("newVersionLabel"));
  if (title == aboutText("MORE_NEW_VERSION")) {
    if (!available) {
      available = new Label(cell->contentView());
      available->setObjectName(QStringLiteral("newVersionLabel"));
      available->setFont(platform::ui::font(QStringLiteral("Helvetica"), 16));
      available->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      available->setTextColor(QColor(182, 18, 26));
      setBackgroundColor(available, Qt::transparent);
    }
    available->setText(aboutText("MORE_NEW_VERSION_AVAILABLE"));
    const QWidget* content = cell->contentView();
    available->setGeometry(content->width() - 200, (HMMineRows::kRowHeight - 25) / 2, 200, 25);
    // Needed for a label hidden during an earlier use, and for a new one, since Qt does not show a
    // child added to an already visible parent.
    available->show();
  } else if (available) {
    available->hide();
  }
  return cell;
}

void HMAboutVC::didSelectRowAtIndexPath(TableView&, IndexPath p) {
  auto& analytics = platform::kits::Analytics::shared();
  NavigationController* nav = navigationController();
  if (p.section == 0) {
    switch (p.row) {
      case 0:
        HMIRSharedFunction::openUrl(ratingUrl());
        analytics.event(QStringLiteral("id_rate_ios"));
        return;
      case 1:
        // Without a navigation controller nothing is pushed, but the tap is still counted.
        if (nav) {
          if (HMAppData::sharedInstance().bAppInReview()) {
            nav->pushViewController(new HMIntroduceVC, true);
          } else {
            nav->pushViewController(new HMContactUsVC, true);
          }
        }
        analytics.event(QStringLiteral("id_contact_us"));
        return;
      // Reached only when the list was built with the new-version row. The address is read at the
      // tap, not when the row was made, and a refused one is logged without telling the user.
      case 2: {
        const QString url = HMAppData::sharedInstance().appStoreUrl();
        if (isOpenableStoreUrl(url)) {
          HMIRSharedFunction::openUrl(url);
        } else {
          platform::core::Log::warn(QStringLiteral("mine"),
                                    QStringLiteral("new version: not an https store address"));
        }
        return;
      }
      default:
        return;
    }
  }
  // Section 1 does nothing but push pages, so it ends here without a navigation controller.
  if (!nav) return;
  if (p.row == 0) nav->pushViewController(new HMUserAgreementVC, true);
  if (p.row == 1) nav->pushViewController(new HMUserStatementVC, true);
}

void HMAboutVC::showMainVCFromIndicator() { dismissViewControllerAnimated(true); }
