/*
 * Runs a search screen whose text field sits on the navigation bar while the hot words and
 * suggestions sit in the screen's own view. Typing sends a request for suggestions, and the answer
 * is shown only if both the field's text and a generation counter are unchanged since it was
 * asked. The return key, a hot word and a suggestion all end in the same search method, which
 * presents the detail page. Because the bar outlives a single appearance of the screen, the field
 * is attached once, then shown and hidden as the screen comes and goes.
 */
#include "ZEVSearchViewController.h"

#include "HMRoqMediaDetailVC.h"
#include "HMRoqSearchHandler.h"
#include "HMUserData.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

namespace ui = platform::ui;
namespace core = platform::core;

namespace {

constexpr int kFieldX = 50;
// The bar's 44 points start below the 20-point status strip.
constexpr int kFieldY = ui::NavigationBar::kStatusHeight + 9;

// A null pointer counts as not shown. isHidden() reports the widget's own hidden flag, so a list
// that was not hidden itself still counts as shown while its parent is off screen, which
// isVisible() would deny.
bool shown(const QWidget* w) { return w && !w->isHidden(); }

}  // namespace

// The session can end before the view has loaded, so the slot has to cope with a field and list
// that do not exist yet.
ZEVSearchViewController::ZEVSearchViewController(QObject* parent) : HMMoreChildBase(parent) {
  connect(&HMUserData::sharedInstance(), &HMUserData::sessionEnded, this,
          &ZEVSearchViewController::forgetSearchText);
}

// If the bar was destroyed first, the guarded pointer is null and the delete does nothing. The
// field's clear button is its child and goes with it.
ZEVSearchViewController::~ZEVSearchViewController() {
  // The field lives on the shared navigation bar; it goes with this screen.
  delete searchField_.data();
}

void ZEVSearchViewController::viewDidLoad() {
  HMMoreChildBase::viewDidLoad();
  QWidget* v = view();
  ui::setBackgroundColor(v, Qt::white);
  initTopSearchBar();
  const QSize screen = v->window() ? v->window()->size() : v->size();
  searchView_ = new ZEVSearchView(screen, v);
  searchView_->move(0, ui::NavigationBar::kHeight);
  searchView_->setDelegate(this);
  searchRecordView_ = new ZEVSearchRecordView(screen.width(), v);
  searchRecordView_->setRecordDelegate(this);
  searchRecordView_->hide();
  ui::Toast::makeActivity(v);
  QPointer<ZEVSearchViewController> self(this);
  // The answer may arrive after this screen is gone, hence the guarded pointer. The activity
  // display is removed before success is looked at, so a failure clears it too. A successful
  // answer without a list is passed on as an empty one, which hides the panel.
  HMRoqSearchHandler::hm_roqGetHotSearchListWithCompletionHandler(
      [self](bool success, const std::optional<QStringList>& list,
             const HMRoqMediaHandler::Error&) {
        if (!self) return;
        ui::Toast::hideActivity(self->view());
        if (success && self->searchView_)
          self->searchView_->ZEVMediaReloadHotSearch(list.value_or(QStringList()));
      });
  auto* swipe = new ui::SwipeGestureRecognizer([self](ui::GestureRecognizer& g) {
    if (self && g.state() == ui::GestureState::Ended) self->respondsToCancelSearch();
  });
  // The question whether the swipe may begin doubles as the moment to close the keyboard, ahead of
  // the handler above, which acts when the swipe has ended.
  swipe->shouldBegin = [self] { return self ? self->gestureRecognizerShouldBegin() : true; };
  swipe->addToView(v);
}

void ZEVSearchViewController::initTopSearchBar() {
  const int screenWidth = view()->window() ? view()->window()->width() : view()->width();
  auto* field = new ui::TextField;
  field->setObjectName(QStringLiteral("searchField"));
  // This is the width that leaves room for the cancel button: on a 320-point screen the field is
  // 200 wide and ends at 250.
  field->setGeometry(kFieldX, kFieldY, screenWidth - 120, 25);
  field->setFrame(false);
  field->setFont(ui::font(QStringLiteral("STHeitiSC-Light"), 13));
  field->setTextColor(Qt::black);
  field->setStyleSheet(
      QStringLiteral("QLineEdit { background: rgb(240,240,240); border-radius: 5px; }"));
  auto* inset = new QWidget;
  inset->resize(10, 25);
  field->setLeftView(inset, ui::TextField::ViewMode::Always);
  field->setClearButtonMode(ui::TextField::ViewMode::Never);
  field->setPlaceholderText(QStringLiteral("搜索或输入视频网址"));
  QPalette pal = field->palette();
  pal.setColor(QPalette::PlaceholderText, ui::rgb(133, 133, 133));
  field->setPalette(pal);
  // The right margin equals the width of the clear button placed over the field, so typed text
  // does not run beneath it.
  field->setTextMargins(0, 0, 28, 0);
  QPointer<ZEVSearchViewController> self(this);
  field->shouldReturn = [self] { return self ? self->textFieldShouldReturn() : false; };
  connect(field, &ui::TextField::editingChanged, this, [self] {
    if (self) self->textFieldDidChange();
  });
  searchField_ = field;

  auto* del = new ui::Button(field);
  del->setObjectName(QStringLiteral("searchDeleBtn"));
  del->setImage(ui::Image::named(QStringLiteral("brwser_text_delete")));
  del->setGeometry(field->width() - 28, -1, 28, 28);
  del->hide();
  connect(del, &ui::Control::touchUpInside, this, [self] {
    if (self) self->searchDeleBtnAction();
  });
  searchDeleBtn_ = del;

  auto* cancel = new ui::Button;
  cancel->setObjectName(QStringLiteral("searchCancel"));
  cancel->resize(44, 44);
  cancel->setTitle(QStringLiteral("取消"));
  cancel->setTitleColor(Qt::white);
  cancel->setTitleFont(ui::font(QString(), 14));
  connect(cancel, &ui::Control::touchUpInside, this, [self] {
    if (self) self->rightButtonClick();
  });
  cancelBtn_ = cancel;
  navigationItem()->setRightBarButtonItem(new ui::BarButtonItem(cancel));
  // Comes last because attaching gives the field focus. Without a navigation controller at this
  // point it does nothing, and viewWillAppear tries again.
  attachFieldToBar();
}

// Can be called repeatedly: once the field is on the bar it returns early, so focus is taken on
// the first attachment and not at each appearance. The explicit show() is needed because Qt hides
// a widget when its parent changes.
void ZEVSearchViewController::attachFieldToBar() {
  if (!searchField_) return;
  ui::NavigationController* nav = navigationController();
  if (!nav || searchField_->parentWidget() == nav->navigationBar()) return;
  searchField_->setParent(nav->navigationBar());
  searchField_->show();
  searchField_->raise();
  searchField_->setFocus();
}

void ZEVSearchViewController::viewWillAppear(bool animated) {
  HMMoreChildBase::viewWillAppear(animated);
  attachFieldToBar();
  // Undoes the hiding done in viewWillDisappear, which attachFieldToBar skips for a field already
  // on the bar.
  if (searchField_) {
    ui::setAlpha(searchField_, 1);
    searchField_->show();
    searchField_->raise();
  }
  QPointer<ZEVSearchViewController> self(this);
  auto& center = core::NotificationCenter::defaultCenter();
  keyboardShow_ = center.observe(ui::kKeyboardWillShowNotification, [self](const auto& n) {
    if (self) self->keyboardWasShow(n);
  });
  keyboardHide_ = center.observe(ui::kKeyboardWillHideNotification, [self](const auto& n) {
    if (self) self->keyboardWasHidden(n);
  });
  // attachFieldToBar may have given the field focus before the keyboard observers above were
  // registered, so the cancel button is brought in here without waiting for a notification.
  if (searchField_ && searchField_->hasFocus()) hideCancelButton(false);
}

void ZEVSearchViewController::viewWillDisappear(bool animated) {
  HMMoreChildBase::viewWillDisappear(animated);
  if (searchField_) {
    // Focus is dropped while the observers are still registered, so a keyboard notification sent
    // during this call still reaches keyboardWasHidden. The field must then be hidden by hand, or
    // it would stay on the bar over the next screen.
    searchField_->clearFocus();
    ui::setAlpha(searchField_, 0);
    searchField_->hide();
  }
  keyboardShow_.reset();
  keyboardHide_.reset();
}

// ---- field and keyboard ----

void ZEVSearchViewController::textFieldDidChange() {
  if (!searchField_) return;
  const QString text = searchField_->text();
  if (text.isEmpty()) return;
  if (searchDeleBtn_) searchDeleBtn_->show();
  QPointer<ZEVSearchViewController> self(this);
  const double keptHeight = keyboardHeight_;
  // The text alone cannot tell that the list was closed. Type "ab", then press cancel: the field
  // still holds "ab", but the counter has moved on, so the late answer is dropped. Typing "abc"
  // instead leaves the counter alone, and there the text comparison drops the answer for "ab".
  const quint64 generation = listGeneration_;
  HMRoqSearchHandler::hm_roqGetKeyWordSearchRecomend_withCompletionHandler(
      text,
      [self, text, keptHeight, generation](bool success, const std::optional<QStringList>& list,
                                           const HMRoqMediaHandler::Error&) {
        if (!self || !self->searchField_ || !self->searchRecordView_) return;
        // Only the answer for what the field holds now counts.
        if (self->searchField_->text() != text || self->listGeneration_ != generation) return;
        ZEVSearchRecordView* records = self->searchRecordView_;
        if (!success) {
          // A failed request for the current text also takes away the suggestions of an earlier
          // one.
          if (shown(records)) hiddenWithAnimation_duration_isHidden(records, kFadeMs, true);
          return;
        }
        const QSize screen =
            self->view()->window() ? self->view()->window()->size() : self->view()->size();
        // The list fills the space between the bar and the keyboard, using the keyboard height
        // noted when the request was sent. With a screen height of 667 and a keyboard of 258 it
        // gets 667 - 64 - 258 = 345 points.
        records->setGeometry(0, 64, screen.width(), int(screen.height() - 20 - 44 - keptHeight));
        records->ZEVSearchReloadRecordView(list);
        records->raise();
        hiddenWithAnimation_duration_isHidden(records, kFadeMs, false);
      });
}

bool ZEVSearchViewController::textFieldShouldReturn() {
  if (!searchField_ || searchField_->text().isEmpty()) return false;
  searchField_->clearFocus();
  startSearchWithText(searchField_->text());
  return true;
}

void ZEVSearchViewController::keyboardWasShow(const core::Notification& n) {
  hideCancelButton(false);
  const QRect end = n.userInfo.value(QStringLiteral("UIKeyboardFrameEndUserInfoKey")).toRect();
  // Kept for later suggestion requests, which size the list by it. A notification without a frame
  // gives an empty rectangle and so a height of 0.
  keyboardHeight_ = end.height();
  if (searchView_ && searchRecordView_ &&
      searchRecordView_->height() > searchView_->height() - keyboardHeight_) {
    searchRecordView_->setGeometry(0, 0, searchRecordView_->width(),
                                   int(searchView_->height() - keyboardHeight_));
  }
}

void ZEVSearchViewController::keyboardWasHidden(const core::Notification&) {
  hideCancelButton(true);
}

// Trades width between the field and the cancel button: on a 320-point screen the field is 260
// wide with the button hidden and 200 with it shown. The button appears or vanishes at once, while
// the field takes 250 ms.
void ZEVSearchViewController::hideCancelButton(bool hide) {
  if (!searchField_) return;
  const int screenWidth = view()->window() ? view()->window()->width() : view()->width();
  const QRect f = searchField_->geometry();
  const int width = hide ? screenWidth - 60 : screenWidth - 120;
  QPointer<ui::Button> del(searchDeleBtn_);
  QPointer<ui::TextField> field(searchField_);
  // The clear button is moved on completion because its place depends on the field's final width.
  // Both pointers are guarded, since either widget may be gone by then.
  ui::Animator::animate(searchField_, {.frame = QRect(f.x(), f.y(), width, f.height())},
                        {.durationMs = kBarAnimationMs}, [del, field](bool) {
                          if (del && field) del->move(field->width() - 28, -1);
                        });
  if (cancelBtn_) cancelBtn_->setVisible(!hide);
}

void ZEVSearchViewController::searchDeleBtnAction() {
  // Moves on before anything else, so an answer still on its way cannot reopen the list that is
  // being closed.
  ++listGeneration_;
  if (searchDeleBtn_) searchDeleBtn_->hide();
  // If this reports an edit, textFieldDidChange returns on the empty text and sends no request.
  if (searchField_) searchField_->setText(QStringLiteral(""));
  if (shown(searchRecordView_))
    hiddenWithAnimation_duration_isHidden(searchRecordView_, kFadeMs, true);
}

void ZEVSearchViewController::forgetSearchText() {
  searchDeleBtnAction();
  if (searchRecordView_) {
    // The clearing above only starts a fade of 200 ms. Here the rows are removed and the list
    // hidden at once, so the former user's suggestions do not linger during it.
    searchRecordView_->ZEVSearchReloadRecordView(QStringList());
    searchRecordView_->hide();
  }
}

// Unlike the clear button, cancel keeps the typed text and closes only the keyboard and the list.
void ZEVSearchViewController::rightButtonClick() {
  ++listGeneration_;
  if (searchField_) searchField_->clearFocus();
  if (shown(searchRecordView_))
    hiddenWithAnimation_duration_isHidden(searchRecordView_, kFadeMs, true);
}

void ZEVSearchViewController::closeKeyboard() {
  if (searchField_) searchField_->clearFocus();
}

// ---- searching ----

void ZEVSearchViewController::startSearchWithText(const QString& text) {
  // After the return key the field still holds the text its last request was sent for, so the text
  // comparison alone would let that answer open the list again. The new generation drops it.
  ++listGeneration_;
  if (searchField_) searchField_->setText(text);
  if (shown(searchRecordView_))
    hiddenWithAnimation_duration_isHidden(searchRecordView_, kFadeMs, true);
  presentViewController(new ui::NavigationController(HMRoqMediaDetailVC::initWithSearchText(text)),
                        true);
}

void ZEVSearchViewController::hiddenWithAnimation_duration_isHidden(QWidget* view,
                                                                    qint64 durationMs,
                                                                    bool hidden) {
  if (!view) return;
  QPointer<QWidget> v(view);
  if (hidden) {
    // The view is hidden at the end of the fade, and only if the fade ran to completion; an
    // interrupted one leaves it unhidden, so that a fade-in started meanwhile is not undone.
    ui::Animator::animate(view, {.alpha = 0.0}, {.durationMs = durationMs}, [v](bool finished) {
      if (v && finished) v->hide();
    });
    return;
  }
  // Only a hidden view starts from alpha 0, set before show() so that it does not flash at full
  // strength. A list already on screen keeps its alpha and does not blink as new suggestions
  // arrive.
  if (view->isHidden()) ui::setAlpha(view, 0);
  view->show();
  ui::Animator::animate(view, {.alpha = 1.0}, {.durationMs = durationMs});
}

void ZEVSearchViewController::ZEVHotSearchBtnSelectedWith(const QString& word) {
  closeKeyboard();
  startSearchWithText(word);
}

void ZEVSearchViewController::ZEVSearchRecordSelected(const QString& text) {
  closeKeyboard();
  if (shown(searchRecordView_))
    hiddenWithAnimation_duration_isHidden(searchRecordView_, kFadeMs, true);
  startSearchWithText(text);
}

void ZEVSearchViewController::respondsToCancelSearch() {
  closeKeyboard();
  if (navigationController()) navigationController()->popViewControllerAnimated(true);
}

void ZEVSearchViewController::onBackBtnClicked() {
  if (navigationController()) navigationController()->popViewControllerAnimated(true);
}

// Does not restrict the gesture: it answers true every time, and its effect is to close the
// keyboard.
bool ZEVSearchViewController::gestureRecognizerShouldBegin() {
  closeKeyboard();
  return true;
}
