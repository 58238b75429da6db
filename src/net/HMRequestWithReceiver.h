#pragma once
// A request object that owns its own delegate (the receiver). Handlers that keep one
// completion per request make one of these per call: the request in flight holds the
// object, the object holds its receiver, and both go once the answer has been handled
// (or the request failed), so no answer can reach another caller's completion.
//
//   auto call = std::make_shared<HMRequestWithReceiver<HMHttpStore, Receiver>>(receiver);
//   call->requestStoreListAttention();

#include <memory>
#include <utility>

template <typename Service, typename Receiver>
class HMRequestWithReceiver : public Service {
 public:
  explicit HMRequestWithReceiver(std::shared_ptr<Receiver> receiver)
      : receiver_(std::move(receiver)) {
    Service::setDelegate(receiver_);
  }
  const std::shared_ptr<Receiver>& receiver() const { return receiver_; }

 private:
  std::shared_ptr<Receiver> receiver_;
};
