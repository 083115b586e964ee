#pragma once

#include <QString>
#include <QStringList>

#include <libssh/libssh.h>

// Connection steps shared by the probe and the tunnel.
namespace CkoSession {

// Connects and exchanges keys, loading libssh first. Never reads the user's
// OpenSSH configuration: the kit's callers decide every setting. Null with
// the reason in *failure.
ssh_session open(const QString& host, int port, int connectTimeoutMs, QString* failure);

// Disconnects and frees; null is allowed.
void close(ssh_session session);

// The login-method names of a libssh method set, in the usual order.
QStringList authMethodNames(int methods);

QString lastError(ssh_session session);

// "<key type> SHA256:<base64 without padding>" of the server's host key, the
// form ssh-keygen -l prints; empty when the session has none.
QString hostKeyFingerprint(ssh_session session);
// The form known hosts were first stored in: "<key type> sha256:<hex pairs
// joined by colons>", lower case; empty when the session has none.
QString legacyHostKeyFingerprint(ssh_session session);

} // namespace CkoSession
