#pragma once
// Controls with touch events as screens expect them: touch down, up inside, up outside
// and cancel; enabled, highlighted and selected states. Buttons with per-state images,
// background images, titles and title colours, and content, image and title insets;
// a switch, a slider and a page control.

#include <QFont>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace platform::ui {

enum ControlState : unsigned {
  StateNormal = 0,
  StateHighlighted = 1,
  StateDisabled = 2,
  StateSelected = 4,
};

class Control : public QWidget {
  Q_OBJECT
 public:
  explicit Control(QWidget* parent = nullptr);

  bool isSelected() const { return selected_; }
  void setSelected(bool s);
  bool isHighlighted() const { return highlighted_; }
  // Touch tracking goes through here too, so a control may mirror the look elsewhere.
  virtual void setHighlighted(bool h);
  bool isTracking() const { return tracking_; }
  unsigned state() const;
  // Ends a touch in progress with touchCancel.
  void cancelTracking();
  // Whether the control follows the touch it tracks, now that the touch has moved by
  // `translation` (a slider's thumb along its track): such a drag is the control's, not
  // a swipe of a view around it nor a scroll of a list around it. Taps and plain presses
  // follow nothing.
  virtual bool followsDrag(QPointF translation) const {
    Q_UNUSED(translation);
    return false;
  }

 signals:
  void touchDown();
  void touchUpInside();
  void touchUpOutside();
  void touchCancel();
  void touchDragInside();
  void touchDragOutside();
  void valueChanged();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void changeEvent(QEvent* e) override;
  // Hooks for subclasses.
  virtual void trackingMoved(QPointF) {}
  virtual void trackingEnded(bool inside) { Q_UNUSED(inside); }

 private:
  bool selected_ = false;
  bool highlighted_ = false;
  bool tracking_ = false;
  bool inside_ = false;
};

class Button : public Control {
  Q_OBJECT
 public:
  enum Type { Custom, System };
  explicit Button(QWidget* parent = nullptr, Type type = Custom);
  Type buttonType() const { return type_; }

  void setTitle(const QString& title, unsigned state = StateNormal);
  QString title(unsigned state = StateNormal) const;
  QString currentTitle() const;
  void setTitleColor(const QColor& color, unsigned state = StateNormal);
  QColor titleColor(unsigned state = StateNormal) const;
  QColor currentTitleColor() const;
  void setImage(const Image& image, unsigned state = StateNormal);
  Image image(unsigned state = StateNormal) const;
  Image currentImage() const;
  void setBackgroundImage(const Image& image, unsigned state = StateNormal);
  Image backgroundImage(unsigned state = StateNormal) const;
  Image currentBackgroundImage() const;
  void setTitleFont(const QFont& f);
  QFont titleFont() const { return titleFont_; }

  void setContentEdgeInsets(const EdgeInsets& e);
  EdgeInsets contentEdgeInsets() const { return contentInsets_; }
  void setImageEdgeInsets(const EdgeInsets& e);
  EdgeInsets imageEdgeInsets() const { return imageInsets_; }
  void setTitleEdgeInsets(const EdgeInsets& e);
  EdgeInsets titleEdgeInsets() const { return titleInsets_; }
  // Where image and title sit across the content: left, centred (default) or right.
  Qt::Alignment contentHorizontalAlignment = Qt::AlignHCenter;
  bool adjustsImageWhenHighlighted = true;

  // Where the image and the title are drawn (points, in the button).
  QRectF imageRect() const;
  QRectF titleRect() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  template <typename T>
  T lookup(const QMap<unsigned, T>& m, unsigned state) const;
  void layoutContent(QRectF* imageRect, QRectF* titleRect) const;
  Type type_;
  QMap<unsigned, QString> titles_;
  QMap<unsigned, QColor> titleColors_;
  QMap<unsigned, Image> images_, backgrounds_;
  QFont titleFont_;
  EdgeInsets contentInsets_, imageInsets_, titleInsets_;
};

// A control that sends a request stays disabled from the tap until the answer, so quick
// taps send once. `hold` disables the control that sends (none: only the guard) and
// answers false while an earlier request is still out, when the caller sends nothing;
// `release` gives the control back the state it had: on a refusal or a failure, and on
// an acceptance that leaves the page open (one that closes the page keeps it off). One
// hold per action: a page with two sending keys keeps two.
class SendHold {
 public:
  bool hold(QWidget* control);
  void release();
  bool isHeld() const { return held_; }

 private:
  QPointer<QWidget> control_;
  bool held_ = false;
  bool wasEnabled_ = true;
};

class Switch : public Control {
  Q_OBJECT
 public:
  explicit Switch(QWidget* parent = nullptr);
  bool isOn() const { return on_; }
  void setOn(bool on, bool animated = false);
  QColor onTintColor = QColor(76, 217, 100);
  QSize sizeHint() const override { return {51, 31}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void trackingEnded(bool inside) override;

 private:
  bool on_ = false;
  double knob_ = 0;
};

class Slider : public Control {
  Q_OBJECT
 public:
  explicit Slider(QWidget* parent = nullptr);
  float value() const { return value_; }
  void setValue(float v);
  float minimumValue = 0, maximumValue = 1;
  bool continuous = true;
  QColor minimumTrackTintColor = QColor(0, 122, 255);
  QColor maximumTrackTintColor = QColor(183, 183, 183);
  // The thumb's picture per state (a white knob without one). The track runs between
  // the thumb's centres at either end.
  void setThumbImage(const Image& image, unsigned state = StateNormal);
  Image thumbImage(unsigned state = StateNormal) const { return thumbs_.value(state); }
  Image currentThumbImage() const;
  // Where the thumb is drawn for the current value.
  QRectF thumbRect() const;
  // A tracked drag moves the thumb: the drag is the slider's.
  bool followsDrag(QPointF translation) const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void trackingMoved(QPointF p) override;
  void trackingEnded(bool inside) override;

 private:
  void setFromX(qreal x);
  QSizeF thumbSize() const;
  float value_ = 0;
  QMap<unsigned, Image> thumbs_;
};

class PageControl : public Control {
  Q_OBJECT
 public:
  explicit PageControl(QWidget* parent = nullptr);
  int numberOfPages() const { return pages_; }
  void setNumberOfPages(int n);
  int currentPage() const { return current_; }
  void setCurrentPage(int p);
  bool hidesForSinglePage = false;
  QColor pageIndicatorTintColor = QColor(255, 255, 255, 100);
  QColor currentPageIndicatorTintColor = Qt::white;

 protected:
  void paintEvent(QPaintEvent*) override;
  void trackingEnded(bool inside) override;

 private:
  int pages_ = 0, current_ = 0;
  QPointF lastPoint_;
  friend class Control;
};

}  // namespace platform::ui
