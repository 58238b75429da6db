// Datagrams through the older, self-contained TV client (DraVelloSDK) while it connects to
// a TV on loopback, in either dialect: search replies from anyone, connect replies and
// data replies (with every query waiting for its answer) from the TV or from elsewhere,
// on any port, then the keep-alive and the connect time-out on the clock. Only replies
// from the TV itself record its services, and a goodbye forgets them.
//
// Input: one byte of choices (bit 0: the new dialect; bit 1: ask every query after each
// datagram), then up to eight datagrams, each behind a byte of choices (bit 0 a sender
// other than the TV; bits 1-2 the sender's port: 1980, 1979, 5000 or 6000) and a two-byte
// length; the last one takes the rest.

#include <QJsonObject>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "DraVelloSDK.h"
#include "FuzzSupport.h"
#include "platform/core/Clock.h"

namespace {

const QString kTv = QStringLiteral("127.0.0.2");
const QString kOther = QStringLiteral("127.0.0.3");
const quint16 kPorts[4] = {1980, 1979, 5000, 6000};

struct Recorder : DraVelloSDKDelegate, DraVelloSDKAliveDelegate {
  void zevSearchTVCallBack(const QJsonObject& device) override { device.size(); }
  void zevConnectTVSuccess(bool) override {}
  void zevDonglePlaySuccess(const QJsonObject&) override {}
  void zevSeekInfoCallBack(const QJsonObject&) override {}
  void zevAliveCheck() override {}
};

void askEveryQuery(DraVelloSDK& sdk) {
  const auto drop = [](const std::optional<QJsonValue>& v) {
    if (v) v->toVariant();
  };
  sdk.zevGetDongleBasicInfo(drop);
  sdk.zevGetCurNetInfo(drop);
  sdk.zevGetDongleSourceInfo(drop);
  sdk.zevGetDonglePlayInfo(drop);
  sdk.zevDongleGetCurrentConnectInfo(drop);
  sdk.zevDongleGetIpInfo(drop);
  sdk.zevGetInstallApkList(drop);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  hc::fuzz::initialize(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hc::fuzz::renewContext();
  hc::fuzz::Input in(data, size);
  const std::uint8_t mode = in.byte();
  auto recorder = std::make_shared<Recorder>();
  {
    DraVelloSDK sdk;
    sdk.setDelegate(std::static_pointer_cast<DraVelloSDKDelegate>(recorder));
    sdk.setAlive_delegate(std::static_pointer_cast<DraVelloSDKAliveDelegate>(recorder));
    sdk.zevConnectTV_clientName_connectTag(
        kTv, QStringLiteral("Phone"),
        (mode & 1) ? QStringLiteral("connect_new") : QStringLiteral("connect_old"));
    for (int i = 0; i < 8 && !in.atEnd(); ++i) {
      const std::uint8_t choice = in.byte();
      const QByteArray datagram = i == 7 ? in.rest() : in.take(in.word());
      sdk.receiveData(datagram, (choice & 1) ? kOther : kTv, kPorts[(choice >> 1) & 3]);
      if (mode & 2) askEveryQuery(sdk);
      hc::fuzz::processEvents();
    }
    // Keep-alive, its answers' absence and the connect time-out run on the clock.
    auto& clock = static_cast<platform::core::VirtualClock&>(platform::core::clock());
    for (int step = 0; step < 4; ++step) {
      clock.advance(2500);
      hc::fuzz::processEvents();
    }
    // Only the TV's own replies record its services.
    for (const auto& [name, entry] : sdk.m_socketList()) {
      if (entry.ip != kTv) __builtin_trap();
    }
    sdk.zevDisconnectTV();
    if (sdk.isConnected()) __builtin_trap();
  }
  hc::fuzz::processEvents();
  return 0;
}
