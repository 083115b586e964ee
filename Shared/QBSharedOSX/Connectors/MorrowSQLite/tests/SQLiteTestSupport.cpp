/*
 * Helpers that build a database file, describe a connection to it, run scripts and read rows back.
 * makeDatabase and rows open the file directly through SQLiteDatabase, whereas runScript goes
 * through the connection pool and its client. A test can therefore change a file by one route and
 * look at the result by the other.
 */
#include "SQLiteTestSupport.h"

#include <MorrowCore/Client/QBQueryDetails.h>
#include "Client/SQLiteClient.h"
#include <QBCore/Platform/QBError.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <MorrowCore/SQL/QBQuerySplitter.h>
#include "Wrapper/SQLiteCursor.h"
#include "Wrapper/SQLiteDatabase.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace SQLiteTest {

QString makeDatabase(const QTemporaryDir& folder, const QStringList& statements, const QString& name)
{
    const QString path = folder.filePath(name);
    SQLiteDatabase db(path);
    EXPECT_TRUE(db.open(SQLiteDatabase::OpenReadWrite | SQLiteDatabase::OpenCreate));
    // A failing statement is recorded as a test failure, but the remaining ones still run and the
    // path is returned.
    for (const QString& statement : statements)
        EXPECT_TRUE(db.executeUpdate(statement)) << statement.toStdString() << ": " << db.lastErrorMessage().toStdString();
    db.close();
    return path;
}

// Two calls for the same path differ in their connection id.
std::shared_ptr<SQLiteDatabaseConnectionDetails> detailsFor(const QString& path)
{
    return SQLiteDatabaseConnectionDetails::make(QUrl::fromLocalFile(path), QUrl::fromLocalFile(path),
                                                 QUuid::createUuid().toString(QUuid::WithoutBraces));
}

std::shared_ptr<QBDatabaseResultSetHelper> runScript(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc,
                                                      const QString& script, QBError* error,
                                                      const MorrowPoolRunOptions& options)
{
    auto holder = std::make_shared<QBDatabaseResultSetHelper>();
    auto splitter = dbc->createQuerySplitter(true);
    splitter->setQueryToSplit(script);
    const auto statements = splitter->splitQueries();
    // Collected locally so that callers may pass null for error. A given error is overwritten in
    // every case, also after a successful run.
    QBError runError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            client->executeQueryDetails(statements, holder, {}, blockError);
        },
        QStringLiteral("SQLiteTest:runScript"), dbc, &runError, options);
    if (error)
        *error = runError;
    // Returned after a failed run too, so success has to be judged by error.
    return holder;
}

QStringList rows(const QString& path, const QString& sql)
{
    QStringList result;
    SQLiteDatabase db(path);
    // Opened without OpenCreate, and a failure comes back as the single row "cannot open".
    if (!db.open(SQLiteDatabase::OpenReadWrite))
        return {QStringLiteral("cannot open")};
    if (auto cursor = db.executeQuery(sql)) {
        while (cursor->next()) {
            QStringList values;
            // NULL is written out as a word, so a row of 1 and NULL reads "1|NULL", the same as
            // one holding the text 'NULL'.
            for (int i = 0; i < cursor->columnCount(); ++i)
                values.append(cursor->objectForColumnIndex(i).isNull() ? QStringLiteral("NULL")
                                                                       : cursor->stringForColumnIndex(i));
            result.append(values.join(u'|'));
        }
        // The cursor goes before the database, because SQLite does not fully close a connection
        // that still has an open statement.
        cursor->close();
    }
    db.close();
    return result;
}

} // namespace SQLiteTest
