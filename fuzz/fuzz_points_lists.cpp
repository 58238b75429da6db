// The hot activities' and the invited friends' answers as the pages read them: every
// activity's row height (from its "size") is a finite number of at least 20 and at most
// 20,000 points on any screen width, whatever the text says; every friend becomes an
// account record.
//
// Input: one byte of screen width (320 + the byte), then the answer's text (also taken
// whole as one "size").

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "CLInvitedAccount.h"
#include "FuzzSupport.h"
#include "HMHotVC.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  hc::fuzz::initialize(argc, argv);
  return 0;
}

namespace {
void checkHeight(const QJsonObject& item, qreal width) {
  const qreal h = HMHotVC::rowHeightForItem(item, width);
  if (!std::isfinite(h) || h < 20 || h > 20000) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hc::fuzz::Input in(data, size);
  const qreal width = 320 + in.byte();
  const QByteArray text = in.rest();
  checkHeight(QJsonObject{{QStringLiteral("size"), QString::fromUtf8(text)}}, width);
  const QJsonObject answer = QJsonDocument::fromJson(text).object();
  for (const QJsonValue& item : answer.value(QStringLiteral("data")).toArray()) {
    checkHeight(item.toObject(), width);
  }
  for (const QJsonValue& item : answer.value(QStringLiteral("friends")).toArray()) {
    const CLInvitedAccount account = CLInvitedAccount::fromAnswerItem(item.toObject());
    if (account.uid().size() > text.size() + 64) __builtin_trap();
  }
  return 0;
}
