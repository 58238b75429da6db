#pragma once
// The app's own display language: simplified Chinese ("zh-Hans") or English ("en"). The
// pending choice lives in the page; saving a different language hands it to the shell,
// which stores it, announces it and rebuilds the root (the rebuild removes this page).
// Saving the language in force pops the page and does nothing else.

#include <QPointer>

#include "HMMoreChildBase.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"

class HMLanguageVC : public HMMoreThirdBase,
                     public platform::ui::TableViewDataSource,
                     public platform::ui::TableViewDelegate {
  Q_OBJECT
 public:
  explicit HMLanguageVC(QObject* parent = nullptr);

  void initViews();
  void initData();
  void onSaveBtnClicked();
  void updateLanguageShows(const QString& identifier);
  const QStringList& arrayCellName();
  QString currentLanguage() const { return currentLanguage_; }

  int numberOfRowsInSection(platform::ui::TableView& t, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& t,
                                                     platform::ui::IndexPath p) override;
  qreal heightForRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;

  platform::ui::TableView* tableView() const { return tableView_; }
  platform::ui::ImageView* chooseV_zh() const { return chooseV_zh_; }
  platform::ui::ImageView* chooseV_en() const { return chooseV_en_; }
  platform::ui::Button* saveButton() const { return saveButton_; }

 protected:
  void viewDidLoad() override;

 private:
  QPointer<platform::ui::TableView> tableView_;
  QPointer<platform::ui::ImageView> chooseV_zh_, chooseV_en_;
  QPointer<platform::ui::Button> saveButton_;
  QStringList arrayCellName_;
  QString currentLanguage_;
};
