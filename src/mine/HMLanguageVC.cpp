/*
 * Lets the user pick one of two languages and apply it with a save button. A tap only changes
 * currentLanguage_ and the marks; onSaveBtnClicked compares that pending value with the language
 * in force and either leaves or hands it to HMAppShell. initViews can run before initData because
 * the cells ask HMIRSharedFunction for the language and do not read currentLanguage_. Row 0 means
 * Chinese and the other row English throughout, so the order in arrayCellName() must match.
 */
#include "HMLanguageVC.h"

#include "ACLanguageUtil.h"
#include "HMAppShell.h"
#include "HMIRSharedFunction.h"
#include "HMIntegralHandler.h"
#include "HMMineUI.h"
#include "HMUserData.h"
#include "platform/kits/Analytics.h"
#include "platform/ui/Label.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/View.h"

using namespace platform::ui;
using HMMineUI::L;

HMLanguageVC::HMLanguageVC(QObject* parent) : HMMoreThirdBase(parent) {
  setObjectName(QStringLiteral("HMLanguageVC"));
}

const QStringList& HMLanguageVC::arrayCellName() {
  // Each name is written in its own language and not looked up, so it reads the same whatever
  // language is in force.
  if (arrayCellName_.isEmpty())
    arrayCellName_ = {QStringLiteral("简体中文"), QStringLiteral("English")};
  return arrayCellName_;
}

void HMLanguageVC::viewDidLoad() {
  HMMoreThirdBase::viewDidLoad();
  initViews();
  initData();
}

void HMLanguageVC::initViews() {
  QWidget* root = view();
  setNavTitle(L(QStringLiteral("MORE_LANGUAGE_CHOOSE")));
  saveButton_ = addRightBarTextButton(QStringLiteral("languageSave"), L(QStringLiteral("MORE_SAVE")));
  connect(saveButton_, &Control::touchUpInside, this, &HMLanguageVC::onSaveBtnClicked);
  tableView_ = new TableView(TableViewStyle::Plain, root);
  // Starts 64 points down and is shortened by the same amount, so the table still ends at the
  // bottom: a root 568 high gives 504.
  tableView_->setGeometry(0, 64, root->width(), root->height() - 64);
  setBackgroundPattern(root, Image::named(QStringLiteral("remote_back_ground")));
  tableView_->setBackgroundColor(Qt::transparent);
  tableView_->setObjectName(QStringLiteral("languageTable"));
  tableView_->setSeparatorStyle(SeparatorStyle::None);
  tableView_->showsVerticalScrollIndicator = false;
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  tableView_->reloadData();
}

void HMLanguageVC::initData() { currentLanguage_ = HMIRSharedFunction::getCurrentLanguage(); }

int HMLanguageVC::numberOfRowsInSection(TableView&, int) { return int(arrayCellName().size()); }

qreal HMLanguageVC::heightForRowAtIndexPath(TableView&, IndexPath) { return 55; }

TableViewCell* HMLanguageVC::cellForRowAtIndexPath(TableView& t, IndexPath p) {
  TableViewCell* cell =
      t.dequeueReusableCellWithIdentifier(QStringLiteral("more_language_identifier"));
  const int w = t.width();
  if (!cell) {
    cell =
        new TableViewCell(TableViewCellStyle::Default, QStringLiteral("more_language_identifier"));
    cell->setBackgroundColor(Qt::transparent);
    cell->selectionStyle = CellSelectionStyle::None;
    // Must agree with heightForRowAtIndexPath; the separator at 54 then falls on the row's last
    // point.
    cell->resize(w, 55);
    auto* label = new Label(cell->contentView());
    label->setObjectName(QStringLiteral("languageName"));
    label->setGeometry(20, 14, 200, 28);
    label->setFont(platform::ui::font(QStringLiteral("Helvetica"), 18));
    label->setTextColor(rgb(58, 58, 58));
    HMMineUI::separator(cell, 54, w);
  }
  // Finding the label by name lets new and reused cells be filled on the same path.
  if (auto* label = cell->contentView()->findChild<Label*>(QStringLiteral("languageName"))) {
    label->setText(arrayCellName().value(p.row));
  }
  // Made anew on each call, for reused cells too, because the mark's name and the pointer that
  // tracks it both depend on the row.
  auto* mark = new ImageView(Image::named(QStringLiteral("more_language_choosed")));
  mark->setObjectName(QStringLiteral("languageMark%1").arg(p.row));
  mark->resize(17, 12);
  cell->setAccessoryView(mark);
  if (p.row == 0)
    chooseV_zh_ = mark;
  else
    chooseV_en_ = mark;
  // While the list is built the marks follow the language in force.
  updateLanguageShows(HMIRSharedFunction::getCurrentLanguage());
  return cell;
}

void HMLanguageVC::updateLanguageShows(const QString& identifier) {
  const bool zh = identifier == QLatin1String("zh-Hans");
  // Either pointer may be null: that row's cell may not be built yet, or its mark was deleted,
  // which QPointer turns into null.
  if (chooseV_zh_) chooseV_zh_->setVisible(zh);
  if (chooseV_en_) chooseV_en_->setVisible(!zh);
}

void HMLanguageVC::didSelectRowAtIndexPath(TableView&, IndexPath p) {
  currentLanguage_ = p.row == 0 ? QStringLiteral("zh-Hans") : QStringLiteral("en");
  updateLanguageShows(currentLanguage_);
}

void HMLanguageVC::onSaveBtnClicked() {
  if (currentLanguage_ == ACLanguageUtil::sharedInstance().currentLanguage()) {
    if (NavigationController* nav = navigationController()) nav->popViewControllerAnimated(true);
    return;
  }
  // A copy, because currentLanguage_ goes with the page if the rebuild deletes it, while the event
  // still needs the value. The login state is likewise read before the rebuild.
  const QString chosen = currentLanguage_;
  const bool loggedIn = HMUserData::sharedInstance().shUserState() == HMUserData::kStateLoggedIn;
  // The rebuild may remove this page: nothing of it is used afterwards.
  HMAppShell::reDrawAllUIForLanguage(chosen);
  platform::kits::Analytics::shared().event(QStringLiteral("id_language_save"),
                                            {{QStringLiteral("language_choose"), chosen}});
  if (loggedIn) HMIntegralHandler::sharedInstance().reportUserBehaviorWithID({6});
}
