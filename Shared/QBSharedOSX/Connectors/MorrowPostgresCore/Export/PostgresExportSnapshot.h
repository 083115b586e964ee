#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowPostgresCore/Export/PostgresExportViewLogic.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptCreateTableQueryLoader.h>
#include <MorrowCore/Export/MorrowExportSnapshot.h>
#include <QBCore/Platform/QBError.h>

#include <QHash>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <QVariantList>

#include <optional>

#include <memory>

class MorrowDBC;
class MorrowPoolPin;

// One session holds a repeatable-read transaction open for the whole run,
// and every read of the run is made on it, as the dump tool does: the rows
// of the tables, and the catalogue reads of the run's thread, which the pool
// hands to it while the snapshot lives (MorrowPoolPin). A failed read rolls
// back to a savepoint taken when the transaction began, so it leaves the
// snapshot to the next (the transaction reads only: nothing is lost). The
// session is the details' idle pooled one when there is one, so a role the
// server allows one session still gets its snapshot.
// A copy loaded straight into another database (Duplicate) loads its tables
// side by side where the servers give the sessions: the snapshot is exported
// to sessions of the source's own that read in it (SET TRANSACTION SNAPSHOT),
// each beside a session of the copy's set up as the script sets its own, and
// each pair loads one table at a time, its rows and then its keys and
// indexes, while the script goes on with the next tables; the post-script
// (the foreign keys, the sequences' values) waits until every table is in.
// A failed table stops the others; every extra session is closed when the
// copy ends, however it ends. Where no extra session is given, the tables
// load one after another on the script's session.
class MORROWPOSTGRESCORE_EXPORT PostgresExportSnapshot : public MorrowExportSnapshot {
public:
    // Null, with the error, when no session could open the transaction.
    static std::shared_ptr<PostgresExportSnapshot> open(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    // A snapshot that could not be opened: every read fails with the error,
    // so a run never reads its tables each in a transaction of its own
    // without saying so (its rows would not agree with one another).
    static std::shared_ptr<PostgresExportSnapshot> failed(const QBError& error);
    ~PostgresExportSnapshot() override;
    bool read(const ReadBlock& block, const QString& queryIdentifier, QBError* error) override;
    // With a session: each table's rows go from it to the copy by COPY.
    bool beginStraightCopies() override;
    bool copiesStraight() const { return m_copiesStraight; }
    // The statement the script holds for one table's rows: sourceCopy (a
    // COPY … TO STDOUT) runs in the snapshot when targetCopy (its COPY …
    // FROM STDIN) comes to load.
    // A plain table's rows may be read in parts, each a range of its pages
    // (ctid), which sessions side by side load at once: its path, escaped,
    // and the columns the COPYs name; empty for a copy read whole.
    struct PagedSource {
        QString escapedPath;
        QString columns;
    };
    QString addStraightCopy(const QString& sourceCopy, const QString& targetCopy, const PagedSource& paged = {});
    std::optional<bool> runStraightCopy(const QString& statement, MorrowDatabaseClient& target, QBError* error) override;
    // The statements that follow the rows of the straight copy targetCopy
    // (the table's keys and indexes): they run on the session that loaded
    // the rows, after them, and the script holds them no more.
    void addRowsFollowers(const QString& targetCopy, const QString& statements);
    // The statement that waits until every table loading side by side is in,
    // put at the head of the post-script (once).
    void waitBeforePostScript(QStringList& postScriptStatements) const;
    // The same for the first view of a copy loaded straight (a view may
    // need a table's key, as its GROUP BY does); empty for the others, and
    // where the copy loads no rows straight.
    QString waitBeforeViews();
    // The most pairs of sessions that load tables side by side, and the
    // pages (8 kB each, by default) a table holds at least for each part
    // it is read in.
    static constexpr int mostSideLoads = 3;
    static constexpr qint64 pagesPerPart = 1024;
    // The views the run writes as comments, read once in the snapshot (which
    // gives every later view the same answer).
    QList<PostgresExportViewLogic::LeftOut> leftOutViews(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    // The run's large objects are written once, after the rows of the first
    // table that refers to them.
    bool largeObjectsWritten() const { return m_largeObjectsWritten; }
    void setLargeObjectsWritten() { m_largeObjectsWritten = true; }
    // The rows for one table of a catalogue query over every table of the
    // database, read once a run in the snapshot (one query in place of one a
    // table): the query's first two columns name the table (schema, name),
    // the others are the row. Nothing, with the error, when it could not be
    // read; nothing without one when the snapshot has no session.
    std::optional<QList<QStringList>> tableRows(const QString& queryTitle, const QStringList& tablePath, QBError* error);
    // The same for a read the CREATE TABLE script takes whole: the query's
    // columns after the first two and the table's rows, each value as the
    // server's cursor gives it. Nothing when the snapshot has no session or
    // the read failed (logged), so the table is read on its own; nothing
    // too for the run's first object, so a run of one reads no other
    // table's catalogue.
    std::optional<PostgresScriptCreateTableQueryLoader::Rows> tableCatalogueRows(const QString& queryTitle,
                                                                                 const QStringList& tablePath);
    // Sets the transaction's styles to those in which a value's text reads
    // back as the same value in any session, whatever its own styles, as the
    // dump tool writes them (ISO dates with numeric zone offsets, intervals
    // in the postgres style, floats to their last digit); undone with the
    // transaction.
    static const QString& valueStylesStatement();

private:
    PostgresExportSnapshot(std::shared_ptr<MorrowDBC> dbc, std::shared_ptr<MorrowDatabaseClient> holder);
    // Begins the holder's transaction and takes the snapshot; false with
    // the error when it did not.
    static bool beginOn(MorrowDatabaseClient& holder, QBError* error);
    // The snapshot's name for other sessions to read in; empty (logged)
    // where the server does not export it.
    QString exportForSideReads();
    // The pairs of sessions loading side by side, opened as the first table
    // comes to load, none where the servers give none.
    void openSideLoads(MorrowDatabaseClient& target);
    struct SideLoads;
    struct StraightCopy {
        QString sourceCopy;
        QString targetCopy;
        QStringList followers;
        PagedSource paged;
    };
    // The source's COPYs a side-loaded copy is read in: one, or one for
    // each range of its pages where the table is large enough and the
    // server reads a range of pages without the others (from version 14).
    QStringList sourceParts(const StraightCopy& copy, int sessions);
    // The block on the holder; false with the error when it failed, the
    // transaction rolled back to its savepoint.
    bool readOnHolder(const ReadBlock& block, QBError* error);

    std::shared_ptr<MorrowDBC> m_dbc;
    std::shared_ptr<MorrowDatabaseClient> m_holder;
    std::unique_ptr<MorrowPoolPin> m_pin;
    std::optional<QList<PostgresExportViewLogic::LeftOut>> m_leftOutViews;
    QBError m_openError;
    QHash<QString, QHash<QPair<QString, QString>, QList<QStringList>>> m_tableRows;
    struct TableCursorRows {
        bool read = false;
        bool failed = false;
        QStringList columns;
        QHash<QPair<QString, QString>, QList<QVariantList>> byTable;
    };
    QHash<QString, TableCursorRows> m_tableCursorRows;
    QSet<QPair<QString, QString>> m_objectsAsked;
    bool m_copiesStraight = false;
    bool m_largeObjectsWritten = false;
    // By the target's COPY, as the script's loader hands it back.
    QHash<QString, StraightCopy> m_straightCopies;
    QString m_exportedSnapshot;
    bool m_sideLoadsTried = false;
    bool m_viewsWait = false;
    std::unique_ptr<SideLoads> m_sideLoads;
};
