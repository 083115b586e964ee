/*
 * Describes the connection form by starting from the shared server defaults, with the port of
 * default PostgreSQL details, and then changing what differs. The list also carries a callback
 * that words a note about a trial session's encryption.
 */
#include "ConnectionWindow/PostgresConnectionFields.h"

#include <MorrowPostgresCore/Client/PostgresDatabaseClient.h>
#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>
#include <MorrowPostgresCore/Connection/PostgresRecentConnection.h>

namespace PostgresConnectionFields {

MorrowConnectionFieldList fieldList()
{
    MorrowConnectionFieldList list = MorrowConnectionFieldList::serverDefaults(PostgresDatabaseConnectionDetails().defaultPort());
    list.title = QStringLiteral("PostgreSQL / Redshift Connection");
    list.errorDomain = QStringLiteral("PostgreSQL");
    list.temporaryIdPrefix = QStringLiteral("postgres");
    list.recentConnectionClass = PostgresRecentConnection::recentConnectionClassReference();
    for (MorrowConnectionField& field : list.fields)
        field.required = false;
    list.insertFieldAfter(MorrowConnectionFieldKey::database, {MorrowConnectionFieldKey::readOnly, QStringLiteral("Read-only"),
                                                               QString(), MorrowConnectionFieldKind::Check, false});
    list.tls.shown = false;
    list.trialSessionNote = [](MorrowDatabaseClient& client) {
        // A client of another type gets an empty note, the same as a session that is both
        // encrypted and verified.
        const auto* postgres = dynamic_cast<const PostgresDatabaseClient*>(&client);
        if (!postgres)
            return QString();
        if (!postgres->isEncrypted())
            return QStringLiteral("The session is not encrypted.");
        // Reached only for an encrypted session, so the text may say so; the order of the two
        // checks matters.
        if (!postgres->isVerified())
            return QStringLiteral("The session is encrypted, but the server's certificate was not verified.");
        return QString();
    };
    return list;
}

} // namespace PostgresConnectionFields
