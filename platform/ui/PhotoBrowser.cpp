/*
 * Builds a pager over the key window when shown and takes it down again on dismissal. The caller
 * sets the delegate, imageCount and currentImageIndex first, because show() reads them while it
 * creates the pages. From then on the scroll offset leads: a change gives a page index, which
 * updates the counter label and loads that page unless it was asked for before.
 */
#include "platform/ui/PhotoBrowser.h"

#include <QApplication>
#include <cmath>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScreenState.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

namespace platform::ui {

namespace {
// The entries are QPointers, so a browser destroyed without dismiss() leaves a null one, which
// visibleBrowsers() skips.
QList<QPointer<PhotoBrowser>>& browsers() { return ScreenState::shared().browsers; }
}  // namespace

PhotoBrowser::PhotoBrowser(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("photoBrowser"));
  platform::ui::setBackgroundColor(this, Qt::black);
}

void PhotoBrowser::show() {
  Window* win = Window::keyWindow();
  if (win) setParent(win);
  scroll_ = new ScrollView(this);
  scroll_->pagingEnabled = true;
  scroll_->showsHorizontalScrollIndicator = false;
  scroll_->showsVerticalScrollIndicator = false;
  connect(scroll_, &ScrollView::contentOffsetChanged, this, [this] {
    const int i = pageIndex();
    // The label is built after this connection is made, hence the check.
    if (label_) label_->setText(QStringLiteral("%1/%2").arg(i + 1).arg(imageCount));
    loadPage(i);
  });
  for (int i = 0; i < imageCount; ++i) {
    auto* v = new ImageView(scroll_->contentView());
    v->setObjectName(QStringLiteral("photoBrowserImage%1").arg(i));
    v->setContentMode(ContentMode::ScaleAspectFit);
    pages_ << v;
    loaded_ << false;
  }
  label_ = new Label(this);
  label_->setObjectName(QStringLiteral("photoBrowserIndex"));
  label_->setTextColor(Qt::white);
  label_->setFont(systemFont(20, true));
  label_->setTextAlignment(Qt::AlignCenter);
  auto* tap = new TapGestureRecognizer([this](GestureRecognizer& g) {
    if (g.state() == GestureState::Ended) dismiss();
  });
  tap->addToView(this);
  // A way out a person sees, and Escape.
  close_ = new Button(this);
  close_->setObjectName(QStringLiteral("photoBrowserClose"));
  close_->setImage(Image::named(QStringLiteral("close")));
  connect(close_, &Control::touchUpInside, this, &PhotoBrowser::dismiss);
  setEscapeAction(this, [this] { dismiss(); });
  if (win) setGeometry(win->rect());
  // Qt holds back the resize event of a hidden widget until it is shown, so the pages are laid out
  // here, before the offset below needs their width.
  layoutPages();
  // With three pictures an index of 5 becomes 2, an offset of 640 at width 320; with none it
  // becomes 0.
  currentImageIndex = std::clamp(currentImageIndex, 0, std::max(0, imageCount - 1));
  scroll_->setContentOffset(QPointF(currentImageIndex * double(width()), 0));
  // Set directly, since starting on page 0 need not change the offset and so need not run the
  // handler above.
  label_->setText(QStringLiteral("%1/%2").arg(currentImageIndex + 1).arg(imageCount));
  loadPage(currentImageIndex);
  browsers() << this;
  QWidget::show();
  raise();
}

void PhotoBrowser::loadPage(int i) {
  if (i < 0 || i >= pages_.size() || loaded_[i]) return;
  // Marked before the request, so the many offset changes of one swipe ask for a page once.
  loaded_[i] = true;
  const Image placeholder = delegate_ ? delegate_->placeholderImageForIndex(*this, i) : Image();
  const QUrl url = delegate_ ? delegate_->highQualityImageURLForIndex(*this, i) : QUrl();
  if (url.isEmpty()) {
    pages_[i]->setImage(placeholder);
  } else {
    pages_[i]->setImageWithURL(url, placeholder, ImageRetryFailed);
  }
}

int PhotoBrowser::pageIndex() const {
  if (!scroll_ || width() <= 0) return currentImageIndex;
  // The index changes halfway through a swipe: at width 320, offset 150 is page 0 and offset 170
  // is page 1.
  return std::clamp(int(std::lround(scroll_->contentOffset().x() / width())), 0,
                    std::max(0, imageCount - 1));
}

ImageView* PhotoBrowser::imageViewAtIndex(int i) const { return pages_.value(i); }

void PhotoBrowser::layoutPages() {
  if (!scroll_) return;
  scroll_->setGeometry(rect());
  for (int i = 0; i < pages_.size(); ++i) {
    // Leaves 5 pixels of black on each side: at width 320, page 1 starts at 325 and is 310 wide.
    pages_[i]->setGeometry(i * width() + 5, 0, width() - 10, height());
  }
  scroll_->setContentSize(QSizeF(double(width()) * imageCount, height()));
  label_->setGeometry(0, 30, width(), 30);
  // Under the status strip, at the left of the index.
  close_->setGeometry(kCloseMargin, 20, kCloseSide, kCloseSide);
  close_->raise();
}

void PhotoBrowser::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  layoutPages();
}

void PhotoBrowser::dismiss() {
  browsers().removeAll(this);
  hide();
  // Deferred, because the call can come from the browser's own close button or tap recognizer,
  // which is still running its handler.
  deleteLater();
}

QList<PhotoBrowser*> PhotoBrowser::visibleBrowsers() {
  QList<PhotoBrowser*> out;
  for (auto& b : browsers()) {
    if (b && b->isVisible()) out << b;
  }
  return out;
}

}  // namespace platform::ui
