#include "ConnectionWindow/MySQLConnectionFields.h"

#include <MorrowMySQLCore/Connection/MySQLDatabaseConnectionDetails.h>
#include <MorrowMySQLCore/Connection/MySQLRecentConnection.h>

namespace MySQLConnectionFields {

MorrowConnectionFieldList fieldList()
{
    MorrowConnectionFieldList list = MorrowConnectionFieldList::serverDefaults(MySQLDatabaseConnectionDetails().defaultPort());
    list.title = QStringLiteral("MySQL / MariaDB Connection");
    list.errorDomain = QStringLiteral("MySQL");
    list.temporaryIdPrefix = QStringLiteral("mysql");
    list.recentConnectionClass = MySQLRecentConnection::recentConnectionClassReference();
    MorrowConnectionField* user = list.field(MorrowConnectionFieldKey::user);
    user->required = true;
    user->requiredMessage = QStringLiteral("A username is required.");
    list.insertFieldAfter(MorrowConnectionFieldKey::database, {MorrowConnectionFieldKey::readOnly, QStringLiteral("Read-only"),
                                                               QString(), MorrowConnectionFieldKind::Check, false});

    MorrowConnectionTLSSection& tls = list.tls;
    tls.shown = true;
    // Positions follow the client's enforce values: 0 tries TLS, 1 requires it, 2 does not encrypt.
    tls.modes = {{MorrowTLSModeKind::Preferred, QStringLiteral("Try TLS; plain only on this machine"),
                  qint64(MySQLSSLEnforceChoicePreferred)},
                 {MorrowTLSModeKind::Required, QStringLiteral("Require TLS"), qint64(MySQLSSLEnforceChoiceRequired)},
                 {MorrowTLSModeKind::Off, QStringLiteral("Do not encrypt"), qint64(MySQLSSLEnforceChoiceDisabled)}};
    tls.defaultMode = 0;
    tls.modeKey = QStringLiteral("sslDetails.sslEnforceMode");
    tls.caFileKey = QStringLiteral("sslDetails.sslCACertificateFilePath");
    tls.certificateFileKey = QStringLiteral("sslDetails.sslClientCertificateFilePath");
    tls.keyFileKey = QStringLiteral("sslDetails.sslClientKeyFilePath");
    list.tunnelTLSNote = QStringLiteral(
        "Through the SSH tunnel the server's certificate is checked against 127.0.0.1, not the server's own name: "
        "MariaDB Connector/C cannot be told that name. A certificate that does not name 127.0.0.1 fails the check; "
        "the connection then stops, with \"Try TLS\" too; \"Do not encrypt\" goes on without TLS inside the tunnel.");
    return list;
}

} // namespace MySQLConnectionFields
