/*
 * Records what a channel reports to its delegates, so that a test can compare it with what a fake
 * TV sent. One recorder takes on the delegate roles together and turns a callback into a name and
 * a JSON value on a single list, which keeps the order across roles. The fixture makes a fresh
 * channel for each test, and connectTo starts a fake, writes its dialect and type to the shared
 * state, attaches the recorder and then asks for the connection. The session counts as up when the
 * channel's inner socket list has reached the size the dialect calls for.
 */
#pragma once
// A channel talking to the TV fake, with delegates that record every callback.

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <memory>
#include <optional>
#include <vector>

#include "TestSupport.h"
#include "TvFake.h"
#include "ZEVCurState.h"
#include "ZEVUdpSocket.h"
#include "ZEVUdpSocketTestApi.h"

namespace tvtest {

using hc::test::TvFake;

// A callback without an argument and one with an absent optional both leave a null value here, so
// a test tells them apart by name.
struct Call {
  QString name;
  QJsonValue value;  // object, text, flag; null for none
};

// Every delegate role at once; each callback is appended to `calls`. A QObject, so the
// channel follows it by pointer.
class RecordingDelegate : public QObject,
                          public ZEVUdpSocketFindDelegate,
                          public ZEVUdpSocketConnectDelegate,
                          public ZEVUdpSocketInfoDelegate,
                          public ZEVUdpSocketAPInfoDelegate,
                          public ZEVUdpSocketPlayDataDelegate,
                          public ZEVUdpSocketScreenShotDelegate,
                          public ZEVUdpSocketBluetoothDelegate {
 public:
  std::vector<Call> calls;
  // Setting this to false plays a delegate that does not take ZEVBluetoothFindSPInfo, through
  // respondsToZEVBluetoothFindSPInfo below.
  bool answersFindSPInfo = true;

  // Gives copies in order of arrival, so the result stays valid while later callbacks grow the
  // list. An unknown name gives an empty vector.
  std::vector<Call> named(const QString& n) const {
    std::vector<Call> out;
    for (const auto& c : calls) {
      if (c.name == n) out.push_back(c);
    }
    return out;
  }
  void add(const char* n, const QJsonValue& v) { calls.push_back({QString::fromLatin1(n), v}); }

  void ZEVGetSP(const QJsonObject& o) override { add("ZEVGetSP", o); }
  void ZEVConnectSPSuccess(bool ok) override { add("ZEVConnectSPSuccess", ok); }
  void ZEVAPConnectNetwork(bool ok) override { add("ZEVAPConnectNetwork", ok); }
  void ZEVAPDisconnectNetwork(bool ok) override { add("ZEVAPDisconnectNetwork", ok); }
  void ZEVAPForgetNetwork(bool ok) override { add("ZEVAPForgetNetwork", ok); }
  void ZEVDongleIpInfo(const QJsonObject& o) override { add("ZEVDongleIpInfo", o); }
  void ZEVDeviceType(const QJsonValue& v) override { add("ZEVDeviceType", v); }
  void ZEVDeviceTypeFailed() override { add("ZEVDeviceTypeFailed", QJsonValue()); }
  void ZEVSystemSetInfo(const QJsonObject& o) override { add("ZEVSystemSetInfo", o); }
  void ZEVDongleUpdateInfo(const QJsonObject& o) override { add("ZEVDongleUpdateInfo", o); }
  void ZEVDGTVSetInfo(const QJsonObject& o) override { add("ZEVDGTVSetInfo", o); }
  void ZEVDGTVAboutInfo(const QJsonObject& o) override { add("ZEVDGTVAboutInfo", o); }
  void ZEVDongleNetworkInfo(const QJsonObject& o) override { add("ZEVDongleNetworkInfo", o); }
  void ZEVConnectInfo(const std::optional<QJsonValue>& v) override {
    add("ZEVConnectInfo", v.value_or(QJsonValue()));
  }
  void ZEVAppInfo(const QJsonObject& o) override { add("ZEVAppInfo", o); }
  void ZEVDgResourceInfo(const QJsonObject& o) override { add("ZEVDgResourceInfo", o); }
  void ZEVSeekInfo(const std::optional<QJsonObject>& o) override {
    add("ZEVSeekInfo", o ? QJsonValue(*o) : QJsonValue());
  }
  void ZEVPlayerState(const QString& s) override { add("ZEVPlayerState", s); }
  void ZEVVolumeChange(const QJsonObject& o) override { add("ZEVVolumeChange", o); }
  void ZEVTVScreenShotWithImgInfo(const QJsonObject& o) override {
    add("ZEVTVScreenShotWithImgInfo", o);
  }
  bool respondsToZEVBluetoothFindSPInfo() const override { return answersFindSPInfo; }
  void ZEVBluetoothFindSPInfo(const QJsonObject& o) override { add("ZEVBluetoothFindSPInfo", o); }
  void ZEVBluetoothConnectInfo(const QJsonObject& o) override { add("ZEVBluetoothConnectInfo", o); }
  void ZEVBluetoothPairInfo(const QJsonObject& o) override { add("ZEVBluetoothPairInfo", o); }
};

inline ZEVCurState& state() { return ZEVCurState::sharedManager(); }

// Text that does not parse gives an empty object and no error, so a slip in a literal shows up
// only as missing keys.
inline QJsonObject obj(const char* json) {
  return QJsonDocument::fromJson(QByteArray(json)).object();
}

class TvLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    channel = std::make_unique<ZEVUdpSocket>();
  }

  // Starts `fake` and connects the channel to it; answers whether the session is up.
  bool connectTo(TvFake& fake, int deviceType = 3, bool withDelegate = true) {
    if (!fake.start()) return false;
    // The shared state gets the dialect and type before the connect call, so code that looks there
    // while connecting finds this fake's values.
    state().setM_isNewDEService(fake.dialect() == TvFake::Dialect::New);
    state().setM_deviceType(deviceType);
    if (withDelegate) setAllDelegates();
    channel->ZEVConnectSP_spType_services_password_clientName(fake.host(), deviceType);
    // A new-dialect session has one socket and an older one five. With four older services
    // accepted the wait goes on, since the sizes must be equal.
    const size_t services = fake.dialect() == TvFake::Dialect::New ? 1 : 5;
    return hc::test::waitUntil([&] { return inside().m_socketList().size() == services; });
  }

  void setAllDelegates() {
    channel->setFindDelegate(&delegate);
    channel->setConnectDelegate(&delegate);
    channel->setInfoDelegate(&delegate);
    channel->setApInfoDelegate(&delegate);
    channel->setPlayDataDelegate(&delegate);
    channel->setScreenShotDelegate(&delegate);
    channel->setBluetoothInfoDelegate(&delegate);
  }

  // The channel's inner state.
  ZEVUdpSocketTestApi inside() const { return {*channel}; }

  // Lets every datagram already sent on loopback be read.
  static void settle() {
    for (int i = 0; i < 3; ++i) hc::test::processEvents();
  }

  // Declared before the channel, so it is destroyed after it: the channel's pointers to the
  // recorder stay good through the channel's own destruction.
  RecordingDelegate delegate;
  std::unique_ptr<ZEVUdpSocket> channel;
};

}  // namespace tvtest
