#pragma once
// The store chat follows the app's user: the chat kit is signed in as the chat account
// of the user in force (HMUserData sh_hx_account and sh_hx_passwd), never as an earlier
// one. Main thread.

#include "platform/kits/ChatKit.h"

namespace HMChatSession {

// Signs the kit in as the user's chat account unless it is signed in as that account
// already. A session of another account (online, logging in, or waiting to log in
// again) is logged off first; the login then starts once that connection closed. A user
// without a chat account only ends such a session. A login that succeeds gives the kit
// the user's nickname for its pushes; `done` then hears of it (on the main queue), and
// is not called when no login was started.
void loginAsCurrentUser(platform::kits::ChatKit::LoginCompletion done);

// Ends the kit's session whatever its state (nothing when no kit was made).
void logoff();

}  // namespace HMChatSession
