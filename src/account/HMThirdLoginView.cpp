/*
 * Lays out the login tiles from a small table and lends the whole panel to a picker controller for
 * each showing. A tile's type number comes back through hudView_loginByType and goes on unchanged
 * to the delegate, after which the panel closes. tiles_ and captions_ run in parallel, one caption
 * per tile at the same index, and the captions are placed again whenever the panel is shown or
 * resized. The current controller is held only weakly and is let go before a new showing and at
 * the panel's end.
 */
#include "HMThirdLoginView.h"

#include "HMAccountForm.h"
#include "UIViewEvenSpacing.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

using namespace platform::ui;
using HMAccountForm::L;

HMThirdLoginView::HMThirdLoginView(const QRect& frame, const QString& subTitle, QWidget* parent)
    : QWidget(parent), subTitle_(subTitle) {
  setObjectName(QStringLiteral("thirdLoginView"));
  setGeometry(frame);
  // Comes after setGeometry because the labels and tiles are placed from width() and height().
  setupViews();
  hide();
}

void HMThirdLoginView::setupViews() {
  setBackgroundPattern(this, Image::named(QStringLiteral("third_login_bg")));
  title_ = new Label(this);
  title_->setText(L(QStringLiteral("MORE_LOGIN_BY_OTHER_WAYS")));
  title_->setFont(platform::ui::font(QStringLiteral("Helvetica"), 16));
  title_->setTextColor(Qt::black);
  title_->setGeometry(10, 10, width() - 10, 30);
  subTitleLabel_ = new Label(this);
  subTitleLabel_->setText(subTitle_);
  subTitleLabel_->setFont(platform::ui::font(QStringLiteral("Helvetica"), 18));
  subTitleLabel_->setTextColor(QColor(197, 38, 34));
  subTitleLabel_->setGeometry(10, 40, width() - 10, 30);

  struct Tile {
    const char* image;
    const char* caption;
    int type;
  };
  const Tile tiles[] = {{"login_platform_nuvaro", "MORE_NUVARO", 1},
                        {"more_share_wechart", "SHARE_WEIXIN", 2},
                        {"more_share_qq", "SHARE_QQ", 3},
                        {"more_share_sinaweibo", "SHARE_WEIBO", 4}};
  QList<QWidget*> views;
  for (const Tile& t : tiles) {
    auto* tile = new HMHudView(Image::named(t.image), L(t.caption), t.type, this);
    tile->setObjectName(QStringLiteral("thirdLoginTile%1").arg(t.type));
    tile->resize(40, 60);
    // Only the height is final here: in a panel 200 high the tile's top is at 130, leaving 10
    // below it. The tiles all start at x 0 and are spread out together after the loop.
    tile->move(0, height() - 10 - 60);
    tile->setDelegate(this);
    tiles_ << tile;
    views << tile;
  }
  UIView::distributeSpacingHorizontallyWith(this, views);
  // A caption may be wider than its 40-point tile: it shows centred under the tile on the
  // panel, as a view that does not clip its subviews would show it.
  for (HMHudView* t : tiles_) {
    for (Label* inner : t->findChildren<Label*>()) inner->hide();
    auto* caption = new Label(this);
    // Relies on tiles_ having the table's order: the third tile has index 2 and so gets SHARE_QQ.
    // A tile added to one and not the other would shift the captions.
    caption->setText(L(tiles[tiles_.indexOf(t)].caption));
    caption->setFont(platform::ui::font(QStringLiteral("Helvetica"), 12));
    caption->setTextColor(QColor(58, 58, 58));
    caption->setTextAlignment(Qt::AlignCenter);
    captions_ << caption;
  }
  layoutCaptions();
}

void HMThirdLoginView::layoutCaptions() {
  // Stops at the shorter list, so a call made before all captions exist places those already
  // there.
  for (int i = 0; i < tiles_.size() && i < captions_.size(); ++i) {
    const QRect t = tiles_[i]->geometry();
    // A 40 by 60 tile at (50, 130) has its centre at x 69, so its caption starts at 29, is 80 wide
    // and fills the lowest 20, from 170 to 190, under the square picture area.
    captions_[i]->setGeometry(t.center().x() - 40, t.y() + t.width(), 80, t.height() - t.width());
  }
}

void HMThirdLoginView::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  layoutCaptions();
}

void HMThirdLoginView::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  layoutCaptions();
}

HMThirdLoginView::~HMThirdLoginView() { HMPickerViewController::letGo(pickViewController_, false); }

void HMThirdLoginView::showWithCompletion(std::function<void()> completion) {
  // Shown again while the last showing is up or slides out: the panel leaves that
  // controller at once, so that its end cannot hide the panel or take it along.
  HMPickerViewController::letGo(pickViewController_, true);
  pickViewController_ = new HMPickerViewController;
  pickViewController_->setDelegate(this);
  pickViewController_->showPickerView_completion(this, std::move(completion));
}

void HMThirdLoginView::dismissWithCompletion(std::function<void()> completion) {
  if (!pickViewController_) {
    // With no controller there is nothing to slide out, so the completion runs at once, before
    // this call returns. It may be empty, as it is when dismiss() calls.
    if (completion) completion();
    return;
  }
  pickViewController_->dismissWithCompletion(std::move(completion));
}

void HMThirdLoginView::hudView_loginByType(HMHudView*, int loginType) {
  // The choice is reported before the closing starts. dismiss() then runs on this same object, so
  // the delegate must leave the panel alive.
  delegate_.with([&](HMThirdLoginViewDelegate& d) { d.thirdLoginView_didLoginByType(this, loginType); });
  dismiss();
}

void HMThirdLoginView::pickerViewControllerBackgroundTapped(HMPickerViewController*) {
  dismiss();
}
