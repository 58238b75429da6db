#pragma once
// A delegate for every role of the TV channel that answers every callback and keeps
// nothing, so replies run their whole way through the dispatch.

#include <memory>

#include "ZEVUdpSocketDelegates.h"

namespace hc::fuzz {

class AllTvDelegates : public ZEVUdpSocketFindDelegate,
                       public ZEVUdpSocketConnectDelegate,
                       public ZEVUdpSocketInfoDelegate,
                       public ZEVUdpSocketAPInfoDelegate,
                       public ZEVUdpSocketAppStoreDelegate,
                       public ZEVUdpSocketPlayDataDelegate,
                       public ZEVUdpSocketScreenShotDelegate,
                       public ZEVUdpSocketBluetoothDelegate {};

// Sets `d` as every role of `roles` (anything with the channel's delegate setters).
template <typename Channel>
void setAllDelegates(Channel& channel, const std::shared_ptr<AllTvDelegates>& d) {
  channel.setFindDelegate(std::static_pointer_cast<ZEVUdpSocketFindDelegate>(d));
  channel.setConnectDelegate(std::static_pointer_cast<ZEVUdpSocketConnectDelegate>(d));
  channel.setInfoDelegate(std::static_pointer_cast<ZEVUdpSocketInfoDelegate>(d));
  channel.setApInfoDelegate(std::static_pointer_cast<ZEVUdpSocketAPInfoDelegate>(d));
  channel.setAppStoreDelegate(std::static_pointer_cast<ZEVUdpSocketAppStoreDelegate>(d));
  channel.setPlayDataDelegate(std::static_pointer_cast<ZEVUdpSocketPlayDataDelegate>(d));
  channel.setScreenShotDelegate(std::static_pointer_cast<ZEVUdpSocketScreenShotDelegate>(d));
  channel.setBluetoothInfoDelegate(std::static_pointer_cast<ZEVUdpSocketBluetoothDelegate>(d));
}

}  // namespace hc::fuzz
