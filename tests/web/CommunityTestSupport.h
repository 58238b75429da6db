#pragma once
// The ad, circle and article pages' tests: a page pushed over a plain root in a shown
// window, the calls a fixture page recorded (window.calls), and the user record.

#include <QJsonArray>
#include <QJsonDocument>
#include <memory>

#include "../platform/ui/UiTestSupport.h"
#include "HMUserData.h"
#include "WebTestSupport.h"
#include "platform/ui/Navigation.h"
#include "ui/TestDriver.h"

namespace hc::test {

template <typename Page>
struct PushedWebPage {
  explicit PushedWebPage(Page* p, const QString& profile = "375x667")
      : window(shownWindow(profile)), page(p) {
    root = new platform::ui::ViewController;
    nav = new platform::ui::NavigationController(root);
    window->setRootViewController(nav);
    nav->pushViewController(page, false);
    platform::ui::testing::processEvents();
  }
  platform::web::WebView& web() const { return *page->webView(); }
  // What the fixture page recorded, as compact JSON ("" when the page did not answer).
  QString calls() const {
    const auto v = evaluate(web(), QStringLiteral("JSON.stringify(window.calls || [])"));
    return v ? v->toString() : QString();
  }
  bool callsContain(const QString& part) const {
    return waitUntil([&] { return calls().contains(part); });
  }
  // Waits until the document at `path` has loaded and heard from the app.
  bool documentAt(const QString& path) const {
    return waitUntil([&] {
      const auto v = evaluate(
          web(), QStringLiteral("location.pathname + ((window.calls || []).length ? '+' : '')"));
      return v && v->toString() == path + QLatin1Char('+');
    });
  }
  void run(const QString& script) const { evaluate(web(), script + QStringLiteral(";1")); }
  // The user's press on the page (a blank part near its foot), as what the page opens
  // (a sheet, a panel) waits for one.
  bool press() const {
    platform::ui::testing::processEvents();
    // Above whatever bar lies over the page's foot.
    QWidget* top = web().window();
    for (int y = web().height() - 40; y > 0; y -= 20) {
      const QPoint at(web().width() / 2, y);
      const QWidget* under = top->childAt(web().mapTo(top, at));
      if (under && under != &web() && web().isAncestorOf(under)) return tapPage(web(), at);
    }
    return false;
  }
  void settle() const {
    platform::ui::testing::advance(platform::ui::NavigationController::kPushDurationMs);
  }

  std::unique_ptr<platform::ui::Window> window;
  platform::ui::ViewController* root = nullptr;
  platform::ui::NavigationController* nav = nullptr;
  Page* page;
};

// A logged-in user with these values (empty: none).
inline void signInUser(const QString& mobile, const QString& nickname) {
  HMUserData& user = HMUserData::sharedInstance();
  user.setSh_UserID(QStringLiteral("77"));
  user.setSh_AccessToken(QStringLiteral("tok"));
  user.setSh_Mobile(mobile);
  user.setSh_Nickname(nickname);
  user.setSh_avatarUrl(QStringLiteral("http://127.0.0.1/a.png"));
  user.setSh_Gender(1);
  user.setShUserState(2);
}

inline QJsonObject jsonObject(const QString& text) {
  return QJsonDocument::fromJson(text.toUtf8()).object();
}

}  // namespace hc::test
