/*
 * Checks what a SQLite connection's details derive from their inputs: a working copy's URL, the
 * URL of the user's own file and an id. From these come the connection id, the display texts,
 * equality and the identifier that keeps pooled clients apart. Most tests use paths that are just
 * compared and never opened. The pool test and the column test build real databases in a temporary
 * folder and read them, the first through the shared connection pool and the second through the
 * details themselves.
 */
#include "Connection/SQLiteDatabaseConnectionDetails.h"

#include "Client/SQLiteClient.h"
#include "Escaping/SQLiteEscaper.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Platform/QBError.h>
#include <MorrowCore/SQL/SQLMetadataTokenizerOptions.h>
#include "Wrapper/SQLiteDatabase.h"
#include "SQLiteTestSupport.h"
#include <MorrowCore/Schema/MorrowTableColumnModel.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QUrl fileUrl(const QString& path)
{
    return QUrl::fromLocalFile(path);
}

} // namespace

TEST(SQLiteDatabaseConnectionDetails, WorkingCopyPathIsTheConnectionId)
{
    // No id is passed here, so the id falls back to the local path of the first URL. The display
    // name uses just the last part of that path: /tmp/work/copy.db gives "SQLite - copy.db". The
    // user's file has no part in either.
    const SQLiteDatabaseConnectionDetails details(fileUrl(QStringLiteral("/tmp/work/copy.db")),
                                                  fileUrl(QStringLiteral("/home/u/db.sqlite")));
    EXPECT_EQ(details.connectionId(), QStringLiteral("/tmp/work/copy.db"));
    EXPECT_EQ(details.host(), QStringLiteral("/tmp/work/copy.db"));
    EXPECT_EQ(details.serverDatabaseDisplay(), QStringLiteral("SQLite - copy.db"));
    // With no URL and no id there is no path to fall back on, yet the id must still be filled,
    // because caches are looked up by it.
    const SQLiteDatabaseConnectionDetails generated{QUrl(), QUrl(), QString()};
    EXPECT_FALSE(generated.connectionId().isEmpty());
}

TEST(SQLiteDatabaseConnectionDetails, DescriptionPrefersTheUsersFile)
{
    // The description takes the first value it finds in a fixed order: the user's file, then the
    // working copy, then the id. The three objects here drop one source at a time to show each
    // step.
    const SQLiteDatabaseConnectionDetails both(fileUrl(QStringLiteral("/tmp/a.db")), fileUrl(QStringLiteral("/u/b.db")),
                                               QStringLiteral("id"));
    EXPECT_EQ(both.description(), QStringLiteral("SQLiteDatabaseConnectionsDetails ActualURL: file:///u/b.db"));
    const SQLiteDatabaseConnectionDetails working(fileUrl(QStringLiteral("/tmp/a.db")), QUrl(), QStringLiteral("id"));
    EXPECT_EQ(working.description(), QStringLiteral("SQLiteDatabaseConnectionsDetails TempURL: file:///tmp/a.db"));
    const SQLiteDatabaseConnectionDetails none(QUrl(), QUrl(), QStringLiteral("id"));
    EXPECT_EQ(none.description(), QStringLiteral("SQLiteDatabaseConnectionsDetails Id: id"));
    // This equality is checked without URLs. When a user's file is set, the description names that
    // file alone and would be the same for two working copies, so the identifier has to differ
    // there, as the next test requires.
    EXPECT_EQ(none.poolIdentifier(), none.description());
}

TEST(SQLiteDatabaseConnectionDetails, APooledClientOfOneWorkingCopyNeverServesTheNextOfTheSameFile)
{
    // A document reloaded: new details for a new working copy of the same
    // user's file, while a client of the old copy may still be in the pool.
    QTemporaryDir folder;
    // The single row holds the database's own base name, so the value a client reads tells which
    // file it has open.
    const auto make = [&folder](const QString& name) {
        return SQLiteTest::makeDatabase(
            folder, {QStringLiteral("CREATE TABLE t (a TEXT)"), QStringLiteral("INSERT INTO t VALUES ('%1')").arg(name)},
            name + QStringLiteral(".sqlite"));
    };
    const QString user = make(QStringLiteral("user"));
    // A failure comes back as the error's text instead of a value, so it shows up as a mismatch
    // with the expected name and isn't mistaken for an empty result.
    const auto read = [](const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc) {
        QString value;
        QBError error;
        MorrowDatabaseConnectionPool::executeQuery(
            [&value](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                // A failed query gives no cursor and a failed step gives no row. In both cases the
                // value stays empty and the error passed to the block says why.
                const auto cursor = client->executeQuery(QStringLiteral("SELECT a FROM t"), blockError);
                if (cursor && cursor->next(blockError))
                    value = cursor->stringForColumnIndex(0).value_or(QString());
            },
            QStringLiteral("SQLiteDatabaseConnectionDetailsTests"), dbc, &error);
        return error.isNull() ? value : error.localizedDescription();
    };
    // The list keeps the first details alive while the second is read, so the first connection
    // isn't dropped merely because its owner went away.
    QList<std::shared_ptr<SQLiteDatabaseConnectionDetails>> copies;
    for (const QString& name : {QStringLiteral("first"), QStringLiteral("second")}) {
        const QString path = make(name);
        // Both rounds pass the same user's file and differ in working copy and id. If the pool
        // told them apart by the user's file alone, the second round could get the first round's
        // client and read "first".
        copies.append(std::make_shared<SQLiteDatabaseConnectionDetails>(fileUrl(path), fileUrl(user), path));
        EXPECT_EQ(read(copies.last()), name);
    }
    EXPECT_NE(copies[0]->poolIdentifier(), copies[1]->poolIdentifier());
    // The pool is reached through static calls and outlives this test, so its connections are
    // released before the temporary folder with their files is removed.
    for (const auto& dbc : copies)
        MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(dbc);
}

TEST(SQLiteDatabaseConnectionDetails, CopiesAreEqualButOwnTheirWrapper)
{
    const auto details = SQLiteDatabaseConnectionDetails::make(fileUrl(QStringLiteral("/tmp/a.db")), QUrl(),
                                                               QStringLiteral("one"));
    details->setIsSampleDBC(true);
    // The copy comes back as a pointer to the base type. A static cast is enough because the
    // source is known to be SQLite details.
    const auto copy = std::static_pointer_cast<SQLiteDatabaseConnectionDetails>(details->copyWithZone());
    EXPECT_TRUE(details->isEqualToDatabaseConnectionDetails(*copy));
    EXPECT_TRUE(copy->isSampleDBC());
    // Equal details still hold separate wrapper objects on the same path, so opening or closing
    // one doesn't act on the other's object.
    EXPECT_NE(copy->wrapperDatabase(), details->wrapperDatabase());
    EXPECT_EQ(copy->wrapperDatabase()->databasePath(), QStringLiteral("/tmp/a.db"));

    // Equality needs both parts. Here the URL is the same and the id differs; in the next case the
    // id is the same and the URL differs. Either difference alone makes the details unequal.
    const auto other = SQLiteDatabaseConnectionDetails::make(fileUrl(QStringLiteral("/tmp/a.db")), QUrl(),
                                                             QStringLiteral("two"));
    EXPECT_FALSE(details->isEqualToDatabaseConnectionDetails(*other));
    const auto samePathOtherFile = SQLiteDatabaseConnectionDetails::make(fileUrl(QStringLiteral("/tmp/b.db")), QUrl(),
                                                                         QStringLiteral("one"));
    EXPECT_FALSE(details->isEqualToDatabaseConnectionDetails(*samePathOtherFile));
}

TEST(SQLiteDatabaseConnectionDetails, ExtensionsAreKeptOncePerDatabasePath)
{
    const auto details = SQLiteDatabaseConnectionDetails::make(fileUrl(QStringLiteral("/tmp/ext-test.db")), QUrl());
    const QUrl extension = fileUrl(QStringLiteral("/usr/lib/ext.so"));
    details->loadExtention(extension);
    // Loading the same URL again must not add a second entry, so the list below has one element,
    // not two.
    details->loadExtention(extension);
    const auto copy = std::static_pointer_cast<SQLiteDatabaseConnectionDetails>(details->copyWithZone());
    ASSERT_TRUE(copy->extensionsToUse().has_value());
    EXPECT_EQ(*copy->extensionsToUse(), QList<QUrl>{extension});

    // Without a database URL there is no path to keep the extension under. The call is then
    // ignored, and the list stays unset instead of becoming empty.
    const auto unset = SQLiteDatabaseConnectionDetails::make(QUrl(), QUrl(), QStringLiteral("x"));
    unset->loadExtention(extension);
    EXPECT_FALSE(unset->extensionsToUse().has_value());
}

TEST(SQLiteDatabaseConnectionDetails, PlainAnswersAndFactories)
{
    const auto details = SQLiteDatabaseConnectionDetails::make(fileUrl(QStringLiteral("/tmp/a.db")), QUrl());
    EXPECT_EQ(details->availableInsertModes(), 3);
    EXPECT_EQ(details->defaultPort(), 0u);
    EXPECT_FALSE(details->canChangeDatabase());
    EXPECT_EQ(details->serverHostDisplay(), QStringLiteral("SQLite"));
    EXPECT_EQ(details->rootConnectionPickerTitle(), QStringLiteral("SQLite"));
    EXPECT_EQ(details->databaseClientClass().className, QStringLiteral("SQLiteClient"));
    const auto options = details->createPreParserOptions();
    EXPECT_FALSE(options->hashMarksAreComments());
    EXPECT_TRUE(options->allowNestedMultilineComments());
    EXPECT_EQ(details->escaper(), details->escaper());
    EXPECT_TRUE(details->sqlKeywords().contains(QStringLiteral("AUTOINCREMENT"), Qt::CaseInsensitive));
    // The cast gives null for any other client type, so the assertion has to come before the
    // client is used.
    const auto client = std::dynamic_pointer_cast<SQLiteClient>(details->createNewClient());
    ASSERT_TRUE(client);
    // A new client works on its own details, equal to these but a different object, so later
    // changes to one aren't made on the other.
    EXPECT_NE(client->dbc(), std::static_pointer_cast<MorrowDBC>(details));
    EXPECT_TRUE(client->dbc()->isEqualToDatabaseConnectionDetails(*details));
    EXPECT_FALSE(MorrowDatabaseConnectionPool::poolKey(*details).isEmpty());
}

TEST(SQLiteDatabaseConnectionDetails, LoadsColumnsOfATableOrViewByTheLastPathElement)
{
    QTemporaryDir folder;
    // The view renames column b to z, so a result of "z" can only come from the view itself and
    // not from the table beneath it.
    const auto dbc = SQLiteTest::detailsFor(SQLiteTest::makeDatabase(
        folder, {QStringLiteral("CREATE TABLE t(a INTEGER DEFAULT 7, b TEXT)"),
                 QStringLiteral("CREATE VIEW v AS SELECT b AS z FROM t")}));
    // The error is checked here for each path, so an unknown table has to give an empty list
    // without an error.
    const auto names = [&](const QStringList& path) {
        QBError error;
        QStringList found;
        const auto columns = dbc->loadColumnsForTablePath(path, &error);
        EXPECT_FALSE(error) << error.localizedDescription().toStdString();
        for (const QVariant& column : columns.value())
            found << column.value<std::shared_ptr<MorrowTableColumnModel>>()->columnName();
        return found;
    };
    // Only the last path element picks the table: {"main", "t"} finds t, and {"v"} works with no
    // schema in front.
    EXPECT_EQ(names({QStringLiteral("main"), QStringLiteral("t")}), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(names({QStringLiteral("v")}), QStringList({QStringLiteral("z")}));
    // The name is matched with its case here: "T" finds nothing although t exists. The table cache
    // of the connection helper ignores case instead.
    EXPECT_TRUE(names({QStringLiteral("T")}).isEmpty());
    EXPECT_TRUE(names({QStringLiteral("nosuch")}).isEmpty());
    const auto first = dbc->loadColumnsForTablePath({QStringLiteral("t")})->first();
    EXPECT_EQ(first.value<std::shared_ptr<MorrowTableColumnModel>>()->columnDefault().toString(), QStringLiteral("7"));

    QBError error;
    // No database was created under this name. Unlike an unknown table, a file that can't be read
    // sets the error, while the returned list is still present and empty, so callers must look at
    // the error to tell the two apart.
    const auto missing = SQLiteTest::detailsFor(folder.filePath(QStringLiteral("gone.db")));
    EXPECT_TRUE(missing->loadColumnsForTablePath({QStringLiteral("t")}, &error)->isEmpty());
    EXPECT_TRUE(error);
}
