#pragma once
// The warranty screens' optional operations. Each operation is an interface of its own;
// an object "answers" an operation when it implements that interface, and the bases ask
// (`vs::answers<Op>`) before they call. The protocols of the module are these sets:
//   UIInitProtocol: wy_setInit, wy_updateUIWithModel (class level: wy_height)
//   VSBaseTableViewCellProtocol: UIInitProtocol, wy_updateCellInfoWithModel (index path /
//     super width), setDelegate (class level: wy_cellHeightWithModel…)
//   VSBaseCollectionCellProtocol: the same for grid cells (class level: wy_cellSize…)
//   VSBaseCollectionReusableViewProtocol: UIInitProtocol, wy_updateUIWithModel with a
//     super width (class level: wy_viewSize…)
//   VSBaseSectionViewProtocol: UIInitProtocol, vp_updateSectionViewWithModel (in section /
//     super width), setDelegate (class level: vp_viewHeightWithModel)
//   VSBaseViewControllerProtocol: vp_reloadNetData, vp_deallocHandle
//   VSBaseTableViewControllerProtocol / VSBaseCollectionViewControllerProtocol: vp_refresh,
//     vp_loadMore, vp_deleteAtIndexPath (and the class hooks of VSBaseTableViewController)
// Class-level operations are static members, read into a VSClass (VSClassRegistry.h).
//
// Constructors never run the set-up hook (a base's constructor cannot reach a subclass's
// override): a widget is made through `vs::make<T>(…)`, which constructs it and then runs
// wy_setInit once when it answers it, or built by its registered nib builder
// (`vs::loadNib`), which runs awakeFromNib.

#include <QObject>
#include <QVariant>
#include <QWidget>
#include <utility>

#include "platform/ui/IndexPath.h"

namespace vs {

struct WySetInit {
  virtual ~WySetInit() = default;
  virtual void wy_setInit() = 0;
};
struct WyUpdateUIWithModel {
  virtual ~WyUpdateUIWithModel() = default;
  virtual void wy_updateUIWithModel(const QVariant& model) = 0;
};
struct WyUpdateUIWithModelSuperWidth {
  virtual ~WyUpdateUIWithModelSuperWidth() = default;
  virtual void wy_updateUIWithModel_withSuperWidth(const QVariant& model, qreal width) = 0;
};
struct WyUpdateCellInfoWithModelIndexPath {
  virtual ~WyUpdateCellInfoWithModelIndexPath() = default;
  virtual void wy_updateCellInfoWithModel_indexPath(const QVariant& model,
                                                    platform::ui::IndexPath indexPath) = 0;
};
struct WyUpdateCellInfoWithModelSuperWidth {
  virtual ~WyUpdateCellInfoWithModelSuperWidth() = default;
  virtual void wy_updateCellInfoWithModel_withSuperWidth(const QVariant& model, qreal width) = 0;
};
struct VpUpdateSectionViewWithModelInSection {
  virtual ~VpUpdateSectionViewWithModelInSection() = default;
  virtual void vp_updateSectionViewWithModel_inSection(const QVariant& model, int section) = 0;
};
struct VpUpdateSectionViewWithModelSuperWidth {
  virtual ~VpUpdateSectionViewWithModelSuperWidth() = default;
  virtual void vp_updateSectionViewWithModel_withSuperWidth(const QVariant& model, qreal width) = 0;
};
// Takes the screen that shows it as its delegate (held weakly by the taker).
struct SetDelegate {
  virtual ~SetDelegate() = default;
  virtual void setDelegate(QObject* delegate) = 0;
};
// Built by a nib builder: the view's set-up after the builder made it.
struct AwakeFromNib {
  virtual ~AwakeFromNib() = default;
  virtual void awakeFromNib() = 0;
};
struct VpReloadNetData {
  virtual ~VpReloadNetData() = default;
  virtual void vp_reloadNetData() = 0;
};
struct VpRefresh {
  virtual ~VpRefresh() = default;
  virtual void vp_refresh() = 0;
};
struct VpLoadMore {
  virtual ~VpLoadMore() = default;
  virtual void vp_loadMore() = 0;
};
struct VpDeleteAtIndexPath {
  virtual ~VpDeleteAtIndexPath() = default;
  virtual void vp_deleteAtIndexPath(platform::ui::IndexPath indexPath) = 0;
};

// The operation `Op` of `object`, or none when it does not answer it.
template <typename Op, typename T>
Op* answers(T* object) {
  return object ? dynamic_cast<Op*>(object) : nullptr;
}

// Runs the set-up hook of a new object when it answers it; answers the object.
template <typename T>
T* setUp(T* object) {
  if (auto* hook = answers<WySetInit>(object)) hook->wy_setInit();
  return object;
}

// Constructs a T (with its constructor's arguments) and runs its set-up hook once.
template <typename T, typename... Args>
T* make(Args&&... args) {
  return setUp(new T(std::forward<Args>(args)...));
}

// The view the nib builder registered under `className` (UIView::registerViewXib) makes,
// woken (awakeFromNib); none without a builder or when it builds nothing.
QWidget* loadNib(const QString& className);

}  // namespace vs
