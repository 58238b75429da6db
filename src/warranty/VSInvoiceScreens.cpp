/*
 * Three invoice screens: two only show a picture, one from a string and one from an image, while
 * the third also edits it. In the editor faPiaoImage2_ is the kept picture and the zoom view holds
 * the one on display. A retake changes only the display, save copies the display into the kept
 * picture and announces it, and giving up draws the kept state again through filterFaPiaoImage.
 */
#include "VSInvoiceScreens.h"

#include "MRZoomScrollView.h"
#include "VSBaseWidgets.h"
#include "VSCategories.h"
#include "VSFapiaoPhoto.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Control.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {

VSImageView* fillingPicture(QWidget* root) {
  auto* v = new VSImageView(root);
  v->setObjectName(QStringLiteral("fapiaoPicture"));
  v->setContentMode(ContentMode::ScaleAspectFit);
  v->setGeometry(root->rect());
  // Qt leaves a child hidden when it is added to a parent that is already visible, hence the
  // explicit call.
  v->show();
  return v;
}

int screenHeight() { return platform::core::DeviceInfo::shared().profile().height; }

}  // namespace

void VSfpViewController::viewDidLoad() {
  VSBaseViewController::viewDidLoad();
  vs_setTitleText(QStringLiteral("发票"));
  imageView_ = fillingPicture(view());
  vs_addFillingView(imageView_);
  // The string is taken as it stands when the view loads.
  UIImageView::sd_setImageWithString(imageView_, fpstr_);
}

void VSCCLookFaPiaoViewController::viewDidLoad() {
  VSBaseViewController::viewDidLoad();
  vs_setTitleText(QStringLiteral("发票"));
  imageView_ = fillingPicture(view());
  vs_addFillingView(imageView_);
  // Without an image the view stays empty; this screen sets no placeholder.
  if (!image_.isNull()) imageView_->setImage(Image::fromPixmap(QPixmap::fromImage(image_)));
}

// ---- the editor ----

MEFapiaoViewController::MEFapiaoViewController(QObject* parent) : VSBaseViewController(parent) {
  isCanChange_ = true;
}

MEFapiaoViewController::~MEFapiaoViewController() = default;

void MEFapiaoViewController::viewDidLoad() {
  VSBaseViewController::viewDidLoad();
  vs_setTitleText(QStringLiteral("发票"));
  setBackgroundColor(view(), Qt::black);
  navigationItem()->setBackBarButtonItem(new BarButtonItem(QString(), {}));
  MRZoomScrollView* zoom = fapiaoImageView();
  // The zoom view may have been created without a parent before the view was loaded. setParent
  // leaves a widget hidden, so show() has to follow it.
  zoom->setParent(view());
  zoom->show();
  // The editor's row of buttons, on the screen (hidden when changes are not allowed).
  btnGivenUp();
  filterFaPiaoImage();
}

MRZoomScrollView* MEFapiaoViewController::fapiaoImageView() {
  if (!fapiaoImageView_) {
    const int w =
        isViewLoaded() ? view()->width() : platform::core::DeviceInfo::shared().profile().width;
    fapiaoImageView_ = new MRZoomScrollView(QRect(0, 0, w, screenHeight() - 44),
                                            isViewLoaded() ? view() : nullptr);
    fapiaoImageView_->setObjectName(QStringLiteral("fapiaoZoom"));
  }
  return fapiaoImageView_;
}

Image MEFapiaoViewController::noImage() {
  // Cached after the first successful load; a null result is tried again at the next call.
  if (noImage_.isNull()) noImage_ = Image::named(QStringLiteral("fapiaodefault"));
  return noImage_;
}

Button* MEFapiaoViewController::makeButton(const QString& title, QRect frame,
                                           void (MEFapiaoViewController::*action)()) {
  auto* b = new Button(view());
  b->setTitle(title, StateNormal);
  b->setTitleFont(systemFont(15));
  b->setTitleColor(Qt::white, StateNormal);
  setBackgroundPattern(b, Image::named(QStringLiteral("btn_bg.png")));
  b->setGeometry(frame);
  // With `this` as context the connection ends together with the controller, so a late touch
  // cannot call into a deleted object.
  connect(b, &Control::touchUpInside, this, [this, action] { (this->*action)(); });
  // Visibility is fixed when the button is built, so isCanChange_ must have its value before that.
  b->setVisible(isCanChange_);
  return b;
}

Button* MEFapiaoViewController::btnChongPai() {
  if (!btnChongPai_) {
    const int w = view()->width();
    // The row is 280 wide, three buttons of 80 and two gaps of 20, and is centred. On a view 320
    // wide the buttons start at 20, 120 and 220. The cast drops the fraction: a screen height of
    // 568 gives 476.5, so the top is 476.
    const QRect frame(int((w - 280) * 0.5), int(screenHeight() - 44 - 60 + 12.5), 80, 35);
    btnChongPai_ = makeButton(QStringLiteral("重拍"), frame, &MEFapiaoViewController::chongPai);
    btnChongPai_->setObjectName(QStringLiteral("btnChongPai"));
  }
  return btnChongPai_;
}

Button* MEFapiaoViewController::btnSave() {
  if (!btnSave_) {
    const QRect first = btnChongPai()->geometry();
    btnSave_ = makeButton(QStringLiteral("保存"), first.translated(first.width() + 20, 0),
                          &MEFapiaoViewController::save);
    btnSave_->setObjectName(QStringLiteral("btnSave"));
  }
  return btnSave_;
}

Button* MEFapiaoViewController::btnGivenUp() {
  if (!btnGivenUp_) {
    const QRect second = btnSave()->geometry();
    btnGivenUp_ = makeButton(QStringLiteral("放弃"), second.translated(second.width() + 20, 0),
                             &MEFapiaoViewController::giveUp);
    btnGivenUp_->setObjectName(QStringLiteral("btnGivenUp"));
  }
  return btnGivenUp_;
}

void MEFapiaoViewController::filterFaPiaoImage() {
  ImageView* picture = fapiaoImageView()->imageView();
  // A kept picture wins over the address, and the address over the default picture, which also
  // serves as placeholder while the address loads.
  if (!faPiaoImage2_.isNull()) {
    picture->setImage(faPiaoImage2_);
  } else if (!faPiaoImageUrl_.isEmpty()) {
    UIImageView::sd_setImageWithString_placeholderImage(picture, faPiaoImageUrl_, noImage());
  } else {
    picture->setImage(noImage());
  }
}

void MEFapiaoViewController::chongPai() {
  // The action checks the permission itself and does not rely on the button being hidden.
  if (isCanChange_) takePhoto();
}

void MEFapiaoViewController::takePhoto() {
  QPointer<MEFapiaoViewController> self(this);
  // `true` asks for the camera; pickPhoto falls back to the photo library when there is none. A
  // null picture means the user cancelled.
  VSFapiaoPhoto::pickPhoto(this, true, [self](const QImage& picture) {
    if (!self) return;
    if (picture.isNull()) {
      self->imagePickerControllerDidCancel();
    } else {
      self->imagePickerController_didFinishPickingMediaWithInfo(picture);
    }
  });
}

void MEFapiaoViewController::imagePickerController_didFinishPickingMediaWithInfo(
    const QImage& picture) {
  // faPiaoImage2_ is left alone here, so giveUp can still return to the picture from before the
  // retake.
  bIsChangeImage_ = true;
  fapiaoImageView()->imageView()->setImage(Image::fromPixmap(QPixmap::fromImage(picture)));
}

void MEFapiaoViewController::save() {
  // Takes whatever is on display, retaken or not, and keeps it before posting, so the notification
  // and this screen hold the same picture.
  faPiaoImage2_ = fapiaoImageView()->imageView()->image();
  platform::core::NotificationCenter::defaultCenter().post(kNotificationModifyFapiao,
                                                           QVariant::fromValue(faPiaoImage2_));
  // Outside a navigation stack there is nothing to pop, and the screen stays.
  if (NavigationController* nav = navigationController()) nav->popViewControllerAnimated(true);
}

void MEFapiaoViewController::giveUp() {
  if (!isCanChange_) return;
  // Clears the change mark and shows the kept picture again; the screen itself stays open.
  bIsChangeImage_ = false;
  filterFaPiaoImage();
}
