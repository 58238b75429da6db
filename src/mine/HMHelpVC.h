#pragma once
// The frequently asked questions: the questions of "MORE_Q_1" … (15 in Simplified
// Chinese, 8 in the other languages), each folding out its answer ("MORE_A_n") in the row
// below it when tapped; tapping the question again, or the answer, folds it. Any number
// may be open. The three lists keep one entry per table row; a question row's model is
// {"question", "type": "question", "close"}, an answer row's {"anwser", "type": "anwser",
// "close": false}.

#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include "HMMoreChildBase.h"
#include "platform/ui/TableView.h"

class HMHelpVC : public HMMoreThirdBase,
                 public platform::ui::TableViewDataSource,
                 public platform::ui::TableViewDelegate {
  Q_OBJECT
 public:
  explicit HMHelpVC(QObject* parent = nullptr);

  platform::ui::TableView* tableView() const { return tableView_; }
  const QStringList& arrayQusetion() const { return arrayQusetion_; }
  const QStringList& arrayAnwser() const { return arrayAnwser_; }
  const QList<QVariantMap>& arrayQuestionDic() const { return arrayQuestionDic_; }

  void initData();
  static bool isStringA_ContainsStringB(const QString& a, const QString& b) {
    return a.contains(b);
  }

  int numberOfRowsInSection(platform::ui::TableView& t, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& t,
                                                     platform::ui::IndexPath p) override;
  qreal heightForRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;

 protected:
  void viewDidLoad() override;

 private:
  void initViews();
  platform::ui::TableViewCell* getAnwserCellFromIndexPath_withInfo(platform::ui::TableView& t,
                                                                   const QVariantMap& info);
  static void setArrow(platform::ui::TableViewCell* cell, bool open);

  QPointer<platform::ui::TableView> tableView_;
  QStringList arrayQusetion_, arrayAnwser_;
  QList<QVariantMap> arrayQuestionDic_;
};
