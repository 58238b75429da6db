#pragma once
// The warranty module's invoice picture screens, each titled "发票":
//  - `VSfpViewController`: the invoice picture at an address (`fpstr`), aspect-fit;
//  - `VSCCLookFaPiaoViewController`: a picture held in memory (`image`), aspect-fit;
//  - `MEFapiaoViewController`: an invoice picture editor: a zoomable picture, retake
//    (camera), save (announces the picture in "NOTIFICATION_MODIFYFAPIAO" and pops) and
//    give up, in a row of buttons at the bottom, hidden when `isCanChange` is off as they
//    are made (when the view loads). Nothing opens it yet.
// The first two take their picture when the view loads.

#include <QImage>
#include <QPointer>

#include "VSBaseViewController.h"
#include "VSPropertySaveModel.h"
#include "platform/ui/Image.h"

class MRZoomScrollView;
class VSImageView;
namespace platform::ui {
class Button;
}

inline const QString kNotificationModifyFapiao = QStringLiteral("NOTIFICATION_MODIFYFAPIAO");

class VSfpViewController : public VSBaseViewController {
  Q_OBJECT
 public:
  using VSBaseViewController::VSBaseViewController;
  QString fpstr() const { return fpstr_; }
  void setFpstr(const QString& address) { fpstr_ = address; }
  VSImageView* imageView() const { return imageView_; }

 protected:
  void viewDidLoad() override;

 private:
  QString fpstr_;
  QPointer<VSImageView> imageView_;
};

class VSCCLookFaPiaoViewController : public VSBaseViewController {
  Q_OBJECT
 public:
  using VSBaseViewController::VSBaseViewController;
  QImage image() const { return image_; }
  void setImage(const QImage& image) { image_ = image; }
  VSImageView* imageView() const { return imageView_; }

 protected:
  void viewDidLoad() override;

 private:
  QImage image_;
  QPointer<VSImageView> imageView_;
};

class MEFapiaoViewController : public VSBaseViewController {
  Q_OBJECT
 public:
  // isCanChange starts on.
  explicit MEFapiaoViewController(QObject* parent = nullptr);
  ~MEFapiaoViewController() override;

  // Each made on first read (the buttons on the screen's view).
  MRZoomScrollView* fapiaoImageView();
  platform::ui::Button* btnChongPai();
  platform::ui::Button* btnSave();
  platform::ui::Button* btnGivenUp();
  platform::ui::Image noImage();

  bool bIsChangeImage() const { return bIsChangeImage_; }
  void setBIsChangeImage(bool on) { bIsChangeImage_ = on; }
  bool isCanChange() const { return isCanChange_; }
  void setIsCanChange(bool on) { isCanChange_ = on; }
  platform::ui::Image faPiaoImage2() const { return faPiaoImage2_; }
  void setFaPiaoImage2(const platform::ui::Image& image) { faPiaoImage2_ = image; }
  QString faPiaoImageUrl() const { return faPiaoImageUrl_; }
  void setFaPiaoImageUrl(const QString& address) { faPiaoImageUrl_ = address; }
  VSPropertySaveModelPtr bxInfo() const { return bxInfo_; }
  void setBxInfo(VSPropertySaveModelPtr card) { bxInfo_ = std::move(card); }

  // Shows faPiaoImage2, else the picture at faPiaoImageUrl (noImage until it comes), else
  // noImage.
  void filterFaPiaoImage();
  void chongPai();
  void takePhoto();
  void save();
  void giveUp();
  void imagePickerController_didFinishPickingMediaWithInfo(const QImage& picture);
  void imagePickerControllerDidCancel() {}

 protected:
  void viewDidLoad() override;

 private:
  platform::ui::Button* makeButton(const QString& title, QRect frame,
                                   void (MEFapiaoViewController::*action)());

  QPointer<MRZoomScrollView> fapiaoImageView_;
  QPointer<platform::ui::Button> btnChongPai_, btnSave_, btnGivenUp_;
  bool bIsChangeImage_ = false;
  platform::ui::Image noImage_;
  bool isCanChange_ = true;
  platform::ui::Image faPiaoImage2_;
  QString faPiaoImageUrl_;
  VSPropertySaveModelPtr bxInfo_;
};
