#pragma once
// The photo page's body: the album list and the three-column photo grid of one album,
// with the animations between them. Photos of an album are gathered on a background
// queue (a stop request ends the walk after the photo in hand) and shown newest first;
// posters (the album's last three photos) are made once per album name and view. A tap
// on a tile makes it the current photo; while a TV is connected it clears the push-ready
// flag (the tile, whose handler ran first, has started its ring), otherwise the delegate
// is asked to connect a TV.

#include <QMap>
#include <QWidget>

#include "ZEVImageCell.h"
#include "platform/core/WeakDelegate.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/TableView.h"

class ZEVAblumViewDelegate {
 public:
  virtual ~ZEVAblumViewDelegate() = default;
  virtual void ZEVAblumOpenAblum(const platform::media::PhotoAlbum&) {}
  virtual void pushImageIfDisconnected() {}
};

class ZEVImageGirdView : public QWidget,
                         public platform::ui::TableViewDataSource,
                         public platform::ui::TableViewDelegate,
                         public platform::ui::CollectionViewDataSource,
                         public platform::ui::CollectionViewDelegate,
                         public ZEVImageCellDelegate {
  Q_OBJECT
 public:
  explicit ZEVImageGirdView(const QRect& frame, QWidget* parent = nullptr);
  ~ZEVImageGirdView() override;

  void ZEVImageTableViewWithAblums(const QList<platform::media::PhotoAlbum>& albums);
  void ZEVImageGirdViewWithAblum(const platform::media::PhotoAlbum& album);
  void ZEVAlbumEnumerateThread(bool stop);
  void ZEVOpenAblumAnimationWithIndexPath(int row);
  // The cell picture of a photo: its aspect thumbnail scaled to the cell, made on a
  // background queue and handed over on the main thread.
  void getAdaptImageWithAlasset_competion(const platform::media::PhotoAsset& asset,
                                          std::function<void(const QImage&)> completion);
  void ZEVImageStartPush(ZEVImageItem& item) override;

  bool m_isNeedAnimation() const { return needAnimation_; }
  void setM_isNeedAnimation(bool on) { needAnimation_ = on; }
  template <typename D>
  void setDelegate(D* d) {
    delegate_.set(d);
  }

  platform::ui::CollectionView* girdView() const { return girdView_; }
  platform::ui::TableView* tableView() const { return tableView_; }
  const QList<platform::media::PhotoAsset>& girdArr() const { return girdArr_; }
  const QList<platform::media::PhotoAlbum>& ablumArr() const { return ablumArr_; }
  bool showAblumAnimation() const { return showAblumAnimation_; }
  bool isEnumerating() const { return enumAblum != nullptr; }
  qreal side() const { return side_; }

  // Table.
  int numberOfRowsInSection(platform::ui::TableView&, int) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView&,
                                                     platform::ui::IndexPath p) override;
  qreal heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override {
    return 108;
  }
  void didSelectRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;
  // Grid.
  int numberOfItemsInSection(platform::ui::CollectionView&, int) override;
  platform::ui::CollectionViewCell* cellForItemAtIndexPath(platform::ui::CollectionView&,
                                                           platform::ui::IndexPath p) override;
  void scrollViewWillBeginDragging(platform::ui::ScrollView& s) override;

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  QList<QImage> postersFor(const platform::media::PhotoAlbum& album);

  platform::ui::CollectionView* girdView_;
  platform::ui::TableView* tableView_;
  QList<platform::media::PhotoAsset> girdArr_;
  QList<platform::media::PhotoAlbum> ablumArr_;
  bool showAblumAnimation_ = false;
  QPointer<QWidget> ablumView;
  QRect ablumFrame_;
  QMap<QString, QList<QImage>> ablumPosterDic;
  // The running photo walk of the open album; cancelling it is the stop request
  // (ZEVAlbumEnumerateThread(true)), and choosing an album row lets it go.
  platform::media::PhotoEnumerationPtr enumAblum;
  bool needAnimation_ = false;
  qreal side_;
  quint64 generation_ = 0;
  platform::core::WeakDelegate<ZEVAblumViewDelegate> delegate_;
};
