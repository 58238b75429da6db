/*
 * Builds its rows once with the TV screen's row builder and creates the number pad with itself as
 * delegate.
 */
#include "HMRemoteSTBVC.h"

#include "HMRemoteTVVC.h"

using namespace remotekeys;

const std::vector<KeyRow>& HMRemoteSTBVC::keyTable() const {
  static const std::vector<KeyRow> t = HMRemoteTVVC::rows(64 + 82.56, "stb_number_n", "stb_number_h");
  return t;
}

HMRemotePadVC* HMRemoteSTBVC::makePad() {
  auto* pad = new HMSTBNumberVC;
  pad->setDelegate(this);
  return pad;
}
