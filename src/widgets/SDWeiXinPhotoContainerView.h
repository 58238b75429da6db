#pragma once
// The picture grid of a post: up to nine pictures by URL as square thumbnails, in a grid
// whose columns and thumbnail size follow the picture count; the container sizes itself
// to the grid and opens the photo browser on a tap. A slot given another URL shows
// nothing until that URL's picture comes (and nothing when it fails); a picture that
// arrives after the list changed goes only into a slot that still shows that URL.

#include <QImage>
#include <QList>
#include <QStringList>
#include <optional>

#include "platform/ui/Gesture.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PhotoBrowser.h"

class SDWeiXinPhotoContainerView : public QWidget, public platform::ui::PhotoBrowserDelegate {
  Q_OBJECT
 public:
  static constexpr int kSlots = 9;
  static constexpr qreal kMargin = 5;

  // initWithFrame
  explicit SDWeiXinPhotoContainerView(const QRect& frame = QRect(), QWidget* parent = nullptr);

  QStringList picPathStringsArray() const { return paths_; }
  void setPicPathStringsArray(const QStringList& paths);
  QList<platform::ui::ImageView*> imageViewsArray() const { return slots_; }

  static qreal itemWidthForPicPathArray(const QStringList& paths);
  static int perRowItemCountForPicPathArray(const QStringList& paths);
  static QImage getSquarePartOfImage(const QImage& image);

  // Sizes handed to the frame-based layout of the cells that hold the grid.
  std::optional<qreal> fixedWidth() const { return fixedWidth_; }
  std::optional<qreal> fixedHeight() const { return fixedHeight_; }
  // Off: the grid is laid out for its pictures without loading them (a cell that only
  // measures rows).
  bool loadsPictures = true;

  // Opens the browser at the slot of `recognizer`'s view.
  void tapImageView(platform::ui::GestureRecognizer& recognizer);
  QUrl photoBrowser_highQualityImageURLForIndex(platform::ui::PhotoBrowser& b, int index);
  platform::ui::Image photoBrowser_placeholderImageForIndex(platform::ui::PhotoBrowser& b,
                                                            int index);

 protected:
  QUrl highQualityImageURLForIndex(platform::ui::PhotoBrowser& b, int index) override {
    return photoBrowser_highQualityImageURLForIndex(b, index);
  }
  platform::ui::Image placeholderImageForIndex(platform::ui::PhotoBrowser& b, int index) override {
    return photoBrowser_placeholderImageForIndex(b, index);
  }

 private:
  friend struct SDWeiXinPhotoContainerViewTestApi;
  void setup();
  QStringList paths_;
  QList<platform::ui::ImageView*> slots_;
  std::optional<qreal> fixedWidth_, fixedHeight_;
  QPointer<platform::ui::PhotoBrowser> browser_;
};
