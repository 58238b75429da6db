#pragma once
// The white panel under the store detail's pictures: the store's name, its telephone
// number (a button running the action the screen supplies) and its address.

#include <QWidget>
#include <functional>

#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

class HMStoreDetailInfoView : public QWidget {
  Q_OBJECT
 public:
  explicit HMStoreDetailInfoView(QWidget* parent = nullptr);

  platform::ui::Label* labelTitle() const { return labelTitle_; }
  platform::ui::Button* labelTelephone() const { return labelTelephone_; }
  platform::ui::Label* labelAddress() const { return labelAddress_; }

  // The action of a tap on the number.
  void onActionBlock(std::function<void()> block) { telephoneBlock = std::move(block); }
  // Runs the action; nothing when none was given.
  void onTelephoneClicked();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void initViews();
  void addLine();
  platform::ui::Label* labelTitle_ = nullptr;
  platform::ui::Button* labelTelephone_ = nullptr;
  platform::ui::Label* labelAddress_ = nullptr;
  QWidget* line_ = nullptr;
  QWidget* telephoneIcon_ = nullptr;
  QWidget* addressIcon_ = nullptr;
  std::function<void()> telephoneBlock;
};
