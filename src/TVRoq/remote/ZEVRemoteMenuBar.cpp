/*
 * Lays out three buttons side by side and links each to a slot that sends one fixed key through
 * the shared ZEVUdpSocket. The bar keeps no state between clicks, and its layout is computed once,
 * from the constructor's frame.
 */
#include "ZEVRemoteMenuBar.h"

#include "ZEVUdpSocket.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

using namespace platform::ui;

ZEVRemoteMenuBar::ZEVRemoteMenuBar(const QRect& frame, QWidget* parent) : QWidget(parent) {
  setGeometry(frame);
  // A fractional third, rounded only at each position, keeps the error from adding up: at a width
  // of 320 the separators land at 107 and 213.
  const float w = float(frame.width()) / 3.0f;
  const int h = frame.height();
  for (int i = 1; i <= 2; ++i) {
    auto* line = new QWidget(this);
    line->setGeometry(QRectF(w * i, 0, 1, h).toRect());
    setBackgroundColor(line, QColor(255, 255, 255, 26));
  }
  // The buttons are created after the separators and so stack above them.
  auto make = [&](const QString& image, qreal x, const char* name) {
    auto* b = new ZEVAlphaButton(QRectF(x, 0, w, h).toRect(), this);
    b->setObjectName(QString::fromLatin1(name));
    b->setImage(Image::named(image), StateNormal);
    return b;
  };
  backBtn_ = make(QStringLiteral("tv_icon_back"), 0, "remoteMenuBack");
  homeBtn_ = make(QStringLiteral("tv_icon_home"), w, "remoteMenuHome");
  menuBtn_ = make(QStringLiteral("tv_icon_menu"), 2 * w, "remoteMenuMenu");
  connect(backBtn_, &Control::touchUpInside, this, &ZEVRemoteMenuBar::returnBtnClick);
  connect(homeBtn_, &Control::touchUpInside, this, &ZEVRemoteMenuBar::homeBtnClick);
  connect(menuBtn_, &Control::touchUpInside, this, &ZEVRemoteMenuBar::menuBtnClick);
}

void ZEVRemoteMenuBar::returnBtnClick() {
  ZEVUdpSocket::sharedManager().ZEVRemoteKeyClick(QStringLiteral("ZEV_KEY_BACK"));
}

void ZEVRemoteMenuBar::homeBtnClick() {
  ZEVUdpSocket::sharedManager().ZEVRemoteKeyClick(QStringLiteral("ZEV_KEY_HOME"));
}

void ZEVRemoteMenuBar::menuBtnClick() {
  ZEVUdpSocket::sharedManager().ZEVRemoteKeyClick(QStringLiteral("ZEV_KEY_MENU"));
}
