/*
 * Shows a two-section demo list of text rows. The screen makes the list on first use, gives it one
 * inner list of texts per section and asks it to reload; both row classes then draw their text
 * through one shared helper.
 */
#include "VSUserListView.h"

#include "platform/ui/Label.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {

void userListShowText(TableViewCell* cell, const QVariant& model) {
  cell->textLabel()->setText(model.toString());
  cell->textLabel()->setTextColor(Qt::black);
}

}  // namespace

void VSTestCell1::wy_setInit() { setBackgroundColor(QColor(Qt::lightGray)); }

void VSTestCell1::wy_updateUIWithModel(const QVariant& model) { userListShowText(this, model); }

void VSTestCell2::wy_updateUIWithModel(const QVariant& model) { userListShowText(this, model); }

std::optional<QList<VSClass>> VSUserListView::wy_mutCellClasses() {
  // The order matters: the first class serves section 0, the second section 1.
  if (cellNameClasses.isEmpty()) cellNameClasses = {VS_CLASS(VSTestCell1), VS_CLASS(VSTestCell2)};
  return cellNameClasses;
}

VSUserListView* VSUserCenterViewController::listView() {
  if (!listView_) {
    listView_ = vs::make<VSUserListView>();
    listView_->setObjectName(QStringLiteral("userListView"));
    listView_->setDelegate(this);
  }
  return listView_;
}

void VSUserCenterViewController::viewDidLoad() {
  VSBaseViewController::viewDidLoad();
  if (NavigationController* nav = navigationController()) nav->navigationItem()->setTitle(kTitle);
  VSUserListView* list = listView();
  // Each outer entry is a section, giving four rows and then two. It is set before the reload that
  // shows it.
  list->dataSource = {QVariant(QVariantList{"11", "12", "13", "14"}),
                      QVariant(QVariantList{"21", "22"})};
  vs_addFillingView(list);
  list->vs_reloadData();
}
