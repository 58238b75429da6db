#pragma once
// The rating screen of one service order: the order, a word about the engineer, four
// levels (good, acceptable, bad, very bad) and "提交评价", which sends the level as
// "satisfaction" "0" to "3" with the order's serial number and the phone number. A record
// without a serial number sends nothing and fails. "提交评价" stays disabled from the
// press until a failure (the screen closes on success): one rating per press.

#include <QList>
#include <QPointer>
#include <functional>

#include "HMMoreChildBase.h"
#include "HMOrderHandler.h"

namespace platform::ui {
class Button;
}  // namespace platform::ui

class HMCommentsDetailVC : public HMMoreThirdBase {
  Q_OBJECT
 public:
  static constexpr int kFirstTag = 100;
  static constexpr const char* kChooseLevel = "请选择评价";
  static constexpr const char* kRated = "评价成功!";
  static constexpr const char* kFailed = "评价失败，请稍后重试!";

  using SuccessHandler = std::function<void()>;
  HMCommentsDetailVC(const HMOrderCommentsModel& model, const QString& mobile, SuccessHandler block,
                     QObject* parent = nullptr);
  static HMCommentsDetailVC* initWithModel_mobile_commentSuccessHandler(
      const HMOrderCommentsModel& model, const QString& mobile, SuccessHandler block);

  const HMOrderCommentsModel& model() const { return model_; }
  QString mobile() const { return mobile_; }
  int currentComment() const { return currentComment_; }
  // The level buttons, tags 100 to 103.
  QList<platform::ui::Button*> levelButtons() const;
  platform::ui::Button* submitButton() const { return submitButton_; }

  void commentBtnPressed(platform::ui::Button* button);
  void submitBtnPressed();
  // Gives the button of `tag` its chosen (`on`) or normal image.
  void setButtonForTag_on(int tag, bool on);
  // "0" to "3": the tag modulo 100.
  static QString satisfactionWithCurrentButtonTag(int tag);
  // The level images of a tag, normal and chosen.
  static QString imageNameForTag(int tag, bool on);

 protected:
  void viewDidLoad() override;

 private:
  HMOrderCommentsModel model_;
  QString mobile_;
  int currentComment_ = 0;
  SuccessHandler block_;
  QPointer<platform::ui::Button> submitButton_;
  platform::ui::SendHold submitHold_;
  QPointer<QWidget> levelRow_;
};
