#include "HMServiceVC.h"

#include <QJsonArray>

#include "ACLanguageUtil.h"
#include "HMNotificationHandler.h"
#include "HMNotificationNames.h"
#include "HMPageRegistry.h"
#include "HMServerHandler.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Control.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
QString L(const QString& key) { return ACLanguageUtil::sharedInstance().localizedStringForKey(key); }
}  // namespace

HMServiceVC::HMServiceVC(QObject* parent) : HMMainBaseVC(parent) {
  auto& center = platform::core::NotificationCenter::defaultCenter();
  for (qint64 type : {1001, 1003, 1004, 1005, 1006}) {
    const QString key = HMNotificationHandler::notificationKeyForRedFlagsType(type);
    center.addObserver(this, key, [this, key](const auto&) { flagged_.insert(key); });
  }
  center.addObserver(this, NOTIFICATION_LANGUAGE_CHANGED, [this](const auto&) { applyTexts(); });
  connect(&HMServerHandler::sharedInstance(), &HMServerHandler::dynamicObjChanged, this,
          &HMServiceVC::reloadEntries);
}

void HMServiceVC::viewDidLoad() {
  HMMainBaseVC::viewDidLoad();
  QWidget* root = view();
  setBackgroundColor(root, rgb(240, 240, 240));
  // The view is not laid out yet: size to the screen.
  const QSize screen = platform::core::DeviceInfo::shared().profile().size();
  list_ = new View(root);
  list_->setGeometry(0, 64, screen.width(), screen.height() - 64 - 49);
  placeholder_ = new Label(root);
  placeholder_->setGeometry(30, 200, screen.width() - 60, 60);
  placeholder_->setNumberOfLines(0);
  placeholder_->setFont(platform::ui::font(QStringLiteral("Helvetica"), 15));
  placeholder_->setTextColor(rgb(120, 120, 120));
  placeholder_->setTextAlignment(Qt::AlignCenter);
  applyTexts();
  reloadEntries();
}

void HMServiceVC::applyTexts() {
  setTitle(L(QStringLiteral("TAB_SERVICE")));
  hmNavigation()->setNavBarTitle(title());
  if (placeholder_) placeholder_->setText(L(QStringLiteral("SERVICE_HOME_PLACEHOLDER")));
}

void HMServiceVC::reloadEntries() {
  titles_.clear();
  QList<QJsonObject> actions;
  if (const auto doc = HMServerHandler::sharedInstance().dynamicObj()) {
    for (const QJsonValue& row : doc->value(QStringLiteral("items")).toArray()) {
      for (const QJsonValue& item : row.toObject().value(QStringLiteral("items")).toArray()) {
        const QString title = item.toObject().value(QStringLiteral("title")).toString();
        if (title.isEmpty()) continue;
        titles_ << title;
        actions << item.toObject().value(QStringLiteral("action")).toObject();
      }
    }
  }
  if (!list_) return;
  for (QWidget* child : list_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    child->deleteLater();
  }
  // Two tiles a row; a tap runs the entry's action through the action table.
  const int w = list_->width(), tileW = (w - 30) / 2, tileH = 64;
  for (int i = 0; i < titles_.size(); ++i) {
    auto* tile = new Button(list_);
    tile->setObjectName(QStringLiteral("serviceEntry%1").arg(i));
    tile->setGeometry(10 + (i % 2) * (tileW + 10), 12 + (i / 2) * (tileH + 10), tileW, tileH);
    setBackgroundColor(tile, Qt::white);
    tile->setTitleFont(platform::ui::font(QStringLiteral("Helvetica"), 16));
    tile->setTitle(titles_[i]);
    tile->setTitleColor(rgb(58, 58, 58));
    tile->setTitleColor(rgb(182, 18, 26), StateHighlighted);
    const QJsonObject action = actions[i];
    connect(tile, &Control::touchUpInside, this, [this, action] {
      HMPageRegistry::sharedInstance().runAdAction(
          this, action.value(QStringLiteral("target")).toInteger(),
          action.value(QStringLiteral("args")).toObject());
    });
    tile->show();
  }
  placeholder_->setVisible(titles_.isEmpty());
}

void HMServiceVC::openFlaggedArea(const QString& key) {
  flagged_.remove(key);
  auto& handler = HMNotificationHandler::sharedInstance();
  if (auto record = handler.latesHandledRedFlagsForKey(key)) {
    record->setModelChecked(true);
    handler.saveLatestHandledRedFlags_forKey(record, key);
  }
}
