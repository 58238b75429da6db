#pragma once
// The TV screens as users meet them: a window at a device profile with a page in its
// navigation stack, from which the search screen is presented as the root of a new
// stack; the TV fakes and the phone's network come from the link's test support.

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <memory>

#include "../platform/ui/UiTestSupport.h"
#include "../tv_link/TvConnectFixture.h"
#include "HMRoqSearchFailedView.h"
#include "HMRoqSearchGifHeader.h"
#include "HMRoqSearchVC.h"
#include "ZEVDeviceCell.h"
#include "platform/ui/Navigation.h"

// The search screen's inner parts.
struct HMRoqSearchVCTestApi {
  static const HMRoqSearchVC::DeviceList& connectList(const HMRoqSearchVC& vc) {
    return vc.devConnectDatas;
  }
  static const HMRoqSearchVC::DeviceList& searchList(const HMRoqSearchVC& vc) {
    return vc.devSearchDatas;
  }
  static platform::ui::TableView* table(const HMRoqSearchVC& vc) { return vc.tableView_; }
  static HMRoqSearchGifHeader* header(const HMRoqSearchVC& vc) { return vc.header_; }
  static platform::ui::Button* disconnectButton(const HMRoqSearchVC& vc) {
    return vc.disConnectBtn;
  }
  static HMRoqSearchFailedView* defaultView(const HMRoqSearchVC& vc) { return vc.defaultView; }
  static ZEVDevSearch& devSearch(const HMRoqSearchVC& vc) { return *vc.devSearch; }
  static ZEVDevConnect& devConnect(const HMRoqSearchVC& vc) { return *vc.devConnect; }
  static bool isConnecting(const HMRoqSearchVC& vc) { return vc.isConnecting; }
  static const std::shared_ptr<ZEVDevModel>& historyModel(const HMRoqSearchVC& vc) {
    return vc.historyModel;
  }
  // How many times the table has been redrawn.
  static qint64 redraws(const HMRoqSearchVC& vc) { return vc.redraws_; }
};

namespace tvremote {

namespace drv = platform::ui::testing;
using SearchApi = HMRoqSearchVCTestApi;
using hc::test::TvFake;
using platform::ui::ImageTestApi;

inline QByteArray newAccept() {
  const QByteArray param =
      QJsonDocument(QJsonObject{{"response", "accepted"}}).toJson(QJsonDocument::Compact);
  return QJsonDocument(QJsonObject{{"type", "connect"},
                                   {"cmd", "CONNECTSP"},
                                   {"param", QString::fromUtf8(param)}})
      .toJson(QJsonDocument::Compact);
}

// A page in its navigation stack, in a shown window of the given profile.
struct Opener {
  explicit Opener(const QString& profile = "375x667") : window(hc::test::shownWindow(profile)) {
    page = new platform::ui::ViewController;
    nav = new platform::ui::NavigationController(page);
    window->setRootViewController(nav);
    drv::processEvents();
  }
  // Presents a new search screen as the root of a new stack, as the openers do, and
  // lets its first search start.
  HMRoqSearchVC* openSearch(std::function<void()> connectResult = {}) {
    auto* search = new HMRoqSearchVC;
    if (connectResult) search->setConnectResultBlock(std::move(connectResult));
    page->presentViewController(new platform::ui::NavigationController(search), true);
    drv::advance(platform::ui::ViewController::kPresentDurationMs);
    drv::advance(300);  // the header's refreshing runs its action
    return search;
  }
  bool isPresenting() const { return nav->presentedViewController() != nullptr; }

  std::unique_ptr<platform::ui::Window> window;
  platform::ui::ViewController* page;
  platform::ui::NavigationController* nav;
};

// The visible device row showing `name`, if any.
inline ZEVDeviceCell* rowNamed(const HMRoqSearchVC& vc, const QString& name) {
  for (auto* cell : SearchApi::table(vc)->visibleCells()) {
    auto* row = qobject_cast<ZEVDeviceCell*>(cell);
    if (row && row->m_deviceNameLabel()->text() == name) return row;
  }
  return nullptr;
}

inline QStringList names(const HMRoqSearchVC::DeviceList& list) {
  QStringList out;
  for (const auto& d : list) out << d->m_spName();
  return out;
}

inline QString title(const HMRoqSearchVC& vc) { return vc.hmNavigation()->titleView()->text(); }

}  // namespace tvremote
