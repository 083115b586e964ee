#pragma once

#include "QBCoreExport.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class QBChilkatSSHTunnelHelper;

// Result of the keyboard-interactive question meaning the user cancelled.
inline constexpr qint64 QBChilkatSSHKeyboardAuthCancelled = 1;

// The questions an SSH tunnel asks its user while it connects. The tunnel
// asks from its connecting thread and waits until the completion runs, which
// may be on any thread (the connection window answers on the main thread).
// Each operation returns false when the delegate does not ask that question
// (the default); then it must not call the completion. A delegate that
// returns true must call the completion once; dropping it unanswered counts
// as cancelling.
class QBCORE_EXPORT QBChilkatSSHTunnelDelegate {
public:
    virtual ~QBChilkatSSHTunnelDelegate();

    // The password for the user; nothing for cancel.
    virtual bool sshTunnelRequestPasswordForUser(QBChilkatSSHTunnelHelper& tunnel, const QString& user,
                                                 std::function<void(std::optional<QString> password)> completion);
    // Answers to the server's prompts, one per prompt in order; a result of
    // QBChilkatSSHKeyboardAuthCancelled means the user cancelled.
    virtual bool sshTunnelRequestKeyboardAuthWithPrompts(QBChilkatSSHTunnelHelper& tunnel, const QStringList& prompts,
                                                         std::function<void(qint64 result, QStringList answers)> completion);
    // A key file the user chose; an empty URL when declined.
    virtual bool sshTunnelRequestPrivateKeyURLForUser(QBChilkatSSHTunnelHelper& tunnel, const QString& user,
                                                      std::function<void(QUrl keyFile)> completion);
    // Whether to trust a host key seen for the first time.
    virtual bool sshTunnelVerifyHostFingerprint(QBChilkatSSHTunnelHelper& tunnel, const QString& fingerprint,
                                                const QString& host, qint64 port,
                                                std::function<void(bool trust)> completion);
    // A URL through which the file at the path may be read; empty when none.
    virtual bool sshTunnelRequestSecureURLForPath(QBChilkatSSHTunnelHelper& tunnel, const QString& path,
                                                  std::function<void(QUrl url)> completion);
    // The host key has changed: the server shows a key that differs from the
    // ones trusted before. Trusting it must replace the old fingerprints, not
    // add to them. Without this question a changed key is refused.
    virtual bool sshTunnelVerifyChangedHostFingerprint(QBChilkatSSHTunnelHelper& tunnel, const QString& fingerprint,
                                                       const QStringList& previousFingerprints, const QString& host,
                                                       qint64 port, std::function<void(bool trust)> completion);
};
