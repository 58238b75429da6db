#pragma once
// The two dialects of the TV link as bytes: the new dialect's JSON messages
// {"type","cmd","param"} (with "session" and "mode" for the devices that ask for them) and
// the older dialect's "@str:" key=value records with their escapes and packed fields.
// Builds every message the phone sends and reads what the TV sends. Pure functions: no
// socket, no state; which dialect, device and port apply is the caller's business.

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <optional>

#include "ZEVLinkLimits.h"

// A media push: a file served by the phone or an online title, for the TV to fetch and
// play.
struct ZEVMediaPush {
  QString extra;
  int mediaType = 0;  // 16 photo, 22 video, 23 audio, 39 live
  QString name;
  QString url;
  QString preURL;
  int parseStatus = 0;
  std::optional<QString> uid;
  qint64 hid = 0;
  qint64 seekTime = 0;
  QString rsid;
  QString currentSegment;
  int mediaFrom = 0;  // 11 the phone itself, 12 the online catalogue
  int mediaProvider = 0;
  QString thirdResource;  // accepted and not sent
  // None and empty differ: without a parse source the older dialect plays preURL.
  std::optional<QString> parseSource;
  QString needHistory;  // "true" or "false"
};

// A live-stream push (new dialect only). The JSON values are sent when given (neither
// undefined nor null); mediaParams is not sent.
struct ZEVLivePush {
  QString extra;
  int mediaType = 0;
  QString name;
  QString url;
  QString preURL;
  int parseStatus = 0;
  QJsonValue mediaID;
  QJsonValue mediaParams;
  QJsonValue thirdResource;
  QJsonValue urlInfo;
  QJsonValue urlListInfo;
  QJsonValue version;
  QJsonValue userID;
};

// An upgrade order for a dongle; the new dialect leaves the description out.
struct ZEVDongleUpgrade {
  QString url;
  QString md5;
  QString desc;
  QString fileSize;
  QString version;
  QString owner;
};

// A datagram from the TV, read in its dialect.
struct ZEVIncomingMessage {
  bool isNewDialect = false;
  // New dialect: the whole message, its "cmd" and its "param" as it came.
  QJsonObject message;
  QString cmd;
  QJsonValue param;
  // Older dialect: the text after "@str:" and that text read as a record (values as sent).
  QString body;
  QJsonObject record;
};

// The answer of a new-dialect connect reply: "accepted", "refused" (with a reason) or
// anything else.
struct ZEVConnectReply {
  QString response;
  QString reason;
};

class ZEVMessageCodec {
 public:
  ZEVMessageCodec() = delete;

  // ---- new dialect ----------------------------------------------------------------

  // {"type","cmd","param"} as compact UTF-8 JSON; "param" left out when none. Answers
  // none when the message cannot be serialised.
  static std::optional<QByteArray> packMessageWithType_command_message(
      const QString& type, const QString& cmd, const std::optional<QString>& param);
  static std::optional<QByteArray> packMessageWithType_command_message_session_mode(
      const QString& type, const QString& cmd, const std::optional<QString>& param,
      const QString& session, const QString& mode);
  // The compact JSON text of a parameter object.
  static std::optional<QString> packParams(const QJsonObject& params);
  // The JSON value in the bytes, or none for absent, malformed or over-long input.
  static std::optional<QJsonValue> parseMessageForNewSDK(const QByteArray& data);
  static std::optional<QJsonValue> parseMessageForNewSDK(const QByteArray& data,
                                                         const ZEVLinkLimits& limits);
  // Numbers become text ("true"/"false" for members named "is…", else the integer
  // part); text and other kinds stay. Changes the object in place.
  static void ZEVSerialize(QJsonObject& params);
  // The integer part of a number: beyond the 64-bit range the nearest end of it, NaN 0.
  static qint64 integerPart(double value);
  // The integer a text starts with (blanks, sign, digits), the nearest end of the 64-bit
  // range when it has more digits; none without digits.
  static std::optional<qint64> leadingInteger(const QString& text);

  // ---- older dialect --------------------------------------------------------------

  // The text after "@str:", or none.
  static std::optional<QString> checkMessageHead(const QString& text);
  // A record ("k=v;k=v;") as an object of texts; with `decode`, each value unpacked.
  // A text longer than the record limit reads as no pairs at all.
  static QJsonObject messageToDic_parse(const QString& text, bool decode);
  static QJsonObject messageToDic_parse(const QString& text, bool decode, ZEVParseBudget& budget);
  // The object of an attribute reply; none for a packed value that does not hold a
  // record. Packed values inflate within `budget` (one per datagram).
  static std::optional<QJsonObject> parseMessage(const QString& text);
  static std::optional<QJsonObject> parseMessage(const QString& text, ZEVParseBudget& budget);
  // Record escapes and their reversal ("%25" last).
  static QString encodeString(const QString& text);
  static QString decodeString(const QString& text);
  // Packed field: UTF-8, gzip, Base64, every "=" as "%3D"; and back: none when the
  // value does not unpack (not Base64, not a whole gzip stream, more than the budget
  // allows, or not UTF-8). What it inflates to is taken from the budget.
  static QString packString(const QString& text);
  static std::optional<QString> unpackString(const QString& value);
  static std::optional<QString> unpackString(const QString& value, ZEVParseBudget& budget);

  // ---- reading what the TV sends ------------------------------------------------

  // A JSON object is a new-dialect message, a text with the "@str:" head an older one;
  // anything else, or a datagram over the size limit, is none.
  static std::optional<ZEVIncomingMessage> parseIncoming(const QByteArray& data);
  static std::optional<ZEVIncomingMessage> parseIncoming(const QByteArray& data,
                                                         const ZEVLinkLimits& limits);
  // A search reply: new "cmd" "FINDSP", older record "command" "SF".
  static bool isDiscoveryReply(const ZEVIncomingMessage& message);
  // The device a search reply announces, as handed to the find delegate: the new
  // dialect's device object with "spIP" = `host`; the older dialect's {"deviceInfo":
  // name}, a name of three or more "|"-parts rebuilt as first|second|host. None when the
  // reply carries no device object or an empty name.
  static std::optional<QJsonObject> discoveredDevice(const ZEVIncomingMessage& message,
                                                     const QString& host);
  // The answer of a new-dialect connect reply ("cmd" "CONNECTSP"); none without a
  // parameter object.
  static std::optional<ZEVConnectReply> connectReply(const ZEVIncomingMessage& message);
  // The older dialect's connect reply, compared exactly.
  static bool isConnectAccepted(const ZEVIncomingMessage& message);
  // The older dialect's keep-alive answer, and the TV's own alive check.
  static bool isAliveAnswer(const ZEVIncomingMessage& message);
  static bool isAliveCheck(const ZEVIncomingMessage& message);
  // A "param" as an object: a nested object, or JSON text holding one.
  static std::optional<QJsonObject> paramObject(const QJsonValue& param);
  static std::optional<QJsonObject> paramObject(const QJsonValue& param,
                                                const ZEVLinkLimits& limits);
  // A player position "cur/total" as {"curTime","totalTime"}; none without "/".
  static std::optional<QJsonObject> splitSeek(const QString& value);

  // ---- session messages -----------------------------------------------------------

  // "@str:command=SQ;services=<name>/…;" (the five services when none are given).
  static QByteArray searchOld(const std::optional<QStringList>& services);
  static QByteArray searchNew();
  static std::optional<QByteArray> connectRequestNew(const QString& clientName);
  static QByteArray connectRequestOld(const QString& service, const QString& clientName);
  static QByteArray aliveNew();
  static QByteArray aliveOld();
  // The phone's answer to the TV's own alive check.
  static QByteArray aliveAnswerOld();
  static QByteArray goodbyeNew();
  static QByteArray goodbyeOld();

  // ---- command catalogue ----------------------------------------------------------

  static std::optional<QByteArray> keyPressNew(const QString& key);
  static QByteArray keyPressOld(const QString& key);
  // `y` is the vertical delta, `x` the horizontal one.
  static std::optional<QByteArray> mouseMoveNew(float y, float x);
  static QByteArray mouseMoveOld(float y, float x);
  static std::optional<QByteArray> mouseClickNew();
  static QByteArray mouseClickOld();
  static std::optional<QByteArray> sensorNew(float x, float y, float z);
  static QByteArray sensorOld(float x, float y, float z);
  // Payloads of the older dialect's sensor and mouse-move messages, ready for "params=".
  static QString packSensorValue_Y_Z(float x, float y, float z);
  static QString packMouseMoveValue_Y(float y, float x);
  // An "input" message with the given command and value.
  static std::optional<QByteArray> inputNew(const QString& command, const QString& value);
  // A player or app command, mapped to the new dialect's names and parameters; the
  // seek value is a "@str:time=…;seek=…;" record, possibly escaped. None for a seek
  // record without a time (nothing is sent rather than a seek to 0).
  static std::optional<QByteArray> tvControlNew(const QString& command, const QString& value,
                                                bool withSession);
  // The value is escaped as a record value, but for the seeks, whose values the callers
  // build; none for a seek record without a time.
  static std::optional<QByteArray> tvControlOld(const QString& command, const QString& value);
  // A seek record ("@str:time=…;seek=…;", possibly escaped) whose time is a number.
  static bool isSeekRecord(const QString& value);
  // The connection-less variants: power keys as key presses, the seek value a number
  // (none when it is not a finite number).
  static bool isPowerKey(const QString& command);
  static std::optional<QByteArray> watchTvControlNew(const QString& command, const QString& value);
  static QByteArray watchTvControlOld(const QString& command, const QString& value);
  static std::optional<QByteArray> settingNew(const QString& key, const QString& value);
  static QByteArray settingOld(const QString& key, const QString& value);
  static std::optional<QByteArray> systemControlNew(const QString& subcommand);
  // `bare`: the mode text itself is the param.
  static std::optional<QByteArray> displayModeNew(const QString& mode, bool bare);
  // The same JSON message in both dialects.
  static std::optional<QByteArray> screenShot(bool withSession);
  // An "info" query without parameter.
  static std::optional<QByteArray> infoQueryNew(const QString& cmd);
  static QByteArray upgradeQueryOld();
  static QByteArray systemSettingsQueryOld();
  static std::optional<QByteArray> upgradeNew(const ZEVDongleUpgrade& upgrade);
  static QByteArray upgradeOld(const ZEVDongleUpgrade& upgrade);
  static std::optional<QByteArray> dgtvSettingNew(const QString& key, const QString& type,
                                                  const QJsonValue& value);
  static std::optional<QByteArray> bluetoothNew(const QString& subcommand);
  static std::optional<QByteArray> bluetoothDeviceNew(const QString& subcommand,
                                                      const QString& name, int type);
  static std::optional<QByteArray> cityInfoNew(const QString& province, const QString& city,
                                               const QString& district, const QString& address);
  static std::optional<QByteArray> systemRestoreNew(bool retainApps);
  // A command whose parameter names one network ({"ssid"}).
  static std::optional<QByteArray> networkCommandNew(const QString& cmd, const QString& ssid);
  static std::optional<QByteArray> connectNetworkNew(const QString& ssid, const QString& password,
                                                     const QString& flags, bool isNewConnect,
                                                     const QString& freq);
  static std::optional<QByteArray> testSessionNew(const QString& mode);

  // ---- media push -----------------------------------------------------------------

  static std::optional<QByteArray> mediaPushNew(const ZEVMediaPush& push, bool withSession);
  static QByteArray mediaPushOld(const ZEVMediaPush& push);
  // The connection-less variants: any non-empty rsid, no needHistory, no session; the
  // older record plays the url as given.
  static std::optional<QByteArray> watchMediaPushNew(const ZEVMediaPush& push);
  static QByteArray watchMediaPushOld(const ZEVMediaPush& push);
  static std::optional<QByteArray> livePushNew(const ZEVLivePush& push, bool withSession);
  static QString getMediaType(int code);
  static QString getMediaProvider(int code);
  // The pushes hand it each text argument; it changes nothing, so every argument is sent
  // as given (a value of another kind is only logged).
  static void checkParam_isKindOfClass_defaultValue(const QJsonValue& value, QJsonValue::Type kind,
                                                    const QJsonValue& defaultValue);
};
