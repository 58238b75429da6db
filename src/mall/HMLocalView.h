#pragma once
// The location bar of the store screens: a pin, the address of the place around which
// stores are sought ("请选择您的地址" until one is known) and an arrow. It is a button;
// its screen adds the action.

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

class HMLocalView : public platform::ui::Button {
  Q_OBJECT
 public:
  explicit HMLocalView(QWidget* parent = nullptr);

  platform::ui::ImageView* logo() const { return logo_; }
  platform::ui::Label* address() const { return address_; }
  platform::ui::ImageView* access() const { return access_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void initViews();
  platform::ui::ImageView* logo_ = nullptr;
  platform::ui::Label* address_ = nullptr;
  platform::ui::ImageView* access_ = nullptr;
};
