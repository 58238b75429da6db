/*
 * Turns one TV data reply into delegate calls, writes to the shared ZEVCurState and, for playback
 * data, notifications. The reply's name selects a captureless lambda from a hash; the dialects
 * have separate hashes and reply structs because their payloads are unpacked differently. The
 * dispatch methods parse first and hand over a ready struct, so a handler just decides what an
 * empty payload means for its delegate. Handlers that store state do so before calling the
 * delegate, which can therefore read the new values, and notifications go out last.
 */
#include "ZEVReplyDispatch.h"

#include <QHash>
#include <QJsonObject>
#include <QVariant>
#include <optional>

#include "ZEVCommandSender.h"
#include "ZEVCurState.h"
#include "ZEVLinkLimits.h"
#include "ZEVMessageCodec.h"
#include "platform/core/NotificationCenter.h"

namespace {

using ReplyDispatchCodec = ZEVMessageCodec;
using Roles = ZEVUdpSocketDelegateRoles;

// The TV model whose about reply renames the 3D-movie sound mode.
const QString kGeekSoundModel = QStringLiteral("ZEV-GK65");
const QString kReplyDispatchSession = QStringLiteral("tvroqe_tv");

// What a handler works with.
struct Context {
  const Roles& delegates;
  ZEVCommandSender& sender;
};

// A new-dialect data reply with its parameter read the ways the handlers need it.
struct NewReply {
  // A reference, so the struct must not outlive the dispatchNewDataReply() call that built it.
  // That call fills the fields by position, so their order matters.
  const ZEVIncomingMessage& message;
  QString paramText;
  std::optional<QJsonObject> parsed;  // the "param" text parsed as an object
  QJsonObject object;                 // `parsed`, or empty

  // The parameter object with its numbers turned into text.
  QJsonObject normalised() const {
    // Works on a copy, since ZEVSerialize() changes its argument in place; `object` stays as the
    // TV sent it for handlers that pass it on raw.
    QJsonObject o = object;
    ReplyDispatchCodec::ZEVSerialize(o);
    return o;
  }
};

// An older attribute reply: the record's "value" and the attribute object.
struct AttributeReply {
  QString value;
  QJsonObject object;
};

using NewHandler = void (*)(const Context&, const NewReply&);
using AttributeHandler = void (*)(const Context&, const AttributeReply&);

ZEVCurState& replyDispatchState() { return ZEVCurState::sharedManager(); }

void replyDispatchPost(const QString& name, const QVariant& object) {
  platform::core::NotificationCenter::defaultCenter().post(name, object);
}

QVariant asObject(const QJsonObject& o) { return QVariant::fromValue(o); }

// "succeed" / "failed" replies of the access-point commands; any other text is dropped.
void apState(const Context& c, const NewReply& r,
             void (ZEVUdpSocketConnectDelegate::*callback)(bool)) {
  // The comparison is exact. Empty or differently spelled text is neither outcome, so it must not
  // fall through and be reported as a failure.
  if (r.paramText != QLatin1String("succeed") && r.paramText != QLatin1String("failed")) return;
  const bool ok = r.paramText == QLatin1String("succeed");
  c.delegates.connect.with([&](ZEVUdpSocketConnectDelegate& d) { (d.*callback)(ok); });
}

// The Bluetooth notices carry their parameter as a nested object.
void bluetoothNotice(const Context& c, const NewReply& r,
                     void (*deliver)(ZEVUdpSocketBluetoothDelegate&, const QJsonObject&)) {
  // When "param" is an object, `paramText` and `object` are empty, because dispatchNewDataReply()
  // parses only text; the notice therefore reads the raw message. A parameter of another type
  // gives an empty object here and is dropped.
  QJsonObject nested = r.message.param.toObject();
  if (nested.isEmpty()) return;
  ReplyDispatchCodec::ZEVSerialize(nested);
  c.delegates.bluetoothInfo.with([&](ZEVUdpSocketBluetoothDelegate& d) { deliver(d, nested); });
}

const QHash<QString, NewHandler>& newDataReplies() {
  // Built once, on the first call, and constant afterwards. The lambdas capture nothing, which is
  // what lets them convert to plain function pointers; one with a capture would not compile here.
  // A name inserted twice would keep the later handler.
  static const QHash<QString, NewHandler> table = [] {
    QHash<QString, NewHandler> t;
    t.insert(QStringLiteral("ZEV_INFO_GET_UPGRADEDATA"), [](const Context& c, const NewReply& r) {
      c.delegates.info.with([&](ZEVUdpSocketInfoDelegate& d) { d.ZEVDongleUpdateInfo(r.object); });
    });
    // Shared by three replies, so the delegate gets no hint which of them the object answers.
    const NewHandler networkInfo = [](const Context& c, const NewReply& r) {
      c.delegates.apInfo.with(
          [&](ZEVUdpSocketAPInfoDelegate& d) { d.ZEVDongleNetworkInfo(r.object); });
    };
    t.insert(QStringLiteral("ZEV_INFO_GET_APINFO"), networkInfo);
    t.insert(QStringLiteral("ZEV_INFO_GET_APLIST"), networkInfo);
    t.insert(QStringLiteral("ZEV_INFO_GET_APSTATELIST"), networkInfo);
    t.insert(QStringLiteral("ZEV_INFO_GET_DEVTYPE"), [](const Context& c, const NewReply& r) {
      c.delegates.info.with([&](ZEVUdpSocketInfoDelegate& d) {
        // Failure means that the whole object is empty or unparsed. An object that merely lacks
        // "devType" still takes this branch and hands over an undefined QJsonValue.
        if (!r.object.isEmpty()) {
          d.ZEVDeviceType(r.object.value(QStringLiteral("devType")));  // as sent
        } else {
          d.ZEVDeviceTypeFailed();
        }
      });
    });
    t.insert(QStringLiteral("ZEV_INFO_GET_IPINFO"), [](const Context& c, const NewReply& r) {
      c.delegates.info.with([&](ZEVUdpSocketInfoDelegate& d) { d.ZEVDongleIpInfo(r.object); });
    });
    t.insert(QStringLiteral("ZEV_INFO_CONNECTAP_STATE"), [](const Context& c, const NewReply& r) {
      apState(c, r, &ZEVUdpSocketConnectDelegate::ZEVAPConnectNetwork);
    });
    t.insert(QStringLiteral("ZEV_INFO_DISCONNECTAP_STATE"),
             [](const Context& c, const NewReply& r) {
               apState(c, r, &ZEVUdpSocketConnectDelegate::ZEVAPDisconnectNetwork);
             });
    t.insert(QStringLiteral("ZEV_INFO_FORGETAP_STATE"), [](const Context& c, const NewReply& r) {
      apState(c, r, &ZEVUdpSocketConnectDelegate::ZEVAPForgetNetwork);
    });
    t.insert(QStringLiteral("ZEV_INFO_GET_NETCONNECT"), [](const Context& c, const NewReply& r) {
      const QString s = r.object.value(QStringLiteral("connectState")).toString();
      c.delegates.connect.with([&](ZEVUdpSocketConnectDelegate& d) {
        if (s == QLatin1String("connected")) d.ZEVAPConnectNetwork(true);
        if (s == QLatin1String("disconnected")) d.ZEVAPConnectNetwork(false);
      });
    });
    t.insert(QStringLiteral("ZEV_INFO_GET_CONNECTINFO"), [](const Context& c, const NewReply& r) {
      c.delegates.apInfo.with([&](ZEVUdpSocketAPInfoDelegate& d) {
        // Starts from the raw text rather than `object`, so the reply goes through this parser
        // even when its text did not parse as a JSON object.
        d.ZEVConnectInfo(ReplyDispatchCodec::parseMessageForNewSDK(r.paramText.toUtf8(),
                                                                   ZEVLinkLimits::fromSettings()));
      });
    });
    t.insert(QStringLiteral("ZEV_INFO_GET_TIMEDATA"), [](const Context& c, const NewReply& r) {
      std::optional<QJsonObject> time;
      // An unparsed reply is kept apart from an empty one: the state is cleared to an empty
      // object, while the delegate gets std::nullopt and observers an invalid QVariant. A parsed
      // but empty object reaches all three as an empty object.
      if (r.parsed) time = r.normalised();
      replyDispatchState().setM_seekInfo(time.value_or(QJsonObject()));
      c.delegates.playData.with([&](ZEVUdpSocketPlayDataDelegate& d) { d.ZEVSeekInfo(time); });
      replyDispatchPost(QStringLiteral("NOTIFICATION_SEEK_INFO"),
                        time ? asObject(*time) : QVariant());
    });
    t.insert(QStringLiteral("ZEV_INFO_GET_PLAYDATA"), [](const Context& c, const NewReply& r) {
      if (r.object.isEmpty()) return;
      const QJsonObject play = r.normalised();
      replyDispatchState().setM_appInfo(play);
      // Playing from these sources: ask for the resource at once.
      const QString type = play.value(QStringLiteral("type")).toString();
      // Compared as text, which also works for a numeric type because normalised() has already
      // turned numbers into text: 4 is matched as "4".
      if (type == QLatin1String("0") || type == QLatin1String("4")) {
        c.sender.tvControl(QStringLiteral("ZEV_INFO_GET_RESOURCEDATA"), QLatin1String(""));
      }
      // toFloat() needs text, hence the normalised object: "35" is stored as 35.0, while a missing
      // or unreadable volume is stored as 0.
      replyDispatchState().setM_curVloume(
          play.value(QStringLiteral("volumeValue")).toString().toFloat());
      c.delegates.playData.with([&](ZEVUdpSocketPlayDataDelegate& d) { d.ZEVAppInfo(play); });
      replyDispatchPost(QStringLiteral("NOTIFICATION_PLAY_INFO"), asObject(play));
    });
    t.insert(QStringLiteral("ZEV_INFO_GET_RESOURCEDATA"), [](const Context& c, const NewReply& r) {
      // An empty or unparsed reply leaves the stored resource as it was, unlike the time reply
      // above, which clears its state.
      if (r.object.isEmpty()) return;
      const QJsonObject resource = r.normalised();
      replyDispatchState().setM_resourceInfo(resource);
      c.delegates.playData.with(
          [&](ZEVUdpSocketPlayDataDelegate& d) { d.ZEVDgResourceInfo(resource); });
      replyDispatchPost(QStringLiteral("NOTIFICATION_RESOURCE_INFO"), asObject(resource));
    });
    t.insert(QStringLiteral("ZEV_INFO_GET_DGTV_SETTING"), [](const Context& c, const NewReply& r) {
      if (r.object.isEmpty()) return;
      c.delegates.info.with([&](ZEVUdpSocketInfoDelegate& d) { d.ZEVDGTVSetInfo(r.normalised()); });
    });
    t.insert(QStringLiteral("ZEV_INFO_GET_ABOUT"), [](const Context& c, const NewReply& r) {
      // This test can stand before the empty check: an empty object has no model, so the text is
      // empty and cannot equal the constant. The label is in place before the delegate call below,
      // so a delegate reading m_linkDic() finds it.
      if (r.object.value(QStringLiteral("model")).toString() == kGeekSoundModel) {
        replyDispatchState().m_linkDic().insert(
            QStringLiteral("ZEV_CFG_TV_SOUND_MODE_3D_MOVIE_EFFECT"), QStringLiteral("Geek音效"));
      }
      if (r.object.isEmpty()) return;
      c.delegates.info.with(
          [&](ZEVUdpSocketInfoDelegate& d) { d.ZEVDGTVAboutInfo(r.normalised()); });
    });
    t.insert(QStringLiteral("ZEV_SETTING_BLUETOOTH_START_DISCOVERY"),
             [](const Context& c, const NewReply& r) {
               bluetoothNotice(c, r, [](ZEVUdpSocketBluetoothDelegate& d, const QJsonObject& o) {
                 d.ZEVBluetoothFindSPInfo(o);
               });
             });
    t.insert(QStringLiteral("ZEV_SETTING_BLUETOOTH_A2DP_CONNECTSTATE_CHANGED"),
             [](const Context& c, const NewReply& r) {
               // Only to a delegate that also takes the discovery notice.
               bluetoothNotice(c, r, [](ZEVUdpSocketBluetoothDelegate& d, const QJsonObject& o) {
                 if (d.respondsToZEVBluetoothFindSPInfo()) d.ZEVBluetoothConnectInfo(o);
               });
             });
    t.insert(QStringLiteral("ZEV_SETTING_BLUETOOTH_BONDSTATE_CHANGED"),
             [](const Context& c, const NewReply& r) {
               bluetoothNotice(c, r, [](ZEVUdpSocketBluetoothDelegate& d, const QJsonObject& o) {
                 d.ZEVBluetoothPairInfo(o);
               });
             });
    t.insert(QStringLiteral("ZEV_INFO_SYSTEM_SETTING"), [](const Context& c, const NewReply& r) {
      if (r.object.isEmpty()) return;
      c.delegates.info.with(
          [&](ZEVUdpSocketInfoDelegate& d) { d.ZEVSystemSetInfo(r.normalised()); });
    });
    t.insert(QStringLiteral("ZEV_INFO_PLAYER_SEEK"), [](const Context& c, const NewReply& r) {
      if (r.message.message.value(QStringLiteral("session")).toString() != kReplyDispatchSession)
        return;
      c.delegates.playData.with([&](ZEVUdpSocketPlayDataDelegate& d) {
        d.ZEVSeekInfo(ReplyDispatchCodec::splitSeek(r.paramText));
      });
    });
    t.insert(QStringLiteral("ZEV_INFO_PLAYER_STATE"), [](const Context& c, const NewReply& r) {
      c.delegates.playData.with(
          [&](ZEVUdpSocketPlayDataDelegate& d) { d.ZEVPlayerState(r.paramText); });
    });
    t.insert(QStringLiteral("ZEV_COMMAND_SCREENSHOT"), [](const Context& c, const NewReply& r) {
      // The image info goes out as sent, with its numbers still numbers, unlike the replies that
      // use normalised().
      if (r.object.isEmpty()) return;
      c.delegates.screenShot.with(
          [&](ZEVUdpSocketScreenShotDelegate& d) { d.ZEVTVScreenShotWithImgInfo(r.object); });
    });
    // "ZEV_COMMAND_GET_APPINFO", "ZEV_COMMAND_PLAYER_SEEKMODEL" and unknown replies: dropped.
    return t;
  }();
  return table;
}

const QHash<QString, AttributeHandler>& attributeReplies() {
  // Also built once, on first use. These handlers make no empty check, so a body whose object did
  // not parse reaches the object-taking delegate calls as an empty object.
  static const QHash<QString, AttributeHandler> table = [] {
    QHash<QString, AttributeHandler> t;
    t.insert(QStringLiteral("ZEV_SYSTEM_SETTING"), [](const Context& c, const AttributeReply& r) {
      c.delegates.info.with([&](ZEVUdpSocketInfoDelegate& d) { d.ZEVSystemSetInfo(r.object); });
    });
    // Serves both the media and the dongle attribute. Unlike the new dialect's play data, it
    // stores no state and posts no notification.
    const AttributeHandler appInfo = [](const Context& c, const AttributeReply& r) {
      c.delegates.playData.with([&](ZEVUdpSocketPlayDataDelegate& d) { d.ZEVAppInfo(r.object); });
    };
    t.insert(QStringLiteral("ZEV_INFO_MEDIA_DATA"), appInfo);
    t.insert(QStringLiteral("ZEV_INFO_DONGLE_DATA"), appInfo);
    t.insert(QStringLiteral("ZEV_INFO_PLAYER_SEEK"), [](const Context& c, const AttributeReply& r) {
      c.delegates.playData.with([&](ZEVUdpSocketPlayDataDelegate& d) {
        d.ZEVSeekInfo(ReplyDispatchCodec::splitSeek(r.value));
      });
    });
    t.insert(QStringLiteral("ZEV_INFO_DONGLE_CURTIME"), [](const Context& c,
                                                           const AttributeReply& r) {
      c.delegates.playData.with([&](ZEVUdpSocketPlayDataDelegate& d) { d.ZEVSeekInfo(r.object); });
    });
    t.insert(QStringLiteral("ZEV_INFO_PLAYER_STATE"),
             [](const Context& c, const AttributeReply& r) {
               c.delegates.playData.with(
                   [&](ZEVUdpSocketPlayDataDelegate& d) { d.ZEVPlayerState(r.value); });
             });
    t.insert(QStringLiteral("ZEV_INFO_VOLUME_DATA"), [](const Context& c, const AttributeReply& r) {
      // The volume is read as text: "15" is stored as 15.0, and a missing or unreadable one as 0.
      // The state is set first, so the delegate can already read it.
      replyDispatchState().setM_curVloume(
          r.object.value(QStringLiteral("volume")).toString().toFloat());
      c.delegates.playData.with(
          [&](ZEVUdpSocketPlayDataDelegate& d) { d.ZEVVolumeChange(r.object); });
    });
    // "ZEV_INFO_DONGLE_UPDATE" and unknown attributes: dropped.
    return t;
  }();
  return table;
}

}  // namespace

void ZEVReplyDispatch::dispatchNewDataReply(const ZEVIncomingMessage& message) {
  // value() gives a null pointer for a name that is not in the table, so unknown replies leave
  // before their parameter is parsed.
  const auto handler = newDataReplies().value(message.cmd);
  if (!handler) return;
  const QJsonValue& param = message.param;
  const std::optional<QJsonObject> parsed =
      param.isString() ? ReplyDispatchCodec::paramObject(param, ZEVLinkLimits::fromSettings())
                       : std::optional<QJsonObject>();
  // `object` falls back to an empty object, so handlers can look up keys without testing `parsed`;
  // only the time reply needs the difference.
  const NewReply reply{message, param.toString(), parsed, parsed.value_or(QJsonObject())};
  handler(Context{delegates_, sender_}, reply);
}

void ZEVReplyDispatch::dispatchOldAttributeReply(const QString& body) {
  // One budget for the whole reply: its packed values, however nested, inflate to no
  // more than the settings allow.
  ZEVParseBudget budget(ZEVLinkLimits::fromSettings());
  // The body is parsed twice against the same budget: here for "attr" and "value", and below for
  // the attribute object. What the first pass uses up is gone for the second; a budget for each
  // pass would double what one reply may inflate to.
  const QJsonObject record = ReplyDispatchCodec::messageToDic_parse(body, false, budget);
  const auto handler = attributeReplies().value(record.value(QStringLiteral("attr")).toString());
  if (!handler) return;
  const AttributeReply reply{
      record.value(QStringLiteral("value")).toString(),
      ReplyDispatchCodec::parseMessage(body, budget).value_or(QJsonObject())};
  handler(Context{delegates_, sender_}, reply);
}
