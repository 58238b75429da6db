/*
 * Inline helpers that take time, texts, logging and application state from the shared platform
 * services, and two that classify message bodies. The using declarations stand at global scope, so
 * including this header is enough for the kit's names, while the helpers need the lumo_message
 * namespace.
 */
#pragma once

// What the chat screen's sources share: the chat kit's names and a few small helpers.

#include "ACLanguageUtil.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/kits/ChatKit.h"
#include "platform/media/ChatDeviceManager.h"
#include "platform/ui/ApplicationLifecycle.h"

using platform::kits::ChatAttachmentState;
using platform::kits::ChatDeliveryState;
using platform::kits::ChatError;
using platform::kits::ChatKit;
using platform::kits::ChatMessage;
using platform::kits::ChatMessageBody;
using platform::media::ChatDeviceManager;

namespace lumo_message {

inline QString lumoMessageText(const QString& key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(key);
}

inline qint64 nowMs() { return platform::core::clock().nowMs(); }

// Takes both the moment and the time zone from the platform clock, so dates agree with nowMs().
inline QDateTime nowDate() {
  return QDateTime::fromMSecsSinceEpoch(nowMs(), platform::core::clock().timeZone());
}

inline void logLine(const QString& line) {
  platform::core::Log::info(QStringLiteral("chat"), platform::core::Log::oneLine(line));
}

inline bool inBackground() {
  return platform::ui::ApplicationLifecycle::shared().state() ==
         platform::ui::ApplicationLifecycle::Background;
}

inline bool isMediaKind(int type) {
  return type == ChatMessageBody::Image || type == ChatMessageBody::Video ||
         type == ChatMessageBody::Voice;
}

// The first body decides the type. A message without bodies counts as text, which also keeps
// first() off an empty list.
inline int bodyTypeOf(const ChatMessage& m) {
  return m.bodies.isEmpty() ? ChatMessageBody::Text : m.bodies.first().type;
}

}  // namespace lumo_message
