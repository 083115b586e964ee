/*
 * Copies the large objects of a database into a script as SQL calls that make them again. It lists
 * the oids first, then reads each object's bytes as hex in pieces of fixed size and writes each
 * piece as a statement before it reads the next, so no more than one piece is held at a time. A
 * failed read ends the work and leaves a comment in the script after whatever was already written.
 */
#include "Export/PostgresExportLargeObjects.h"

#include "Export/PostgresExportSnapshot.h"
#include "Scripts/PostgresScriptSupport.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Escaping/SQLEscaper.h>
#include <MorrowCore/Export/MorrowExportScriptWriter.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

// False stands both for a table without such a column and for a failed read, so only the error
// tells them apart.
bool PostgresExportLargeObjects::tableRefersToThem(PostgresExportSnapshot& snapshot, const QStringList& tablePath,
                                                   QBError* error)
{
    const std::optional<QList<QStringList>> rows = snapshot.tableRows(QStringLiteral("Export_AllLargeObjectColumns"), tablePath, error);
    return rows && !rows->isEmpty();
}

// The statements go out as they are read, so a false result can leave some objects whole and the
// last one cut short in the script.
bool PostgresExportLargeObjects::write(const std::shared_ptr<MorrowDBC>& dbc, MorrowExportScriptWriter& out, QBError* error)
{
    QBError readError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // The list before the bytes: the client runs one statement at a time.
            QStringList oids;
            {
                const auto rows = PostgresScript::run(
                    *client, QStringLiteral("SELECT m.oid::pg_catalog.int8 FROM pg_catalog.pg_largeobject_metadata m ORDER BY 1"),
                    blockError);
                while (rows && rows->next(blockError))
                    oids.append(QString::number(rows->numberForColumnIndex(0).toLongLong()));
                // A list cut off by an error is dropped before anything is written, so the script
                // never starts on part of the objects as if they were all.
                if (!rows || !blockError->isNull())
                    return;
            }
            if (oids.isEmpty())
                return;
            out.write(QStringLiteral("-- The large objects of the database, each under its own oid.\r\n"));
            for (const QString& oid : std::as_const(oids)) {
                // The oid is looked up in the catalogue first because lo_unlink raises an error
                // for an object that is not there; on a first load the SELECT finds no row and
                // calls nothing.
                out.write(QStringLiteral("SELECT pg_catalog.lo_unlink(oid) FROM pg_catalog.pg_largeobject_metadata WHERE oid = '%1';\r\n")
                              .arg(oid));
                // With pieces of 1048576 bytes, an object of 2.5 MiB is read at offsets 0, 1048576
                // and 2097152, and the third, half-full piece ends the loop. The '\x' literals
                // written below need standard_conforming_strings on, which the script's prologue
                // sets.
                for (qint64 offset = 0;; offset += pieceBytes) {
                    const auto rows = PostgresScript::run(
                        *client,
                        QStringLiteral("SELECT pg_catalog.encode(pg_catalog.lo_get('%1', %2, %3), 'hex')")
                            .arg(oid, QString::number(offset), QString::number(pieceBytes)),
                        blockError);
                    QString hex;
                    while (rows && rows->next(blockError))
                        hex = rows->stringForColumnIndex(0).value_or(QString());
                    if (!rows || !blockError->isNull())
                        return;
                    // The object is made with its first piece (an empty one too).
                    if (offset == 0)
                        out.write(QStringLiteral("SELECT pg_catalog.lo_from_bytea('%1', '\\x%2');\r\n").arg(oid, hex));
                    else if (!hex.isEmpty())
                        out.write(QStringLiteral("SELECT pg_catalog.lo_put('%1', %2, '\\x%3');\r\n").arg(oid, QString::number(offset), hex));
                    // Two hex digits stand for a byte, so fewer than 2097152 digits mean the end
                    // was reached. An object of exactly 1 MiB fills its first piece and takes one
                    // more read, which comes back empty, writes nothing and ends the loop.
                    if (hex.size() < 2 * pieceBytes)
                        break;
                }
            }
            out.write(QStringLiteral("\r\n"));
        },
        QStringLiteral("PostgresExportLargeObjects:write"), dbc, &readError);
    if (!readError.isNull()) {
        // The server's message can hold line breaks, and a break would end the "--" comment and
        // leave the rest to be read as SQL, hence commentText.
        out.write(QStringLiteral("-- The large objects could not be read. Error: %1\r\n\r\n")
                      .arg(SQLEscaper::commentText(readError.localizedDescription())));
        QBSetError(error, readError);
        return false;
    }
    return true;
}
