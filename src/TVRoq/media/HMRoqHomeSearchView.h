#pragma once
// The TV-assistant home's search bar: a rounded grey field with a magnifier; a tap runs
// the callback.

#include <functional>

#include "platform/ui/Control.h"
#include "platform/ui/View.h"

class HMRoqHomeSearchView : public platform::ui::View {
  Q_OBJECT
 public:
  explicit HMRoqHomeSearchView(QWidget* parent = nullptr);
  void onActionSearchBlock(std::function<void()> block) { actionSearchBlock_ = std::move(block); }
  void onSearchBtnClicked();
  static double getRoqHomeSearchViewHeight() { return 44; }
  platform::ui::Button* searchButton() const { return button_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  std::function<void()> actionSearchBlock_;
  platform::ui::Button* button_;
  QWidget* icon_;
};
