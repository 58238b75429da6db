#pragma once
// A full-screen photo browser: one page per picture, swiped sideways, each showing the
// delegate's placeholder until its high-quality URL has loaded through the image cache.
// A tap, its close key at the top left ("photoBrowserClose") and Escape close it.

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include "platform/core/WeakDelegate.h"
#include "platform/ui/Image.h"

namespace platform::ui {

class PhotoBrowser;
class ScrollView;
class ImageView;
class Label;
class Button;

class PhotoBrowserDelegate {
 public:
  virtual ~PhotoBrowserDelegate() = default;
  virtual QUrl highQualityImageURLForIndex(PhotoBrowser& b, int index) {
    Q_UNUSED(b);
    Q_UNUSED(index);
    return {};
  }
  virtual Image placeholderImageForIndex(PhotoBrowser& b, int index) {
    Q_UNUSED(b);
    Q_UNUSED(index);
    return {};
  }
};

class PhotoBrowser : public QWidget {
  Q_OBJECT
 public:
  explicit PhotoBrowser(QWidget* parent = nullptr);
  int currentImageIndex = 0;
  int imageCount = 0;
  QPointer<QWidget> sourceImagesContainerView;
  void setDelegate(PhotoBrowserDelegate* d) { delegate_.set(d); }
  PhotoBrowserDelegate* delegate() const { return delegate_.get(); }

  // Shows the browser over the key window at currentImageIndex.
  void show();
  // The page on screen.
  int pageIndex() const;
  ImageView* imageViewAtIndex(int i) const;
  Label* indexLabel() const { return label_; }
  Button* closeButton() const { return close_; }
  static constexpr int kCloseSide = 44;
  static constexpr int kCloseMargin = 6;
  void dismiss();

  // Browsers on screen (tests).
  static QList<PhotoBrowser*> visibleBrowsers();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void layoutPages();
  void loadPage(int i);
  core::WeakDelegate<PhotoBrowserDelegate> delegate_;
  ScrollView* scroll_ = nullptr;
  Label* label_ = nullptr;
  Button* close_ = nullptr;
  QList<ImageView*> pages_;
  QList<bool> loaded_;
};

}  // namespace platform::ui
