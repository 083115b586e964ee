/*
 * Supplies the defaults for the questions a tunnel may ask: each returns false and leaves its
 * completion uncalled, so a delegate overrides just the ones it can answer. The tunnel has its own
 * fallback for a question that is not asked.
 */
#include "QBChilkatSSHTunnelDelegate.h"

QBChilkatSSHTunnelDelegate::~QBChilkatSSHTunnelDelegate() = default;

// The tunnel then tries a password it already holds, even an empty one, but not a null one.
bool QBChilkatSSHTunnelDelegate::sshTunnelRequestPasswordForUser(QBChilkatSSHTunnelHelper&, const QString&,
                                                                 std::function<void(std::optional<QString>)>)
{
    return false;
}

bool QBChilkatSSHTunnelDelegate::sshTunnelRequestKeyboardAuthWithPrompts(QBChilkatSSHTunnelHelper&, const QStringList&,
                                                                         std::function<void(qint64, QStringList)>)
{
    return false;
}

bool QBChilkatSSHTunnelDelegate::sshTunnelRequestPrivateKeyURLForUser(QBChilkatSSHTunnelHelper&, const QString&,
                                                                      std::function<void(QUrl)>)
{
    return false;
}

bool QBChilkatSSHTunnelDelegate::sshTunnelVerifyHostFingerprint(QBChilkatSSHTunnelHelper&, const QString&, const QString&,
                                                                qint64, std::function<void(bool)>)
{
    // The tunnel takes this as a refusal of the unknown host key.
    return false;
}

bool QBChilkatSSHTunnelDelegate::sshTunnelRequestSecureURLForPath(QBChilkatSSHTunnelHelper&, const QString&,
                                                                  std::function<void(QUrl)>)
{
    // The tunnel then opens the path directly as a local file.
    return false;
}

bool QBChilkatSSHTunnelDelegate::sshTunnelVerifyChangedHostFingerprint(QBChilkatSSHTunnelHelper&, const QString&,
                                                                       const QStringList&, const QString&, qint64,
                                                                       std::function<void(bool)>)
{
    return false;
}
