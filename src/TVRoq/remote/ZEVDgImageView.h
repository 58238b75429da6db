#pragma once
// One card of the photo pad's carousel: the photo, aspect-filled, 280 pt high in the
// middle of the card. An upward swipe flies the picture up and back and tells the
// delegate at once.

#include <QImage>
#include <QWidget>

#include "platform/core/WeakDelegate.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/ImageView.h"

class ZEVImageViewDelegate {
 public:
  virtual ~ZEVImageViewDelegate() = default;
  virtual void zevImgSwipUp() {}
};

class ZEVDgImageView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kPictureHeight = 280;
  explicit ZEVDgImageView(const QRect& frame, QWidget* parent = nullptr);

  void setMiniImage(const QImage& image);
  // Turns the picture by -90 degrees.
  void transImage();
  void swip();

  QString m_imgName() const { return imgName_; }
  void setM_imgName(const QString& v) { imgName_ = v; }
  QString m_imgUrl() const { return imgUrl_; }
  void setM_imgUrl(const QString& v) { imgUrl_ = v; }
  platform::ui::ImageView* m_imgView() const { return imgView_; }
  ZEVImageViewDelegate* delegate() const { return delegate_.get(); }
  void setDelegate(ZEVImageViewDelegate* d) { delegate_.set(d); }
  void setDelegate(const std::shared_ptr<ZEVImageViewDelegate>& d) { delegate_.set(d); }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QRect restFrame() const;
  void fly(int step);
  platform::ui::ImageView* imgView_;
  QString imgName_;
  QString imgUrl_;
  platform::core::WeakDelegate<ZEVImageViewDelegate> delegate_;
  bool flying_ = false;
};
