/*
 * Holds the working parts shared by chat screens: a table of time and message rows with a refresh
 * header, the play state of voice messages, a map with a pin, overlays and a picture browser. The
 * table screen answers its table from dataArray. A pull on the header calls
 * tableViewDidTriggerHeaderRefresh, and tableViewDidFinishTriggerHeader has to follow for the
 * header to stop refreshing. Table and map are built in loadView, so their accessors ask for the
 * view before handing out the pointer.
 */
#include "platform/ui/chat/ChatScreens.h"

#include <QResizeEvent>

#include "platform/core/AppContext.h"
#include "platform/core/Dispatch.h"
#include "platform/ui/MapView.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/Window.h"

namespace platform::ui {

namespace {

// The screen's root view: tells its screen when its size changed.
class ChatRootView : public QWidget {
 public:
  explicit ChatRootView(std::function<void()> resized) : resized_(std::move(resized)) {}

 protected:
  void resizeEvent(QResizeEvent*) override { resized_(); }

 private:
  std::function<void()> resized_;
};

}  // namespace

// ---- Refresh table screen

ChatRefreshTableViewController::ChatRefreshTableViewController(QObject* parent)
    : ViewController(parent) {}

ChatRefreshTableViewController::~ChatRefreshTableViewController() = default;

void ChatRefreshTableViewController::loadView() {
  QPointer<ChatRefreshTableViewController> self(this);
  // The root view holds this callback and may still be resized once the controller is gone, hence
  // the guarded pointer instead of a plain this.
  auto* root = new ChatRootView([self] {
    if (self) self->layoutViews();
  });
  table_ = new TableView(TableViewStyle::Plain, root);
  table_->setObjectName(QStringLiteral("chatTable"));
  table_->setSeparatorStyle(SeparatorStyle::None);
  table_->setDataSource(this);
  table_->setDelegate(this);
  table_->setContentInset({tableTopInset, 0, 0, 0});
  // The offset starts at minus the inset, so the first row rests below the gap: an inset of 10
  // gives an offset of -10.
  table_->setContentOffset(QPointF(0, -tableTopInset));
  setView(root);
  // A choice made before the table existed was only stored in showHeader_; this call applies it.
  setShowRefreshHeader(showHeader_);
}

TableView* ChatRefreshTableViewController::tableView() {
  view();
  return table_;
}

// table_ is tested first, so a call before loading returns without asking for the view.
void ChatRefreshTableViewController::layoutViews() {
  if (table_ && view()) table_->setGeometry(view()->rect());
}

// Repeating the same value changes nothing. Hiding clears header_, so a later show makes a new
// header and a queued finish finds none to end.
void ChatRefreshTableViewController::setShowRefreshHeader(bool show) {
  showHeader_ = show;
  if (!table_) return;  // made with the view
  if (show && !header_) {
    QPointer<ChatRefreshTableViewController> self(this);
    header_ = new RefreshStateHeader([self] {
      if (self) self->tableViewDidTriggerHeaderRefresh();
    });
    header_->setObjectName(QStringLiteral("chatRefreshHeader"));
    header_->attachTo(table_);
  } else if (!show && header_) {
    header_->endRefreshing();
    header_->deleteLater();
    header_ = nullptr;
  }
}

// Works in a later turn of the main queue, so the rows are not yet reloaded when this returns; the
// screen may be destroyed in between, which the guarded pointer catches.
void ChatRefreshTableViewController::tableViewDidFinishTriggerHeader(bool reload) {
  QPointer<ChatRefreshTableViewController> self(this);
  core::mainQueue()->async([self, reload] {
    if (!self) return;
    if (reload && self->table_) self->table_->reloadData();
    if (self->header_) self->header_->endRefreshing();
  });
}

int ChatRefreshTableViewController::numberOfRowsInSection(TableView&, int) {
  return int(dataArray.size());
}

TableViewCell* ChatRefreshTableViewController::cellForRowAtIndexPath(TableView& t, IndexPath p) {
  if (p.row < 0 || p.row >= dataArray.size()) return new TableViewCell();
  const ChatRow& row = dataArray.at(p.row);
  if (row.isTime()) {
    // The static cast relies on this identifier being used for ChatTimeCell objects alone; a
    // subclass must not register another type under it.
    auto* cell = static_cast<ChatTimeCell*>(
        t.dequeueReusableCellWithIdentifier(ChatTimeCell::cellIdentifier()));
    if (!cell) cell = new ChatTimeCell();
    cell->setTitle(row.time);
    return cell;
  }
  // The identifier differs by kind and side, so a recycled cell already has the subviews this
  // model needs.
  const QString id = ChatMessageCell::cellIdentifierWithModel(row.model);
  auto* cell = qobject_cast<ChatMessageCell*>(t.dequeueReusableCellWithIdentifier(id));
  if (!cell) cell = new ChatMessageCell(id, row.model);
  cell->setDelegate(this);
  cell->setModel(row.model);
  return cell;
}

// Heights come from the model alone, without building a cell. A table whose width is still 0 is
// measured at the screen's width.
qreal ChatRefreshTableViewController::heightForRowAtIndexPath(TableView& t, IndexPath p) {
  if (p.row < 0 || p.row >= dataArray.size()) return 0;
  const ChatRow& row = dataArray.at(p.row);
  if (row.isTime()) return timeCellHeight;
  return ChatMessageCell::cellHeightWithModel(row.model, t.width());
}

// ---- Voice reader

ChatVoiceReader& ChatVoiceReader::shared() {
  return core::AppContext::current().service<ChatVoiceReader>();
}

// Toggles a voice message and returns true when the caller should start its sound. With A playing,
// choosing B reports A as stopped, then B as playing, and returns true; choosing B again reports B
// and returns false. Other kinds and null return false untouched.
bool ChatVoiceReader::prepareMessageAudioModel(const ChatMessageModelPtr& model,
                                               const Changed& changed) {
  if (!model || model->bodyType != kits::ChatMessageBody::Voice) return false;
  auto tell = [&changed](const ChatMessageModelPtr& m) {
    if (changed && m) changed(m);
  };
  // The id is compared as well, because a rebuilt list may hold a new model for the same message;
  // both objects then get their flag cleared.
  const bool wasPlaying =
      playing_ && (playing_ == model || playing_->messageId() == model->messageId());
  if (wasPlaying) {
    // playing_ is emptied before the callback runs, so code called from it already sees nothing
    // playing.
    const ChatMessageModelPtr stopped = std::exchange(playing_, nullptr);
    stopped->isMediaPlaying = false;
    model->isMediaPlaying = false;
    tell(model);
    return false;
  }
  if (ChatMessageModelPtr previous = std::exchange(playing_, model)) {
    previous->isMediaPlaying = false;
    tell(previous);
  }
  model->isMediaPlaying = true;
  // Marked as played at the start, and stopping does not take it back.
  model->isMediaPlayed = true;
  tell(model);
  return true;
}

// Clears the flags without any callback, so the caller refreshes the row itself. A different voice
// message that is playing goes on.
void ChatVoiceReader::stopMessageAudioModel(const ChatMessageModelPtr& model) {
  if (!model) return;
  model->isMediaPlaying = false;
  if (playing_ && (playing_ == model || playing_->messageId() == model->messageId())) {
    playing_->isMediaPlaying = false;
    playing_.reset();
  }
}

// ---- Location view

ChatLocationViewController::ChatLocationViewController(const kits::GeoPosition& location,
                                                       const QString& address, QObject* parent)
    : ViewController(parent), location_(location), address_(address) {}

MapView* ChatLocationViewController::mapView() {
  view();
  return map_;
}

void ChatLocationViewController::loadView() {
  QPointer<ChatLocationViewController> self(this);
  auto* root = new ChatRootView([self] {
    // A resize can arrive before map_ is set, so the map is checked along with the screen.
    if (self && self->map_) self->map_->setGeometry(self->view()->rect());
  });
  map_ = new MapView(root);
  map_->setObjectName(QStringLiteral("chatLocationMap"));
  map_->setMapType(MapView::kMapTypeStandard);
  map_->setUserTrackingMode(MapView::kTrackingNone);
  map_->setShowsUserLocation(false);
  map_->setZoomLevel(17);
  map_->setCenterCoordinate(location_);
  auto mark = std::make_shared<PointAnnotation>();
  mark->coordinate = location_;
  mark->title = address_;
  map_->addAnnotation(mark);
  setView(root);
}

// ---- Overlays

ProgressHud* ChatHud::showHudInView(QWidget* view, const QString& text) {
  if (!view) return nullptr;
  ProgressHud* hud = ProgressHud::showHUDAddedTo(view, true);
  hud->setLabelText(text);
  return hud;
}

void ChatHud::hideHud(QWidget* view) {
  if (view) ProgressHud::hideHUDForView(view, true);
}

// Returns null when there is no key window, so callers must check before using the result. yOffset
// is added to the standard distance below the centre.
ProgressHud* ChatHud::showHint(const QString& text, qreal yOffset) {
  QWidget* win = Window::keyWindow();
  if (!win) return nullptr;
  ProgressHud* hud = ProgressHud::showHUDAddedTo(win, true);
  hud->setObjectName(QStringLiteral("chatHint"));
  // Taps pass through the hint to the screen beneath while it shows.
  hud->setAttribute(Qt::WA_TransparentForMouseEvents);
  hud->setMode(ProgressHud::Mode::Text);
  hud->setLabelText(text);
  hud->margin = 10;
  hud->yOffset = kHintBelowCentre + yOffset;
  hud->hideAnimated(true, kHintMs);
  return hud;
}

// ---- Pictures

namespace {

// Hands the browser its pictures from memory, turning each into a pixmap only when asked for. An
// index outside the list gives a null image.
class ImagesDelegate : public QObject, public PhotoBrowserDelegate {
 public:
  ImagesDelegate(QList<QImage> images, QObject* parent)
      : QObject(parent), images_(std::move(images)) {}
  Image placeholderImageForIndex(PhotoBrowser&, int index) override {
    if (index < 0 || index >= images_.size()) return {};
    return Image::fromPixmap(QPixmap::fromImage(images_.at(index)));
  }

 private:
  QList<QImage> images_;
};

}  // namespace

PhotoBrowser* ChatImageBrowser::showImages(const QList<QImage>& images, int index) {
  if (images.isEmpty() || !Window::keyWindow()) return nullptr;
  auto* browser = new PhotoBrowser();
  // The browser is the delegate's parent, so the pictures live as long as the browser and are
  // freed with it.
  auto* d = new ImagesDelegate(images, browser);
  browser->setDelegate(d);
  browser->imageCount = int(images.size());
  // With 3 images, index 7 becomes 2 and -1 becomes 0. The empty list was turned away above, as
  // the upper bound would otherwise be -1, below the lower one.
  browser->currentImageIndex = std::clamp(index, 0, int(images.size()) - 1);
  browser->show();
  return browser;
}

}  // namespace platform::ui
