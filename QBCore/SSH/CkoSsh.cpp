/*
 * Makes a connection that gathers what a server reveals before login and keeps it as text.
 * connect() reads the identification and both host-key fingerprints at once, so their getters need
 * no session; the login methods and the banner arrive with the first getAuthMethods().
 * disconnect() clears all of this, and both connect() and the destructor begin with it.
 */
#include "CkoSsh.h"

#include "SSH/CkoKitLog.h"
#include "SSH/CkoKitStatus.h"
#include "SSH/CkoLibSSH.h"
#include "SSH/CkoSession.h"

struct CkoSsh::Impl {
    ssh_session session = nullptr;
    int connectTimeoutMs = 0;
    QString banner;
    QString identifier;
    QString fingerprint;
    QString legacyFingerprint;
    // Together with methodsFailure this holds three states: neither set means not asked yet, a
    // value means answered, and a failure text means the question failed.
    std::optional<QString> methods;
    QString methodsFailure;
    CkoKitStatus status{QStringLiteral("CkoSsh")};
};

CkoSsh::CkoSsh()
    : d(std::make_unique<Impl>())
{
}

CkoSsh::~CkoSsh()
{
    disconnect();
}

void CkoSsh::setConnectTimeoutMs(int milliseconds)
{
    d->connectTimeoutMs = milliseconds;
}

bool CkoSsh::connect(const QString& host, int port)
{
    // Frees an earlier session and empties the cached texts, so a failed connect leaves no host
    // key of the previous server behind.
    disconnect();
    CkoLibsshLogScope scope(nullptr, false);
    QString failure;
    d->session = CkoSession::open(host, port, d->connectTimeoutMs, &failure);
    if (!d->session) {
        d->status.fail(QStringLiteral("Connect"), failure);
        return false;
    }
    const char* identifier = CkoLibSSH::loaded()->ssh_get_serverbanner(d->session);
    d->identifier = identifier ? QString::fromUtf8(identifier) : QString();
    d->fingerprint = CkoSession::hostKeyFingerprint(d->session);
    d->legacyFingerprint = CkoSession::legacyHostKeyFingerprint(d->session);
    d->status.succeed();
    return true;
}

QString CkoSsh::hostKeyFingerprint() const
{
    return d->fingerprint;
}

QString CkoSsh::legacyHostKeyFingerprint() const
{
    return d->legacyFingerprint;
}

QString CkoSsh::userAuthBanner() const
{
    return d->banner;
}

QString CkoSsh::serverIdentifier() const
{
    return d->identifier;
}

QString CkoSsh::getAuthMethods()
{
    if (!d->session) {
        d->status.fail(QStringLiteral("GetAuthMethods"), QStringLiteral("Not connected."));
        return {};
    }
    // The server is asked once per connection. A failure is kept too, so later calls report the
    // same reason without another request.
    if (!d->methods && d->methodsFailure.isEmpty()) {
        CkoLibsshLogScope scope(nullptr, false);
        const CkoLibSSH* ssh = CkoLibSSH::loaded();
        // The "none" login answers with the methods and brings the banner along.
        const int result = ssh->ssh_userauth_none(d->session, nullptr);
        if (result == SSH_AUTH_ERROR) {
            d->methodsFailure = CkoSession::lastError(d->session);
        } else {
            d->methods = CkoSession::authMethodNames(ssh->ssh_userauth_list(d->session, nullptr)).join(QLatin1Char(','));
            // libssh hands out an allocated copy of the banner, or null when there was none; it
            // must go back through ssh_string_free_char.
            if (char* banner = ssh->ssh_get_issue_banner(d->session)) {
                d->banner = QString::fromUtf8(banner);
                ssh->ssh_string_free_char(banner);
            }
        }
    }
    if (!d->methods) {
        d->status.fail(QStringLiteral("GetAuthMethods"), d->methodsFailure);
        return {};
    }
    d->status.succeed();
    // Never null on success, even when the server lists nothing.
    return d->methods->isNull() ? QStringLiteral("") : *d->methods;
}

void CkoSsh::disconnect()
{
    CkoSession::close(d->session);
    // close() gets the pointer by value, so it is reset here; a second disconnect() then does
    // nothing to the session.
    d->session = nullptr;
    d->banner.clear();
    d->identifier.clear();
    d->fingerprint.clear();
    d->legacyFingerprint.clear();
    d->methods.reset();
    d->methodsFailure.clear();
}

bool CkoSsh::lastMethodSuccess() const
{
    return d->status.lastMethodSuccess();
}

QString CkoSsh::lastErrorText() const
{
    return d->status.lastErrorText();
}
