/*
 * Compares the chat kit's account with the one in the user data, then logs in, logs off or leaves
 * things alone so that the two agree.
 */
#include "HMChatSession.h"

#include "HMUserData.h"
#include "platform/core/Log.h"

namespace HMChatSession {

void loginAsCurrentUser(platform::kits::ChatKit::LoginCompletion done) {
  auto& chat = platform::kits::ChatKit::shared();
  const HMUserData& user = HMUserData::sharedInstance();
  const QString account = user.sh_hx_account();
  if (!account.isEmpty() && chat.isLoggedInAs(account)) return;
  // Must come before the empty-account return, or a user without a chat account would keep the
  // earlier session.
  if (!chat.account().isEmpty() && chat.account() != account) logoff();
  if (account.isEmpty()) return;
  chat.asyncLoginWithUsername_password(
      account, user.sh_hx_passwd(),
      [done = std::move(done)](const QVariantMap& info, const std::optional<QString>& error) {
        if (!info.isEmpty() && !error) {
          // The nickname is read when the login completes, not captured when it starts.
          platform::kits::ChatKit::shared().setApnsNickname(
              HMUserData::sharedInstance().sh_Nickname());
        }
        if (done) done(info, error);
      });
}

void logoff() {
  // Asks for an existing kit, so that logging off does not create one.
  auto* chat = platform::kits::ChatKit::ifInForce();
  if (!chat) return;
  chat->asyncLogoffWithUnbindDeviceToken(true, [](const std::optional<QString>& error) {
    platform::core::Log::info(QStringLiteral("chat"),
                              error ? *error : QStringLiteral("logged off"));
  });
}

}  // namespace HMChatSession
