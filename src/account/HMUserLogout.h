#pragma once
// The end of a user's session, and the profile's logout that runs it.
//
// endUserSession is the one routine every road that ends or changes the user runs: the
// profile's logout, the account taken over elsewhere (the main screen's clash alert),
// and a login or registration that starts while something of an earlier session might
// be left. It ends everything kept for that user, in the steps' order of both logouts:
// the red-dot records cleared, then the user record's session ended
// (HMUserData::endSession: logged out; user id, token, remembered password, chat account;
// mobile, nickname, avatar address and held picture, the profile in memory; the session
// number raised, so every answer still out for that user is dropped), the push token
// detached from that user (only when a user id was held; not awaited, and asked again
// with a back-off until it holds or a user is logged in, whatever logins start and
// fail meanwhile:
// HMNotificationHandler::detachDeviceTokenOfEndedSession), the chat logged off whatever the kit's state (it
// forgets the password, logs in again no more, closes the account's message store), the
// social authorisation of a WeChat, QQ or Weibo login cancelled (not when a login
// starts: it may be authorising that platform anew). What else is kept for the user
// goes with HMUserData::sessionEnded, which every holder hears: the bound accounts,
// points, addresses, orders, the festival prize, the presence reports and the tab dots;
// the web views' cookies and storage (a new storage for pages made from then on, the old
// folders removed once no page uses them); the lottery overlay and the pages the user
// left (the main screen closes them once the turn is over: the service and mine tabs back
// to their roots, the remote tab down to its device screens, the infrared and TV pages
// that belong to the phone). The remembered login name and the login type stay. Main
// thread.
//
// logout(): the profile's logout button (no confirmation): endUserSession, auto-login
// off, the login view asked for, "NOTIFICATION_LOGIN_QUIT" posted and the root rebuilt
// (the login guide with the password login on top).

namespace HMUserLogout {

enum class Road {
  ProfileLogout,  // auto-login off after the session's end, the login view asked for
  AccountClash,   // auto-login off before it, the login view asked for
  NewLogin,       // a login or registration starting: auto-login and the root untouched
};

void endUserSession(Road road);

void logout();

}  // namespace HMUserLogout
