#include "HMRoqMediaVC.h"

#include "ACLanguageUtil.h"
#include "HMRoqMediaDetailVC.h"
#include "HMRoqMediaHandler.h"
#include "HMRoqRButton.h"
#include "ZEVFileManger.h"
#include "ZEVMediaCollectionView.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/Window.h"

using namespace platform::ui;

namespace {
QSize screenSize(QWidget* fallback) {
  if (Window* w = Window::keyWindow()) return w->size();
  return fallback->size();
}
}  // namespace

HMRoqMediaVC::HMRoqMediaVC(const ZEVMediaCategoryModel& model, QObject* parent)
    : HMMoreThirdBase(parent), model_(model) {}

void HMRoqMediaVC::setRightBtn(HMRoqRButton* b) { rightBtn_ = b; }

void HMRoqMediaVC::viewDidLoad() {
  HMMoreThirdBase::viewDidLoad();
  setNavTitle(model_.m_mediaCategoryName());
  // Posters stay on disk in the image cache.
  ZEVFileManger::createFolder(QLatin1String(ZEVMediaCollectionView::kPosterFolder));
  const QSize screen = screenSize(view());
  mediaView_ = new ZEVMediaView(QRect(0, 64, screen.width(), screen.height() - 64), view());
  mediaView_->setDelegate(this);
  mediaView_->show();
  rightBtn_ = HMRoqRButton::initWithController(this);
  navigationItem()->setRightBarButtonItem(new BarButtonItem(rightBtn_));
  using platform::net::Reachability;
  if (Reachability::shared().status() == Reachability::Status::NotReachable) {
    Toast::show(ACLanguageUtil::sharedInstance().localizedStringForKey(
                    QStringLiteral("TOAST_NETWORK_CANNOT_WORK")),
                1500, Toast::Position::Center, {}, view());
    return;
  }
  loadCategoryListWithCategoryModel(model_);
}

void HMRoqMediaVC::viewWillAppear(bool animated) {
  HMMoreThirdBase::viewWillAppear(animated);
  updateRightButton();
}

void HMRoqMediaVC::updateRightButton() {
  if (rightBtn_) rightBtn_->refreshStatus();
}

void HMRoqMediaVC::loadCategoryListWithCategoryModel(const ZEVMediaCategoryModel& model) {
  Toast::makeActivity(mediaView_);
  QPointer<HMRoqMediaVC> self(this);
  HMRoqMediaHandler::hm_roqGetMediaSubCategoryListWithCategoryId_completionHandler(
      model.m_mediaCategoryId(),
      [self](bool success, const std::optional<HMRoqMediaHandler::SubCategoryList>& list,
             const HMRoqMediaHandler::Error&) {
        if (!self || !self->mediaView_) return;
        Toast::hideActivity(self->mediaView_);
        if (!success) return;
        self->mediaView_->loadMediaCategory_withCateName(
            list.value_or(QList<ZEVMediaSubCategoryModel>{}), self->model_.m_mediaCategoryName());
      });
}

void HMRoqMediaVC::ZEVMediaGetListWithCategoryName_filterDict_pageNumber_pageSize(
    const QString& categoryName, const ZEVFilterDict& filters, const QString& pageNumber,
    const QString& pageSize) {
  QPointer<HMRoqMediaVC> self(this);
  const qint64 page = pageNumber.toLongLong();
  HMRoqMediaHandler::
      hm_roqGetMediaListWithCategoryName_filterDict_pageNumber_pageSize_completionHandler(
          categoryName, filters, pageNumber, pageSize,
          [self, filters, page](bool success,
                                const std::optional<HMRoqMediaHandler::MediaList>& list,
                                const HMRoqMediaHandler::Error&) {
            if (!self || !self->mediaView_) return;
            if (success) {
              self->mediaView_->loadMediaViewSuccessWithList_withCateDict_withPage(list, filters,
                                                                                   page);
            } else {
              self->mediaView_->loadMediaViewFailedWithCategoryDict(filters);
            }
          });
}

void HMRoqMediaVC::ZEVMediaSelectedWithMediaModel_withCategory(const ZEVMediaModel& model,
                                                               const QString& categoryName) {
  Q_UNUSED(categoryName);
  presentViewController(new NavigationController(new HMRoqMediaDetailVC(model)), true);
}

void HMRoqMediaVC::onBackBtnClicked() {
  if (navigationController()) navigationController()->popViewControllerAnimated(true);
}
