#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class CkoKitLog;

// Reads PuTTY private-key files (formats 2 and 3) and hands the key on as an
// unencrypted OpenSSH private-key text, the form libssh loads.
namespace CkoPuttyKeyReader {

bool looksLikePuttyKey(const QString& text);

// The key as OpenSSH text, or nothing with the reason in *failure. The
// log gets the steps, never the pass phrase or key material.
std::optional<QByteArray> toOpenSshPrivateKey(const QString& text, const QString& passphrase, QString* failure,
                                              CkoKitLog* log);

} // namespace CkoPuttyKeyReader
