#pragma once
// Chat accounts for the users the stand-in registers: each new user gets an account of
// its own on the local chat server (Prosody), made with the server's own account command,
// so a user registered in a local run chats as the sample user does.

#include <QString>

namespace hc::standin {

// Makes `user`@`domain` with `password` on the chat server whose configuration file is
// `config`, running "prosodyctl --config <config> adduser <user>@<domain>" (no shell; the
// password goes on the command's standard input, never on its command line, where any
// local user could read it). An account of that name the server already has (left by an
// earlier start of the stand-in, whose user ids start again while the server keeps its
// accounts) is given the password instead ("prosodyctl passwd"). Waits for the command
// (a few tens of milliseconds) so the account is ready before the login answer that names
// it goes out. False, with the reason in `why`, when the command is missing, fails or
// takes longer than five seconds.
bool addChatAccount(const QString& config, const QString& user, const QString& domain,
                    const QString& password, QString* why);

// Whether the chat server whose configuration file is `config` holds the account
// `user`@`domain`: its file in the server's own store (the "data_path" the configuration
// names, as tools/prosody/start-local writes it), read without starting the server's
// command (which takes a second or more each time).
bool chatAccountExists(const QString& config, const QString& user, const QString& domain);

// A password for a new chat account: 16 random bytes as hexadecimal text.
QString newChatPassword();

}  // namespace hc::standin
