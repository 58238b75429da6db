#pragma once
// Shared by the warranty tests: a recorder of request callbacks (kind, result, value,
// whether on the main thread and whether inside the send); a photo to pick and the tips
// a screen shows.

#include <QImage>
#include <QJsonObject>
#include <QPainter>
#include <QString>
#include <vector>

#include "TestSupport.h"
#include "VSResultData.h"
#include "platform/core/Dispatch.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/ViewController.h"

namespace warrantytest {

// The app key the warranty tests sign with, and the test clock's day: 2024-06-01 08:00 in
// Shanghai (the clock's start) is that day's local midnight plus eight hours.
inline const QString kAppKey = QStringLiteral("0123456789abcdef0123456789abcdef");
inline constexpr qint64 kToday = 1717171200000;
inline constexpr qint64 kDay = 86400000;

class Calls {
 public:
  struct Call {
    QString kind;  // "success", "failed", "complete"
    VSResultPtr result;
    VSValue value;
    bool onMain = false;
    bool inSend = false;
  };

  VSSuccessBlock success() { return record("success"); }
  VSFailedBlock failed() { return record("failed"); }
  VSCompleteBlock complete() { return record("complete"); }

  // Runs `send` with the "inside the send" mark set.
  template <typename F>
  void send(F&& f) {
    sending_ = true;
    f();
    sending_ = false;
  }

  bool waitFor(std::size_t n) {
    return hc::test::waitUntil([&] { return list.size() >= n; });
  }
  QStringList kinds() const {
    QStringList out;
    for (const Call& c : list) out << c.kind;
    return out;
  }
  const Call* first(const QString& kind) const {
    for (const Call& c : list) {
      if (c.kind == kind) return &c;
    }
    return nullptr;
  }

  std::vector<Call> list;

 private:
  std::function<void(const VSResultPtr&, const VSValue&)> record(const QString& kind) {
    return [this, kind](const VSResultPtr& r, const VSValue& v) {
      list.push_back({kind, r, v, platform::core::isMainThread(), sending_});
    };
  }
  bool sending_ = false;
};

// A w × h photo of an invoice: a light page with a block of `ink` and a line.
inline QImage photo(int w, int h, const QColor& ink = QColor(198, 39, 35)) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(QColor(240, 236, 220));
  QPainter p(&image);
  p.fillRect(QRect(w / 10, h / 10, w / 3, h / 8), ink);
  p.fillRect(QRect(w / 10, h / 2, w * 8 / 10, h / 20), QColor(60, 60, 60));
  return image;
}

// The texts of the tips on show over the screen's view.
inline QStringList tips(platform::ui::ViewController* screen) {
  QStringList out;
  for (auto* h : screen->view()->findChildren<platform::ui::ProgressHud*>()) {
    if (h->isVisible() && h->mode() == platform::ui::ProgressHud::Mode::Text)
      out << h->detailsLabelText();
  }
  return out;
}

}  // namespace warrantytest
