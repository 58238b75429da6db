/*
 * Draws the search bar as one wide button with an icon on it and runs the stored callback on a
 * tap. The button and icon have no layout of their own; resizeEvent places both.
 */
#include "HMRoqHomeSearchView.h"

#include <QPainter>

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

using namespace platform::ui;

namespace {
// A button drawn as a rounded field.
class RoundedButton : public Button {
 public:
  using Button::Button;

 protected:
  void paintEvent(QPaintEvent* e) override {
    {
      // The inner block ends this painter before the base class paints, as Qt allows only one
      // active painter on a widget.
      QPainter p(this);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(rgb(247, 245, 245));
      // Half the button's height in a 44 high bar, 34 / 2 = 17, which gives fully round ends.
      const double r = (44 - 10) / 2.0;
      p.drawRoundedRect(QRectF(rect()), r, r);
    }
    Button::paintEvent(e);
  }
};
}  // namespace

HMRoqHomeSearchView::HMRoqHomeSearchView(QWidget* parent) : View(parent) {
  setBackgroundColor(this, Qt::white);
  button_ = new RoundedButton(this);
  button_->setObjectName(QStringLiteral("roqHomeSearch"));
  connect(button_, &Control::touchUpInside, this, [this] { onSearchBtnClicked(); });
  auto* icon = new ImageView(Image::named(QStringLiteral("roq_home_search")), button_);
  // Lets a tap on the icon reach the button beneath it.
  icon->setAttribute(Qt::WA_TransparentForMouseEvents);
  icon_ = icon;
}

void HMRoqHomeSearchView::resizeEvent(QResizeEvent* e) {
  View::resizeEvent(e);
  button_->setGeometry(10, 5, std::max(0, width() - 20), std::max(0, height() - 10));
  // Must follow the button's new geometry: at height 34 the icon sits at (34 − 16) / 2 = 9.
  icon_->setGeometry(10, (button_->height() - 16) / 2, 16, 16);
}

void HMRoqHomeSearchView::onSearchBtnClicked() {
  if (actionSearchBlock_) actionSearchBlock_();
}
