#pragma once
// The hot-word panel of the video search: up to six words from the content service as
// outlined buttons in rows (each 20 points wider than its word, the word's width held
// to 55–117 points), appearing from the outside in (6, 1, 5, 2, 4, 3). A tap on a word
// or on the panel goes to the delegate.

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "platform/core/WeakDelegate.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

class ZEVSearchViewDelegate {
 public:
  virtual ~ZEVSearchViewDelegate() = default;
  virtual void ZEVHotSearchBtnSelectedWith(const QString& word) { Q_UNUSED(word); }
  virtual void closeKeyboard() {}
};

// A word button: the platform button with a thin rounded outline.
class ZEVHotWordButton : public platform::ui::Button {
  Q_OBJECT
 public:
  using platform::ui::Button::Button;

 protected:
  void paintEvent(QPaintEvent* e) override;
};

class ZEVSearchView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMaxWords = 6;
  static constexpr int kMinWordWidth = 55;
  static constexpr int kMaxWordWidth = 117;

  // initWithFrame: the panel fills the screen below the bar (its size from `screen`).
  explicit ZEVSearchView(const QSize& screen, QWidget* parent = nullptr);

  void setDelegate(ZEVSearchViewDelegate* d) { delegate_.set(d); }
  void ZEVMediaReloadHotSearch(const QStringList& words);
  void createHotView();
  ZEVHotWordButton* createHotSearchBtn();
  void showHotSearchBtnAnimation();
  void hotBtnAction(platform::ui::Button* button);
  void tapToCloseKeyboard();

  platform::ui::ScrollView* m_scrollView() const { return scrollView_; }
  QWidget* m_hotView() const { return hotView_; }
  platform::ui::ImageView* hotImage() const { return hotImage_; }
  platform::ui::Label* hotLabel() const { return hotLabel_; }
  const QStringList& m_searchHotSource() const { return source_; }
  const QList<QPointer<ZEVHotWordButton>>& hotBtnArr() const { return hotBtnArr_; }
  // The word buttons in the order they were laid out.
  QList<ZEVHotWordButton*> wordButtons() const;

 private:
  platform::core::WeakDelegate<ZEVSearchViewDelegate> delegate_;
  QSize screen_;
  platform::ui::ScrollView* scrollView_ = nullptr;
  QWidget* hotView_ = nullptr;
  platform::ui::ImageView* hotImage_ = nullptr;
  platform::ui::Label* hotLabel_ = nullptr;
  QStringList source_;
  QList<QPointer<ZEVHotWordButton>> hotBtnArr_;
};
