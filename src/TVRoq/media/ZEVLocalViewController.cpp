/*
 * Runs one local media page, either photo albums or a video or music list, chosen by the display
 * code given at construction. viewDidLoad builds the views first and then asks the library to
 * load; the completion fills them or swaps in the empty picture. Each completion holds a guarded
 * pointer, so a page closed in the meantime is left alone. On the photo page ZEVCurState decides
 * between grid and album table, and the bar button and the grid's album callback switch between
 * the two.
 */
#include "ZEVLocalViewController.h"

#include "ACLanguageUtil.h"
#include "HMRoqSearchVC.h"
#include "ZEVAppTool.h"
#include "ZEVCurState.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/View.h"

namespace ui = platform::ui;
namespace media = platform::media;

namespace {
QString text(const char* key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(key);
}
}  // namespace

// The library gets an empty change handler, so a change reported through it does not refresh the
// page; the lists are filled by the load completions alone.
ZEVLocalViewController::ZEVLocalViewController(qint64 displayType, QObject* parent)
    : HMMoreThirdBase(parent), localType_(displayType) {
  dataLibrary_ = ZEVLocalLibrary::initWithLibraryChangedHandler([] {});
}

ZEVLocalViewController::~ZEVLocalViewController() = default;

void ZEVLocalViewController::viewDidLoad() {
  HMMoreThirdBase::viewDidLoad();
  ui::setBackgroundColor(view(), Qt::white);
  // Any other display code loads nothing and leaves a plain white page.
  if (localType_ == ZEVLocalLibrary::kPhotos)
    loadPhotos();
  else if (localType_ == ZEVLocalLibrary::kVideos || localType_ == ZEVLocalLibrary::kMusic)
    loadList();
}

void ZEVLocalViewController::loadPhotos() {
  QWidget* v = view();
  setNavTitle(text("LOCAL_MEDIA_ALBUM"));
  if (!imgGirdView_) {
    imgGirdView_ = new ZEVImageGirdView(QRect(0, 0, v->width(), v->height()), v);
    imgGirdView_->setDelegate(static_cast<ZEVAblumViewDelegate*>(this));
    imgGirdView_->show();
  }
  // The prompt is created hidden before the load starts, because photosLoaded uses it without a
  // null check.
  prompt_ = new ui::ImageView(v);
  prompt_->setObjectName("localPrompt");
  prompt_->setGeometry(v->width() / 2 - 112, v->height() / 2 - 112, 225, 225);
  prompt_->setContentMode(ui::ContentMode::ScaleAspectFit);
  prompt_->hide();
  QPointer<ZEVLocalViewController> self = this;
  dataLibrary_->loadLibraryWithCompletionBlock_completionHandler(localType_, [self] {
    if (self) self->photosLoaded();
  });
}

// Runs when the photo load ends. With no albums it swaps the grid for the prompt and returns
// early, so the bar button is never made and the remembered album is not touched.
void ZEVLocalViewController::photosLoaded() {
  loaded_ = true;
  QWidget* v = view();
  const auto& albums = dataLibrary_->m_assetGroups();
  auto& state = ZEVCurState::sharedManager();
  if (albums.isEmpty()) {
    imgGirdView_->hide();
    prompt_->show();
    prompt_->raise();
    if (dataLibrary_->m_isAllow()) {
      prompt_->setGeometry(0, 20 + 44, v->width(), 300);
      prompt_->setImage(ui::Image::named("access.png"));
    } else {
      prompt_->setGeometry((v->width() - 225) / 2, 95 + 44, 225, 225);
      prompt_->setImage(ui::Image::named("prompt_image.png"));
    }
    return;
  }
  // The button has to exist before the branches below, since showRightBarItemView does nothing
  // without one.
  addDefaultRightBtn();
  if (!state.m_isShowAblum()) {
    showRightBarItemView();
    imgGirdView_->show();
    prompt_->hide();
    media::PhotoAlbum album;
    const QString last = state.m_lastOpenedAblum();
    // The album is matched by name, and the first match wins. If "Trip" was remembered and no
    // album has that name now, album stays invalid and the fallback below picks the first one.
    for (const auto& a : albums)
      if (!last.isEmpty() && a.name == last) {
        album = a;
        break;
      }
    if (!album.isValid()) {
      // Nothing remembered, or the remembered album is gone: the first one.
      album = albums.first();
      imgGirdView_->setM_isNeedAnimation(false);
      // The fallback is remembered too, so the next opening finds it by name. Animation is turned
      // off on this path only.
      state.setM_lastOpenedAblum(album.name);
    }
    imgGirdView_->ZEVImageGirdViewWithAblum(album);
    setNavTitle(album.name);
  } else {
    // The photo walk is stopped before the album table takes the grid's place.
    imgGirdView_->ZEVAlbumEnumerateThread(true);
    hideRightBarItemView();
    imgGirdView_->ZEVImageTableViewWithAblums(albums);
    setNavTitle(text("LOCAL_MEDIA_ALBUM"));
  }
}

// Builds the video or music list together with a hidden empty page over the same area, then loads.
// Both exist before the load starts because the completion only chooses which of them to show.
void ZEVLocalViewController::loadList() {
  QWidget* v = view();
  const bool videos = localType_ == ZEVLocalLibrary::kVideos;
  setNavTitle(text(videos ? "LOCAL_MEDIA_VIDEO" : "LOCAL_MEDIA_MUSIC"));
  QWidget* list = nullptr;
  if (videos) {
    videoView_ = new ZEVVideoView(v);
    videoView_->setDelegate(static_cast<ZEVVideoViewDelegate*>(this));
    list = videoView_;
  } else if (!audioView_) {
    audioView_ = new ZEVAudioView(v);
    audioView_->setDelegate(static_cast<ZEVAudioViewDelegate*>(this));
    list = audioView_;
  }
  if (list) {
    list->setGeometry(0, 64, v->width(), v->height() - 64);
    list->show();
  }
  empty_ = new ui::ScrollView(v);
  empty_->setObjectName("localEmpty");
  ui::setBackgroundColor(empty_, Qt::white);
  empty_->setGeometry(0, 64, v->width(), v->height() - 64);
  // The content is one pixel taller than the view, so the page can still be dragged although it
  // holds only a picture. A view 603 high gets content 604 high.
  empty_->setContentSize(QSizeF(v->width(), empty_->height() + 1));
  empty_->hide();
  const ui::Image picture = ui::Image::named(videos ? "prompt_video" : "prompt_music");
  emptyPicture_ = new ui::ImageView(picture, empty_->contentView());
  emptyPicture_->setObjectName("localEmptyPicture");
  const QSize ps = picture.size().toSize();
  // Centres the picture, then lifts it by 44. In an area of 375 by 603, a 225 by 225 picture lands
  // at x = 75 and y = 189 - 44 = 145.
  emptyPicture_->setGeometry((v->width() - ps.width()) / 2,
                             (empty_->height() - ps.height()) / 2 - 44, ps.width(), ps.height());
  QPointer<ZEVLocalViewController> self = this;
  dataLibrary_->loadLibraryWithCompletionBlock_completionHandler(localType_, [self, videos] {
    if (!self) return;
    // Set before the result is looked at, so isLoaded() means that the load has ended, not that
    // something was found.
    self->loaded_ = true;
    QWidget* v = self->view();
    QWidget* shown = videos ? static_cast<QWidget*>(self->videoView_) : self->audioView_;
    const bool any = videos ? !self->dataLibrary_->m_assetItems().empty()
                            : !self->dataLibrary_->m_songItems().empty();
    if (!any) {
      if (shown) shown->hide();
      self->empty_->show();
      self->empty_->raise();
      if (videos && self->dataLibrary_->m_isAllow()) {
        self->empty_->setGeometry(0, 20 + 44, v->width(), 300);
        const ui::Image access = ui::Image::named("access.png");
        self->emptyPicture_->setImage(access);
        self->emptyPicture_->setGeometry(0, 0, v->width(), 300);
        self->emptyPicture_->setContentMode(ui::ContentMode::ScaleAspectFit);
      }
      return;
    }
    if (videos) {
      self->videoView_->m_dataSource = self->dataLibrary_->m_assetItems();
      self->videoView_->show();
      self->empty_->hide();
      // The data source is filled before the reload, as the table reads its rows from it.
      self->videoView_->m_tableView()->reloadData();
    } else {
      // The music list works on models rather than bare songs, so each song is wrapped in its own,
      // with the animation flag off so that no row starts out animated.
      for (const auto& song : self->dataLibrary_->m_songItems()) {
        auto entry = std::make_shared<ZEVLocalAudioModel>();
        entry->setM_mediaItem(song);
        entry->setM_showAnimate(false);
        self->audioView_->m_dataSource.push_back(entry);
      }
      self->audioView_->show();
      self->empty_->hide();
      self->audioView_->m_tableView()->reloadData();
    }
  });
}

// Done on every appearance rather than once in viewDidLoad, so coming back from another screen
// asks for the server again.
void ZEVLocalViewController::viewDidAppear(bool animated) {
  HMMoreThirdBase::viewDidAppear(animated);
  ZEVAppTool::sharedManager().initServer();
}

void ZEVLocalViewController::viewDidDisappear(bool animated) {
  HMMoreThirdBase::viewDidDisappear(animated);
  // Only the view of this page's kind exists, hence the null checks here.
  if (audioView_) audioView_->ZEVStopPlayMusic();
  if (imgGirdView_) imgGirdView_->ZEVAlbumEnumerateThread(true);
}

// Goes from one album back to the album table. The flag is stored in ZEVCurState, so a photo page
// opened later starts with the table as well. The walk is stopped before the table is shown, as in
// photosLoaded.
void ZEVLocalViewController::rightButtonClick() {
  ZEVCurState::sharedManager().setM_isShowAblum(true);
  if (imgGirdView_) imgGirdView_->ZEVAlbumEnumerateThread(true);
  hideRightBarItemView();
  if (imgGirdView_) {
    imgGirdView_->ZEVImageTableViewWithAblums(dataLibrary_->m_assetGroups());
    setNavTitle(text("LOCAL_MEDIA_ALBUM"));
  }
}

// The grid calls this when an album is opened from the table; it is the counterpart of
// rightButtonClick. Only the flag, button and title change here, and the remembered album name is
// not written.
void ZEVLocalViewController::ZEVAblumOpenAblum(const media::PhotoAlbum& album) {
  ZEVCurState::sharedManager().setM_isShowAblum(false);
  showRightBarItemView();
  setNavTitle(album.name);
}

void ZEVLocalViewController::pushImageIfDisconnected() { showDeviceConnect(); }
void ZEVLocalViewController::pushVideoIfDisconnected() { showDeviceConnect(); }
void ZEVLocalViewController::pushAudioIfDisconnected() { showDeviceConnect(); }

// Presents from the navigation controller when there is one, otherwise from this page. The search
// screen is wrapped in a navigation controller of its own, so it has its own bar.
void ZEVLocalViewController::showDeviceConnect() {
  ui::ViewController* host =
      navigationController() ? static_cast<ui::ViewController*>(navigationController()) : this;
  host->presentViewController(new ui::NavigationController(new HMRoqSearchVC), true);
}

// Creates the button once; later calls return at the guard, so the click is connected a single
// time. Nothing appears until showRightBarItemView puts the item in the bar.
void ZEVLocalViewController::addDefaultRightBtn() {
  if (rightItem_) return;
  auto* button = new ui::Button;
  button->setObjectName("albumListButton");
  button->setFixedSize(60, 40);
  button->setTitle(text("LOCAL_MEDIA_ALBUM"), ui::StateNormal);
  button->setTitleFont(ui::font("Helvetica", 15));
  button->setTitleColor(Qt::white, ui::StateNormal);
  button->setTitleColor(ui::rgb(255, 255, 255, 0.6), ui::StateHighlighted);
  connect(button, &ui::Control::touchUpInside, this, &ZEVLocalViewController::rightButtonClick);
  rightItem_ = new ui::BarButtonItem(button, this);
}

void ZEVLocalViewController::showRightBarItemView() {
  if (rightItem_) navigationItem()->setRightBarButtonItem(rightItem_);
}

void ZEVLocalViewController::hideRightBarItemView() {
  // The item stays this controller's, ready to be shown again.
  navigationItem()->setRightBarButtonItems({});
}

void ZEVLocalViewController::stopPlayLocalMusic() {
  if (audioView_) audioView_->ZEVStopPlayMusic();
}
