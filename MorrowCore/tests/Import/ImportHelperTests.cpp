/*
 * Drives the import helper and the bulk insert base against a connection whose clients write their
 * statements into a list instead of sending them. A test builds its settings with settingsFor, and
 * runImport passes them to the helper on a worker. The helper gets its client and its inserter
 * from ImportDBC, and what they execute lands in RecordingServer, in order, where the test
 * compares it with the expected list. When the settings carry a file, the statements go there and
 * the list stays empty. The last tests call the inserter and a scripted cursor directly, without
 * the helper.
 */
#include "Client/DatabaseResultSet.h"
#include "Client/MorrowDBCProtocol.h"
#include "Scripted/ScriptedClient.h"
#include "Grid/QBNullPlaceholder.h"
#include <MorrowHelpers/Import/ImportHelperSettings.h>
#include "Import/MorrowBulkInsertProtocol.h"
#include "Import/QBDatabaseImportHelper.h"
#include <MorrowHelpers/Import/QBImportRowStream.h>
#include <MorrowHelpers/Import/QBImportSourceInfo.h>
#include "Import/SQLBulkInsertBase.h"
#include "LogCapture.h"
#include <QBCore/Platform/QBNull.h>
#include "Pool/MorrowDatabaseConnectionPool.h"
#include "SQL/TestConnectionDetails.h"

#include <QBuffer>
#include <QUuid>

#include <gtest/gtest.h>

#include <mutex>

namespace {

// One recorder is shared by a connection, its copies and their clients, so the list shows a single
// order of statements whichever client ran them.
struct RecordingServer : ScriptedServer {
    std::mutex statementsMutex;
    QStringList statements;
    // Statements that start with this text fail and are not recorded. While it is empty, no
    // statement fails.
    QString failingStatementPrefix;
};

class RecordingClient : public ScriptedClient {
public:
    RecordingClient(const std::shared_ptr<ScriptedDBC>& dbc, std::shared_ptr<RecordingServer> server)
        : ScriptedClient(dbc), m_recording(std::move(server))
    {
    }
    using MorrowDatabaseClient::executeNonQuery;
    // The using declaration keeps the base's other overloads callable, since this override alone
    // would hide them.
    bool executeNonQuery(const QString& sql, QBError* error) override
    {
        // Imports run through runOnWorker, so the prefix is read and the list changed under the
        // same lock.
        std::lock_guard lock(m_recording->statementsMutex);
        // The check for an empty prefix is needed because a string starts with the empty string,
        // which would make each statement fail.
        if (!m_recording->failingStatementPrefix.isEmpty() && sql.startsWith(m_recording->failingStatementPrefix)) {
            QBSetError(error, scriptedError(QStringLiteral("duplicate key")));
            return false;
        }
        m_recording->statements.append(sql);
        return true;
    }
    // Transaction calls are recorded as plain words and succeed whatever the failing prefix is, so
    // a test can see where they fall among the statements.
    bool beginTransaction(QBError*) override { return record(QStringLiteral("BEGIN")); }
    bool commitTransaction(QBError*) override { return record(QStringLiteral("COMMIT")); }
    bool rollbackTransaction(QBError*) override { return record(QStringLiteral("ROLLBACK")); }

private:
    bool record(const QString& statement)
    {
        std::lock_guard lock(m_recording->statementsMutex);
        m_recording->statements.append(statement);
        return true;
    }

    std::shared_ptr<RecordingServer> m_recording;
};

// Writes one INSERT per row through the base's statement runner.
class TestInserter : public SQLBulkInsertBase, public MorrowBulkInsertProtocol {
public:
    using SQLBulkInsertBase::SQLBulkInsertBase;
    // Reads the source to its end before the first INSERT. A source that fails halfway therefore
    // leaves no inserted row behind, and the streaming test below relies on that.
    bool bulkInsert(const BatchSource& nextBatch, const ProgressBlock&, QBError* error) override
    {
        QList<QVariantList> rows;
        QBError sourceError;
        // An empty optional ends the loop both at the end of the rows and on a failure. Only
        // sourceError, looked at after the loop, tells the two apart.
        while (std::optional<Batch> batch = nextBatch(&sourceError))
            rows.append(batch->rows);
        if (!sourceError.isNull()) {
            QBSetError(error, sourceError);
            return false;
        }
        for (const QVariantList& row : rows) {
            QStringList values;
            // Values are joined without quotes, which keeps the expected texts short: a row of x
            // and 1 becomes "INSERT x,1", and a QBNull becomes the bare word NULL.
            for (const QVariant& value : row)
                values.append(isQBNull(value) ? QStringLiteral("NULL") : value.toString());
            const QString sql = QStringLiteral("INSERT %1").arg(values.join(u','));
            QBError statementError;
            // The base decides whether the statement reaches the client or the output file. The
            // first failure ends the insert, and statements that ran before it stay run unless the
            // caller rolls back.
            if (!executeStatement(sql, &statementError)) {
                QBSetError(error, makeErrorFromError(statementError, sql));
                return false;
            }
        }
        return true;
    }
};

class ImportDBC : public ScriptedDBC, public MorrowDBCProtocol {
public:
    // The base is initialised before the members, so it copies the server pointer before
    // m_recording moves it away. With canInsert false the connection offers no inserter.
    explicit ImportDBC(std::shared_ptr<RecordingServer> server, bool canInsert = true)
        : ScriptedDBC(server), m_recording(std::move(server)), m_canInsert(canInsert)
    {
        // A random id for each constructed connection keeps connections of different tests from
        // being taken for one another.
        setConnectionId(QUuid::createUuid().toString());
        setHost(QStringLiteral("dbhost"));
    }
    std::shared_ptr<MorrowDatabaseClient> createNewClient() override
    {
        // shared_from_this needs an object already owned by a shared_ptr, so an ImportDBC has to
        // be created with make_shared and not on the stack.
        return std::make_shared<RecordingClient>(std::static_pointer_cast<ScriptedDBC>(shared_from_this()), m_recording);
    }
    std::shared_ptr<MorrowDBC> copyWithZone() const override
    {
        // The copy keeps the same recorder and the same canInsert, so statements run through a
        // copied connection still show up in the test's list.
        auto copy = std::make_shared<ImportDBC>(m_recording, m_canInsert);
        copyBaseFieldsTo(*copy);
        return copy;
    }
    std::shared_ptr<MorrowEscapingProtocol> escaper() const override { return std::make_shared<SQLTest::TestEscaper>(); }

    // Fixed answers for the rest of the interface: no loaders and no columns. A test that needs
    // one of them has to replace it here.
    bool doesCompletionNeedParent(const QBAutocompleteEntry&) const override { return false; }
    std::shared_ptr<QBQueryLoader> queryLoaderForSelectFrom(const QStringList&, bool, quint64) override { return nullptr; }
    std::shared_ptr<QBQueryLoader> queryLoaderForCreateTable(const QStringList&) override { return nullptr; }
    std::shared_ptr<QBQueryLoader> queryLoaderForDropAndCreateTable(const QStringList&) override { return nullptr; }
    std::shared_ptr<QBQueryLoader> queryLoaderForDropTable(const QStringList&) override { return nullptr; }
    std::optional<QVariantList> loadColumnsForTablePath(const QStringList&, QBError*) override { return std::nullopt; }
    std::shared_ptr<MorrowBulkInsertProtocol> bulkInserterWithClient(const std::shared_ptr<MorrowDatabaseClient>& client,
                                                                     const ImportHelperSettings& settings) override
    {
        // The null pointer plays a database without bulk insert, which the helper has to report as
        // an error.
        return m_canInsert ? std::make_shared<TestInserter>(client, settings) : nullptr;
    }

private:
    std::shared_ptr<RecordingServer> m_recording;
    bool m_canInsert;
};

// Maps a source field to a target column. The target "<skip>" leaves the field out of the import.
QBImportColumnMappingPtr mapping(const QString& field, const QString& target)
{
    auto result = std::make_shared<QBImportColumnMapping>(QBImportSourceInfo::field(field));
    result->setMappedColumnName(target);
    return result;
}

// The header is always a and b, so a mapping of b reads index 1 of each row. Passing a file turns
// the import into one that only writes its statements, and the file has to be open for writing by
// then.
ImportHelperSettings settingsFor(const QList<QVariantList>& data, const QList<QBImportColumnMappingPtr>& mappings,
                                 bool truncate, std::shared_ptr<QIODevice> file = nullptr)
{
    auto table = std::make_shared<QBImportTableModel>();
    table->setTablePath({QStringLiteral("public"), QStringLiteral("Target")});
    return ImportHelperSettings(std::make_shared<QBImportFieldsAndData>(QStringList{QStringLiteral("a"), QStringLiteral("b")}, data),
                                truncate, mappings, table, 0, 0, std::move(file));
}

// Gives the text a placeholder stands for. Other values give a marker text, so a comparison fails
// with a readable message instead of reading a wrong type.
QString placeholderText(const QVariant& value)
{
    return isQBNullPlaceholder(value) ? value.value<QBNullPlaceholder>().description() : QStringLiteral("<not a placeholder>");
}

// Each row is fitted to three columns. Then the whole texts null and <null>, in upper or lower
// case, become placeholders that keep their spelling.
TEST(QBDatabaseImportHelper, ProcessNullsFitsRowsToTheHeader)
{
    // In order: a row too short, one too long, three spellings of NULL, three near misses that
    // must stay texts, and a row with a null string, a number and a real null.
    const QList<QVariantList> rows = {
        {QStringLiteral("a"), QStringLiteral("b")},
        {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")},
        {QStringLiteral("null"), QStringLiteral("NULL"), QStringLiteral("<null>")},
        {QStringLiteral("NULLS"), QStringLiteral("<NUL>"), QStringLiteral(" NULL")},
        {QString(), 5, QBNull()},
    };
    QSet<QString> warnings;
    const QList<QVariantList> kept = QBDatabaseImportHelper::processNullsInCSV(rows, false, 3, &warnings, {});
    ASSERT_EQ(kept.size(), 5);
    EXPECT_EQ(kept[0], (QVariantList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("")}));
    EXPECT_EQ(kept[1], (QVariantList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    // Rows are counted from 0, so the second row is "Row 1". The short first row is filled up
    // without a warning.
    EXPECT_EQ(warnings, QSet<QString>{QStringLiteral("Row 1 contains more columns (4) than the CSV header (3).")});
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(placeholderText(kept[2][column]), rows[2][column].toString());
    EXPECT_EQ(kept[3], rows[3]);
    EXPECT_EQ(kept[4][0], QVariant(QString()));
    EXPECT_EQ(kept[4][1], QVariant(5));
    EXPECT_TRUE(isQBNull(kept[4][2]));

    // With blanks read as NULL, the cell added to the short row turns into a null as well, so the
    // filling has to come before the blank check. The warnings set may be left out by passing
    // null.
    const QList<QVariantList> nulled = QBDatabaseImportHelper::processNullsInCSV(rows, true, 3, nullptr, {});
    EXPECT_EQ(nulled[0][1], QVariant(QStringLiteral("b")));
    EXPECT_TRUE(isQBNull(nulled[0][2]));
    EXPECT_TRUE(isQBNull(nulled[4][0]));
    EXPECT_EQ(placeholderText(nulled[2][1]), QStringLiteral("NULL"));

    // With NULL texts left as they are, only the empty texts change.
    const QList<QVariantList> texts = QBDatabaseImportHelper::processNullsInCSV(rows, true, 3, nullptr, {}, false);
    EXPECT_EQ(texts[2], rows[2]);
    EXPECT_TRUE(isQBNull(texts[0][2]));
}

// Progress is reported in steps once there are many rows: 1000 rows give 90 calls, while 50 rows
// give one call each.
TEST(QBDatabaseImportHelper, ProcessNullsReportsProgressInSteps)
{
    for (const auto& [rowCount, expectedCalls] : QList<std::pair<int, int>>{{1000, 90}, {50, 50}}) {
        const QList<QVariantList> rows(rowCount, QVariantList{QStringLiteral("x")});
        std::atomic<int> calls{0};
        std::atomic<double> last{0};
        QBDatabaseImportHelper::processNullsInCSV(rows, false, 1, nullptr,
                                                  [&](double percent, const std::optional<QString>& label) {
                                                      EXPECT_FALSE(label);
                                                      // Each percentage has to be larger than the one
                                                      // before, and since last starts at 0, the first
                                                      // report must already be above 0.
                                                      EXPECT_GT(percent, last.load());
                                                      last = percent;
                                                      ++calls;
                                                  });
        EXPECT_EQ(calls.load(), expectedCalls) << rowCount;
    }
}

// GoogleTest builds a new fixture for each test, so the statement list, the connection and the
// captured log start out empty.
class ImportRunTest : public ::testing::Test {
protected:
    // The lambda writes to a local variable, so runOnWorker has to finish the import before this
    // returns. A null error means success.
    QBError runImport(const std::shared_ptr<ImportDBC>& dbc, const ImportHelperSettings& settings)
    {
        QBError error;
        runOnWorker([&] { error = QBDatabaseImportHelper(dbc).doImport(dbc, settings, {}); });
        return error;
    }

    std::shared_ptr<RecordingServer> m_server = std::make_shared<RecordingServer>();
    // Members are initialised in the order they are declared, so m_server has to stay above m_dbc,
    // which takes it.
    std::shared_ptr<ImportDBC> m_dbc = std::make_shared<ImportDBC>(m_server);
    LogCapture m_log;
};

// Two ways to have nothing to do: the only column is skipped, or there are no rows. Both ask for
// the table to be emptied, so zero connections also shows that the table was left alone.
TEST_F(ImportRunTest, NothingToImportContactsNoServer)
{
    const QList<QVariantList> rows = {{QStringLiteral("1"), QStringLiteral("2")}};
    auto skipped = mapping(QStringLiteral("a"), QStringLiteral("<skip>"));
    for (const ImportHelperSettings& settings :
         {settingsFor(rows, {skipped}, true), settingsFor({}, {mapping(QStringLiteral("a"), QStringLiteral("x"))}, true)}) {
        const QBError error = runImport(m_dbc, settings);
        EXPECT_EQ(error.localizedDescription(), QStringLiteral("All columns marked as skipped. No data will be imported."));
    }
    EXPECT_EQ(m_server->connects.load(), 0);
    EXPECT_TRUE(m_log.hasMessage(QStringLiteral("All columns skipped. Nothing to import.")));
}

TEST_F(ImportRunTest, EmptiesTheTableAndInsertsTheMappedRows)
{
    const QList<QVariantList> rows = {{QStringLiteral("1"), QStringLiteral("x")}, {QStringLiteral("2"), QStringLiteral("y")}};
    // The target columns follow the order of the mappings, not of the header. With b first and a
    // second, the row 1,x is inserted as x,1. The skipped mapping of a does not stop its other
    // mapping.
    const QList<QBImportColumnMappingPtr> mappings = {mapping(QStringLiteral("b"), QStringLiteral("first")),
                                                      mapping(QStringLiteral("a"), QStringLiteral("<skip>")),
                                                      mapping(QStringLiteral("a"), QStringLiteral("second"))};
    EXPECT_TRUE(runImport(m_dbc, settingsFor(rows, mappings, true)).isNull());
    // Emptied and filled in one transaction.
    EXPECT_EQ(m_server->statements, (QStringList{QStringLiteral("BEGIN"), QStringLiteral("DELETE FROM public.\"Target\";"),
                                                 QStringLiteral("INSERT x,1"), QStringLiteral("INSERT y,2"),
                                                 QStringLiteral("COMMIT")}));

    QStringList columns;
    QVariantMap lookup;
    QBDatabaseImportHelper helper(m_dbc);
    // Fills columns with the names of the mapped targets, without the skipped one, and returns one
    // entry per source row.
    const auto mapped = helper.mappedDataFrom(mappings, settingsFor(rows, mappings, false).fieldsAndData(), columns, lookup);
    EXPECT_EQ(columns, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    ASSERT_TRUE(mapped);
    EXPECT_EQ(mapped->size(), 2);
}

TEST_F(ImportRunTest, GenerateOnlyWritesTheStatementsToTheFile)
{
    auto file = std::make_shared<QBuffer>();
    file->open(QIODevice::WriteOnly);
    const QList<QVariantList> rows = {{QStringLiteral("1"), QStringLiteral("x")}};
    EXPECT_TRUE(runImport(m_dbc, settingsFor(rows, {mapping(QStringLiteral("a"), QStringLiteral("id"))}, true, file)).isNull());
    // Each statement ends with a newline, and the file gets no transaction words. The server's
    // list is empty too, so not even BEGIN reached a client.
    EXPECT_EQ(file->data(), QByteArray("DELETE FROM public.\"Target\";\nINSERT 1\n"));
    EXPECT_TRUE(m_server->statements.isEmpty());
}

TEST_F(ImportRunTest, InsertFailuresAndMissingInserterComeBackAsErrors)
{
    const QList<QVariantList> rows = {{QStringLiteral("1"), QStringLiteral("x")}};
    // The prefix fails the first INSERT, while BEGIN, DELETE and the rest would still succeed.
    m_server->failingStatementPrefix = QStringLiteral("INSERT");
    const QBError failed = runImport(m_dbc, settingsFor(rows, {mapping(QStringLiteral("a"), QStringLiteral("id"))}, false));
    // The inserter wraps the client's error: the domain becomes that of the bulk insert base, the
    // description is kept, and the statement that failed is added to the user info.
    EXPECT_EQ(failed.domain(), SQLBulkInsertBase::errorDomain);
    EXPECT_EQ(failed.localizedDescription(), QStringLiteral("duplicate key"));
    EXPECT_EQ(failed.userInfo().value(SQLBulkInsertBase::insertStringKey), QVariant(QStringLiteral("INSERT 1")));
    // The log keeps the error's domain and code, not the server's text.
    EXPECT_TRUE(m_log.hasMessage(QStringLiteral("Import failed: ") + failed.logSummary()));
    EXPECT_FALSE(m_log.messages().join(u'\n').contains(QStringLiteral("duplicate key")));

    // A failed insert after the emptying takes the emptying back with it.
    m_server->statements.clear();
    // The refused INSERT is not recorded, so ROLLBACK directly follows the DELETE in the expected
    // list.
    const QBError emptiedThenFailed =
        runImport(m_dbc, settingsFor(rows, {mapping(QStringLiteral("a"), QStringLiteral("id"))}, true));
    EXPECT_EQ(emptiedThenFailed.localizedDescription(), QStringLiteral("duplicate key"));
    EXPECT_EQ(m_server->statements, (QStringList{QStringLiteral("BEGIN"), QStringLiteral("DELETE FROM public.\"Target\";"),
                                                 QStringLiteral("ROLLBACK")}));

    // Now the emptying itself fails. The transaction is already open at that point, so it has to
    // be rolled back, and no INSERT may follow.
    m_server->failingStatementPrefix = QStringLiteral("DELETE");
    m_server->statements.clear();
    const QBError truncateFailed = runImport(m_dbc, settingsFor(rows, {mapping(QStringLiteral("a"), QStringLiteral("id"))}, true));
    EXPECT_EQ(truncateFailed.localizedDescription(), QStringLiteral("duplicate key"));
    EXPECT_TRUE(m_log.hasMessage(QStringLiteral("Truncate failed: ") + truncateFailed.logSummary()));
    EXPECT_EQ(m_server->statements, (QStringList{QStringLiteral("BEGIN"), QStringLiteral("ROLLBACK")}));

    // Without an inserter the table is not emptied either.
    m_server->failingStatementPrefix.clear();
    m_server->statements.clear();
    // This connection shares the fixture's recorder, so the empty list at the end speaks for it as
    // well. It shows that the inserter is asked for before the transaction begins.
    auto noInserter = std::make_shared<ImportDBC>(m_server, false);
    const QBError missing = runImport(noInserter, settingsFor(rows, {mapping(QStringLiteral("a"), QStringLiteral("id"))}, true));
    EXPECT_EQ(missing.domain(), QStringLiteral("QBDatabaseImportHelper"));
    EXPECT_EQ(missing.localizedDescription(),
              QStringLiteral("Failed to create bulk inserter. The database may not support bulk operations."));
    EXPECT_TRUE(m_server->statements.isEmpty());
}

// Gives its rows in batches of two, then fails instead of giving more.
class FailingRowStream : public QBImportRowStream {
public:
    // failAfter counts rows but is checked at the start of a batch. With 5 rows and failAfter 4,
    // the batches starting at 0 and 2 are handed out, and the one starting at 4 fails. A value of
    // 5 or more would never fail.
    FailingRowStream(QList<QVariantList> rows, qsizetype failAfter) : m_rows(std::move(rows)), m_failAfter(failAfter) {}
    bool readBatches(const BatchHandler& handler, QBError* error) const override
    {
        for (qsizetype first = 0; first < m_rows.size(); first += 2) {
            if (first >= m_failAfter) {
                QBSetError(error, QBError::withDescription(QStringLiteral("test"), 7, QStringLiteral("disk gone")));
                return false;
            }
            // A handler that returns false wants no more rows. That is a normal end and not an
            // error, so the stream still returns true.
            if (!handler(m_rows.mid(first, 2), double(first) / double(m_rows.size()) * 100.0))
                return true;
        }
        return true;
    }

private:
    QList<QVariantList> m_rows;
    qsizetype m_failAfter;
};

// The rows come from a stream here, not from the settings' own list. Five rows in batches of two
// make a short last batch.
TEST_F(ImportRunTest, RowsStreamInBatchesAndAFailingSourceTakesEverythingBack)
{
    QList<QVariantList> rows;
    for (int i = 0; i < 5; ++i)
        rows.append({QString::number(i), QStringLiteral("v%1").arg(i)});
    // Expressions see the row's index in the whole source, across batches.
    auto indexed = std::make_shared<QBImportColumnMapping>(QBImportSourceInfo::constantValue(QStringLiteral("return $b + ':' + $$rowIndex;")));
    // Row 3 is the second row of the second batch. It has to give v3:3, while an index counted
    // within the batch would give v3:1.
    indexed->setMappedColumnName(QStringLiteral("tag"));
    ImportHelperSettings settings = settingsFor({}, {mapping(QStringLiteral("a"), QStringLiteral("id")), indexed}, false);
    // The data list passed above is empty, so the import must look at the stream before deciding
    // that there is nothing to import.
    settings.fieldsAndData()->setRowStream(QBImportRowStream::ofRows(rows, 2));
    EXPECT_TRUE(runImport(m_dbc, settings).isNull());
    // The table is not emptied in this run, and no BEGIN or COMMIT appears around the inserts.
    EXPECT_EQ(m_server->statements, (QStringList{QStringLiteral("INSERT 0,v0:0"), QStringLiteral("INSERT 1,v1:1"),
                                                 QStringLiteral("INSERT 2,v2:2"), QStringLiteral("INSERT 3,v3:3"),
                                                 QStringLiteral("INSERT 4,v4:4")}));

    // The source fails after two batches: the emptying is taken back and nothing is inserted.
    m_server->statements.clear();
    ImportHelperSettings failing = settingsFor({}, {mapping(QStringLiteral("b"), QStringLiteral("name"))}, true);
    // Rows 0 to 3 are read before the failure. The DELETE has run by then, but TestInserter is
    // still collecting rows, so no INSERT appears before the ROLLBACK.
    failing.fieldsAndData()->setRowStream(std::make_shared<FailingRowStream>(rows, 4));
    const QBError error = runImport(m_dbc, failing);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("disk gone"));
    EXPECT_EQ(m_server->statements, (QStringList{QStringLiteral("BEGIN"), QStringLiteral("DELETE FROM public.\"Target\";"),
                                                 QStringLiteral("ROLLBACK")}));

    // A row too short for its field is named by its place in the whole source.
    m_server->statements.clear();
    // Row 3 loses its second cell, and b is index 1. The row is the second of its batch, yet the
    // message has to say 3, counted from 0 over the whole source.
    rows[3] = {QStringLiteral("3")};
    ImportHelperSettings shortRow = settingsFor({}, {mapping(QStringLiteral("b"), QStringLiteral("name"))}, false);
    shortRow.fieldsAndData()->setRowStream(QBImportRowStream::ofRows(rows, 2));
    EXPECT_EQ(runImport(m_dbc, shortRow).localizedDescription(), QStringLiteral("Invalid index 1 for column 'b' in row 3."));
    // Rows 0 to 2 are complete, but the inserter collects the whole source first, so none of them
    // is inserted.
    EXPECT_TRUE(m_server->statements.isEmpty());
}

TEST(SQLBulkInsertBase, ErrorsCarryTheFailingStatement)
{
    const auto server = std::make_shared<RecordingServer>();
    const auto dbc = std::make_shared<ImportDBC>(server);
    TestInserter inserter(dbc->createNewClient(), settingsFor({}, {}, false));
    EXPECT_EQ(inserter.dbc(), dbc);

    // Wrapping keeps the original error reachable under QBUnderlyingErrorKey, next to the
    // statement that caused it.
    const QBError own = inserter.makeErrorFromError(scriptedError(QStringLiteral("syntax error")), QStringLiteral("INSERT 1"));
    EXPECT_EQ(own.domain(), QStringLiteral("BulkInsertHelper"));
    EXPECT_EQ(own.code(), 1);
    EXPECT_EQ(own.localizedDescription(), QStringLiteral("syntax error"));
    EXPECT_EQ(own.userInfo().value(QStringLiteral("insertString")).toString(), QStringLiteral("INSERT 1"));
    EXPECT_EQ(own.userInfo().value(QBUnderlyingErrorKey).value<QBError>(), scriptedError(QStringLiteral("syntax error")));

    // A statement of 600 characters is cut to its first 500 plus an ellipsis in the description.
    // The user info keeps the full text.
    const QString longSQL = QString(600, u'x');
    const QBError generic = inserter.makeErrorFromError(QBError(), longSQL);
    EXPECT_EQ(generic.localizedDescription(),
              QStringLiteral("The database returned an error without a description while running the INSERT. "
                             "Failing statement:\n\n")
                  + QString(500, u'x') + QChar(0x2026));
    EXPECT_EQ(generic.userInfo().value(QStringLiteral("insertString")).toString(), longSQL);

    // An empty statement drops the "Failing statement" part of the message but still sets the key.
    // Passing nullopt, as in the last check, leaves the key out.
    const QBError empty = inserter.makeErrorFromError(SQLBulkInsertBase::genericError(), QString());
    EXPECT_EQ(empty.localizedDescription(),
              QStringLiteral("The database returned an error without a description while running the INSERT."));
    EXPECT_TRUE(empty.userInfo().contains(QStringLiteral("insertString")));
    EXPECT_FALSE(inserter.makeError(QStringLiteral("m"), std::nullopt).userInfo().contains(QStringLiteral("insertString")));
}

TEST(SQLBulkInsertBase, GenerateOnlyStatementsGoToTheFile)
{
    auto file = std::make_shared<QBuffer>();
    file->open(QIODevice::WriteOnly);
    const auto server = std::make_shared<RecordingServer>();
    TestInserter inserter(std::make_shared<ImportDBC>(server)->createNewClient(), settingsFor({}, {}, false, file));
    EXPECT_TRUE(inserter.executeStatement(QStringLiteral("INSERT \u00e9")));
    QBError error;
    // A lone surrogate has no UTF-8 form. The statement has to be refused whole: the file
    // afterwards holds just the first statement, where é takes two bytes.
    EXPECT_FALSE(inserter.executeStatement(QStringLiteral("INSERT ") + QChar(0xD800), &error));
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Failed to encode SQL statement for output."));
    EXPECT_EQ(file->data(), QByteArray("INSERT \xc3\xa9\n"));
    EXPECT_TRUE(server->statements.isEmpty());
}

// Wide rows end a statement by its size as well as by the batch's row count,
// as a script's batches end: an import of documents stays within what the
// server takes in one packet.
TEST(SQLBulkInsertBase, WideRowsEndTheirStatementBySize)
{
    const auto server = std::make_shared<RecordingServer>();
    TestInserter inserter(std::make_shared<ImportDBC>(server)->createNewClient(), settingsFor({}, {}, false));
    // Ten narrow rows fit in one statement. With 300,000 characters a row, three rows make
    // 900,000, still below 1,048,576, and the fourth makes 1,200,000. The row that passes the
    // limit stays in the statement it ends, which gives 4, 4 and 2.
    for (const qsizetype width : {qsizetype(10), qsizetype(300000)}) {
        QList<QVariantList> rows;
        for (int row = 0; row < 10; ++row)
            rows.append({QString(width, u'x')});
        QList<qsizetype> statementRows;
        QBError error;
        // The source gives batches of 3, yet the narrow rows come out as one statement of 10, so
        // statements are filled across the borders of the source's batches.
        const bool inserted = inserter.insertRowsInBatches(
            MorrowBulkInsertProtocol::batchesOf(rows, 3), nullptr, 1, 1000,
            [](const QVariant& value, qsizetype) { return value.toString(); },
            [&](const QStringList& tuples, QBError*) {
                statementRows.append(tuples.size());
                return true;
            },
            &error);
        ASSERT_TRUE(inserted) << error.localizedDescription().toStdString();
        // 300 kB a row: the fourth passes 1 MiB and ends the statement.
        EXPECT_EQ(statementRows, width == 10 ? QList<qsizetype>{10} : QList<qsizetype>({4, 4, 2})) << width;
    }
}

// A result set that plays back a list of steps, to put a failure at a chosen place.
class ScriptedCursor : public DatabaseResultSet {
public:
    explicit ScriptedCursor(QList<std::optional<QBError>> steps) : m_steps(std::move(steps)) {}
    // Each step is a row (nothing) or a failure (an error, possibly null).
    bool next(QBError* error) override
    {
        // The end of the list returns false and leaves the error untouched, which is the only
        // difference from a failing step.
        if (m_steps.isEmpty())
            return false;
        const std::optional<QBError> step = m_steps.takeFirst();
        if (!step)
            return true;
        QBSetError(error, *step);
        return false;
    }

private:
    QList<std::optional<QBError>> m_steps;
};

// next returns false both at the end and on a failure. nextRow has to separate them: true for a
// row, false for the end, and nullopt when an error came with it.
TEST(DatabaseResultSetNextRow, TellsTheEndFromAFailure)
{
    ScriptedCursor cursor({std::nullopt, scriptedError(QStringLiteral("lost connection"))});
    QBError error;
    EXPECT_EQ(cursor.nextRow(&error), std::optional<bool>(true));
    EXPECT_EQ(cursor.nextRow(&error), std::nullopt);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("lost connection"));
    // Cleared so that the last check proves that reaching the end sets no error, rather than
    // finding the old one.
    error = QBError();
    EXPECT_EQ(cursor.nextRow(&error), std::optional<bool>(false));
    EXPECT_TRUE(error.isNull());
}

} // namespace
