#pragma once
// The text button of the function bar's upper row: a centred white title over a normal
// or a highlight background. With `m_highWhenUp` a release toggles a lasting highlight;
// a touch that leaves the button or is cancelled clears it. Main thread.

#include "platform/core/WeakDelegate.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

class ZEVRemoteBtnView;

class ZEVRemoteBtnViewDelegate {
 public:
  virtual ~ZEVRemoteBtnViewDelegate() = default;
  virtual void remoteBtnViewClick(ZEVRemoteBtnView* button) {}
};

class ZEVRemoteBtnView : public platform::ui::Button {
  Q_OBJECT
 public:
  static constexpr qint64 kPressMs = 100;
  explicit ZEVRemoteBtnView(const QRect& frame = QRect(), QWidget* parent = nullptr);

  void setTitle(const QString& title);
  QString title() const { return titleLabel_->text(); }
  void setNormalColor_hightLightColor(const QColor& normal, const QColor& highlight);
  void resetColor();
  void douchDown();
  void touchUpInside();
  void touchCancel();

  QColor m_normalColor() const { return normalColor_; }
  QColor m_highColor() const { return highColor_; }
  // The background shown now (the end colour of a running press animation).
  QColor shownColor() const { return shown_; }
  bool m_highWhenUp() const { return highWhenUp_; }
  void setM_highWhenUp(bool v) { highWhenUp_ = v; }
  int m_tag() const { return tag_; }
  void setM_tag(int t) { tag_ = t; }
  bool m_isHigh() const { return isHigh_; }
  void setM_isHigh(bool v) { isHigh_ = v; }
  platform::ui::Label* m_titleLabel() const { return titleLabel_; }
  ZEVRemoteBtnViewDelegate* delegate() const { return delegate_.get(); }
  void setDelegate(ZEVRemoteBtnViewDelegate* d) { delegate_.set(d); }
  void setDelegate(const std::shared_ptr<ZEVRemoteBtnViewDelegate>& d) { delegate_.set(d); }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void showColor(const QColor& c, bool animated = false);

  QColor normalColor_ = Qt::transparent;
  QColor highColor_ = QColor(0, 0, 0, 51);
  QColor shown_ = Qt::transparent;
  bool highWhenUp_ = false;
  int tag_ = 1000000000;
  bool isHigh_ = false;
  platform::ui::Label* titleLabel_;
  platform::core::WeakDelegate<ZEVRemoteBtnViewDelegate> delegate_;
};
