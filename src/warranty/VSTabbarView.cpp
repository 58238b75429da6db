/*
 * Builds one tab item and turns a tap on it into a delegate call followed by a block call. The
 * constructor stacks a transparent tap area over the icon and caption, and its recognizer calls
 * tap() when the gesture ends. Positions are set only in resizeEvent, from the current width.
 */
#include "VSTabbarView.h"

using namespace platform::ui;

VSTabbarView::VSTabbarView(const QString& text, const Image& image, Block block, QWidget* parent)
    : VSView(parent), image_(image), text_(text), block_(std::move(block)) {
  setObjectName(QStringLiteral("vsTabbarView"));
  setBackgroundColor(this, Qt::white);
  icon_ = vs::make<VSImageView>(image, this);
  textlbl_ = new VSLabel(this);
  textlbl_->setText(text);
  textlbl_->setFont(systemFont(10));
  textlbl_->setTextColor(rgb(108, 108, 108));
  textlbl_->setTextAlignment(Qt::AlignCenter);
  // Over everything, so a tap on the icon or the caption is a tap on the item.
  tapArea_ = new VSView(this);
  tapArea_->setObjectName(QStringLiteral("vsTabbarTapArea"));
  setBackgroundColor(tapArea_, Qt::transparent);
  auto* recognizer = new TapGestureRecognizer([this](GestureRecognizer& g) {
    if (g.state() == GestureState::Ended) tap();
  });
  recognizer->addToView(tapArea_);
}

VSTabbarView* VSTabbarView::initWithText_andImage_withBlock(const QString& text, const Image& image,
                                                            Block block) {
  return new VSTabbarView(text, image, std::move(block));
}

void VSTabbarView::resizeEvent(QResizeEvent* e) {
  VSView::resizeEvent(e);
  icon_->setGeometry((width() - 22) / 2, 4, 22, 22);
  // QRect's bottom() is the last row inside, hence the + 1: the icon covers 4 to 25, so the
  // caption starts at 30, leaving a 4-pixel gap.
  textlbl_->setGeometry(0, icon_->geometry().bottom() + 1 + 4, width(), 15);
  tapArea_->setGeometry(rect());
  tapArea_->raise();
}

void VSTabbarView::tap() {
  // The delegate may delete this item while handling the tap; self then turns null and block_ is
  // not read.
  QPointer<VSTabbarView> self(this);
  if (auto* d = vs::answers<VSTabbardelegate>(delegate_.data())) d->vs_TabbarSelect(this);
  if (self && block_) {
    // Run from a copy, so a block that replaces itself through setBlock or deletes the item does
    // not destroy the function being run.
    const Block block = block_;
    block();
  }
}
