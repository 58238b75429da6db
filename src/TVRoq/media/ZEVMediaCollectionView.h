#pragma once
// The video grid of one catalogue page: three columns of posters with pull-to-refresh and
// load-more, pages of 30, and the "guide_pic" picture when a page has no videos. Posters
// come from the TV module's image cache, folder "juhePoster", under the video's id.
// Main thread.

#include <QList>
#include <QPointer>
#include <optional>

#include "ZEVMediaModel.h"
#include "ZEVPullCollectionView.h"
#include "platform/core/WeakDelegate.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

class ZEVMediaCollectionListViewDelegate {
 public:
  virtual ~ZEVMediaCollectionListViewDelegate() = default;
  virtual void ZEVMediaListViewShouldLoadDataWithPage(qint64 page) = 0;
  virtual void ZEVMediaListViewDisSelectWithModel(const ZEVMediaModel& model) { Q_UNUSED(model); }
};

class ZEVMediaCollectionView : public platform::ui::View,
                               public platform::ui::CollectionViewDataSource,
                               public platform::ui::CollectionViewDelegate,
                               public ZEVPullCollectionViewDelegate {
  Q_OBJECT
 public:
  static constexpr int kPageSize = 30;
  static constexpr const char* kPosterFolder = "juhePoster";

  explicit ZEVMediaCollectionView(const QRect& frame, QWidget* parent = nullptr);

  void ZEVMediaCollectionRefreshData();
  // A non-empty list shows the grid (and goes to it), an empty one the placeholder, none
  // hides both. With `page` given a page the grid does not await is dropped (false).
  bool ZEVMediaCollectionLoadSourceSuccess(const std::optional<QList<ZEVMediaModel>>& list,
                                           std::optional<qint64> page = {});
  void replaceAllDatasource(const std::optional<QList<ZEVMediaModel>>& list);
  void ZEVMediaCollectionLoadSourceFailed();
  void ZEVMediaCollectionLoadMoreWithNoResult();

  ZEVPullCollectionView* girdView() const { return girdView_; }
  void setGirdView(ZEVPullCollectionView* v) { girdView_ = v; }
  platform::ui::ImageView* errorImgView() const { return errorImgView_; }
  void setDelegate(ZEVMediaCollectionListViewDelegate* d) { delegate_.set(d); }
  ZEVMediaCollectionListViewDelegate* delegate() const { return delegate_.get(); }
  // The videos the grid holds.
  QList<ZEVMediaModel> models() const;

  // Collection view.
  int numberOfItemsInSection(platform::ui::CollectionView& cv, int section) override;
  platform::ui::CollectionViewCell* cellForItemAtIndexPath(platform::ui::CollectionView& cv,
                                                           platform::ui::IndexPath p) override;
  platform::ui::CollectionReusableView* viewForSupplementaryElementOfKind(
      platform::ui::CollectionView& cv, const QString& kind, platform::ui::IndexPath p) override;
  void didSelectItemAtIndexPath(platform::ui::CollectionView& cv,
                                platform::ui::IndexPath p) override;
  void zevPullCollectionView_loadingPage(ZEVPullCollectionView& view, qint64 page) override;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  static QList<QVariant> wrap(const QList<ZEVMediaModel>& list);
  void loadPoster(const ZEVMediaModel& model, platform::ui::IndexPath p);
  QPointer<ZEVPullCollectionView> girdView_;
  QPointer<platform::ui::ImageView> errorImgView_;
  platform::core::WeakDelegate<ZEVMediaCollectionListViewDelegate> delegate_;
};

Q_DECLARE_METATYPE(ZEVMediaModel)
