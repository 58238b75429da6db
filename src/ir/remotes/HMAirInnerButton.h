#pragma once
// One of the three buttons under the air-conditioner ring (wind speed, mode, swing): an
// icon in the upper part that shows the setting's state, and a titled backing below it,
// which alone takes presses. A press asks the ring for the setting's next value.

#include <QList>
#include <QPointer>
#include <QStringList>

#include "platform/core/WeakDelegate.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

class HMAirInnerButton;

class HMAirInnerButtonDelegate {
 public:
  virtual ~HMAirInnerButtonDelegate() = default;
  virtual void onInnerButtonClicked(HMAirInnerButton* button) = 0;
};

class HMAirInnerButton : public QWidget {
  Q_OBJECT
 public:
  // initWithFrame_imageNames_buttonImageN_buttonImageH
  HMAirInnerButton(const QRectF& frame, const QStringList& imageNames,
                   const platform::ui::Image& buttonImageN,
                   const platform::ui::Image& buttonImageH, QWidget* parent = nullptr);

  void setDelegate(HMAirInnerButtonDelegate* d) { delegate_.set(d); }  // a QObject
  platform::ui::Button* underButton() const { return underButton_; }
  platform::ui::ImageView* upImageView() const { return upImageView_; }
  QStringList imageNames() const { return imageNames_; }
  // The icons, in the order of imageNames; built on first use.
  const QList<platform::ui::Image>& images();

  void setTitle(const QString& title);
  // The title's size for the app's language in force (Simplified Chinese is set larger).
  void applyTitleFont();
  void onBtnClicked();

 protected:
  // The icon part is no action area, and a touch on it is not the ring's either.
  void mousePressEvent(QMouseEvent* e) override;

 private:
  platform::core::WeakDelegate<HMAirInnerButtonDelegate> delegate_;
  QStringList imageNames_;
  QList<platform::ui::Image> images_;
  QPointer<platform::ui::ImageView> upImageView_;
  QPointer<platform::ui::Button> underButton_;
};
