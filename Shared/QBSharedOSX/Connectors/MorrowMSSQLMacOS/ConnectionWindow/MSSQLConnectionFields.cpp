/*
 * Describes the SQL Server connection form as data. It takes the common server defaults with this
 * connector's port, adjusts the host and user fields, and inserts the login type, the read-only
 * check and the CA file at their places. Fields are found and placed by key, so a field must be in
 * the list before another can be put after it.
 */
#include "ConnectionWindow/MSSQLConnectionFields.h"

#include <MorrowMSSQLCore/Connection/MSSQLDatabaseConnectionDetails.h>
#include <MorrowMSSQLCore/Connection/MSSQLRecentConnection.h>

namespace MSSQLConnectionFields {

MorrowConnectionFieldList fieldList()
{
    namespace Key = MorrowConnectionFieldKey;
    MorrowConnectionFieldList list = MorrowConnectionFieldList::serverDefaults(MSSQLDatabaseConnectionDetails().defaultPort());
    list.title = QStringLiteral("Microsoft SQL Server Connection");
    list.errorDomain = QStringLiteral("MSSQL");
    list.temporaryIdPrefix = QStringLiteral("mssql");
    list.recentConnectionClass = MSSQLRecentConnection::recentConnectionClassReference();
    // The server text may name an instance, which the port test cannot reach:
    // the client's own error says more.
    list.testsPortAfterFailure = false;
    // The field pointers from the list are each used before the next insertion, so nothing here
    // depends on fields staying in place when the list grows.
    MorrowConnectionField* host = list.field(Key::host);
    host->label = QStringLiteral("Server:");
    host->placeholder = QStringLiteral("host\\instance,port");
    MorrowConnectionField login{MSSQLRecentConnection::authenticationTypeKey, QStringLiteral("Login:"), QString(),
                                MorrowConnectionFieldKind::Choice, qint64(0)};
    // The numbers are the stored values, the titles only what is shown. The default of 0 above
    // selects the first choice.
    login.choices = {{QStringLiteral("SQL Server login"), qint64(0)},
                     {QStringLiteral("Windows domain login"), qint64(1)},
                     {QStringLiteral("Azure Active Directory password"), qint64(2)}};
    list.insertFieldAfter(Key::port, login);
    MorrowConnectionField* user = list.field(Key::user);
    user->placeholder = QStringLiteral("username");
    // Applies to all three login types, the Windows domain login included.
    user->required = true;
    user->requiredMessage = QStringLiteral("A username is required.");
    // Inserted before the CA certificate field, which is placed after this one by its key.
    list.insertFieldAfter(Key::database, {Key::readOnly, QStringLiteral("Read-only"), QString(), MorrowConnectionFieldKind::Check, false});
    // What a checked login (the advanced sheet's first level) trusts.
    list.insertFieldAfter(Key::readOnly, {MSSQLRecentConnection::trustedCAFileKey, QStringLiteral("CA certificate:"),
                                          QStringLiteral("The system's certificates"), MorrowConnectionFieldKind::File});
    // The common TLS section stays hidden; the encryption level is set in the advanced sheet, and
    // the CA file has its own field above.
    list.tls.shown = false;
    list.tunnelTLSNote = QStringLiteral(
        "Through the SSH tunnel a checked login checks the server's certificate against 127.0.0.1, not the server's "
        "own name: FreeTDS cannot be told that name. It then needs a certificate that names 127.0.0.1, or the "
        "encryption level without the check in the advanced settings.");
    return list;
}

} // namespace MSSQLConnectionFields
