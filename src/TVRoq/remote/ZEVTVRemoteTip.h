#pragma once
// A full-screen dark overlay that pages sideways through tip pictures, with a page
// indicator and a close button that fades it out; once transparent (faded out, or given
// no pictures) it is hidden, so it takes no more taps. Main thread.

#include <QStringList>
#include <QWidget>

#include "ZEVAlphaButton.h"
#include "platform/ui/Control.h"
#include "platform/ui/ScrollView.h"

class ZEVTVRemoteTip : public QWidget, public platform::ui::ScrollViewDelegate {
  Q_OBJECT
 public:
  static constexpr qint64 kFadeMs = 200;
  // init: the screen's size.
  explicit ZEVTVRemoteTip(QWidget* parent = nullptr);

  void reloadTipImages(const QStringList& names);
  void backBtnClick();
  void scrollViewDidScroll(platform::ui::ScrollView& s) override;

  platform::ui::ScrollView* m_scroll() const { return scroll_; }
  platform::ui::PageControl* m_pageControl() const { return pageControl_; }
  ZEVAlphaButton* closeButton() const { return close_; }

 private:
  platform::ui::ScrollView* scroll_;
  platform::ui::PageControl* pageControl_;
  ZEVAlphaButton* close_;
};
