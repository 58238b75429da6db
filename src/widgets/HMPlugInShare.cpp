#include "HMPlugInShare.h"

#include <QMouseEvent>
#include <QPainter>

#include "HMUserData.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
// A dimmed layer over the window with a white sheet at the bottom; a tap closes it.
class SharePanel : public QWidget {
 public:
  explicit SharePanel(HMPlugInShare* owner) : owner_(owner) {
    setObjectName(QStringLiteral("sharePanel"));
    sheet_ = new QWidget(this);
    setBackgroundColor(sheet_, Qt::white);
    auto* title = new Label(sheet_);
    title->setObjectName(QStringLiteral("sharePanelTitle"));
    title->setText(QStringLiteral("分享到"));
    title->setFont(platform::ui::font(QStringLiteral("Helvetica"), 16));
    title->setTextAlignment(Qt::AlignCenter);
    title->setGeometry(0, 10, 10, 30);
    title_ = title;
  }
  void layoutIn(QWidget* window) {
    setGeometry(0, 0, window->width(), window->height());
    sheet_->setGeometry(0, height() - 160, width(), 160);
    title_->setGeometry(0, 10, width(), 30);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 100));
  }
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!sheet_->geometry().contains(e->position().toPoint()) && owner_) owner_->hideSharedMenu();
  }

 private:
  QPointer<HMPlugInShare> owner_;
  QWidget* sheet_;
  Label* title_;
};
}  // namespace

HMPlugInShare::HMPlugInShare(ViewController* viewController) : HMPlugInBase(viewController) {
  const auto& settings = platform::core::Settings::shared();
  title_ = settings.string(QStringLiteral("app.displayName"), QStringLiteral("Home Companion"));
  text_ =
      QStringLiteral("邀请你注册，邀请码：%1").arg(HMUserData::sharedInstance().sh_InviteCode());
  url_ = settings.string(QStringLiteral("app.downloadPage"));
  imageName_ = QStringLiteral("more_share_content");
  auto* panel = new SharePanel(this);
  panel->hide();
  shareView_ = panel;
}

HMPlugInShare::~HMPlugInShare() {
  if (shareView_) shareView_->deleteLater();
}

void HMPlugInShare::showSharedMenu() {
  if (!shareView_ || shareView_->isVisible()) return;
  ViewController* vc = viewController();
  QWidget* window = vc && vc->isViewLoaded() ? vc->view()->window() : nullptr;
  if (!window) return;
  auto* panel = static_cast<SharePanel*>(shareView_.data());
  panel->setParent(window);
  panel->layoutIn(window);
  panel->show();
  panel->raise();
  platform::core::Log::info(QStringLiteral("share"),
                            QStringLiteral("share panel open: \"%1\" %2").arg(title_, url_));
}

void HMPlugInShare::hideSharedMenu() {
  if (shareView_) shareView_->hide();
}
