#pragma once
// The ad list's tests: pictures made here and served by the web-services fake with the
// fixture replies (AdServicesFake), and a wait for a request's answer to be handled.

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>

#include "AdServicesFake.h"
#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/Dispatch.h"
#include "platform/net/HttpClient.h"

namespace hc::test {

// A PNG of `size` in a colour of its own with `label` written on it.
inline QByteArray adPicture(QSize size, const QColor& colour, const QString& label = {}) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  if (!label.isEmpty()) {
    QPainter p(&image);
    QFont f;
    f.setPixelSize(size.height() / 6);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(image.rect(), Qt::AlignCenter, label);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// The sample reply's pictures, each in a colour of its own.
inline QMap<QString, QByteArray> sampleAdPictures() {
  QMap<QString, QByteArray> out;
  const QMap<QString, QSize> sizes = hc::fakes::AdServicesFake::samplePictureSizes();
  int hue = 0;
  for (auto it = sizes.begin(); it != sizes.end(); ++it, hue += 47) {
    out.insert(it.key(), adPicture(it.value(), QColor::fromHsv(hue % 360, 200, 180), it.key()));
  }
  return out;
}

// Waits until no request is in flight and the answers' handlers have run, again while
// those handlers send further requests (the ad list's launch pictures) or hand work to
// the pool (a launch picture is read on its pass's queue).
inline bool settleRequests() {
  auto& client = platform::net::HttpClient::shared();
  for (int round = 0; round < 100; ++round) {
    if (!waitUntil([&] { return client.inFlight() == 0; })) return false;
    platform::core::waitForBackgroundWork();
    processEvents();
    if (client.inFlight() == 0 && platform::core::backgroundWorkIdle()) return true;
  }
  return false;
}

// A PNG of `size` cut short as its picture data begins: its size reads, it never decodes.
inline QByteArray adPictureCutShort(QSize size) {
  const QByteArray png = adPicture(size, Qt::black);
  return png.left(png.indexOf("IDAT") + 6);
}

}  // namespace hc::test
