#include "HMLaunchVC.h"

#include "ACLanguageUtil.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

using namespace platform::ui;

HMLaunchVC::HMLaunchVC(const HMLaunchModel& model, QObject* parent)
    : ViewController(parent), model_(model) {}

void HMLaunchVC::viewDidLoad() {
  ViewController::viewDidLoad();
  QWidget* root = view();
  setBackgroundColor(root, Qt::white);
  auto* picture = new ImageView(root);
  picture->setGeometry(root->rect());
  picture->setContentMode(ContentMode::ScaleAspectFill);
  picture->setImageWithURL(QUrl(model_.img_url));
  auto* skip = new Button(root);
  skip->setObjectName(QStringLiteral("launchSkip"));
  skip->setGeometry(root->width() - 70, 30, 56, 26);
  setBackgroundColor(skip, rgb(0, 0, 0, 0.4));
  skip->setTitle(ACLanguageUtil::sharedInstance().localizedStringForKey(QStringLiteral("LAUNCH_SKIP")));
  skip->setTitleColor(Qt::white);
  skip->setTitleFont(platform::ui::font(QStringLiteral("Helvetica"), 13));
  connect(skip, &Control::touchUpInside, this, &HMLaunchVC::finish);
  QPointer<HMLaunchVC> self(this);
  timer_.startOnce(qMax<qint64>(model_.duration, 1) * 1000, [self] {
    if (self) self->finish();
  });
}

void HMLaunchVC::finish() {
  if (finished_) return;
  finished_ = true;
  timer_.stop();
  delegate_.with([](HMLaunchVCDelegate& d) { d.showMainVCFromLaunch(); });
}
