// Voice replies as the voice action acts on them: the parsed reply of the voice service
// (or a failure report) handed to HMVoiceAction with a TV and an air conditioner among
// the user's remotes and an emitter plugged in, then a minute of the clock for the
// repeated volume keys. Whatever "times" a reply names, the emitter fires at most
// "voice.maxVolumeRepeat" times, and every reply is answered.
//
// The remotes live in the app home's databases, made once; an air conditioner's state a
// reply changed stays for the next input.
//
// Input: one byte of choices (bits 0-1: the report type 0, 1 or 2), then the reply's JSON.

#include <QFile>
#include <QJsonDocument>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "CLDevice.h"
#include "FuzzSupport.h"
#include "HMDBIrDao.h"
#include "HMDBListDao.h"
#include "HMGainIrData.h"
#include "HMGainListData.h"
#include "HMIrEvents.h"
#include "HMVoiceAction.h"
#include "platform/core/Clock.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Settings.h"
#include "platform/media/AudioRoute.h"

namespace {

struct Answers : HMVoiceActionDelegation {
  int count = 0;
  void showAnswer(const QString&) override { ++count; }
};

void addRemote(qint64 typeId, const QString& brandEn) {
  auto type = HMGainIrData::sharedInstance().getTypeObjWithTypeId(typeId);
  auto brand = HMGainIrData::sharedInstance().getBrandObjWithTypeId_brandNameEn(typeId, brandEn);
  if (!type || !brand) return;
  CLDevicePtr d = CLDevice::initWithType_Brand_Count_remoteId_showName(
      type, *brand, 0, QStringLiteral("r%1_%2").arg(typeId).arg(brandEn), brandEn);
  HMGainListData::sharedInstance().insertToTableWith(*d);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  hc::fuzz::initialize(argc, argv);
  // The shipped code database and two remotes, as a user who set them up has them.
  const QString target = HMDBIrDao::databasePath();
  QFile::remove(target);
  QFile::copy(HMDBIrDao::packagedDatabasePath(), target);
  QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
  HMDBListDao::sharedListDao().initDBList(false);
  addRemote(1, QStringLiteral("Sony"));
  addRemote(3, QStringLiteral("Gree"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hc::fuzz::renewContext();
  hc::fuzz::Input in(data, size);
  const std::uint8_t choice = in.byte();
  const QJsonObject reply = QJsonDocument::fromJson(in.rest()).object();

  platform::media::AudioRoute::shared().changeRoute(QStringLiteral("Headphones"),
                                                    platform::media::AudioRoute::Unknown);
  auto sends = std::make_shared<int>(0);
  HMIrEvents::setSink({[sends](const QString& id, const QVariantMap&) {
                         if (id == QLatin1String("id_codesend")) ++*sends;
                       },
                       {}});
  const qint64 maxRepeat =
      platform::core::Settings::shared().integer(QStringLiteral("voice.maxVolumeRepeat"), 20);
  auto answers = std::make_shared<Answers>();
  {
    HMVoiceAction action;
    action.setDelegate(std::static_pointer_cast<HMVoiceActionDelegation>(answers));
    action.resultOfVoice_resultDic(choice % 3, reply);
    hc::fuzz::processEvents();
    auto& clock = static_cast<platform::core::VirtualClock&>(platform::core::clock());
    for (int second = 0; second < 60; ++second) {
      clock.advance(1000);
      hc::fuzz::processEvents();
    }
    if (action.isRepeating()) __builtin_trap();
  }
  platform::core::waitForBackgroundWork();
  hc::fuzz::processEvents();
  if (*sends > std::max<qint64>(1, maxRepeat)) __builtin_trap();
  if (answers->count == 0) __builtin_trap();
  HMIrEvents::setSink({});
  return 0;
}
