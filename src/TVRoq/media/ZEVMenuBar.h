#pragma once
// A horizontal, scrollable row of text items with a short accent line under the selected
// one. A tap selects the item, moves the line, scrolls the bar so that the neighbour of
// the item shows, and tells the delegate which item of which bar was chosen (a bar
// carries an integer tag and a text type). Main thread.

#include <QFont>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <optional>

#include "ZEVMenuButton.h"
#include "platform/core/Clock.h"
#include "platform/core/WeakDelegate.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

class ZEVMenuBarDelegate {
 public:
  virtual ~ZEVMenuBarDelegate() = default;
  virtual void ZEVMenuBarClick_menuBarTag_sender(const QString& title, int barTag,
                                                 ZEVMenuButton* sender) {
    Q_UNUSED(title);
    Q_UNUSED(barTag);
    Q_UNUSED(sender);
  }
  virtual void ZEVMenuBarClick_menuBarType_menuBtnTag(const QString& title, const QString& barType,
                                                      int index) {
    Q_UNUSED(title);
    Q_UNUSED(barType);
    Q_UNUSED(index);
  }
  // The view tag of the tapped item: 9999 + its index.
  virtual void zevMenuBarRepeatClick_menuBarTag_menuBtnTag(const QString& title, int barTag,
                                                           int viewTag) {
    Q_UNUSED(title);
    Q_UNUSED(barTag);
    Q_UNUSED(viewTag);
  }
};

class ZEVMenuBar : public platform::ui::View {
  Q_OBJECT
 public:
  static constexpr int kFirstItemTag = 9999;
  static constexpr qint64 kScrollMs = 500;
  static constexpr qint64 kLineRefreshDelayMs = 300;

  // Base set-up only (no frame for the scroll view, no items).
  explicit ZEVMenuBar(QWidget* parent = nullptr);
  // Items of equal width, `showCount` visible at once, a 40-pt line.
  void initMenuBarWithFrame_showMenuCount_menuItems_barTag(const QRect& frame, int showCount,
                                                           const QStringList& items, int barTag);
  // Items as wide as their titles with `gap` between them when gap > 0; a 45-pt line.
  void initMenuBarWithFrame_showMenuCount_menuItems_hiddenLine_titleFont_barTag_withGap(
      const QRect& frame, int showCount, const QStringList& items, bool hiddenLine,
      const std::optional<QFont>& titleFont, int barTag, double gap);
  void reloadMenuBarWithMaxCount(int count);
  static QSizeF calculateTitleSize_withFont(const QString& text, const std::optional<QFont>& f);

  void btnItemActon(ZEVMenuButton* button);
  void selectedBtnWithIndex(int index);
  // A title that is not an item selects nothing.
  void selectedBtnWithTitle(const QString& title);
  void resetMenuBarOffsetWithIndex(int index);
  void refreshBottomLinePostion(double progress);
  void delayToRefreshBottomLine();

  void setDelegate(ZEVMenuBarDelegate* d) { delegate_.set(d); }
  ZEVMenuBarDelegate* delegate() const { return delegate_.get(); }
  platform::ui::ScrollView* m_scrollView() const { return scrollView_; }
  const QString& m_barType() const { return barType_; }
  void setM_barType(const QString& t) { barType_ = t; }
  int intSelectIndex() const { return selectIndex_; }
  void setIntSelectIndex(int i) { selectIndex_ = i; }
  QWidget* vBottomLine() const { return bottomLine_; }
  void setVBottomLine(QWidget* v) { bottomLine_ = v; }
  const QStringList& m_menuSource() const { return menuSource_; }
  int m_barTag() const { return barTag_; }
  bool refreshBottomLine() const { return refreshBottomLine_; }
  const QList<QRectF>& marrayItemFrame() const { return itemFrames_; }
  ZEVMenuButton* button(int index) const;

 private:
  void moveLineTo(int index, qint64 ms);
  QList<ZEVMenuButton*> buttons() const;

  platform::core::WeakDelegate<ZEVMenuBarDelegate> delegate_;
  QStringList menuSource_;
  QPointer<platform::ui::ScrollView> scrollView_;
  QPointer<QWidget> bottomLine_;
  int maxShowCount_ = 0;
  int barTag_ = 0;
  QString barType_;
  bool hiddenLine_ = false;
  std::optional<QFont> font_;
  double gap_ = 0;
  QList<QRectF> itemFrames_;
  bool refreshBottomLine_ = true;
  int selectIndex_ = 0;
  QPointer<ZEVMenuButton> lastButton_;
  platform::core::Timer lineTimer_;
  quint64 scrollAnim_ = 0;
};
