#include "VSBaseWidgets.h"

#include "VSCategories.h"

using namespace platform::ui;

VSView::VSView(QWidget* parent) : View(parent) {}
VSView::VSView(const QRect& frame, QWidget* parent) : View(parent) { setGeometry(frame); }

VSTextView::VSTextView(QWidget* parent) : TextView(parent) {}
VSTextView::VSTextView(const QRect& frame, QWidget* parent) : TextView(parent) {
  setGeometry(frame);
}

VSTextField::VSTextField(QWidget* parent) : TextField(parent) {}
VSTextField::VSTextField(const QRect& frame, QWidget* parent) : TextField(parent) {
  setGeometry(frame);
}

VSLabel::VSLabel(QWidget* parent) : Label(parent) {}
VSLabel::VSLabel(const QRect& frame, QWidget* parent) : Label(parent) { setGeometry(frame); }

VSPickerView::VSPickerView(QWidget* parent) : PickerView(parent) {}
VSPickerView::VSPickerView(const QRect& frame, QWidget* parent) : PickerView(parent) {
  setGeometry(frame);
}

VSButton::VSButton(QWidget* parent, Type type) : Button(parent, type) {}
VSButton::VSButton(const QRect& frame, QWidget* parent) : Button(parent) { setGeometry(frame); }
VSButton* VSButton::buttonWithType(Type type) { return vs::make<VSButton>(nullptr, type); }

VSImageView::VSImageView(QWidget* parent) : ImageView(parent) {}
VSImageView::VSImageView(const Image& image, QWidget* parent) : ImageView(image, parent) {}
VSImageView::VSImageView(const Image& image, const Image& highlightedImage, QWidget* parent)
    : ImageView(image, parent), highlighted_(highlightedImage) {}

void VSImageView::setImageUrlString(const QString& text) {
  if (text == QLatin1String("local")) {
    setImage(Image::named(QStringLiteral("local_ad.jpg")));
  } else {
    UIImageView::sd_setImageWithString(this, text);
  }
}

void VSImageButton::wy_setInit() {
  platform::ui::setBackgroundColor(this, Qt::transparent);
  vsImgView_ = new VSImageView(this);
  vsImgView_->setContentMode(ContentMode::ScaleAspectFit);
  vsImgView_->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VSImageButton::wy_updateUIWithModel(const QVariant& model) {
  if (!vsImgView_) return;
  vsImgView_->setImage(Image::named(model.toString()));
  resizeEvent(nullptr);
}

void VSImageButton::resizeEvent(QResizeEvent* e) {
  if (e) VSButton::resizeEvent(e);
  if (!vsImgView_) return;
  const qreal w = width() * 0.6, h = height() * 0.6;
  vsImgView_->setGeometry(QRectF((width() - w) / 2, (height() - h) / 2, w, h).toRect());
}

VSTableView::VSTableView(const QRect& frame, TableViewStyle style, QWidget* parent)
    : TableView(style, parent) {
  setGeometry(frame);
}

VSBaseSectionView::VSBaseSectionView(QWidget* parent) : View(parent) {}
VSBaseSectionView::VSBaseSectionView(const QRect& frame, QWidget* parent) : View(parent) {
  setGeometry(frame);
}

VSBaseCollectionReusableView::VSBaseCollectionReusableView(QWidget* parent)
    : CollectionReusableView(parent) {}
VSBaseCollectionReusableView::VSBaseCollectionReusableView(const QRect& frame, QWidget* parent)
    : CollectionReusableView(parent) {
  setGeometry(frame);
}
