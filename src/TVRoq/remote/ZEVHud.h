#pragma once
// The TV module's text toast: a black rounded box with white text in the middle of the
// screen, shown for some seconds in the window's overlay layer and faded out. The text
// wraps by character over as many lines as it needs.
//
// Ownership: while shown the window holds the toast. A toast made with an owner is
// deleted once it is off screen and its owner has gone; a toast made without one (one
// per message) is deleted once it has been hidden.

#include <QPointer>
#include <QWidget>
#include <functional>

#include "platform/core/Clock.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

class ZEVHud : public QWidget {
  Q_OBJECT
 public:
  static constexpr float kHudHeight = 50;
  static constexpr qreal kMaxTextWidth = 300;
  static constexpr int kTextMargin = 28;
  static constexpr qint64 kShowMs = 100;
  static constexpr qint64 kHideMs = 400;

  // initWithFrame: the frame's x, y and width, 50 high, centred on the screen; hidden.
  explicit ZEVHud(const QRectF& frame = QRectF(), QObject* owner = nullptr);

  // Shows `text` in the window's overlay layer (`view` is not used). Only type 1 lays
  // the toast out and sets the text; other types show it as it was. Seconds of 0 leave
  // it on screen. Showing again keeps the toast its full new time.
  void showWith_text_type_time(QWidget* view, const QString& text, int type, double seconds);
  // The same; `callBack` runs after the same number of seconds.
  void showWith_text_type_time_callBack(QWidget* view, const QString& text, int type,
                                        double seconds, std::function<void()> callBack);
  // Fades out (0.4 s), then hides and leaves the window.
  void hudHide();
  void timeEnd(const std::function<void()>& callBack);

  platform::ui::Label* m_textLabel() const { return textLabel_; }
  float m_hudHeight() const { return hudHeight_; }
  // Never given a picture.
  platform::ui::ImageView* m_iconImage() const { return iconImage_; }
  bool isHideScheduled() const { return hideTimer_.isActive(); }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  void removeFromWindow();
  bool isOrphan() const { return !hadOwner_ || !owner_; }

  platform::ui::Label* textLabel_;
  platform::ui::ImageView* iconImage_;
  float hudHeight_ = kHudHeight;
  platform::core::Timer hideTimer_;
  bool hadOwner_ = false;
  QPointer<QObject> owner_;
};
