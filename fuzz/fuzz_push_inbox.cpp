// The push inbox of local runs: a file dropped into the inbox folder, read and removed,
// its bytes delivered as a payload when they are a JSON object of at most 4096 bytes, and
// the payload as the app takes it (the launch record, the notification the main screen
// hears). A file is delivered at most once and never stays behind.
//
// Input: one byte of choices (bits 0-1: the file's kind: active, inactive, background, or
// a name that is no payload file), then the file's bytes.

#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "HMPushHandler.h"
#include "HMPushModel.h"
#include "platform/kits/PushKit.h"

using platform::kits::PushKit;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  hc::fuzz::initialize(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hc::fuzz::renewContext();
  hc::fuzz::Input in(data, size);
  const std::uint8_t choice = in.byte();
  const QByteArray bytes = in.rest();
  const char* names[4] = {"1.json", "2.inactive.json", "3.background.json", "4.txt"};
  const QString folder = PushKit::defaultInbox();
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  const QString path = folder + QLatin1Char('/') + QLatin1String(names[choice & 3]);
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return 0;
    f.write(bytes);
  }

  int delivered = 0;
  PushKit& push = PushKit::shared();
  push.setPayloadHandler([&delivered](const QJsonObject& payload, int state) {
    ++delivered;
    HMPushHandler& handler = HMPushHandler::sharedInstance();
    handler.applicationLaunchedByRemoteNotification(payload);
    handler.handleRemoteNotification_withApplicationState(payload, state);
    const HMPushModel model(payload);
    model.pushAction();
    model.pushActionDicValue();
  });
  push.watchInbox(folder);
  hc::fuzz::processEvents();

  const bool payloadFile = (choice & 3) != 3;
  if (delivered > 1 || (!payloadFile && delivered != 0)) __builtin_trap();
  if (delivered == 1 && (bytes.size() > PushKit::kMaxPayloadBytes)) __builtin_trap();
  if (payloadFile && QFile::exists(path)) __builtin_trap();
  return 0;
}
