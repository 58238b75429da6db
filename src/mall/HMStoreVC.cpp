#include "HMStoreVC.h"

#include "ACLanguageUtil.h"
#include "HMNotificationNames.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
QString L(const QString& key) { return ACLanguageUtil::sharedInstance().localizedStringForKey(key); }
}  // namespace

HMStoreVC::HMStoreVC(QObject* parent) : HMMoreSecondBase(parent) {
  auto& center = platform::core::NotificationCenter::defaultCenter();
  center.addObserver(this, NOTIFICATION_UPDATE_HUANXIN_LIST, [this](const auto&) { ++refreshes_; });
  center.addObserver(this, NOTIFICATION_LANGUAGE_CHANGED, [this](const auto&) { applyTexts(); });
}

void HMStoreVC::viewDidLoad() {
  HMMoreSecondBase::viewDidLoad();
  QWidget* root = view();
  placeholder_ = new Label(root);
  placeholder_->setGeometry(30, 200, root->width() - 60, 60);
  placeholder_->setNumberOfLines(0);
  placeholder_->setFont(platform::ui::font(QStringLiteral("Helvetica"), 15));
  placeholder_->setTextColor(rgb(120, 120, 120));
  placeholder_->setTextAlignment(Qt::AlignCenter);
  applyTexts();
}

void HMStoreVC::applyTexts() {
  setNavTitle(L(QStringLiteral("STORE_LIST_TITLE")));
  if (placeholder_) placeholder_->setText(L(QStringLiteral("STORE_LIST_PLACEHOLDER")));
}
