// The TV's data replies straight into the dispatch tables, past the session's checks:
// new-dialect replies by "cmd", older attribute replies by "attr", each through its
// handler, the delegates, the connection state and the notifications.
//
// Input: one byte of state (bits 0-3 the device type, bit 4 the new dialect), then a
// datagram as the TV sends it.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzSupport.h"
#include "TvDelegates.h"
#include "ZEVCommandSender.h"
#include "ZEVCurState.h"
#include "ZEVMessageCodec.h"
#include "ZEVReplyDispatch.h"
#include "ZEVSession.h"

namespace {

// The delegate setters of the channel, over a bare set of roles.
struct Roles {
  ZEVUdpSocketDelegateRoles roles;
  template <typename T>
  void set(const std::shared_ptr<T>& d, platform::core::WeakDelegate<T>& role) {
    role.set(d);
  }
  void setFindDelegate(const std::shared_ptr<ZEVUdpSocketFindDelegate>& d) { set(d, roles.find); }
  void setConnectDelegate(const std::shared_ptr<ZEVUdpSocketConnectDelegate>& d) {
    set(d, roles.connect);
  }
  void setInfoDelegate(const std::shared_ptr<ZEVUdpSocketInfoDelegate>& d) { set(d, roles.info); }
  void setApInfoDelegate(const std::shared_ptr<ZEVUdpSocketAPInfoDelegate>& d) {
    set(d, roles.apInfo);
  }
  void setAppStoreDelegate(const std::shared_ptr<ZEVUdpSocketAppStoreDelegate>& d) {
    set(d, roles.appStore);
  }
  void setPlayDataDelegate(const std::shared_ptr<ZEVUdpSocketPlayDataDelegate>& d) {
    set(d, roles.playData);
  }
  void setScreenShotDelegate(const std::shared_ptr<ZEVUdpSocketScreenShotDelegate>& d) {
    set(d, roles.screenShot);
  }
  void setBluetoothInfoDelegate(const std::shared_ptr<ZEVUdpSocketBluetoothDelegate>& d) {
    set(d, roles.bluetoothInfo);
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  hc::fuzz::initialize(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hc::fuzz::renewContext();
  hc::fuzz::Input in(data, size);
  const std::uint8_t state = in.byte();
  ZEVCurState::sharedManager().setM_deviceType(state & 0xF);
  ZEVCurState::sharedManager().setM_isNewDEService(state & 0x10);
  const auto message =
      ZEVMessageCodec::parseIncoming(in.rest(), ZEVLinkLimits::fromSettings());
  if (!message) return 0;
  {
    Roles roles;
    const auto delegates = std::make_shared<hc::fuzz::AllTvDelegates>();
    hc::fuzz::setAllDelegates(roles, delegates);
    ZEVSession session(roles.roles);
    ZEVCommandSender sender(session);
    ZEVReplyDispatch dispatch(roles.roles, sender);
    if (message->isNewDialect) {
      dispatch.dispatchNewDataReply(*message);
    } else {
      dispatch.dispatchOldAttributeReply(message->body);
    }
    hc::fuzz::processEvents();
  }
  hc::fuzz::processEvents();
  return 0;
}
