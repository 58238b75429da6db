#pragma once
// The video search screen: a search field on the navigation bar, the hot-word panel and
// a live list of title suggestions for the text typed. The return key (only with text),
// a hot word or a suggestion opens the video detail page in search mode, presented over
// this screen. An answer of suggestions for other than the field's current text, or one
// asked before a search started or the list was closed, is dropped. Keeps no history.
// What the user typed is the user's: when the user's session ends the field empties and
// the suggestions go (an answer asked before is dropped). Main thread.

#include <QPointer>

#include "HMMoreChildBase.h"
#include "ZEVSearchRecordView.h"
#include "ZEVSearchView.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Control.h"
#include "platform/ui/TextInput.h"

class ZEVSearchViewController : public HMMoreChildBase,
                                public ZEVSearchViewDelegate,
                                public ZEVSearchRecordViewDelegate {
  Q_OBJECT
 public:
  static constexpr qint64 kFadeMs = 200;
  static constexpr qint64 kBarAnimationMs = 250;
  explicit ZEVSearchViewController(QObject* parent = nullptr);
  ~ZEVSearchViewController() override;

  platform::ui::TextField* searchField() const { return searchField_; }
  platform::ui::Button* searchDeleBtn() const { return searchDeleBtn_; }
  platform::ui::Button* cancelBtn() const { return cancelBtn_; }
  ZEVSearchView* searchView() const { return searchView_; }
  ZEVSearchRecordView* searchRecordView() const { return searchRecordView_; }
  double keyboardHeight() const { return keyboardHeight_; }

  void initTopSearchBar();
  void textFieldDidChange();
  // The return key: answers false (and does nothing) while the field is empty.
  bool textFieldShouldReturn();
  void keyboardWasShow(const platform::core::Notification& n);
  void keyboardWasHidden(const platform::core::Notification& n);
  void hideCancelButton(bool hide);
  void searchDeleBtnAction();
  void rightButtonClick();
  void closeKeyboard() override;
  void startSearchWithText(const QString& text);
  static void hiddenWithAnimation_duration_isHidden(QWidget* view, qint64 durationMs, bool hidden);
  void ZEVHotSearchBtnSelectedWith(const QString& word) override;
  void ZEVSearchRecordSelected(const QString& text) override;
  void respondsToCancelSearch();
  void onBackBtnClicked() override;
  bool gestureRecognizerShouldBegin();
  // The user's session ended: the field empty, the suggestions gone.
  void forgetSearchText();

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  void attachFieldToBar();
  QPointer<platform::ui::TextField> searchField_;
  QPointer<platform::ui::Button> searchDeleBtn_;
  QPointer<platform::ui::Button> cancelBtn_;
  QPointer<ZEVSearchView> searchView_;
  QPointer<ZEVSearchRecordView> searchRecordView_;
  double keyboardHeight_ = 0;
  // Moves on when a search starts or the list is closed: answers asked before are dropped.
  quint64 listGeneration_ = 0;
  platform::core::Observation keyboardShow_, keyboardHide_;
};
