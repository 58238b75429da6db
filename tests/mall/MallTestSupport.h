#pragma once
// Shared by the mall's screen tests: a window with a stack over a plain page, the
// web-services fake serving the mall, the pages registered by name as at start-up,
// probes for the opened addresses and toasts, and a movie as the camera answers it.

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <optional>

#include "AccountTestSupport.h"
#include "ContentServicesFake.h"
#include "HMIRSharedFunction.h"
#include "HMMallPages.h"
#include "HMWebPages.h"
#include "platform/net/Reachability.h"
#include "platform/ui/ImagePicker.h"

namespace malltest {

namespace drv = platform::ui::testing;
using accounttest::Shell;
using accounttest::toasts;
using hc::fakes::FakeAnswer;

inline const QString kGoods = "/mall/v1/goods/list";
inline const QString kAccessory = "/appconf/purchase/irmall.js";

// The pages the shell registers at start-up, and the fake on every server role.
struct Services {
  Services() {
    fake.useForAllServers();
    HMMallPages::registerPages();
    HMWebPages::registerPages();
  }
  hc::fakes::WebServicesFake fake;
};

// Addresses handed to the system instead of opened.
struct Opened {
  QStringList urls;
  Opened() {
    HMIRSharedFunction::setUrlOpener([this](const QString& url) { urls << url; });
  }
  ~Opened() { HMIRSharedFunction::setUrlOpener({}); }
};

// A movie as the camera answers it: a one-second clip that ffmpeg makes at `path`.
inline std::optional<platform::ui::PickedMedia> cameraMovie(const QString& path) {
  QProcess ffmpeg;
  ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=5",
                          "-t", "1", "-c:v", "mpeg4", path});
  if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) return std::nullopt;
  platform::ui::PickedMedia media;
  media.mediaType = platform::ui::PickedMedia::kMovieType;
  media.mediaURL = QUrl::fromLocalFile(path);
  return media;
}

inline void setOffline(bool offline) {
  platform::net::Reachability::shared().simulate(
      offline ? platform::net::Reachability::Status::NotReachable
              : platform::net::Reachability::Status::ViaWiFi);
}

inline QJsonArray goods(int type, int from, int count) {
  QJsonArray out;
  for (int i = 0; i < count; ++i) {
    const int id = type * 100 + from + i;
    out.append(QJsonObject{{"goodsid", id},
                           {"goodsname", QString("Goods %1").arg(id)},
                           {"price", 1000 + id},
                           {"introduction", "Introduction"},
                           {"detail_url", QString("http://127.0.0.1:9/goods/%1").arg(id)}});
  }
  return out;
}

inline FakeAnswer page(int type, int index, bool hasMore, const QJsonArray& list) {
  return FakeAnswer::json(QJsonObject{{"code", 0},
                                      {"goods_type", type},
                                      {"page_index", index},
                                      {"has_more", hasMore},
                                      {"data", list}});
}

inline bool waitFor(const std::function<bool()>& done) { return accounttest::waitFor(done); }

}  // namespace malltest
