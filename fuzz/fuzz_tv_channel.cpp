// Datagrams through the channel's receive handler, with no socket: a session adopted
// on a loopback address, in either dialect, and datagrams from the TV or elsewhere on
// any kind of socket. Every check the session makes on who may answer, the connect
// replies, keep-alive, discovery and the data replies' dispatch are on the way.
//
// Input: one byte for the dialect (bit 0: the new one), then up to eight datagrams, each
// behind a byte of choices (bits 0-2 the socket kind; bit 3 a sender other than the TV;
// bits 4-6 the sender's port: one of the services' or another) and a two-byte length;
// the last one takes the rest.

#include <QJsonObject>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

#include "FuzzSupport.h"
#include "TvDelegates.h"
#include "ZEVCurState.h"
#include "ZEVUdpSocket.h"
#include "ZEVUdpSocketTestApi.h"

namespace {

const QString kTv = QStringLiteral("127.0.0.5");
const QString kOther = QStringLiteral("127.0.0.6");
const std::map<QString, quint16> kNewServices = {{QStringLiteral("ServerService"), 5000}};
const std::map<QString, quint16> kOldServices = {{QStringLiteral("CommandService"), 6001},
                                                 {QStringLiteral("ZevInput"), 6002},
                                                 {QStringLiteral("InfoService"), 6003},
                                                 {QStringLiteral("ZevSensor"), 6004},
                                                 {QStringLiteral("AliveService"), 6005}};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  hc::fuzz::initialize(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A fresh context per input: the connection state and notifications start anew.
  hc::fuzz::renewContext();
  hc::fuzz::Input in(data, size);
  const bool newDialect = in.byte() & 0x1;
  const auto& services = newDialect ? kNewServices : kOldServices;
  ZEVCurState::sharedManager().setM_isNewDEService(newDialect);
  {
    ZEVUdpSocket channel;
    auto delegates = std::make_shared<hc::fuzz::AllTvDelegates>();
    hc::fuzz::setAllDelegates(channel, delegates);
    ZEVUdpSocketTestApi{channel}.adoptSession(kTv, services);
    // Up to eight datagrams, so replies can follow one another.
    for (int i = 0; i < 8 && !in.atEnd(); ++i) {
      const std::uint8_t choice = in.byte();
      const auto kind = static_cast<ZEVUdpSocket::SocketKind>((choice & 0x7) % 5);
      const QString& host = (choice & 0x8) ? kOther : kTv;
      const unsigned portChoice = (choice >> 4) & 0x7;
      quint16 port = 7000;
      if (portChoice < services.size()) port = std::next(services.begin(), portChoice)->second;
      const QByteArray datagram = i < 7 ? in.take(in.word()) : in.rest();
      channel.receiveDatagram(datagram, host, port, kind);
    }
    hc::fuzz::processEvents();
  }
  hc::fuzz::processEvents();
  return 0;
}
