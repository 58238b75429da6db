#pragma once
// The warranty module's classes by name: a VSClass is a class's name, its maker and its
// class-level operations, each an optional hook that callers ask before use (an empty
// std::function means the class does not answer it). `VS_CLASS(T)` reads them from T's
// static members (`static qreal wy_height()`, `static QSizeF wy_cellSize()` …) and
// registers the class under its name; `VSClassRegistry::classNamed` finds it again.

#include <QHash>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <concepts>
#include <functional>

#include "VSUIProtocols.h"
#include "platform/ui/TableView.h"

class VSClass {
 public:
  QString name;
  // The plain initialiser (set-up hook included); none for a class made otherwise.
  std::function<QWidget*()> make;
  // Table cells: initWithStyle:reuseIdentifier: with the default style.
  std::function<platform::ui::TableViewCell*(const QString& reuseIdentifier)> makeCell;

  // Class-level operations.
  std::function<qreal()> wy_height;
  std::function<qreal(const QVariant& model)> wy_cellHeightWithModel;
  std::function<qreal(const QVariant& model, qreal width)> wy_cellHeightWithModel_withSuperWidth;
  std::function<QSizeF()> wy_cellSize;
  std::function<QSizeF(const QVariant& model, qreal itemWidth)> wy_cellSizeWithModel_itemWidth;
  std::function<QSizeF()> wy_viewSize;
  std::function<QSizeF(const QVariant& model, qreal width)> wy_viewSizeWithModel_withSuperWidth;
  std::function<qreal(const QVariant& model)> vp_viewHeightWithModel;

  bool isValid() const { return !name.isEmpty(); }
  bool operator==(const VSClass& other) const { return name == other.name; }

  // The class T under `name`, registered with the registry in force.
  template <typename T>
  static VSClass of(const QString& name);
};

namespace vs {
// Whether the package holds a nib of the class's name (a registered view builder).
bool nibExists(const VSClass& cls);
}  // namespace vs

#define VS_CLASS(T) VSClass::of<T>(QStringLiteral(#T))

// A service of the application context.
class VSClassRegistry {
 public:
  static VSClassRegistry& shared();
  void registerClass(const VSClass& cls);
  // NSClassFromString: the registered class of that name, else an invalid one.
  VSClass classNamed(const QString& name) const;

 private:
  QHash<QString, VSClass> classes_;
};

template <typename T>
VSClass VSClass::of(const QString& name) {
  VSClass c;
  c.name = name;
  if constexpr (std::derived_from<T, platform::ui::TableViewCell> &&
                std::constructible_from<T, platform::ui::TableViewCellStyle, QString>) {
    c.makeCell = [](const QString& id) -> platform::ui::TableViewCell* {
      return vs::make<T>(platform::ui::TableViewCellStyle::Default, id);
    };
  }
  if constexpr (std::default_initializable<T> && std::derived_from<T, QWidget>) {
    c.make = []() -> QWidget* { return vs::make<T>(); };
  }
  if constexpr (requires { T::wy_height(); }) c.wy_height = [] { return qreal(T::wy_height()); };
  if constexpr (requires(const QVariant& m) { T::wy_cellHeightWithModel(m); }) {
    c.wy_cellHeightWithModel = [](const QVariant& m) {
      return qreal(T::wy_cellHeightWithModel(m));
    };
  }
  if constexpr (requires(const QVariant& m, qreal w) {
                  T::wy_cellHeightWithModel_withSuperWidth(m, w);
                }) {
    c.wy_cellHeightWithModel_withSuperWidth = [](const QVariant& m, qreal w) {
      return qreal(T::wy_cellHeightWithModel_withSuperWidth(m, w));
    };
  }
  if constexpr (requires { T::wy_cellSize(); })
    c.wy_cellSize = [] { return QSizeF(T::wy_cellSize()); };
  if constexpr (requires(const QVariant& m, qreal w) { T::wy_cellSizeWithModel_itemWidth(m, w); }) {
    c.wy_cellSizeWithModel_itemWidth = [](const QVariant& m, qreal w) {
      return QSizeF(T::wy_cellSizeWithModel_itemWidth(m, w));
    };
  }
  if constexpr (requires { T::wy_viewSize(); })
    c.wy_viewSize = [] { return QSizeF(T::wy_viewSize()); };
  if constexpr (requires(const QVariant& m, qreal w) {
                  T::wy_viewSizeWithModel_withSuperWidth(m, w);
                }) {
    c.wy_viewSizeWithModel_withSuperWidth = [](const QVariant& m, qreal w) {
      return QSizeF(T::wy_viewSizeWithModel_withSuperWidth(m, w));
    };
  }
  if constexpr (requires(const QVariant& m) { T::vp_viewHeightWithModel(m); }) {
    c.vp_viewHeightWithModel = [](const QVariant& m) {
      return qreal(T::vp_viewHeightWithModel(m));
    };
  }
  VSClassRegistry::shared().registerClass(c);
  return c;
}
