#pragma once

// The tunnel settings of the SSH test server scripts/test starts
// (MORROW_TEST_SSH), its host key trusted; for the tests of connectors
// (they link MorrowCore).
#include <MorrowCore/SSH/MorrowSSHFingerprintHelper.h>
#include <MorrowCore/SSH/MorrowSSHTunnelModel.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QList>
#include <QString>

#include <memory>

namespace MorrowTest {

// Null when the server's host key cannot be read. By key: the account's
// password is reset by every start of a test server.
inline std::shared_ptr<MorrowSSHTunnelModel> sshTestTunnel()
{
    const QString ssh = qEnvironmentVariable("MORROW_TEST_SSH");
    QFile hostKey(qEnvironmentVariable("MORROW_TEST_SSH_HOST_KEY"));
    if (ssh.isEmpty() || !hostKey.open(QIODevice::ReadOnly))
        return nullptr;
    const QList<QByteArray> fields = hostKey.readAll().simplified().split(' ');
    if (fields.size() < 2)
        return nullptr;
    const QByteArray digest = QCryptographicHash::hash(QByteArray::fromBase64(fields.at(1)), QCryptographicHash::Sha256);
    MorrowSSHFingerprintHelper::SSHTunnelAddKey(QString::fromLatin1(fields.at(0)) + QStringLiteral(" sha256:")
                                                    + QString::fromLatin1(digest.toHex(':')),
                                                ssh.section(u':', 0, 0), ssh.section(u':', 1).toLongLong());
    auto tunnel = std::make_shared<MorrowSSHTunnelModel>();
    tunnel->setSshHost(ssh.section(u':', 0, 0));
    tunnel->setSshPort(ssh.section(u':', 1).toLongLong());
    tunnel->setSshUsername(qEnvironmentVariable("MORROW_TEST_SSH_USER"));
    tunnel->setSshPrivateKeyPath(qEnvironmentVariable("MORROW_TEST_SSH_KEY"));
    return tunnel;
}

} // namespace MorrowTest
