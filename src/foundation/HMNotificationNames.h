#pragma once
// Names of the app-wide notifications that cross the shell's screens: who posts each and
// who listens is told where they are posted and observed.

#include <QString>

inline const QString NOTIFICATION_NETWORK_CHANGED_TO_REACHABLE =
    QStringLiteral("NOTIFICATION_NETWORK_CHANGED_TO_REACHABLE");
inline const QString NOTIFICATION_RECEIVE_LOCAL_NOTIFICATION =
    QStringLiteral("NOTIFICATION_RECEIVE_LOCAL_NOTIFICATION");
inline const QString NOTIFICATION_HIDE_MAIN_TAB_BAR =
    QStringLiteral("NOTIFICATION_HIDE_MAIN_TAB_BAR");
inline const QString NOTIFICATION_AUTO_LOGIN_COMPLETE =
    QStringLiteral("NOTIFICATION_AUTO_LOGIN_COMPLETE");
inline const QString NOTIFICATION_CHANGE_NAME_TOO_LONG =
    QStringLiteral("NOTIFICATION_CHANGE_NAME_TOO_LONG");
inline const QString NOTIFICATION_HEADSET_IN = QStringLiteral("NOTIFICATION_HEADSET_IN");
inline const QString NOTIFICATION_LOGIN_ON_OTHER_DEVICES =
    QStringLiteral("NOTIFICATION_LOGIN_ON_OTHER_DEVICES");
inline const QString NOTIFICATION_LOGIN_QUIT = QStringLiteral("NOTIFICATION_LOGIN_QUIT");
inline const QString NOTIFICATION_USER_INFO_CHANGED =
    QStringLiteral("NOTIFICATION_USER_INFO_CHANGED");

// Remote tab, its screens and the left menu.
inline const QString NOTIFICATION_EXCHANGE_ONCLICKED =
    QStringLiteral("NOTIFICATION_EXCHANGE_ONCLICKED");
inline const QString NOTIFICATION_EXCHANGE_SAVE_ONCLICKED =
    QStringLiteral("NOTIFICATION_EXCHANGE_SAVE_ONCLICKED");
inline const QString NOTIFICATION_EXCHANGE_ALREAD_EXIST_REMOTE =
    QStringLiteral("NOTIFICATION_EXCHANGE_ALREAD_EXIST_REMOTE");
inline const QString NOTIFICATION_ADD_START = QStringLiteral("NOTIFICATION_ADD_START");
inline const QString NOTIFICATION_ADD_BACK_OR_COMPLETE =
    QStringLiteral("NOTIFICATION_ADD_BACK_OR_COMPLETE");
inline const QString NOTIFICATION_LEFT_VOICE_START =
    QStringLiteral("NOTIFICATION_LEFT_VOICE_START");
inline const QString NOTIFICATION_LEFT_VOICE_BACK_OR_COMPLETE =
    QStringLiteral("NOTIFICATION_LEFT_VOICE_BACK_OR_COMPLETE");
inline const QString NOTIFICATION_TOAST_CODER_UPDATE =
    QStringLiteral("NOTIFICATION_TOAST_CODER_UPDATE");
inline const QString NOTIFICATION_START_TOLVEK = QStringLiteral("NOTIFICATION_START_TOLVEK");
inline const QString NOTIFICATION_DISMISS_REMOTE_POPOVER =
    QStringLiteral("NOTIFICATION_DISMISS_REMOTE_POPOVER");
inline const QString NOTIFICATION_SHOW_BUYACCESSORY =
    QStringLiteral("NOTIFICATION_SHOW_BUYACCESSORY");
inline const QString NOTIFICATION_ADD_BRAND_CHOOSE_END =
    QStringLiteral("NOTIFICATION_ADD_BRAND_CHOOSE_END");
inline const QString NOTIFICATION_LOGIN_ACTION = QStringLiteral("NOTIFICATION_LOGIN_ACTION");
inline const QString NOTIFICATION_ADD_ACTION = QStringLiteral("NOTIFICATION_ADD_ACTION");
inline const QString NOTIFICATION_LEFT_VOICE_ACTION =
    QStringLiteral("NOTIFICATION_LEFT_VOICE_ACTION");
inline const QString NOTIFICATION_LEFT_CHANGE_REMOTE =
    QStringLiteral("NOTIFICATION_LEFT_CHANGE_REMOTE");
inline const QString NOTIFICATION_UPDATE_LEFT_LIST =
    QStringLiteral("NOTIFICATION_UPDATE_LEFT_LIST");

// Lottery, chat, warranty.
inline const QString NOTIFICATION_LUCK_DRAW_SHOW = QStringLiteral("NOTIFICATION_LUCK_DRAW_SHOW");
inline const QString NOTIFICATION_LUCK_DRAW_COMPLETE =
    QStringLiteral("NOTIFICATION_LUCK_DRAW_COMPLETE");
inline const QString NOTIFICATION_UPDATE_HUANXIN_LIST =
    QStringLiteral("NOTIFICATION_UPDATE_HUANXIN_LIST");
inline const QString NOTIFICATION_VEZ_REMOTE_ADD = QStringLiteral("NOTIFICATION_VEZ_REMOTE_ADD");
// The nearby-store list closed (user info: the "latitude" and "longitude" of its place,
// doubles); the stores screen takes that place as its own.
inline const QString NOTIFICATION_STORE_NEAR_BACK = QStringLiteral("NOTIFICATION_STORE_NEAR_BACK");

// The in-app language changed (object: the new language identifier). Screens that stay
// alive across the change (the main tab controller, the tab roots) retitle themselves.
inline const QString NOTIFICATION_LANGUAGE_CHANGED =
    QStringLiteral("NOTIFICATION_LANGUAGE_CHANGED");

// Preference keys the shell's screens share.
inline const QString USERDEFAULT_CHOOSED_REMOTENAME =
    QStringLiteral("USERDEFAULT_CHOOSED_REMOTENAME");
inline const QString NOTIFICATION_LEARN_FEEDBACK_CLICKED =
    QStringLiteral("NOTIFICATION_LEARN_FEEDBACK_CLICKED");
inline const QString NOTIFICATION_VOICE_AIR_UPDATE_STATUS =
    QStringLiteral("NOTIFICATION_VOICE_AIR_UPDATE_STATUS");
inline const QString NOTIFICATION_NAVIGATION_REVERSE_TITILE =
    QStringLiteral("NOTIFICATION_NAVIGATION_REVERSE_TITILE");
inline const QString NOTIFICATION_USER_OPERATION_GUIDELINES =
    QStringLiteral("NOTIFICATION_USER_OPERATION_GUIDELINES");
inline const QString NOTIFICATION_DISMISS_TOLVEK = QStringLiteral("NOTIFICATION_DISMISS_TOLVEK");
