#pragma once
// The introduction page (the about page's contact row opens it while the store-review
// flag is set): the app's icon, name between two rules, the introduction text (simple
// markup is rendered) and the version over the corner picture. Screens under 568 points
// use the smaller layout.

#include <QLabel>
#include <QPointer>

#include "HMMoreChildBase.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

class HMIntroduceVC : public HMMoreThirdBase {
  Q_OBJECT
 public:
  explicit HMIntroduceVC(QObject* parent = nullptr);

  platform::ui::ImageView* icon() const { return icon_; }
  platform::ui::Label* nameLabel() const { return name_; }
  QLabel* introduction() const { return introduction_; }
  platform::ui::Label* versionLabel() const { return version_; }

 protected:
  void viewDidLoad() override;

 private:
  void initViews();
  QPointer<platform::ui::ImageView> icon_;
  QPointer<platform::ui::Label> name_, version_;
  QPointer<QLabel> introduction_;
};
