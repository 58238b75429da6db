#pragma once
// A panel saying the network is not connected: a Wi-Fi picture, the message and a
// "刷新" button that runs the retry block (none: the tap does nothing). A host shows it
// wy_height() high.

#include <functional>

#include "VSBaseWidgets.h"

class VSNetErrorView : public platform::ui::View {
  Q_OBJECT
 public:
  // initWithCallBack:
  explicit VSNetErrorView(std::function<void()> callBack = {}, QWidget* parent = nullptr);
  static qreal wy_height() { return 188; }

  std::function<void()> callBack() const { return callBack_; }
  void setCallBack(std::function<void()> block) { callBack_ = std::move(block); }
  void doRefreshClick();

  VSImageView* vs_imageView() const { return imageView_; }
  VSLabel* vs_title() const { return title_; }
  VSButton* vs_btnAction() const { return button_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  std::function<void()> callBack_;
  VSImageView* imageView_;
  VSLabel* title_;
  VSButton* button_;
};
