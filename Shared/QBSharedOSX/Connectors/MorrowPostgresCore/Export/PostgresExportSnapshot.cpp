#include "Export/PostgresExportSnapshot.h"

#include "Client/PostgresCopyPipe.h"
#include "Scripts/PostgresScriptSupport.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/Pool/MorrowPoolPin.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QScopeGuard>

PostgresExportSnapshot::PostgresExportSnapshot(std::shared_ptr<MorrowDBC> dbc, std::shared_ptr<MorrowDatabaseClient> holder)
    : m_dbc(std::move(dbc)), m_holder(std::move(holder))
{
    if (m_holder)
        m_pin = std::make_unique<MorrowPoolPin>(m_dbc, [this](const MorrowPoolBlock& block, QBError* error) { readOnHolder(block, error); });
}

std::shared_ptr<PostgresExportSnapshot> PostgresExportSnapshot::failed(const QBError& error)
{
    std::shared_ptr<PostgresExportSnapshot> snapshot(new PostgresExportSnapshot(nullptr, nullptr));
    snapshot->m_openError = QBError::withDescription(
        QStringLiteral("PostgresExportSnapshot"), 1,
        QStringLiteral("The export could not open the one snapshot its tables are read in, so no table was read: %1")
            .arg(error.localizedDescription()));
    return snapshot;
}

std::shared_ptr<PostgresExportSnapshot> PostgresExportSnapshot::open(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    QBError openError;
    std::shared_ptr<MorrowDatabaseClient> holder = MorrowDatabaseConnectionPool::takeIdleConnection(dbc);
    if (!holder) {
        holder = MorrowDatabaseConnectionPool::connectionWithDetails(dbc, &openError, nullptr);
        if (!holder || !openError.isNull()) {
            if (holder)
                holder->disconnect();
            QBSetError(error, openError);
            return nullptr;
        }
    }
    // The snapshot is taken by the transaction's first statement: now. The
    // transaction reads only, so one savepoint serves every read: a failed
    // one rolls back to it and loses nothing the others did.
    if (!holder->executeNonQuery(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"), &openError)
        || !holder->executeNonQuery(QStringLiteral("SELECT 1"), &openError)
        // A table whose policies hide rows from the role fails to be read,
        // as in the dump tool, rather than being copied in part.
        || !holder->executeNonQuery(QStringLiteral("SELECT pg_catalog.set_config('row_security', 'off', true) FROM pg_catalog.pg_settings "
                                                    "WHERE name = 'row_security'"), &openError)
        || !holder->executeNonQuery(QStringLiteral("SAVEPOINT morrow_export_read"), &openError)) {
        holder->disconnect();
        QBSetError(error, openError);
        return nullptr;
    }
    return std::shared_ptr<PostgresExportSnapshot>(new PostgresExportSnapshot(dbc, holder));
}

PostgresExportSnapshot::~PostgresExportSnapshot()
{
    m_pin.reset();
    if (!m_holder)
        return;
    m_holder->executeNonQuery(QStringLiteral("COMMIT"), nullptr);
    m_holder->disconnect();
}

bool PostgresExportSnapshot::readOnHolder(const ReadBlock& block, QBError* error)
{
    if (!m_holder) {
        QBSetError(error, m_openError);
        return false;
    }
    QBError readError;
    block(m_holder, &readError);
    // A failed read leaves the transaction usable for the next one (the
    // savepoint stays after a rollback to it).
    if (!readError.isNull())
        m_holder->executeNonQuery(QStringLiteral("ROLLBACK TO SAVEPOINT morrow_export_read"), nullptr);
    QBSetError(error, readError);
    return readError.isNull();
}

bool PostgresExportSnapshot::read(const ReadBlock& block, const QString&, QBError* error)
{
    return readOnHolder(block, error);
}

namespace {

// A statement as the script holds it and as its loader hands it back (the
// comment heading it may come along).
QString straightCopyKey(const QString& statement)
{
    QString key = statement.trimmed();
    while (key.startsWith(QLatin1String("--"))) {
        const qsizetype end = key.indexOf(u'\n');
        key = end < 0 ? QString() : key.mid(end + 1).trimmed();
    }
    while (key.endsWith(u';'))
        key = key.chopped(1).trimmed();
    return key;
}

} // namespace

bool PostgresExportSnapshot::beginStraightCopies()
{
    m_copiesStraight = false;
    if (!m_holder)
        return false;
    // The snapshot's session stays open while the copy loads on another: a
    // role the server allows no second session keeps the INSERTs, which
    // need the snapshot only while the script is written.
    bool room = false;
    readOnHolder(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            const auto rows = client->executeQuery(
                QStringLiteral("SELECT CASE WHEN r.rolconnlimit < 0 OR r.rolsuper OR r.rolconnlimit > (SELECT count(*) FROM "
                               "pg_catalog.pg_stat_activity a WHERE a.usename = r.rolname) THEN 1 ELSE 0 END "
                               "FROM pg_catalog.pg_roles r WHERE r.rolname = current_user"),
                blockError);
            if (rows && rows->next(blockError))
                room = rows->stringForColumnIndex(0) == QStringLiteral("1");
        },
        nullptr);
    m_copiesStraight = room;
    return m_copiesStraight;
}

QString PostgresExportSnapshot::addStraightCopy(const QString& sourceCopy, const QString& targetCopy)
{
    m_straightCopies.insert(straightCopyKey(targetCopy), sourceCopy);
    return targetCopy + QStringLiteral(";\r\n");
}

std::optional<bool> PostgresExportSnapshot::runStraightCopy(const QString& statement, MorrowDatabaseClient& target, QBError* error)
{
    if (m_straightCopies.isEmpty())
        return std::nullopt;
    const QString key = straightCopyKey(statement);
    const auto found = m_straightCopies.constFind(key);
    if (found == m_straightCopies.cend())
        return std::nullopt;
    const QString sourceCopy = *found;
    return readOnHolder(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // Text any session reads back as the same value, whatever its
            // own styles, as the dump tool writes it; undone with the
            // snapshot's transaction.
            if (!client->executeNonQuery(QStringLiteral("SELECT pg_catalog.set_config('datestyle', 'ISO', true), "
                                                        "pg_catalog.set_config('intervalstyle', 'postgres', true), "
                                                        "pg_catalog.set_config('extra_float_digits', '3', true)"),
                                         blockError))
                return;
            PostgresCopyPipe::run(*client, sourceCopy, target, key, blockError);
        },
        error);
}

QList<PostgresExportViewLogic::LeftOut> PostgresExportSnapshot::leftOutViews(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    if (!m_holder)
        return PostgresExportViewLogic::leftOutViews(dbc, error);
    if (!m_leftOutViews) {
        QBError readError;
        QList<PostgresExportViewLogic::LeftOut> views = PostgresExportViewLogic::leftOutViews(dbc, &readError);
        if (!readError.isNull()) {
            QBSetError(error, readError);
            return views;
        }
        m_leftOutViews = std::move(views);
    }
    return *m_leftOutViews;
}

std::optional<QList<QStringList>> PostgresExportSnapshot::tableRows(const QString& queryTitle, const QStringList& tablePath,
                                                                    QBError* error)
{
    if (!m_holder)
        return std::nullopt;
    auto cached = m_tableRows.constFind(queryTitle);
    if (cached == m_tableRows.cend()) {
        QBError readError;
        const auto sql = MorrowNamedQuery::filledQuery(m_dbc, queryTitle, {}, &readError);
        QHash<QPair<QString, QString>, QList<QStringList>> byTable;
        if (sql)
            readOnHolder(
                [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                    const auto rows = PostgresScript::run(*client, *sql, blockError);
                    const quint64 columns = rows ? quint64(rows->columnNames().size()) : 0;
                    while (rows && rows->next(blockError)) {
                        QStringList row;
                        for (quint64 column = 2; column < columns; ++column)
                            row.append(rows->stringForColumnIndex(column).value_or(QString()));
                        byTable[{rows->stringForColumnIndex(0).value_or(QString()), rows->stringForColumnIndex(1).value_or(QString())}]
                            .append(row);
                    }
                },
                &readError);
        if (!readError.isNull()) {
            QBSetError(error, readError);
            return std::nullopt;
        }
        cached = m_tableRows.insert(queryTitle, byTable);
    }
    return cached->value({tablePath.value(0), tablePath.value(tablePath.size() - 1)});
}

std::optional<PostgresScriptCreateTableQueryLoader::Rows>
PostgresExportSnapshot::tableCatalogueRows(const QString& queryTitle, const QStringList& tablePath)
{
    if (!m_holder)
        return std::nullopt;
    const QPair<QString, QString> object{tablePath.value(0), tablePath.value(tablePath.size() - 1)};
    m_objectsAsked.insert(object);
    TableCursorRows& cached = m_tableCursorRows[queryTitle];
    if (!cached.read && m_objectsAsked.size() < 2)
        return std::nullopt;
    if (!cached.read) {
        cached.read = true;
        QBError readError;
        const auto sql = MorrowNamedQuery::filledQuery(m_dbc, queryTitle, {}, &readError);
        if (sql)
            readOnHolder(
                [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                    const auto rows = PostgresScript::run(*client, *sql, blockError);
                    if (!rows)
                        return;
                    const QStringList names = rows->columnNames();
                    const quint64 columns = quint64(names.size());
                    cached.columns = names.mid(2);
                    while (rows->next(blockError)) {
                        QVariantList row;
                        row.reserve(qsizetype(columns) - 2);
                        for (quint64 column = 2; column < columns; ++column)
                            row.append(rows->objectForColumnIndex(column));
                        cached.byTable[{rows->stringForColumnIndex(0).value_or(QString()), rows->stringForColumnIndex(1).value_or(QString())}]
                            .append(row);
                    }
                },
                &readError);
        if (!readError.isNull()) {
            QBLog(QStringLiteral("%1 could not be read for every table at once; each table is read on its own: %2")
                      .arg(queryTitle, readError.logSummary()));
            cached.failed = true;
            cached.byTable.clear();
        }
    }
    if (cached.failed)
        return std::nullopt;
    return PostgresScriptCreateTableQueryLoader::Rows{cached.columns, cached.byTable.value(object)};
}
