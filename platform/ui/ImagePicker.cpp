/*
 * Lets the user pick or take one picture and hands it, with its centred square, to a completion.
 * present() passes the request to a set presenter, or else puts up the camera page by itself or
 * the album page inside a navigation stack. Both pages send their outcome, a picture or nullopt
 * for a cancel, through their own finish(), which answers once the page is dismissed. Album files
 * pass openBounded() before they are decoded, for a row's thumbnail as well as for the tapped
 * picture. The album folder and the limits are read from the settings at each use.
 */
#include "platform/ui/ImagePicker.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>

#include "platform/core/AppContext.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Settings.h"
#include "platform/media/Capture.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform::ui {

namespace {

qint64 setting(const char* key, qint64 fallback) {
  return core::Settings::shared().integer(QString::fromLatin1(key), fallback);
}

// A reader of the picture at `path` when the picker would read it: a plain file within the
// size and pixel limits of the settings; false otherwise.
bool openBounded(const QString& path, QImageReader& reader) {
  const QFileInfo info(path);
  // The fallback 64 << 20 is 67,108,864 bytes. Folders and absent paths end here, before the
  // reader is given a name.
  if (!info.isFile() || info.size() > setting("imagePicker.maxFileBytes", 64 << 20)) return false;
  reader.setFileName(path);
  // size() takes the dimensions from the header without decoding pixels. A format that cannot tell
  // them gives an invalid size, and the file is refused.
  const QSize size = reader.size();
  // The product is taken in 64 bits: 50,000 x 50,000 is 2,500,000,000, more than an int holds, and
  // must still compare as over the limit.
  return size.isValid() &&
         qint64(size.width()) * size.height() <= setting("imagePicker.maxImagePixels", 100'000'000);
}

// What a page answers for a picture: its centred square, at most
// "imagePicker.maxEditedSide" pixels a side, as the edited image and the picture itself as
// the original.
PickedMedia pickedPicture(const QImage& image) {
  return PickedMedia{QString::fromLatin1(PickedMedia::kImageType),
                     ImagePicker::squareCrop(image, int(setting("imagePicker.maxEditedSide", 640))),
                     image};
}

// A small square of the picture, decoded at that size; none for a file the picker
// would not read.
Image thumbnail(const QString& path) {
  QImageReader reader;
  if (!openBounded(path, reader)) return {};
  const int side = 88;
  // Must come before read(), so that the decoder delivers the small size. Expanding keeps the
  // shorter side at 88: 4000 x 3000 becomes 117 x 88, of which squareCrop() then takes the middle
  // 88 x 88.
  reader.setScaledSize(reader.size().scaled(side, side, Qt::KeepAspectRatioByExpanding));
  // A failed read gives a null image, which squareCrop() passes on as null, so the test below
  // covers both steps.
  const QImage square = ImagePicker::squareCrop(reader.read(), side);
  if (square.isNull()) return {};
  return Image::fromPixmap(QPixmap::fromImage(square), 2);
}

// The album page: one section per album under its name, one row per picture; a tap
// answers its square. Without pictures, a line says where they come from.
class AlbumPage : public ViewController, public TableViewDataSource, public TableViewDelegate {
 public:
  AlbumPage(const QString& title, ImagePicker::Done done) : done_(std::move(done)) {
    setObjectName(QStringLiteral("imagePickerAlbum"));
    setTitle(title);
    // Read once, so section and row numbers keep their meaning while the page is up, even if the
    // folder changes. A file that has gone since then fails in openBounded() when it is used.
    albums_ = ImagePicker::albums();
  }
  void finish(const std::optional<PickedMedia>& media) {
    // ✕, the escape action and a tap on a row all end here, and a second one may arrive while the
    // dismissal is still running.
    if (finished_) return;
    finished_ = true;
    // Moved into a local, and captured by value below together with media, so that the answer does
    // not depend on this page still existing when the dismissal ends.
    ImagePicker::Done done = std::move(done_);
    ViewController* stack = navigationController();
    // The navigation stack was presented, not this page, so the stack is the one to ask for its
    // presenter. Without a presenter there is nothing to dismiss, and the answer goes out at once.
    ViewController* host = stack ? stack->presentingViewController() : nullptr;
    if (!host) {
      if (done) done(media);
      return;
    }
    host->dismissViewControllerAnimated(true, [done, media] {
      if (done) done(media);
    });
  }
  int numberOfSectionsInTableView(TableView&) override { return int(albums_.size()); }
  int numberOfRowsInSection(TableView&, int section) override {
    return section >= 0 && section < albums_.size() ? int(albums_[section].files.size()) : 0;
  }
  QString titleForHeaderInSection(TableView&, int section) override {
    return section >= 0 && section < albums_.size() ? albums_[section].name : QString();
  }
  QString fileAt(IndexPath p) const {
    // value() answers an empty string for a row out of range, so a bad index of either kind gives
    // an empty path, which openBounded() refuses.
    return p.section >= 0 && p.section < albums_.size() ? albums_[p.section].files.value(p.row)
                                                        : QString();
  }
  TableViewCell* cellForRowAtIndexPath(TableView& t, IndexPath p) override {
    TableViewCell* cell = t.dequeueReusableCellWithIdentifier(QStringLiteral("albumCell"));
    if (!cell) cell = new TableViewCell(TableViewCellStyle::Default, QStringLiteral("albumCell"));
    const QString path = fileAt(p);
    // A dequeued cell still carries its former row, so both the text and the picture are set each
    // time, the picture even when the thumbnail is null.
    cell->textLabel()->setText(QFileInfo(path).fileName());
    cell->imageView()->setImage(thumbnail(path));
    return cell;
  }
  qreal heightForRowAtIndexPath(TableView&, IndexPath) override { return 55; }
  void didSelectRowAtIndexPath(TableView&, IndexPath p) override {
    // The file is checked and decoded afresh at full size; the row's thumbnail is too small to
    // answer with.
    const QImage image = ImagePicker::loadBounded(fileAt(p));
    // The page stays open when the file cannot be read, so the user can choose another.
    if (image.isNull()) return;
    finish(pickedPicture(image));
  }

 protected:
  void viewDidLoad() override {
    ViewController::viewDidLoad();
    QWidget* root = view();
    setBackgroundColor(root, Qt::white);
    auto* table = new TableView(TableViewStyle::Plain, root);
    table->setGeometry(0, 64, root->width(), root->height() - 64);
    table->setObjectName(QStringLiteral("imagePickerTable"));
    table->setDataSource(this);
    table->setDelegate(this);
    // Comes after the data source and the delegate are set, because the rows and their heights are
    // asked from them.
    table->reloadData();
    // albums() leaves out albums without pictures, so an empty list means that there is no picture
    // at all.
    if (albums_.isEmpty()) {
      auto* empty = new Label(root);
      empty->setObjectName(QStringLiteral("imagePickerEmpty"));
      empty->setText(ImagePicker::emptyAlbumText());
      empty->setFont(font(QStringLiteral("Helvetica"), 15));
      empty->setTextColor(QColor(120, 120, 120));
      empty->setTextAlignment(Qt::AlignCenter);
      empty->setNumberOfLines(0);
      empty->setGeometry(24, 64 + 60, root->width() - 48, 160);
    }
    auto* titleLabel = new Label;
    titleLabel->setText(title());
    titleLabel->setTextColor(Qt::white);
    titleLabel->setFont(font(QStringLiteral("Helvetica"), 18));
    titleLabel->setTextAlignment(Qt::AlignCenter);
    titleLabel->resize(200, 44);
    navigationItem()->setTitleView(titleLabel);
    auto* cancel = new Button;
    cancel->setObjectName(QStringLiteral("imagePickerCancel"));
    cancel->resize(44, 44);
    cancel->setTitle(QStringLiteral("✕"));
    cancel->setTitleColor(Qt::white);
    cancel->setTitleFont(font(QStringLiteral("Helvetica"), 18));
    QObject::connect(cancel, &Control::touchUpInside, this, [this] { finish(std::nullopt); });
    navigationItem()->setLeftBarButtonItem(new BarButtonItem(cancel, navigationItem()));
    setEscapeAction(root, [this] { finish(std::nullopt); });  // as ✕
  }

 private:
  QList<ImagePicker::Album> albums_;
  // Empty once finish() has moved it out.
  ImagePicker::Done done_;
  bool finished_ = false;
};

// The camera page: the device's frames full screen, a shutter that answers the frame on
// show (edited: its square, as the album's) and "取消".
class CameraPage : public ViewController {
 public:
  CameraPage(std::unique_ptr<media::CaptureDevice> device, ImagePicker::Done done)
      : done_(std::move(done)), session_(std::make_unique<media::CaptureSession>()) {
    setObjectName(QStringLiteral("imagePickerCamera"));
    // The session owns the device from here on; the page reaches the camera only through the
    // session.
    session_->addInput(std::move(device));
  }
  ~CameraPage() override {
    // Covers a page destroyed without finish(), which would otherwise leave the session running.
    if (session_) session_->stopRunning();
  }
  void finish(const std::optional<PickedMedia>& media) {
    if (finished_) return;
    finished_ = true;
    // Stopped before the dismissal, so the camera does not keep running behind the closing
    // animation.
    session_->stopRunning();
    ImagePicker::Done done = std::move(done_);
    // This page is presented without a navigation stack, so it asks itself for its presenter,
    // unlike the album page.
    ViewController* host = presentingViewController();
    if (!host) {
      if (done) done(media);
      return;
    }
    host->dismissViewControllerAnimated(true, [done, media] {
      if (done) done(media);
    });
  }
  void shutter() {
    // Until the first frame has arrived there is nothing to answer, and a press does nothing.
    if (lastFrame_.isNull()) return;
    finish(pickedPicture(lastFrame_));
  }

 protected:
  void viewDidLoad() override {
    QWidget* v = view();
    setBackgroundColor(v, Qt::black);
    const auto profile = core::DeviceInfo::shared().profile();
    const int w = profile.width, h = profile.height;
    v->resize(w, h);
    preview_ = new ImageView(v);
    preview_->setObjectName(QStringLiteral("imagePickerPreview"));
    preview_->setGeometry(0, 0, w, h);
    preview_->setContentMode(ContentMode::ScaleAspectFill);
    preview_->clipsToBounds = true;
    auto* cancel = new Button(v);
    cancel->setObjectName(QStringLiteral("imagePickerCameraCancel"));
    cancel->setGeometry(10, h - 70, 60, 60);
    cancel->setTitle(QStringLiteral("取消"));
    cancel->setTitleColor(Qt::white);
    QObject::connect(cancel, &Control::touchUpInside, this, [this] { finish(std::nullopt); });
    setEscapeAction(v, [this] { finish(std::nullopt); });  // as 取消
    auto* shutter = new Button(v);
    shutter->setObjectName(QStringLiteral("imagePickerShutter"));
    shutter->setGeometry((w - 60) / 2, h - 70, 60, 60);
    setBackgroundColor(shutter, Qt::white);
    // The local button hides the method of the same name, hence the explicit this.
    QObject::connect(shutter, &Control::touchUpInside, this, [this] { this->shutter(); });
    QPointer<CameraPage> self(this);
    // The handler belongs to the session and holds the page through a guarded pointer, so a frame
    // delivered after the page has gone is dropped. It keeps the same frame that it shows, which
    // is how shutter() answers what the user sees.
    session_->setPreviewHandler([self](const QImage& frame) {
      if (!self) return;
      self->lastFrame_ = frame;
      if (self->preview_) self->preview_->setImage(Image::fromPixmap(QPixmap::fromImage(frame)));
    });
    // Started last, when the preview and the handler are in place to take the first frame.
    session_->startRunning();
  }

 private:
  ImagePicker::Done done_;
  std::unique_ptr<media::CaptureSession> session_;
  QPointer<ImageView> preview_;
  QImage lastFrame_;
  bool finished_ = false;
};

}  // namespace

ImagePicker& ImagePicker::shared() { return core::AppContext::current().service<ImagePicker>(); }

QString ImagePicker::albumFolder() {
  QString folder = core::Settings::shared().string(QStringLiteral("imagePicker.albumFolder"));
  // Only the leading character is replaced: "~/Pictures" becomes the home path followed by
  // "/Pictures". An empty setting stays empty, which isSourceTypeAvailable() reads as no album.
  if (folder.startsWith(QLatin1Char('~'))) folder = QDir::homePath() + folder.mid(1);
  return folder;
}

bool ImagePicker::isSourceTypeAvailable(SourceType source) const {
  if (presenter_) return true;
  // The device obtained here serves only for this test; present() asks for its own.
  if (source == SourceType::Camera) return media::CaptureDevice::defaultVideoDevice() != nullptr;
  const QString folder = albumFolder();
  return !folder.isEmpty() && QFileInfo(folder).isDir();
}

std::optional<ImagePicker::SourceType> ImagePicker::availableSource(SourceType wanted) const {
  if (isSourceTypeAvailable(wanted)) return wanted;
  // The fallback goes one way: a missing album folder does not lead to the camera.
  if (wanted == SourceType::Camera && isSourceTypeAvailable(SourceType::PhotoLibrary)) {
    return SourceType::PhotoLibrary;
  }
  return std::nullopt;
}

QList<ImagePicker::Album> ImagePicker::albums() {
  QList<Album> out;
  for (const media::PhotoAlbum& album : media::PhotoLibrary::albumsIn(albumFolder())) {
    Album a{album.name, {}};
    for (const media::PhotoAsset& photo : media::PhotoLibrary::photosIn(album.path)) {
      a.files << photo.path;
    }
    // Each album kept has at least one file, so no section of the album page is a bare header.
    if (!a.files.isEmpty()) out << a;
  }
  return out;
}

QStringList ImagePicker::albumFiles() {
  QStringList files;
  for (const Album& a : albums()) files << a.files;
  return files;
}

QString ImagePicker::emptyAlbumText() {
  const QString folder = QDir::toNativeSeparators(albumFolder());
  const QStringList languages = core::DeviceInfo::shared().preferredLanguages();
  // Only the first preferred language decides, and by its prefix, so "zh-Hans" and "zh-TW" both
  // get the Chinese text.
  if (!languages.isEmpty() && languages.first().startsWith(QLatin1String("zh"))) {
    return QStringLiteral("还没有图片。图片来自文件夹 %1 及其中的文件夹（设置 imagePicker.albumFolder）。")
        .arg(folder);
  }
  return QStringLiteral(
             "No pictures yet. Pictures come from the folder %1 and the folders in it (the "
             "setting imagePicker.albumFolder).")
      .arg(folder);
}

QImage ImagePicker::loadBounded(const QString& path) {
  QImageReader reader;
  if (!openBounded(path, reader)) return {};
  // Turns the picture as the orientation stored in the file says, before any square is cut from
  // it. The pixel limit already checked still holds, since turning or mirroring keeps the pixel
  // count.
  reader.setAutoTransform(true);
  return reader.read();
}

QImage ImagePicker::squareCrop(const QImage& image, int maxSide) {
  if (image.isNull()) return {};
  const int edge = std::min(image.width(), image.height());
  // For 4000 x 3000 the edge is 3000 and the copy starts at (500, 0); with a maxSide of 640 it is
  // then scaled down to 640 x 640. A 1000 x 600 picture gives 600 x 600 from (200, 0) and is not
  // enlarged.
  QImage square = image.copy((image.width() - edge) / 2, (image.height() - edge) / 2, edge, edge);
  // A maxSide of zero or less means no limit.
  if (maxSide > 0 && edge > maxSide) {
    square = square.scaled(maxSide, maxSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  return square;
}

void ImagePicker::present(ViewController* host, SourceType source, const QString& title,
                          Done done) {
  // Comes before the host test, so a presenter is also called with a null host.
  if (presenter_) {
    presenter_(host, source, title, std::move(done));
    return;
  }
  if (!host) return;
  if (source == SourceType::Camera) {
    // Asked for again here, because a camera found by an earlier availability check may have gone
    // since.
    auto device = media::CaptureDevice::defaultVideoDevice();
    if (!device) return;
    host->presentViewController(new CameraPage(std::move(device), std::move(done)), true);
    return;
  }
  // With no presenter and the camera handled above, this tests only that the album folder exists.
  // A folder without pictures passes, and the page then shows its explaining line.
  if (!isSourceTypeAvailable(source)) return;
  auto* page = new AlbumPage(title, std::move(done));
  auto* stack = new NavigationController(page);
  stack->navigationBar()->setBarTintColor(QColor(182, 18, 26));
  stack->navigationBar()->setTintColor(Qt::white);
  host->presentViewController(stack, true);
}

}  // namespace platform::ui
