#pragma once
// The local media screen of one kind: 10000 the photo albums and grid, 10001 the video
// list, 10002 the music list. It loads the phone's library once, shows a prompt picture
// when there is nothing (the refused-access picture for photos and videos when the photo
// library refused), starts the media server whenever it appears, stops the music and the
// photo walk when it goes, and presents the TV search screen when a push is tapped while
// no TV is connected. The photo page remembers (in ZEVCurState) whether the album list or
// one album was showing and which album; a remembered album that is gone opens the first.

#include <memory>

#include "HMMoreChildBase.h"
#include "ZEVAudioView.h"
#include "ZEVImageGirdView.h"
#include "ZEVLocalLibrary.h"
#include "ZEVVideoView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"

class ZEVLocalViewController : public HMMoreThirdBase,
                               public ZEVAblumViewDelegate,
                               public ZEVVideoViewDelegate,
                               public ZEVAudioViewDelegate {
  Q_OBJECT
 public:
  // initWithNibName_bundle_disPlay: the display code (there is no nib or bundle here).
  explicit ZEVLocalViewController(qint64 displayType, QObject* parent = nullptr);
  ~ZEVLocalViewController() override;

  qint64 m_localType() const { return localType_; }
  ZEVImageGirdView* imgGirdView() const { return imgGirdView_; }
  ZEVLocalLibrary& dataLibrary() { return *dataLibrary_; }
  ZEVAudioView* audioView() const { return audioView_; }
  ZEVVideoView* videoView() const { return videoView_; }
  platform::ui::BarButtonItem* rightItem() const { return rightItem_; }
  platform::ui::ImageView* promptView() const { return prompt_; }
  platform::ui::ScrollView* emptyView() const { return empty_; }
  // The text under the prompt picture (none while the list shows).
  platform::ui::Label* promptLabel() const { return promptLabel_; }
  bool isLoaded() const { return loaded_; }

  void rightButtonClick();
  void ZEVAblumOpenAblum(const platform::media::PhotoAlbum& album) override;
  void pushImageIfDisconnected() override;
  void pushVideoIfDisconnected() override;
  void pushAudioIfDisconnected() override;
  void showDeviceConnect();
  void addDefaultRightBtn();
  void showRightBarItemView();
  void hideRightBarItemView();
  void stopPlayLocalMusic();

 protected:
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

 private:
  void loadPhotos();
  void loadList();
  void photosLoaded();
  // Writes the prompt's text (a language-table key) in `parent` below `picture`.
  void showPromptText(QWidget* parent, const QRect& picture, const char* key);

  qint64 localType_;
  QPointer<ZEVImageGirdView> imgGirdView_;
  std::shared_ptr<ZEVLocalLibrary> dataLibrary_;
  QPointer<ZEVAudioView> audioView_;
  QPointer<ZEVVideoView> videoView_;
  QPointer<platform::ui::BarButtonItem> rightItem_;
  QPointer<platform::ui::ImageView> prompt_;
  QPointer<platform::ui::ScrollView> empty_;
  QPointer<platform::ui::ImageView> emptyPicture_;
  QPointer<platform::ui::Label> promptLabel_;
  bool loaded_ = false;
};
