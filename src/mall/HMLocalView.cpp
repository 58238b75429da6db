/*
 * Builds the bar's pin, address text and arrow as children of the button and places them whenever
 * it is resized. The children let mouse events through, so a press anywhere on the bar reaches the
 * button itself.
 */
#include "HMLocalView.h"

#include "platform/ui/View.h"

using namespace platform::ui;

// The children are made in the constructor because resizeEvent uses them without a null check.
HMLocalView::HMLocalView(QWidget* parent) : Button(parent) { initViews(); }

void HMLocalView::initViews() {
  setObjectName(QStringLiteral("localView"));
  setBackgroundColor(this, rgb(252, 251, 249, 1));
  logo_ = new ImageView(Image::named(QStringLiteral("store_dingwei_zhen")), this);
  logo_->setAttribute(Qt::WA_TransparentForMouseEvents);
  address_ = new Label(this);
  address_->setObjectName(QStringLiteral("localAddress"));
  address_->setText(QStringLiteral("请选择您的地址"));
  address_->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  address_->setFont(platform::ui::font(QStringLiteral("Helvetica"), 16));
  address_->setTextColor(rgb(101, 101, 101));
  address_->setAttribute(Qt::WA_TransparentForMouseEvents);
  access_ = new ImageView(Image::named(QStringLiteral("store_dingwei_jiantou")), this);
  access_->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HMLocalView::resizeEvent(QResizeEvent* e) {
  Button::resizeEvent(e);
  const int w = width(), h = height();
  logo_->setGeometry(20, (h - 11) / 2, 7, 11);
  // The label starts 10 points right of the pin and is centred on the bar.
  const int left = 20 + 7 + 10;
  // Equal margins of 37 on both sides keep the label centred. At a width of 375 it spans 37 to
  // 338, 10 short of the arrow at 348; a bar narrower than 74 gives it no width.
  address_->setGeometry(left, 0, std::max(0, w - 2 * left), h);
  access_->setGeometry(w - 20 - 7, (h - 5) / 2, 7, 5);
}
