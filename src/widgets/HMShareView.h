#pragma once
// The sheet from which the user picks where to share: a dimmed backdrop over the screen
// and a panel 295 points high that slides up from the bottom edge, titled, with a grid of
// platform tiles (80 × 100 each). It knows nothing of the content: it tells its delegate
// the chosen platform id, or that the user cancelled (the cancel tile or the backdrop).
//
// Tiles (id, picture, caption key); full set: row 1 22 23 37 1, row 2 24 6 19 cancel;
// lite set: row 1 22 37 1 24, row 2 6 19 cancel. Tile 19 is SMS for `shareType` 0 and
// copy-link otherwise (the host decides what 19 means). Group 0 is the full set, 1 the
// lite set, any other group builds nothing. Main thread.
//
// One answer per showing: the first tap on a tile (or the cancel tile) is the only one
// the delegate hears until the panel has gone (its hide ended); a tap beside the panel or
// Escape still cancels once after a platform tile, so a share whose state never comes
// back leaves a way out.

#include <QPointer>
#include <QWidget>

#include "HMHudView.h"
#include "platform/core/WeakDelegate.h"

class HMShareViewDelegate {
 public:
  virtual ~HMShareViewDelegate() = default;
  virtual void onHudClickedWithShareType(unsigned shareType) { Q_UNUSED(shareType); }
  virtual void onHudCancelClicked() {}
  virtual void shareViewShowed() {}
  virtual void shareViewHided() {}
};

class HMShareView : public QWidget, public HMHudViewDelegate {
  Q_OBJECT
 public:
  static constexpr int kPanelHeight = 295;
  static constexpr qint64 kAnimationMs = 400;

  // initWithFrame (type 0, full set), initWithFrame_shareType, initWithFrame_shareGroup.
  explicit HMShareView(const QRect& frame, QWidget* parent = nullptr);
  static HMShareView* initWithFrame_shareType(const QRect& frame, int shareType);
  static HMShareView* initWithFrame_shareGroup(const QRect& frame, int shareGroup);

  void setDelegate(HMShareViewDelegate* d) { delegate_.set(d); }
  HMShareViewDelegate* delegate() const { return delegate_.get(); }
  QWidget* backgroundView() const { return backgroundView_; }
  QWidget* baseView() const { return baseView_; }
  int shareType() const { return shareType_; }
  int shareGroup() const { return shareGroup_; }
  // The tiles in their rows, in order.
  QList<HMHudView*> tiles() const { return tiles_; }

  void showBase();
  void hideBase();
  void onTapAction();
  void hudView_onClickedType(HMHudView* view, unsigned shareType) override;

 private:
  HMShareView(const QRect& frame, int shareType, int shareGroup);
  void initBase();
  void build(const QList<QList<unsigned>>& rows);
  // The lite set: four tiles over three.
  void initLiteViews();
  HMHudView* makeTile(unsigned id);
  void animateTo(int panelY, double backdropAlpha, bool showing);

  platform::core::WeakDelegate<HMShareViewDelegate> delegate_;
  QPointer<QWidget> backgroundView_;
  QPointer<QWidget> baseView_;
  int shareType_ = 0;
  int shareGroup_ = 0;
  QList<HMHudView*> tiles_;
  // This showing's answer so far: a platform tile taken, a cancel given.
  bool tileTaken_ = false;
  bool cancelled_ = false;
};
