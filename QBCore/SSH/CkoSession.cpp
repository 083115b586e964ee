/*
 * Opens and closes libssh sessions and turns what libssh knows about them into Qt text: host-key
 * fingerprints, login-method names and error messages. open() loads the library through
 * CkoLibSSH::shared(), while the functions that take a session go through CkoLibSSH::loaded() and
 * so rely on an earlier successful load. The caller owns the session it gets and hands it back to
 * close(). Both fingerprints come from one helper that fetches and hashes the server key and
 * leaves the final spelling to a lambda.
 */
#include "CkoSession.h"

#include "Platform/QBError.h"
#include "SSH/CkoLibSSH.h"

#include <functional>

namespace CkoSession {

ssh_session open(const QString& host, int port, int connectTimeoutMs, QString* failure)
{
    QBError loadError;
    const CkoLibSSH* ssh = CkoLibSSH::shared(&loadError);
    if (!ssh) {
        *failure = loadError.localizedDescription();
        return nullptr;
    }
    ssh_session session = ssh->ssh_new();
    if (!session) {
        *failure = QStringLiteral("Out of memory.");
        return nullptr;
    }
    const QByteArray hostBytes = host.toUtf8();
    // ssh_options_set reads its values through untyped pointers: an unsigned int for the port, an
    // int for the config switch and a long for each timeout part. These locals must keep exactly
    // those types.
    const unsigned int portValue = unsigned(port);
    const int processConfig = 0;
    const long timeoutSeconds = connectTimeoutMs / 1000;
    // libssh takes whole seconds and the rest in microseconds: 2500 ms gives 2 s and 500 * 1000 =
    // 500000 µs.
    const long timeoutMicroseconds = long(connectTimeoutMs % 1000) * 1000;
    bool ok = ssh->ssh_options_set(session, SSH_OPTIONS_HOST, hostBytes.constData()) == SSH_OK
        && ssh->ssh_options_set(session, SSH_OPTIONS_PORT, &portValue) == SSH_OK
        && ssh->ssh_options_set(session, SSH_OPTIONS_PROCESS_CONFIG, &processConfig) == SSH_OK
        // Host keys are judged by the kit's caller, never by OpenSSH's known_hosts files.
        && ssh->ssh_options_set(session, SSH_OPTIONS_KNOWNHOSTS, "/dev/null") == SSH_OK
        && ssh->ssh_options_set(session, SSH_OPTIONS_GLOBAL_KNOWNHOSTS, "/dev/null") == SSH_OK;
    // With 0 or less neither option is set, and libssh keeps its own default timeout.
    if (ok && connectTimeoutMs > 0) {
        ok = ssh->ssh_options_set(session, SSH_OPTIONS_TIMEOUT, &timeoutSeconds) == SSH_OK
            && ssh->ssh_options_set(session, SSH_OPTIONS_TIMEOUT_USEC, &timeoutMicroseconds) == SSH_OK;
    }
    // The message text lives in the session, so lastError() has to run before ssh_free().
    if (!ok) {
        *failure = QStringLiteral("Invalid connection settings: %1").arg(lastError(session));
        ssh->ssh_free(session);
        return nullptr;
    }
    if (ssh->ssh_connect(session) != SSH_OK) {
        *failure = QStringLiteral("Failed to connect to %1:%2: %3").arg(host, QString::number(port), lastError(session));
        ssh->ssh_free(session);
        return nullptr;
    }
    return session;
}

void close(ssh_session session)
{
    // Tested before loaded(), because an owner that never connected may close without the library
    // having been loaded.
    if (!session)
        return;
    const CkoLibSSH* ssh = CkoLibSSH::loaded();
    if (ssh->ssh_is_connected(session))
        ssh->ssh_disconnect(session);
    ssh->ssh_free(session);
}

// The order is fixed by these tests, not by the server; bits without a test here are left out. A
// set of 6, password (2) plus public key (4), gives publickey, password.
QStringList authMethodNames(int methods)
{
    QStringList names;
    if (methods & SSH_AUTH_METHOD_PUBLICKEY)
        names << QStringLiteral("publickey");
    if (methods & SSH_AUTH_METHOD_PASSWORD)
        names << QStringLiteral("password");
    if (methods & SSH_AUTH_METHOD_INTERACTIVE)
        names << QStringLiteral("keyboard-interactive");
    if (methods & SSH_AUTH_METHOD_HOSTBASED)
        names << QStringLiteral("hostbased");
    if (methods & SSH_AUTH_METHOD_GSSAPI_MIC)
        names << QStringLiteral("gssapi-with-mic");
    return names;
}

QString lastError(ssh_session session)
{
    const char* text = session ? CkoLibSSH::loaded()->ssh_get_error(session) : nullptr;
    return QString::fromUtf8(text && *text ? text : "unknown error");
}

namespace {

// The SHA-256 digest of the server's host key in the form the caller makes of it.
QString serverKeyHashText(ssh_session session, const std::function<QString(const unsigned char*, size_t)>& form)
{
    const CkoLibSSH* ssh = CkoLibSSH::loaded();
    QString text;
    ssh_key serverKey = nullptr;
    unsigned char* hash = nullptr;
    size_t hashLength = 0;
    // The hash is released only where it was obtained, while the key is freed on both paths;
    // ssh_key_free accepts null when the fetch failed. Text then stays empty.
    if (ssh->ssh_get_server_publickey(session, &serverKey) == SSH_OK
        && ssh->ssh_get_publickey_hash(serverKey, SSH_PUBLICKEY_HASH_SHA256, &hash, &hashLength) == SSH_OK) {
        const char* type = ssh->ssh_key_type_to_char(ssh->ssh_key_type(serverKey));
        text = QStringLiteral("%1 %2").arg(QString::fromLatin1(type ? type : "unknown"), form(hash, hashLength));
        ssh->ssh_clean_pubkey_hash(&hash);
    }
    ssh->ssh_key_free(serverKey);
    return text;
}

} // namespace

QString hostKeyFingerprint(ssh_session session)
{
    return serverKeyHashText(session, [](const unsigned char* hash, size_t length) {
        const CkoLibSSH* ssh = CkoLibSSH::loaded();
        char* text = ssh->ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, const_cast<unsigned char*>(hash), length);
        const QString fingerprint = QString::fromLatin1(text ? text : "");
        ssh->ssh_string_free_char(text);
        return fingerprint;
    });
}

QString legacyHostKeyFingerprint(ssh_session session)
{
    return serverKeyHashText(session, [](const unsigned char* hash, size_t length) {
        const CkoLibSSH* ssh = CkoLibSSH::loaded();
        char* hex = ssh->ssh_get_hexa(hash, length);
        // The hex form gets its prefix here, and toLower() then runs over the whole result, so
        // SHA256:ab:0c ends as sha256:ab:0c.
        const QString fingerprint = QStringLiteral("SHA256:%1").arg(QString::fromLatin1(hex ? hex : ""));
        ssh->ssh_string_free_char(hex);
        return fingerprint;
    }).toLower();
}

} // namespace CkoSession
