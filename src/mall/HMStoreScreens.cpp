/*
 * Builds and wires the interface pieces that the store screens use, as free functions that keep no
 * state of their own. The navigation functions work on the controller passed in, makeMap and
 * longButton create a widget in a parent, and the last two add loading and scrolling behaviour to
 * an existing list. Callers keep what is answered: the label, the footer, or the connection they
 * must break themselves.
 */
#include "HMStoreScreens.h"

#include "HMRefreshTexts.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

using namespace platform::ui;

namespace HMStoreScreens {

void applyBarColors(ViewController* vc) {
  // A controller outside a navigation stack has no bar, and the call then does nothing.
  if (NavigationController* nav = vc->navigationController()) {
    NavigationBar* bar = nav->navigationBar();
    bar->setBarTintColor(rgb(182, 18, 26));
    bar->setTintColor(Qt::transparent);
    bar->setTranslucent(true);
  }
}

Label* setUpNavigation(ViewController* vc, const QString& title, std::function<void()> back) {
  applyBarColors(vc);
  auto* label = new Label();
  label->setObjectName(QStringLiteral("navTitle"));
  label->resize(200, 40);
  label->setText(title);
  label->setTextColor(Qt::white);
  label->setTextAlignment(Qt::AlignCenter);
  label->setFont(font(QStringLiteral("Helvetica"), 20));
  vc->navigationItem()->setTitleView(label);

  auto* button = new Button();
  button->setObjectName(QStringLiteral("navBack"));
  setTag(button, 101);
  button->resize(10, 19);
  button->setBackgroundImage(Image::named(QStringLiteral("nav_left_return")), StateNormal);
  button->setBackgroundImage(Image::named(QStringLiteral("nav_left_return")), StateHighlighted);
  // vc is the connection's context, so Qt drops the connection when vc is destroyed and back does
  // not run for a screen that is gone.
  QObject::connect(button, &Control::touchUpInside, vc, [back] {
    if (back) back();
  });
  vc->navigationItem()->setLeftBarButtonItem(new BarButtonItem(button, vc->navigationItem()));
  // The screens are presented in stacks of their own: Escape is the return key there too.
  setEscapeAction(vc->view(), [back] {
    if (back) back();
  });
  return label;
}

MapView* makeMap(QWidget* parent, const QString& objectName) {
  auto* map = new MapView(parent);
  map->setObjectName(objectName);
  map->setMapType(MapView::kMapTypeStandard);
  map->setUserTrackingMode(MapView::kTrackingNone);
  map->setShowsUserLocation(true);
  map->setZoomLevel(17);
  return map;
}

Button* longButton(QWidget* parent, const QString& objectName, const QString& title) {
  auto* button = new Button(parent);
  button->setObjectName(objectName);
  button->setBackgroundImage(Image::named(QStringLiteral("recommend_long_btn")), StateNormal);
  button->setBackgroundImage(Image::named(QStringLiteral("recommend_long_btn")), StateHighlighted);
  button->setTitle(title);
  button->setTitleColor(Qt::white);
  return button;
}

RefreshFooter* attachLoadMoreFooter(ScrollView* table, std::function<void()> loadMore) {
  auto* footer = new RefreshFooter(std::move(loadMore), RefreshFooter::Kind::Automatic);
  HMRefreshTexts::localize(footer);
  footer->attachTo(table);
  return footer;
}

QMetaObject::Connection scrollToTopOnStatusBarTap(ScrollView* list) {
  auto* window = list ? qobject_cast<Window*>(list->window()) : nullptr;
  // Without a list, or with one not yet in a Window, the answer is an empty connection, which is
  // harmless to disconnect. Call this once the list is in its window, as HMStoreNearVC does in
  // viewDidAppear.
  if (!window) return {};
  QPointer<ScrollView> guard(list);
  return QObject::connect(window, &Window::statusBarTapped, list, [guard] {
    // The tap reaches each connected list of the window, so hidden ones and those with
    // scrollsToTop off ignore it.
    if (guard && guard->scrollsToTop && guard->isVisible()) {
      // The top lies above zero by the inset: with a top inset of 64 the offset is -64, which puts
      // the first row just below the inset.
      guard->setContentOffset(QPointF(0, -guard->contentInset().top), true);
    }
  });
}

}  // namespace HMStoreScreens
