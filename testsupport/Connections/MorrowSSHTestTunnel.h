#pragma once

#include <MorrowCore/SSH/MorrowSSHFingerprintHelper.h>
#include <MorrowCore/SSH/MorrowSSHTunnelModel.h>
#include <MorrowTestSupport.h>

#include <QCryptographicHash>
#include <QFile>

#include <memory>

namespace MorrowTest {

// Tunnel settings for the SSH test server (MORROW_TEST_SSH), logging in with
// its key (the account's password is reset by every start of a test server),
// its host key already trusted; none when the server's host key cannot be read.
inline std::shared_ptr<MorrowSSHTunnelModel> sshTestTunnel()
{
    const QString ssh = serverAddress("MORROW_TEST_SSH");
    QFile hostKey(qEnvironmentVariable("MORROW_TEST_SSH_HOST_KEY"));
    if (ssh.isEmpty() || !hostKey.open(QIODevice::ReadOnly))
        return nullptr;
    const QList<QByteArray> fields = hostKey.readAll().simplified().split(' ');
    if (fields.size() < 2)
        return nullptr;
    const QByteArray digest = QCryptographicHash::hash(QByteArray::fromBase64(fields.value(1)), QCryptographicHash::Sha256);
    MorrowSSHFingerprintHelper::SSHTunnelAddKey(QString::fromLatin1(fields.value(0)) + QStringLiteral(" sha256:") +
                                                    QString::fromLatin1(digest.toHex(':')),
                                                ssh.section(u':', 0, 0), ssh.section(u':', 1).toLongLong());
    auto tunnel = std::make_shared<MorrowSSHTunnelModel>();
    tunnel->setSshHost(ssh.section(u':', 0, 0));
    tunnel->setSshPort(ssh.section(u':', 1).toLongLong());
    tunnel->setSshUsername(qEnvironmentVariable("MORROW_TEST_SSH_USER"));
    tunnel->setSshPrivateKeyPath(qEnvironmentVariable("MORROW_TEST_SSH_KEY"));
    return tunnel;
}

} // namespace MorrowTest
