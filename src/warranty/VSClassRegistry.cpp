/*
 * Keeps the module's classes by name and loads views from nibs: a class without a name is dropped,
 * a repeated name replaces the earlier class, an unknown name gives an invalid VSClass, and
 * loadNib runs awakeFromNib on views that answer it.
 */
#include "VSClassRegistry.h"

#include "SmallCategories.h"
#include "VSFileHelper.h"
#include "platform/core/AppContext.h"

VSClassRegistry& VSClassRegistry::shared() {
  return platform::core::AppContext::current().service<VSClassRegistry>();
}

void VSClassRegistry::registerClass(const VSClass& cls) {
  if (cls.isValid()) classes_.insert(cls.name, cls);
}

VSClass VSClassRegistry::classNamed(const QString& name) const { return classes_.value(name); }

namespace vs {

bool nibExists(const VSClass& cls) {
  return cls.isValid() &&
         VSFileHelper::shareIntance().fileExistsAtPath(VSFileHelper::pathForNib(cls.name));
}

QWidget* loadNib(const QString& className) {
  QWidget* view = UIView::wm_loadViewXib(className);
  if (auto* awake = answers<AwakeFromNib>(view)) awake->awakeFromNib();
  return view;
}

}  // namespace vs
