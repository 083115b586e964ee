#include "Client/MySQLClient.h"
#include "Connection/MySQLDatabaseConnectionDetails.h"
#include "Export/MySQLExportLogic.h"
#include "Export/MySQLExportSnapshot.h"
#include "Export/MySQLExportTableLogic.h"

#include "MorrowTestSupport.h"
#include "MySQLTestSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Export/MorrowExportObjectSettings.h>
#include <MorrowCore/Export/MorrowExportableEntry.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Platform/QBError.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

using MySQLTest::text;

namespace {

// A table large enough to be read on several sessions side by side: keys
// from negative to positive with gaps, texts with line breaks, quotes and
// backslashes, NULLs, bytes and dates.
class MySQLExportInRanges : public ::testing::Test {
protected:
    static constexpr int rows = 310'000;

    void SetUp() override
    {
        MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
        m_dbc = MySQLTest::serverDetails();
        m_table = MySQLTest::uniqueName(QStringLiteral("export_ranges"));
        const QBError made = MySQLTest::runAsAdmin(
                        {QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, note TEXT, code VARBINARY(8), made DATETIME) "
                                        "ENGINE=InnoDB")
                             .arg(m_table),
                         QStringLiteral("INSERT INTO %1 SELECT CAST(seq AS SIGNED) * 3 - 400000, CASE seq % 7 WHEN 0 THEN NULL"
                                        " WHEN 1 THEN CONCAT('line\\r\\nnext ', seq) WHEN 2 THEN CONCAT('it''s \\\\ ', seq)"
                                        " ELSE CONCAT('n', seq) END, UNHEX(HEX(seq)), '2024-01-01' + INTERVAL seq SECOND"
                                        " FROM seq_1_to_%2")
                             .arg(m_table)
                             .arg(rows)});
        ASSERT_TRUE(made.isNull()) << text(made.localizedDescription());
        QString failure;
        MySQLTest::mariadb({m_dbc->database(), QStringLiteral("-e"), QStringLiteral("ANALYZE TABLE %1").arg(m_table)},
                           QByteArray(), &failure);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    }

    void TearDown() override
    {
        if (m_dbc) {
            MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(m_dbc);
            MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE IF EXISTS %1").arg(m_table)});
        }
    }

    // The table's part of the script, read in the snapshot when one is
    // given, else in the table's own.
    QByteArray exported(const std::shared_ptr<MySQLDatabaseConnectionDetails>& dbc, bool bulk,
                        const std::shared_ptr<MySQLExportSnapshot>& snapshot,
                        const MorrowExportObjectLogic::ProgressBlock& progress = nullptr, bool* succeeded = nullptr,
                        QBError* error = nullptr)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QStringList postScript;
        const auto settings = std::make_shared<MorrowExportObjectSettings>(false, false, true, bulk, snapshot);
        const bool ok = MySQLExportTableLogic::factory()({m_table}, settings, progress, dbc)
                            ->doExport(&buffer, QStringConverter::Utf8, postScript, error);
        if (succeeded)
            *succeeded = ok;
        return buffer.data();
    }

    // The most sessions the server showed reading the table's rows in
    // ranges at once (or running statements that match the condition),
    // watched on a session of its own every few ms while it lives.
    class RangeWatch {
    public:
        explicit RangeWatch(const QString& table)
            : RangeWatch(QStringLiteral("INFO LIKE 'SELECT %%1% WHERE % ORDER BY %'").arg(table), true)
        {
        }
        RangeWatch(const QString& condition, bool)
        {
            QBError error;
            const auto client = MySQLTest::connectedClient(MySQLTest::serverDetails(), &error);
            EXPECT_TRUE(client) << text(error.localizedDescription());
            const QString sql = QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE %1 "
                                               "AND INFO NOT LIKE '%PROCESSLIST%'")
                                    .arg(condition);
            m_thread = std::thread([this, client, sql] {
                while (client && m_watching) {
                    QBError error;
                    const auto rows = client->executeQuery(sql, &error);
                    int seen = 0;
                    while (rows && rows->next(nullptr)) {
                        ++seen;
                        m_sessions.insert(rows->stringForColumnIndex(0).value_or(QString()));
                    }
                    m_most = std::max(m_most, seen);
                    QThread::msleep(5);
                }
            });
        }
        ~RangeWatch() { most(); }
        // Stops watching; the most sessions seen at once.
        int most()
        {
            m_watching = false;
            if (m_thread.joinable())
                m_thread.join();
            return m_most;
        }
        // Stops watching; the ids of every session seen.
        QSet<QString> sessions()
        {
            most();
            return m_sessions;
        }

    private:
        std::atomic<bool> m_watching{true};
        // Written by the watching thread only until it is joined.
        int m_most = 0;
        QSet<QString> m_sessions;
        std::thread m_thread;
    };

    // How many of the sessions are still open on the server.
    static int stillOpen(const QSet<QString>& sessions)
    {
        if (sessions.isEmpty())
            return 0;
        const QStringList ids(sessions.cbegin(), sessions.cend());
        return MySQLTest::mariadb({QStringLiteral("-e"), QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST "
                                                                       "WHERE ID IN (%1)")
                                                             .arg(ids.join(u','))})
            .trimmed()
            .toInt();
    }

    // A session of its own running the statement until it is killed, seen
    // running on the server before it is handed back.
    class LongStatement {
    public:
        explicit LongStatement(const QString& sql)
        {
            QBError error;
            m_client = MySQLTest::connectedClient(MySQLTest::serverDetails(), &error);
            const auto rows = m_client ? m_client->executeQuery(QStringLiteral("SELECT CONNECTION_ID()"), &error) : nullptr;
            if (rows && rows->next(&error))
                m_id = rows->stringForColumnIndex(0).value_or(QString());
            while (rows && rows->next(nullptr)) {
            }
            EXPECT_FALSE(m_id.isEmpty()) << text(error.localizedDescription());
            if (m_id.isEmpty())
                return;
            m_thread = std::thread([this, sql] { m_client->executeNonQuery(sql, nullptr); });
            QElapsedTimer waited;
            waited.start();
            while (!running() && waited.elapsed() < 60'000)
                QThread::msleep(20);
            EXPECT_TRUE(running());
        }
        ~LongStatement()
        {
            if (!m_thread.joinable())
                return;
            MySQLTest::runAsAdmin({QStringLiteral("KILL QUERY %1").arg(m_id)});
            m_thread.join();
        }

    private:
        bool running() const
        {
            QString failure;
            return MySQLTest::mariadb({QStringLiteral("-e"),
                                       QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = %1 "
                                                      "AND INFO IS NOT NULL")
                                           .arg(m_id)},
                                      QByteArray(), &failure)
                       .trimmed()
                   == "1";
        }

        std::shared_ptr<MySQLClient> m_client;
        QString m_id;
        std::thread m_thread;
    };

    // An entry of the export window for a table of the test's database.
    MorrowExportableEntryPtr entry(const QString& name) const
    {
        auto made = std::make_shared<MorrowExportableEntry>(QStringLiteral("Tables"), name);
        made->setPath({m_dbc->database(), name});
        return made;
    }

    // The snapshot an export run of the named tables opens (the test's
    // large table when none are named). Named, as the export window names
    // them: the database is shared with the other test programs, whose
    // large tables a run over all of it would lock too.
    std::shared_ptr<MySQLExportSnapshot> runSnapshot(QList<MorrowExportableEntryPtr> entries = {}) const
    {
        if (entries.isEmpty())
            entries.append(entry(m_table));
        const auto settings =
            MySQLExportLogic(m_dbc).settingsForRun(std::make_shared<MorrowExportObjectSettings>(false, false, true, true), entries);
        return std::dynamic_pointer_cast<MySQLExportSnapshot>(settings->snapshot());
    }

    std::shared_ptr<MySQLDatabaseConnectionDetails> m_dbc;
    QString m_table;
};

std::shared_ptr<MySQLExportSnapshot> oneSession(const std::shared_ptr<MySQLDatabaseConnectionDetails>& dbc)
{
    QBError error;
    auto snapshot = MySQLExportSnapshot::open(dbc, &error, 1);
    EXPECT_TRUE(snapshot) << text(error.localizedDescription());
    EXPECT_EQ(snapshot ? snapshot->sessionCount() : 0, 1);
    return snapshot;
}

// Read in key ranges on sessions side by side (also while another table's
// write lock is held elsewhere), or on one session where the server will
// not give the table's read lock at once (another session's write
// transaction on it is open), the script is the one a single read writes,
// byte for byte, in both INSERT forms.
TEST_F(MySQLExportInRanges, SessionsSideBySideWriteTheScriptOneSessionWrites)
{
    const QString held = MySQLTest::uniqueName(QStringLiteral("export_held"));
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE TABLE %1 (a INT) ENGINE=InnoDB").arg(held)}).isNull());
    const auto dropped = qScopeGuard([&] { MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE IF EXISTS %1").arg(held)}); });
    // What another session holds while the export starts.
    enum class Held { nothing, anotherTablesWriteLock, aWriteTransactionOnTheTable };
    struct Case {
        const char* name;
        bool bulk;
        Held held;
        // In the snapshot an export run opens for all its tables, else in the table's own.
        bool inRun;
    };
    QHash<bool, QByteArray> singleRead;
    for (const Case& run : {Case{"one INSERT a row", false, Held::nothing, false}, Case{"batches", true, Held::nothing, false},
                            Case{"batches, in a run's snapshot", true, Held::nothing, true},
                            Case{"batches, another table's write lock held elsewhere", true, Held::anotherTablesWriteLock, false},
                            Case{"batches, a write transaction open on the table", true, Held::aWriteTransactionOnTheTable, false}}) {
        SCOPED_TRACE(run.name);
        // The single read's script, once for each form.
        QByteArray& expected = singleRead[run.bulk];
        if (expected.isEmpty())
            expected = exported(m_dbc, run.bulk, oneSession(m_dbc));
        ASSERT_TRUE(expected.contains(QByteArray("-- Inserting 310000 rows into ")));
        QBError lockError;
        std::shared_ptr<MySQLClient> holder;
        if (run.held != Held::nothing) {
            holder = MySQLTest::connectedClient(MySQLTest::serverDetails(), &lockError);
            ASSERT_TRUE(holder
                        && (run.held == Held::anotherTablesWriteLock
                                ? holder->executeNonQuery(QStringLiteral("LOCK TABLES %1 WRITE").arg(held), &lockError)
                                : holder->executeNonQuery(QStringLiteral("START TRANSACTION"), &lockError)
                                      && holder->executeNonQuery(QStringLiteral("INSERT INTO %1 (id) VALUES (-400001)").arg(m_table),
                                                                 &lockError)))
                << text(lockError.localizedDescription());
        }
        RangeWatch watch(m_table);
        bool succeeded = false;
        const QByteArray script = exported(m_dbc, run.bulk, run.inRun ? runSnapshot() : nullptr, nullptr, &succeeded);
        const int readers = watch.most();
        if (holder) {
            EXPECT_TRUE(holder->executeNonQuery(
                QLatin1String(run.held == Held::anotherTablesWriteLock ? "UNLOCK TABLES" : "ROLLBACK"), &lockError));
        }
        EXPECT_TRUE(succeeded);
        if (run.held == Held::aWriteTransactionOnTheTable) {
            EXPECT_EQ(readers, 0);
        } else {
            EXPECT_GE(readers, 2);
        }
        EXPECT_EQ(script.size(), expected.size());
        EXPECT_TRUE(script == expected);
    }
}

// While the sessions start, writers to every table but the one read in
// ranges go on: a long write to one table does not hold a writer to
// another up, and a long read of the table does not keep it from being
// read in ranges.
TEST_F(MySQLExportInRanges, AWriterToAnotherTableIsNeverHeldWhileTheSessionsStart)
{
    const QString busy = MySQLTest::uniqueName(QStringLiteral("export_busy"));
    const QString written = MySQLTest::uniqueName(QStringLiteral("export_written"));
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE TABLE %1 (a INT) ENGINE=InnoDB").arg(busy),
                                       QStringLiteral("CREATE TABLE %1 (a INT) ENGINE=InnoDB").arg(written)})
                    .isNull());
    const auto dropped = qScopeGuard(
        [&] { MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE IF EXISTS %1, %2").arg(busy, written)}); });
    const LongStatement longWrite(QStringLiteral("INSERT INTO %1 SELECT SLEEP(600)").arg(busy));
    const LongStatement longRead(QStringLiteral("SELECT SLEEP(600) FROM %1 WHERE id = -399997").arg(m_table));
    std::atomic<bool> writing{true};
    std::atomic<int> committed{0};
    // The writer's own until it is joined.
    QBError writeError;
    std::thread writer([&] {
        // Any wait for a lock beyond a moment fails the write.
        const auto client = MySQLTest::connectedClient(MySQLTest::serverDetails(), &writeError);
        if (client)
            client->executeNonQuery(QStringLiteral("SET SESSION lock_wait_timeout = 1"), &writeError);
        while (client && writing && writeError.isNull()) {
            if (client->executeNonQuery(QStringLiteral("INSERT INTO %1 VALUES (1)").arg(written), &writeError))
                ++committed;
        }
    });
    const auto joined = qScopeGuard([&] {
        writing = false;
        if (writer.joinable())
            writer.join();
    });
    QElapsedTimer started;
    started.start();
    while (committed < 1 && writeError.isNull() && started.elapsed() < 60'000)
        QThread::msleep(20);
    for (const bool inRun : {false, true}) {
        SCOPED_TRACE(inRun ? "in a run's snapshot" : "in the table's own");
        RangeWatch watch(m_table);
        const int before = committed;
        bool succeeded = false;
        const QByteArray script = exported(m_dbc, true, inRun ? runSnapshot() : nullptr, nullptr, &succeeded);
        const int readers = watch.most();
        EXPECT_TRUE(succeeded);
        EXPECT_TRUE(script.contains(QByteArray("-- Inserting 310000 rows into ")));
        EXPECT_GE(readers, 2);
        EXPECT_GT(committed, before);
    }
    writing = false;
    writer.join();
    EXPECT_TRUE(writeError.isNull()) << text(writeError.localizedDescription());
}

// A run of small tables only locks nothing and reads on one session, though
// the database holds a table it would read in ranges; a run holding that
// table tries its lock (and, refused here, reads on one session).
TEST_F(MySQLExportInRanges, ARunOfSmallTablesTakesNoLock)
{
    const QString small = MySQLTest::uniqueName(QStringLiteral("export_small"));
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY) ENGINE=InnoDB").arg(small),
                                       QStringLiteral("INSERT INTO %1 VALUES (1), (2), (3)").arg(small)})
                    .isNull());
    const auto dropped = qScopeGuard([&] { MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE IF EXISTS %1").arg(small)}); });
    // Holds off the large table's lock: tried, it is seen on the server.
    QBError holdError;
    const auto holder = MySQLTest::connectedClient(MySQLTest::serverDetails(), &holdError);
    ASSERT_TRUE(holder && holder->executeNonQuery(QStringLiteral("START TRANSACTION"), &holdError)
                && holder->executeNonQuery(QStringLiteral("INSERT INTO %1 (id) VALUES (-400001)").arg(m_table), &holdError))
        << text(holdError.localizedDescription());
    const auto rolledBack = qScopeGuard([&] { holder->executeNonQuery(QStringLiteral("ROLLBACK"), nullptr); });
    struct Case {
        const char* name;
        QList<MorrowExportableEntryPtr> entries;
        bool locks;
    };
    for (const Case& run : {Case{"small tables only", {entry(small)}, false},
                            Case{"the large table among them", {entry(small), entry(m_table)}, true}}) {
        SCOPED_TRACE(run.name);
        // Locks naming this test's tables, or the global one.
        RangeWatch locks(QStringLiteral("(INFO LIKE 'LOCK TABLES %%1%' OR INFO LIKE 'LOCK TABLES %%2%' "
                                        "OR INFO LIKE 'FLUSH TABLES%WITH READ LOCK%')")
                             .arg(m_table, small),
                         true);
        const auto snapshot = runSnapshot(run.entries);
        ASSERT_TRUE(snapshot);
        EXPECT_EQ(snapshot->sessionCount(), 1);
        EXPECT_EQ(locks.most() > 0, run.locks);
    }
}

// A table one read returns in the order of another index (one covering
// every column) is read on one session: split by its key, its rows would
// come in key order instead.
TEST_F(MySQLExportInRanges, ATableOneReadScansByAnotherIndexIsReadOnOneSession)
{
    QString failure;
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE %1").arg(m_table),
                                       QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, x INT, KEY (x)) ENGINE=InnoDB").arg(m_table),
                                       QStringLiteral("INSERT INTO %1 SELECT seq, (seq * 7919) % 1000003 FROM seq_1_to_%2")
                                           .arg(m_table)
                                           .arg(rows)})
                    .isNull());
    MySQLTest::mariadb({m_dbc->database(), QStringLiteral("-e"), QStringLiteral("ANALYZE TABLE %1").arg(m_table)}, QByteArray(),
                       &failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    const QByteArray expected = exported(m_dbc, true, oneSession(m_dbc));
    // Not in key order: the scan is the other index's.
    ASSERT_TRUE(expected.contains(QByteArray("-- Inserting 310000 rows into ")));
    ASSERT_FALSE(expected.contains(QByteArray("VALUES\r\n(1, 7919),\r\n(2, 15838)")));
    RangeWatch watch(m_table);
    bool succeeded = false;
    const QByteArray script = exported(m_dbc, true, nullptr, nullptr, &succeeded);
    EXPECT_EQ(watch.most(), 0);
    EXPECT_TRUE(succeeded);
    EXPECT_TRUE(script == expected);
}

// A table keyed by several columns is read in ranges of its leading
// integer column: every leading value (sixty rows each, so the ranges'
// bounds fall among equal ones) is read whole by one session, in the key's
// order of dates and of names in a case- and accent-blind collation, and
// the script is the one a single read writes, in both INSERT forms.
TEST_F(MySQLExportInRanges, ATableKeyedBySeveralColumnsIsReadInRangesOfItsLeadingColumn)
{
    QString failure;
    const QBError made = MySQLTest::runAsAdmin(
                    {QStringLiteral("DROP TABLE %1").arg(m_table),
                     QStringLiteral("CREATE TABLE %1 (grp INT NOT NULL, day DATE NOT NULL,"
                                    " name VARCHAR(20) CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci NOT NULL, note TEXT,"
                                    " PRIMARY KEY (grp, day, name)) ENGINE=InnoDB")
                         .arg(m_table),
                     QString::fromUtf8("INSERT INTO %1 SELECT CAST(seq DIV 60 AS SIGNED) - 1000, DATE '2024-02-28' + INTERVAL seq % 3 DAY,"
                                       " ELT(seq % 60 DIV 3 + 1, 'alpha', 'Beta', 'gamma', 'Delta', '\xC3\xA9psilon', 'Zeta', 'eta',"
                                       " 'Th\xC3\xA9ta', 'iota', 'Kappa', 'lambda', 'Mu', 'nu', 'Xi', 'omicron', 'Pi', 'rho', 'Sigma',"
                                       " 'tau', '\xC3\x9Apsilon'), IF(seq % 11 = 0, NULL, CONCAT('it''s\\r\\n', seq)) FROM seq_0_to_%2")
                         .arg(m_table)
                         .arg(rows - 1)});
    ASSERT_TRUE(made.isNull()) << text(made.localizedDescription());
    MySQLTest::mariadb({m_dbc->database(), QStringLiteral("-e"), QStringLiteral("ANALYZE TABLE %1").arg(m_table)}, QByteArray(),
                       &failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    for (const bool bulk : {false, true}) {
        SCOPED_TRACE(bulk ? "batches" : "one INSERT a row");
        const QByteArray expected = exported(m_dbc, bulk, oneSession(m_dbc));
        ASSERT_TRUE(expected.contains(QByteArray("-- Inserting 310000 rows into ")));
        // The key's order within a leading value: by date, then by name as the collation sorts it.
        ASSERT_TRUE(expected.contains(QString::fromUtf8("(-1000, '2024-02-28', 'alpha', NULL)").toUtf8()));
        ASSERT_LT(expected.indexOf(QString::fromUtf8("(-1000, '2024-02-28', '\xC3\xA9psilon'").toUtf8()),
                  expected.indexOf(QString::fromUtf8("(-1000, '2024-02-28', 'eta'").toUtf8()));
        RangeWatch watch(m_table);
        bool succeeded = false;
        const QByteArray script = exported(m_dbc, bulk, nullptr, nullptr, &succeeded);
        EXPECT_GE(watch.most(), 2);
        EXPECT_TRUE(succeeded);
        EXPECT_EQ(script.size(), expected.size());
        EXPECT_TRUE(script == expected);
    }
}

// Rows another session commits while the ranges are read are in every
// range or in none: each writer's transaction puts one row in each range.
TEST_F(MySQLExportInRanges, ConcurrentWritesAreInEveryRangeOrInNone)
{
    std::atomic<bool> writing{true};
    std::atomic<bool> failed{false};
    std::atomic<int> committed{0};
    // The writer's own until it is joined.
    QBError writeError;
    std::thread writer([&] {
        const auto client = MySQLTest::connectedClient(MySQLTest::serverDetails(), &writeError);
        for (int round = 1; client && writing && writeError.isNull(); ++round) {
            QStringList values;
            // Between the keys the table holds: the lowest, the middle and the highest ranges.
            for (const int key : {-399999, 65001, 530001})
                values.append(QStringLiteral("(%1, 'w%2')").arg(key + 3 * round).arg(round));
            if (client->executeNonQuery(QStringLiteral("START TRANSACTION"), &writeError)
                && client->executeNonQuery(QStringLiteral("INSERT INTO %1 (id, note) VALUES %2").arg(m_table, values.join(u',')),
                                           &writeError)
                && client->executeNonQuery(QStringLiteral("COMMIT"), &writeError))
                ++committed;
        }
        failed = !client || !writeError.isNull();
    });
    const auto joined = qScopeGuard([&] {
        writing = false;
        if (writer.joinable())
            writer.join();
    });
    QElapsedTimer started;
    started.start();
    while (committed < 5 && !failed && started.elapsed() < 60'000)
        QThread::msleep(20);
    RangeWatch watch(m_table);
    bool succeeded = false;
    const int before = committed;
    const QByteArray script = exported(m_dbc, false, nullptr, nullptr, &succeeded);
    const int during = committed - before;
    const int readers = watch.most();
    writing = false;
    writer.join();
    ASSERT_TRUE(writeError.isNull()) << text(writeError.localizedDescription());
    EXPECT_TRUE(succeeded);
    EXPECT_GE(readers, 2);
    EXPECT_GT(during, 0);
    QHash<QString, int> seen;
    const QRegularExpression written(QStringLiteral("'(w\\d+)', NULL, NULL\\);"));
    for (auto match = written.globalMatch(QString::fromUtf8(script)); match.hasNext();)
        ++seen[match.next().captured(1)];
    EXPECT_GE(seen.size(), 5);
    for (auto round = seen.cbegin(); round != seen.cend(); ++round)
        EXPECT_EQ(round.value(), 3) << round.key().toStdString();
}

// A run stopped by the user, or failing on one of its sessions, hands back
// no session: every one it opened is gone, no transaction or lock is left,
// and a writer goes on at once.
TEST_F(MySQLExportInRanges, ACancelledOrFailedRunLeavesNoSessionOrLock)
{
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "a range's query killed");
        RangeWatch watch(m_table);
        bool killed = false;
        bool succeeded = true;
        QBError error;
        const QByteArray script = exported(
            m_dbc, true, nullptr,
            [&](double, const QString& message, bool* stop) {
                if (!message.contains(QStringLiteral("found")) || killed)
                    return;
                if (cancel) {
                    *stop = true;
                    killed = true;
                    return;
                }
                QString failure;
                const QString id = MySQLTest::mariadb({QStringLiteral("-e"),
                                                       QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE "
                                                                      "INFO LIKE 'SELECT %%1% WHERE % ORDER BY %' AND INFO NOT LIKE '%PROCESSLIST%' "
                                                                      "AND INFO NOT LIKE '%>=%' "
                                                                      "LIMIT 1")
                                                           .arg(m_table)},
                                                      QByteArray(), &failure)
                                       .trimmed();
                // The first range's, read on this thread: still being sent.
                killed = !id.isEmpty() && MySQLTest::runAsAdmin({QStringLiteral("KILL QUERY %1").arg(id)}).isNull();
            },
            &succeeded, &error);
        EXPECT_TRUE(killed);
        EXPECT_GE(watch.most(), 2);
        const QSet<QString> readers = watch.sessions();
        EXPECT_FALSE(succeeded);
        EXPECT_FALSE(error.isNull());
        EXPECT_FALSE(script.contains(QByteArray("-- Inserting 310000 rows")));
        if (!cancel) {
            EXPECT_TRUE(script.contains(QByteArray("could not be read"))) << text(QString::fromUtf8(script.right(500)));
        }
        // Every session seen reading a range goes (the first is pooled: the
        // pool lets it go); the server may take a moment to see them go.
        MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(m_dbc);
        QElapsedTimer waited;
        waited.start();
        while (stillOpen(readers) > 0 && waited.elapsed() < 20'000)
            QThread::msleep(50);
        EXPECT_EQ(stillOpen(readers), 0);
        EXPECT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("SET SESSION lock_wait_timeout = 5"),
                                           QStringLiteral("INSERT INTO %1 (id) VALUES (%2)").arg(m_table).arg(cancel ? 0 : 3)})
                        .isNull());
    }
}

} // namespace
