#include "HMLiveRemotes.h"

#include <gtest/gtest.h>

#include "CLAir.h"

namespace {
CLDevicePtr liveRemotesRemote(const QString& id, const QString& codeId, qint64 count,
                              const QString& name = "A") {
  auto d = std::make_shared<CLDevice>();
  d->setRemoteID(id);
  d->setCode_id(codeId);
  d->setNowCount(count);
  d->setShowName(name);
  d->setModel(std::make_shared<CLAir>());
  return d;
}
}  // namespace

// Two fresh reads of one stored air conditioner are one state; a new code set, or
// another remote id, is a remote of its own.
TEST(HMLiveRemotes, FreshReadsOfOneRemoteShareItsLiveDevice) {
  HMLiveRemotes& live = HMLiveRemotes::sharedInstance();
  const CLDevicePtr shown = live.liveDevice(liveRemotesRemote("r1", "c1", 0));
  std::static_pointer_cast<CLAir>(shown->model())->airStatus().setTemperatureStatus(28);

  const CLDevicePtr again = live.liveDevice(liveRemotesRemote("r1", "c1", 0, "Renamed"));
  EXPECT_EQ(again, shown);
  EXPECT_EQ(shown->showName(), "Renamed");
  EXPECT_EQ(std::static_pointer_cast<CLAir>(again->model())->getAirTemperationStatus(), 28);

  struct Case {
    CLDevicePtr read;
    bool sameAsShown;
  };
  const Case cases[] = {
      {liveRemotesRemote("r2", "c1", 0), false},  // another remote
      {liveRemotesRemote("", "c1", 0), false},    // no id: never kept
  };
  for (const Case& c : cases) EXPECT_EQ(live.liveDevice(c.read) == shown, c.sameAsShown);
  EXPECT_EQ(live.existing(""), nullptr);

  // A saved trial: the remote on its new code set replaces the kept one.
  const CLDevicePtr saved = liveRemotesRemote("r1", "c2", 1);
  EXPECT_EQ(live.liveDevice(saved), saved);
  EXPECT_EQ(live.existing("r1"), saved);
  EXPECT_EQ(live.liveDevice(liveRemotesRemote("r1", "c2", 1)), saved);
  EXPECT_EQ(live.liveDevice(nullptr), nullptr);
  live.forget("r1");
  EXPECT_EQ(live.existing("r1"), nullptr);
}
