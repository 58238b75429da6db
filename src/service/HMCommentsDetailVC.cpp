/*
 * Lays out the rating screen of one order and sends the level the user picks. viewDidLoad stacks
 * the order card, the words, the level row and the submit button, each placed from the bottom of
 * the one above. A level press only records its tag in currentComment_; submitBtnPressed turns
 * that tag into the value sent. Submitting takes submitHold_ before the request, and the reply
 * either releases it on failure or runs the opener's block and pops the screen. The reply can
 * arrive after the screen is gone, so it works through a weak pointer and its own copy of the
 * block.
 */
#include "HMCommentsDetailVC.h"

#include "HMCommentsCell.h"
#include "HMPointsUI.h"
#include "HMUserData.h"
#include "UIViewEvenSpacing.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
// Indexed by tag minus kFirstTag, which is also the digit sent as satisfaction, so reordering
// these names would show a picture that disagrees with the value sent.
const char* const kLevelImages[] = {"comments_good", "comments_ok", "comments_bad",
                                    "comments_very_bad"};
// Must equal the number of names above: it bounds the index into them as well as the loops that
// make and find the buttons.
constexpr int kLevels = 4;
}  // namespace

HMCommentsDetailVC::HMCommentsDetailVC(const HMOrderCommentsModel& model, const QString& mobile,
                                       SuccessHandler block, QObject* parent)
    : HMMoreThirdBase(parent), model_(model), mobile_(mobile), block_(std::move(block)) {
  setObjectName(QStringLiteral("HMCommentsDetailVC"));
}

HMCommentsDetailVC* HMCommentsDetailVC::initWithModel_mobile_commentSuccessHandler(
    const HMOrderCommentsModel& model, const QString& mobile, SuccessHandler block) {
  return new HMCommentsDetailVC(model, mobile, std::move(block));
}

// Tag 102 gives "2". Tag 0, meaning nothing chosen, would give "0" just like tag 100, so
// submitBtnPressed rules it out before calling this.
QString HMCommentsDetailVC::satisfactionWithCurrentButtonTag(int tag) {
  return QString::number(tag % 100);
}

// Tag 101 with `on` set is level 1 and gives "comments_ok_h"; without it, "comments_ok_n". A tag
// outside 100 to 103 gives an empty name instead of reading past the table.
QString HMCommentsDetailVC::imageNameForTag(int tag, bool on) {
  const int level = tag - kFirstTag;
  if (level < 0 || level >= kLevels) return QString();
  return QString::fromUtf8(kLevelImages[level]) +
         (on ? QStringLiteral("_h") : QStringLiteral("_n"));
}

// Positions are computed once, from the root's width at load time. QRect::bottom() is top + height
// - 1, hence the "+ 1" before each gap below.
void HMCommentsDetailVC::viewDidLoad() {
  HMMoreThirdBase::viewDidLoad();
  QWidget* root = view();
  setBackgroundColor(root, Qt::white);
  setNavTitle(QStringLiteral("我要评价"));
  const int w = root->width();
  const QColor red = HMPointsUI::themeRed();
  const QColor gray(170, 170, 170);

  // The order's card.
  auto* card = new QWidget(root);
  card->setObjectName(QStringLiteral("commentsCard"));
  card->setGeometry(0, NavigationBar::kHeight, w, 60);
  setBackgroundPattern(card, Image::named(QStringLiteral("remote_back_ground")));
  auto* orderID = new Label(QStringLiteral("订单号%1").arg(model_.orderID), card);
  orderID->setObjectName(QStringLiteral("commentsOrderID"));
  orderID->setFont(systemFont(14));
  orderID->setTextColor(red);
  orderID->setGeometry(10, 8, w / 2 + 20, 20);
  auto* time = new Label(model_.orderTime, card);
  time->setObjectName(QStringLiteral("commentsOrderTime"));
  time->setFont(systemFont(12));
  time->setTextColor(gray);
  time->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // With w = 320 the label starts at 190, where the order number ends, and is 120 wide, leaving a
  // margin of 10. The max keeps the width from going negative on a very narrow root.
  time->setGeometry(w / 2 + 30, 8, std::max(0, w / 2 - 40), 20);
  auto* type = new Label(HMCommentsCell::typeText(model_), card);
  type->setObjectName(QStringLiteral("commentsOrderType"));
  type->setFont(systemFont(12));
  type->setGeometry(10, 32, w - 20, 20);

  // A word about the engineer.
  auto* words = new Label(QStringLiteral("亲爱哒~本次服务已经完成,为您提供服务的是%1工程师,"
                                         "请您为本次服务进行评价,您的评价对我们至关重要哦!")
                              .arg(model_.engineerName),
                          root);
  words->setObjectName(QStringLiteral("commentsWords"));
  words->setNumberOfLines(0);
  words->setFont(systemFont(14));
  // Measured at the same width the label is given below, since the wrapping decides the height;
  // the height is rounded up so that the last line is not cut.
  const QSizeF fits = words->sizeThatFits(QSizeF(w - 20, 1000));
  words->setGeometry(10, card->geometry().bottom() + 1 + 10, w - 20, int(std::ceil(fits.height())));

  // The four levels in one row with equal gaps.
  auto* row = new QWidget(root);
  row->setObjectName(QStringLiteral("commentsLevels"));
  row->setGeometry(0, words->geometry().bottom() + 1 + 20, w, 50);
  QList<QWidget*> buttons;
  for (int i = 0; i < kLevels; ++i) {
    auto* b = new Button(row);
    // Tags start at 100, which leaves 0 free to mean "no level chosen" in currentComment_.
    const int tag = kFirstTag + i;
    b->setObjectName(QStringLiteral("commentLevel%1").arg(tag));
    platform::ui::setTag(b, tag);
    b->setImage(Image::named(imageNameForTag(tag, false)));
    b->resize(50, 50);
    connect(b, &Control::touchUpInside, this, [this, b] { commentBtnPressed(b); });
    buttons << b;
  }
  UIView::distributeSpacingHorizontallyWith(row, buttons);
  levelRow_ = row;

  auto* submit = HMCommentsUI::makeRoundedButton(root, QStringLiteral("btnSubmitComment"), 0);
  submit->setTitle(QStringLiteral("提交评价"));
  submit->setGeometry((w - 100) / 2, row->geometry().bottom() + 1 + 30, 100, 30);
  // On touch down, not on release.
  connect(submit, &Control::touchDown, this, &HMCommentsDetailVC::submitBtnPressed);
  submitButton_ = submit;
}

// Gives an empty list until viewDidLoad has made the row; after that the order is from good to
// very bad.
QList<Button*> HMCommentsDetailVC::levelButtons() const {
  QList<Button*> out;
  for (int i = 0; i < kLevels && levelRow_; ++i) {
    out << qobject_cast<Button*>(platform::ui::viewWithTag(levelRow_, kFirstTag + i));
  }
  return out;
}

// Looks the button up by tag in the whole view and does nothing when no button has that tag.
void HMCommentsDetailVC::setButtonForTag_on(int tag, bool on) {
  auto* b = qobject_cast<Button*>(platform::ui::viewWithTag(view(), tag));
  if (b) b->setImage(Image::named(imageNameForTag(tag, on)));
}

// Choosing 102 after 100 highlights 102, resets 100, then stores 102. currentComment_ changes last
// because until then it names the button to reset. Pressing the chosen level again keeps it, so a
// choice can be changed but not withdrawn.
void HMCommentsDetailVC::commentBtnPressed(Button* button) {
  const int tag = platform::ui::tag(button);
  if (tag == currentComment_) return;
  setButtonForTag_on(tag, true);
  if (currentComment_ != 0) setButtonForTag_on(currentComment_, false);
  currentComment_ = tag;
}

// Both checks come before the hold is taken, so a press they turn away leaves the button usable
// for the next try.
void HMCommentsDetailVC::submitBtnPressed() {
  if (currentComment_ == 0) {
    Toast::show(QString::fromUtf8(kChooseLevel), 1000, Toast::Position::Center, {}, view());
    return;
  }
  if (model_.orderSerialNo.isEmpty()) {
    // Nothing identifies the order to the service.
    Toast::show(QString::fromUtf8(kFailed));
    return;
  }
  const QJsonObject info{{"serial_number", model_.orderSerialNo},
                         {"satisfaction", satisfactionWithCurrentButtonTag(currentComment_)},
                         {"customer_phone", mobile_}};
  // When the hold cannot be taken, nothing is sent. From here on the failure branch of the reply
  // has to release it.
  if (!submitHold_.hold(submitButton_)) return;
  Toast::makeActivity(view());
  QPointer<HMCommentsDetailVC> self(this);
  // The rating is the user's whatever becomes of this screen: an accepted one still marks
  // its order rated (through the opener's block) while the session it was sent in lasts.
  const quint64 session = HMUserData::sharedInstance().sessionGeneration();
  // The block is copied into the callback because block_ goes away with the screen, while an
  // accepted rating must still reach the opener.
  HMOrderHandler::sharedInstance().requestCommentOrderWithInfo_block(
      info, [self, session, block = block_](bool ok) {
        if (self) Toast::hideActivity(self->view());
        if (!ok) {
          if (!self) return;
          self->submitHold_.release();
          Toast::show(QString::fromUtf8(kFailed));
          return;
        }
        // A reply that belongs to an earlier session stops here, so it cannot mark an order in the
        // lists of whoever is signed in now.
        if (!HMUserData::sharedInstance().isSessionGeneration(session)) return;
        if (block) block();
        // Tested again because the block is the opener's code and may have closed this screen.
        if (!self) return;
        Toast::show(QString::fromUtf8(kRated));
        if (NavigationController* nav = self->navigationController()) {
          nav->popViewControllerAnimated(true);
        }
      });
}
