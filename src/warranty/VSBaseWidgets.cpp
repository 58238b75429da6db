/*
 * Implements the module's widget bases, of which most only add a constructor that sets the frame.
 * Three do more: ZYHTextField measures its caption and lays out caption and underline from it,
 * VSImageButton keeps a picture centred in itself, and VSPageControl shows its pages as child
 * image views instead of painting them. Each of the three computes its geometry in one routine
 * that its resize handler also reaches, so a change of content and a change of size give the same
 * layout.
 */
#include "VSBaseWidgets.h"

#include <QPainter>
#include <QResizeEvent>

#include "VSCategories.h"
#include "VSTextUtilities.h"

using namespace platform::ui;

// The constructors do not run wy_setInit: a virtual call made in a base constructor would not
// reach a subclass's override. vs::make or awakeFromNib runs it once the object is complete.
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

ZYHTextField::ZYHTextField(QWidget* parent) : VSTextField(parent) { setUpField(); }
ZYHTextField::ZYHTextField(const QRect& frame, QWidget* parent) : VSTextField(frame, parent) {
  setUpField();
}

void ZYHTextField::setUpField() {
  setClearButtonMode(ViewMode::WhileEditing);
  setFrame(false);
  platform::ui::setBackgroundColor(this, Qt::transparent);
  setAlignment(Qt::AlignCenter);
  setTextColor(Qt::black);
  setFont(systemFont(15));
  // leftLabel() creates the caption here, so it exists before any layout pass measures it.
  setLeftView(leftLabel(), ViewMode::Always);
  // The platform places its side views again when the text changes; the caption keeps
  // its own place.
  connect(this, &QLineEdit::textChanged, this, &ZYHTextField::layoutSubviews);
}

VSLabel* ZYHTextField::leftLabel() {
  if (!leftLabel_) {
    leftLabel_ = new VSLabel(this);
    leftLabel_->setObjectName(QStringLiteral("zyhCaption"));
    leftLabel_->setTextColor(Qt::black);
    leftLabel_->setFont(systemFont(15));
    leftLabel_->setTextAlignment(Qt::AlignCenter);
    platform::ui::setBackgroundColor(leftLabel_, Qt::transparent);
  }
  return leftLabel_;
}

void ZYHTextField::setLeftLabelFontSize(double size) {
  leftLabelFontSize_ = size;
  layoutSubviews();
}

void ZYHTextField::layoutSubviews() {
  // Each pass overwrites the field's font, so a size set from outside through setFont does not
  // last; setLeftLabelFontSize is the way to change it.
  setFont(systemFont(leftLabelFontSize_));
  VSLabel* caption = leftLabel();
  const QSizeF text = NSString::caculateTextHeight_fontSize(caption->text(), leftLabelFontSize_);
  const qreal tw = text.width(), th = text.height();
  // toAlignedRect rounds outwards, so a fractional text size never cuts the caption. A text of 40
  // × 18 gives a caption of 45 × 23.
  caption->setGeometry(QRectF(0, 0, tw + 5, th + 5).toAlignedRect());
  if (!lineView_) {
    lineView_ = new VSView(this);
    lineView_->setObjectName(QStringLiteral("zyhUnderline"));
    // A field's children inherit its base role; the line fills with its own colour.
    lineView_->setBackgroundRole(QPalette::Window);
    platform::ui::setBackgroundColor(lineView_, QColor(170, 170, 170));
    // Clicks on the line go through to the field.
    lineView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt does not show a child by itself when it is added to a parent that is already visible, and
    // the first pass may come that late.
    lineView_->show();
  }
  // With text 40 wide in a field of 200 × 30, the line starts at x = 40, y = 29 and is 160 wide.
  // It starts at the text's measured end, not at the caption's wider frame.
  lineView_->setGeometry(QRectF(tw, height() - 1, width() - tw, 1).toRect());
}

void ZYHTextField::resizeEvent(QResizeEvent* e) {
  // The base runs first because it may place the side views again; the caption's geometry has to
  // be set last. Both focus handlers keep the same order.
  VSTextField::resizeEvent(e);
  layoutSubviews();
}

void ZYHTextField::focusInEvent(QFocusEvent* e) {
  VSTextField::focusInEvent(e);
  layoutSubviews();
}

void ZYHTextField::focusOutEvent(QFocusEvent* e) {
  VSTextField::focusOutEvent(e);
  layoutSubviews();
}

VSLabel::VSLabel(QWidget* parent) : Label(parent) {}
VSLabel::VSLabel(const QRect& frame, QWidget* parent) : Label(parent) { setGeometry(frame); }

VSPickerView::VSPickerView(QWidget* parent) : PickerView(parent) {}
VSPickerView::VSPickerView(const QRect& frame, QWidget* parent) : PickerView(parent) {
  setGeometry(frame);
}

VSDatePicker::VSDatePicker(QWidget* parent) : DatePicker(parent) {}
VSDatePicker::VSDatePicker(const QRect& frame, QWidget* parent) : DatePicker(parent) {
  setGeometry(frame);
}

VSButton::VSButton(QWidget* parent, Type type) : Button(parent, type) {}
VSButton::VSButton(const QRect& frame, QWidget* parent) : Button(parent) { setGeometry(frame); }
// The button is made without a parent, so the caller must give it one or delete it.
VSButton* VSButton::buttonWithType(Type type) { return vs::make<VSButton>(nullptr, type); }

VSImageView::VSImageView(QWidget* parent) : ImageView(parent) {}
VSImageView::VSImageView(const Image& image, QWidget* parent) : ImageView(image, parent) {}
VSImageView::VSImageView(const Image& image, const Image& highlightedImage, QWidget* parent)
    : ImageView(image, parent), highlighted_(highlightedImage) {}

void VSImageView::setImageUrlString(const QString& text) {
  // The match is exact and case-sensitive; any other text, an empty one included, goes to the
  // loader.
  if (text == QLatin1String("local")) {
    setImage(Image::named(QStringLiteral("local_ad.jpg")));
  } else {
    UIImageView::sd_setImageWithString(this, text);
  }
}

// Creates the picture view, which is null until this hook has run; the other methods test for
// that. The picture lets mouse events through, so a tap on it reaches the button.
void VSImageButton::wy_setInit() {
  platform::ui::setBackgroundColor(this, Qt::transparent);
  vsImgView_ = new VSImageView(this);
  vsImgView_->setContentMode(ContentMode::ScaleAspectFit);
  vsImgView_->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VSImageButton::wy_updateUIWithModel(const QVariant& model) {
  if (!vsImgView_) return;
  vsImgView_->setImage(Image::named(model.toString()));
  // Borrows the resize handler to place the picture again. No event exists here, so null is passed
  // and the handler skips the base call.
  resizeEvent(nullptr);
}

void VSImageButton::resizeEvent(QResizeEvent* e) {
  if (e) VSButton::resizeEvent(e);
  if (!vsImgView_) return;
  // A button of 100 × 50 gets a picture of 60 × 30 at (20, 10).
  const qreal w = width() * 0.6, h = height() * 0.6;
  vsImgView_->setGeometry(QRectF((width() - w) / 2, (height() - h) / 2, w, h).toRect());
}

VSPageControl::VSPageControl(QWidget* parent)
    : PageControl(parent),
      activeImage_(Image::named(QStringLiteral("appleDot"))),
      inactiveImage_(Image::named(QStringLiteral("pageDot"))) {
  // A tap moves the page through the base; the dots follow.
  connect(this, &Control::valueChanged, this, [this] { setCurrentPage(currentPage()); });
}
VSPageControl::VSPageControl(const QRect& frame, QWidget* parent) : VSPageControl(parent) {
  setGeometry(frame);
}

// Looks the dots up among the direct children instead of keeping a list, so any other VSImageView
// added directly to this control would count as a page. The order is that of creation as long as
// no dot is raised or lowered.
QList<VSImageView*> VSPageControl::dots() const {
  return findChildren<VSImageView*>(QString(), Qt::FindDirectChildrenOnly);
}

void VSPageControl::setNumberOfPages(int n) {
  PageControl::setNumberOfPages(n);
  // Surplus dots are deleted from the end and lacking ones appended, so going from 5 pages to 3
  // keeps the first three. The count is read back from the base, which has the last word on it.
  // Deleting at once, not later, matters because placeDots() looks the children up again.
  QList<VSImageView*> have = dots();
  while (have.size() > numberOfPages()) delete have.takeLast();
  while (have.size() < numberOfPages()) {
    auto* dot = new VSImageView(this);
    dot->setAttribute(Qt::WA_TransparentForMouseEvents);
    dot->resize(7, 7);
    dot->show();
    have << dot;
  }
  placeDots();
  // New dots have no picture yet; this call gives each one its image and final size.
  setCurrentPage(currentPage());
}

void VSPageControl::setCurrentPage(int page) {
  PageControl::setCurrentPage(page);
  const QList<VSImageView*> all = dots();
  for (int i = 0; i < all.size(); ++i) {
    // Compares with the page the base reports, not with the argument, in case the base did not
    // take it as given.
    all[i]->setImage(i == currentPage() ? activeImage_ : inactiveImage_);
    all[i]->resize(5, 5);
  }
}

// The dots as the platform spaces them: 7 wide, 9 apart, centred.
void VSPageControl::placeDots() {
  const QList<VSImageView*> all = dots();
  const int d = 7, gap = 9;
  // Three dots take 3 × 7 + 2 × 9 = 39, so in a width of 100 they start at x = 30, 46 and 62. The
  // std::max keeps the gap count from going negative when there are no pages.
  const int total = int(all.size()) * d + std::max(0, int(all.size()) - 1) * gap;
  int x = (width() - total) / 2;
  for (VSImageView* dot : all) {
    dot->move(x, (height() - d) / 2);
    x += d + gap;
  }
}

void VSPageControl::paintEvent(QPaintEvent*) {
  // The dot views draw the pages.
}

void VSPageControl::resizeEvent(QResizeEvent* e) {
  PageControl::resizeEvent(e);
  placeDots();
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
