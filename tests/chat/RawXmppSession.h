#pragma once
// A session of a test's own through libstrophe, on a plain stream: a contact writing what
// it likes. Used by the chat tests (against their Prosody) and the journeys (against the
// local chat server).

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace hc::test {

// Logs in as `jid` with `password` at host:port, sends `xml` as it stands once connected,
// then ends the session (or, when an IQ `answerId` is named, leaves the end to the
// server). Runs the Qt event loop meanwhile; false when it could not start or did not end
// within 10 s.
bool rawXmppSession(const QString& host, quint16 port, const QString& jid, const QString& password,
                    const QByteArray& xml, const QByteArray& answerId = {});

// Logs in as `jid` with `password` at host:port, says it is there (so the server hands it
// what it kept while the account was offline), and answers the messages that came before
// the server answered a ping sent after that, each as "<sender's bare address>: <body>";
// none when the session could not start or end within 10 s.
QStringList rawXmppMessages(const QString& host, quint16 port, const QString& jid,
                            const QString& password);

}  // namespace hc::test
