#include "Export/PostgresExportTableLogic.h"
#include "Export/PostgresExportLargeObjects.h"
#include "Export/PostgresExportSequenceLogic.h"
#include "Export/PostgresExportSnapshot.h"

#include "Connection/PostgresDatabaseConnectionDetails.h"
#include "Scripts/PostgresScriptObjectQueryLoaders.h"
#include "Scripts/PostgresScriptSupport.h"
#include "Scripts/PostgresScriptCreateTableQueryLoader.h"
#include "Scripts/PostgresScriptDropTableQueryLoader.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowMemoryResultSet.h>
#include <MorrowCore/Escaping/SQLEscaper.h>
#include <MorrowCore/Export/MorrowExportObjectSettings.h>
#include <MorrowCore/Export/MorrowExportScriptWriter.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

#include <QIODevice>

#include <string_view>

PostgresExportTableLogic::PostgresExportTableLogic(const QStringList& tablePath,
                                                   std::shared_ptr<MorrowExportObjectSettings> settings,
                                                   ProgressBlock progressBlock, std::shared_ptr<MorrowDBC> dbc)
    : MorrowExportTableLogic(tablePath, std::move(settings), std::move(progressBlock), std::move(dbc),
                             QStringLiteral("PostgresExportTableLogic"))
{
}

MorrowExportObjectLogic::Factory PostgresExportTableLogic::factory()
{
    return [](const QStringList& path, const std::shared_ptr<MorrowExportObjectSettings>& settings,
              const ProgressBlock& progressBlock, const std::shared_ptr<MorrowDBC>& dbc) {
        return std::make_shared<PostgresExportTableLogic>(path, settings, progressBlock, dbc);
    };
}

QString PostgresExportTableLogic::dropStatement()
{
    return PostgresScriptDropTableQueryLoader::queryForDropTable(
        m_tablePath, std::dynamic_pointer_cast<PostgresDatabaseConnectionDetails>(m_dbc));
}

QString PostgresExportTableLogic::createStatement(QStringList& postScriptStatements, QBError* error)
{
    // On failure the loader's text is the comment naming it.
    QStringList foreignKeys;
    const auto details = std::dynamic_pointer_cast<PostgresDatabaseConnectionDetails>(m_dbc);
    QBError createError;
    // A copy whose rows come by COPY builds the key once they are in, as the
    // dump tool's script does: faster than keeping it up row by row.
    const auto snapshot =
        m_exportSettings ? std::dynamic_pointer_cast<PostgresExportSnapshot>(m_exportSettings->snapshot()) : nullptr;
    const bool keyAfterRows = snapshot && snapshot->copiesStraight() && m_exportSettings->includeInserts();
    m_keyAfterRows.clear();
    const QString create = PostgresScriptCreateTableQueryLoader::creationQueryForTable(
        m_tablePath, details, &foreignKeys, &createError, prefetchedCatalogue(), keyAfterRows ? &m_keyAfterRows : nullptr);
    postScriptStatements.append(foreignKeys);
    if (!createError.isNull() || !details || details->isRedshift()) {
        QBSetError(error, createError);
        return create;
    }
    // The partitions follow their parent (theirs after them), as the rows
    // going in through the parent need them; they are no entries of their own.
    const auto sql = MorrowNamedQuery::filledQuery(
        m_dbc, QStringLiteral("Export_Partitions"),
        {{QStringLiteral("ESCAPED_TABLE_PATH_TEXT"),
          MorrowQueryTemplateValue::literal(PostgresScript::escaper(m_dbc)->escapeObjectPath(m_tablePath))}},
        error);
    if (!sql)
        return create;
    QStringList partitions;
    QStringList partitionKeys;
    QBError partitionsError;
    // The partitions, then the foreign keys made on one of them alone, which
    // follow every table as the table's own do.
    const auto file = [&](const QString& kind, const QString& statement) {
        (kind == QStringLiteral("f") ? partitionKeys : partitions).append(statement);
    };
    if (const auto rows = runTableRows(QStringLiteral("Export_AllPartitions"), &partitionsError)) {
        for (const QStringList& row : *rows)
            file(row.value(0), row.value(1));
    } else if (partitionsError.isNull()) {
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                const auto rows = PostgresScript::run(*client, *sql, blockError);
                while (rows && rows->next(blockError))
                    file(rows->stringForColumnIndex(0).value_or(QString()), rows->stringForColumnIndex(1).value_or(QString()));
            },
            QStringLiteral("PostgresExportTableLogic:partitions"), m_dbc, &partitionsError);
    }
    if (!partitionsError.isNull()) {
        QBSetError(error, partitionsError);
        return create + QStringLiteral("\r\n\r\n-- The partitions of %1 could not be read. Error: %2\r\n")
                            .arg(SQLEscaper::commentText(m_tablePath.join(u'.')),
                                 SQLEscaper::commentText(partitionsError.localizedDescription()));
    }
    postScriptStatements.append(partitionKeys);
    QBError securityError;
    const QString security = rowSecurityStatements(&securityError);
    if (!security.isEmpty())
        postScriptStatements.append(security);
    if (!securityError.isNull()) {
        // A copy without them is more open than the original.
        QBSetError(error, securityError);
        return create;
    }
    // The columns' storage, compression and statistics targets, set on the
    // table and its partitions once they are made.
    QBError settingsError;
    const QString settings = columnSettingStatements(&settingsError);
    if (!settingsError.isNull())
        QBSetError(error, settingsError);
    QString text = create;
    if (!partitions.isEmpty())
        text += QStringLiteral("\r\n\r\n") + partitions.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    if (!settings.isEmpty())
        text += QStringLiteral("\r\n") + settings;
    return text;
}

bool PostgresExportTableLogic::doExport(QIODevice* fileHandle, QStringConverter::Encoding encoding,
                                        QStringList& postScriptStatements, QBError* error)
{
    const auto details = std::dynamic_pointer_cast<PostgresDatabaseConnectionDetails>(m_dbc);
    // The columns the rows are read by, from the run's read over every table.
    const auto snapshot =
        m_exportSettings ? std::dynamic_pointer_cast<PostgresExportSnapshot>(m_exportSettings->snapshot()) : nullptr;
    m_rowColumns = std::nullopt;
    if (snapshot && details && !details->isRedshift() && m_exportSettings->includeInserts() && coveredByRunReads())
        m_rowColumns = snapshot->tableCatalogueRows(QStringLiteral("Export_AllRowColumns"), m_tablePath);
    m_straightTarget.clear();
    bool exported = MorrowExportTableLogic::doExport(fileHandle, encoding, postScriptStatements, error);
    // The large objects the rows refer to follow them, once a run.
    if (exported && snapshot && !snapshot->largeObjectsWritten() && details && !details->isRedshift()
        && m_exportSettings->includeInserts()) {
        QBError objectsError;
        if (PostgresExportLargeObjects::tableRefersToThem(*snapshot, m_tablePath, &objectsError)) {
            snapshot->setLargeObjectsWritten();
            MorrowExportScriptWriter out(fileHandle, encoding, QStringLiteral("PostgresExportTableLogic"));
            PostgresExportLargeObjects::write(m_dbc, out, &objectsError);
            out.failed(&objectsError);
        }
        if (!objectsError.isNull()) {
            QBSetError(error, objectsError);
            exported = false;
        }
    }
    // What follows every table may need this one's rows, keys and indexes.
    if (snapshot && !m_straightTarget.isEmpty())
        snapshot->waitBeforePostScript(postScriptStatements);
    // The sequences the script creates start where the source's are: read
    // after the rows, so a key the copy hands out next is past every row copied.
    if (!details || details->isRedshift() || !m_exportSettings || !m_exportSettings->includeCreateTable())
        return exported;
    const auto sql = MorrowNamedQuery::filledQuery(
        m_dbc, QStringLiteral("Export_SequenceValues"),
        {{QStringLiteral("ESCAPED_TABLE_PATH_TEXT"),
          MorrowQueryTemplateValue::literal(PostgresScript::escaper(m_dbc)->escapeObjectPath(m_tablePath))}},
        nullptr);
    if (!sql)
        return exported;
    // The list read for every table at once, where the run's reads cover the
    // table; a failed read leaves it to the table's own query.
    QBError listError;
    const std::optional<QList<QStringList>> listed =
        coveredByRunReads() ? runTableRows(QStringLiteral("Export_AllSequenceValues"), &listError) : std::nullopt;
    // The values the run's read of every sequence knows, read before the
    // block (the client runs one statement at a time).
    QHash<QStringList, QString> handedOut;
    for (const QStringList& sequence : listed ? *listed : QList<QStringList>())
        if (const std::optional<QString> value = PostgresExportSequenceLogic::handedOutValue(m_exportSettings, sequence))
            handedOut.insert(sequence, *value);
    QBError valuesError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            QList<QStringList> sequences;
            if (listed) {
                sequences = *listed;
            } else {
                // The client runs one statement at a time: the list goes before the values are read.
                const auto rows = PostgresScript::run(*client, *sql, blockError);
                while (rows && rows->next(blockError))
                    sequences.append({rows->stringForColumnIndex(0).value_or(QString()), rows->stringForColumnIndex(1).value_or(QString())});
            }
            for (const QStringList& sequence : std::as_const(sequences)) {
                const auto known = handedOut.constFind(sequence);
                const std::optional<QString> statement = PostgresExportSequenceLogic::valueStatement(
                    *client, m_dbc, sequence, blockError, known != handedOut.cend() ? std::optional<QString>(*known) : std::nullopt);
                if (!statement)
                    return;
                postScriptStatements.append(*statement);
            }
        },
        QStringLiteral("PostgresExportTableLogic:sequenceValues"), m_dbc, &valuesError);
    if (!valuesError.isNull()) {
        // A copy whose sequences start over fails on its first insert.
        postScriptStatements.append(QStringLiteral("-- The sequences of %1 could not be read. Error: %2\r\n")
                                        .arg(SQLEscaper::commentText(m_tablePath.join(u'.')), SQLEscaper::commentText(valuesError.localizedDescription())));
        if (exported)
            QBSetError(error, valuesError);
        return false;
    }
    return exported;
}

QString PostgresExportTableLogic::afterRowsStatements(QBError* error)
{
    const auto details = std::dynamic_pointer_cast<PostgresDatabaseConnectionDetails>(m_dbc);
    // Redshift keeps no indexes.
    if (!details || details->isRedshift())
        return QString();
    const QString escapedPath = PostgresScript::escaper(m_dbc)->escapeObjectPath(m_tablePath);
    QBError fillError;
    const auto sql = MorrowNamedQuery::filledQuery(
        m_dbc, QStringLiteral("Export_IndexesAndConstraints"),
        {{QStringLiteral("ESCAPED_TABLE_PATH_TEXT"), MorrowQueryTemplateValue::literal(escapedPath)}}, &fillError);
    QStringList statements;
    QBError readError = fillError;
    if (const auto rows = runTableRows(QStringLiteral("Export_AllIndexesAndConstraints"), &readError)) {
        for (const QStringList& row : *rows)
            statements.append(row.value(0));
    } else if (sql && readError.isNull()) {
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                const auto rows = PostgresScript::run(*client, *sql, blockError);
                // The table's, then those made on one partition alone.
                while (rows && rows->next(blockError))
                    statements.append(rows->stringForColumnIndex(0).value_or(QString()));
            },
            QStringLiteral("PostgresExportTableLogic:indexesAndConstraints"), m_dbc, &readError);
    }
    if (!m_keyAfterRows.isEmpty())
        statements.prepend(m_keyAfterRows.trimmed());
    if (!readError.isNull()) {
        // Without them the copy takes rows the original refuses.
        QBSetError(error, readError);
        return QStringLiteral("-- The indexes and constraints of %1 could not be read. Error: %2\r\n")
            .arg(SQLEscaper::commentText(m_tablePath.join(u'.')), SQLEscaper::commentText(readError.localizedDescription()));
    }
    if (statements.isEmpty())
        return QString();
    const QString text = statements.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n");
    // Rows copied straight take them on the session that loaded them, once they are in.
    const auto snapshot =
        m_exportSettings ? std::dynamic_pointer_cast<PostgresExportSnapshot>(m_exportSettings->snapshot()) : nullptr;
    if (snapshot && !m_straightTarget.isEmpty()) {
        snapshot->addRowsFollowers(m_straightTarget, text);
        return QString();
    }
    return text;
}

QString PostgresExportTableLogic::rowSecurityStatements(QBError* error) const
{
    return tableStatements(QStringLiteral("Export_RowSecurity"), QStringLiteral("Export_AllRowSecurity"),
                           QStringLiteral("row-level security"), error);
}

QString PostgresExportTableLogic::columnSettingStatements(QBError* error) const
{
    return tableStatements(QStringLiteral("Export_ColumnSettings"), QStringLiteral("Export_AllColumnSettings"),
                           QStringLiteral("column settings"), error);
}

QString PostgresExportTableLogic::tableStatements(const QString& queryTitle, const QString& allTablesQueryTitle,
                                                  const QString& what, QBError* error) const
{
    const auto sql = MorrowNamedQuery::filledQuery(
        m_dbc, queryTitle,
        {{QStringLiteral("ESCAPED_TABLE_PATH_TEXT"),
          MorrowQueryTemplateValue::literal(PostgresScript::escaper(m_dbc)->escapeObjectPath(m_tablePath))}},
        error);
    if (!sql)
        return QString();
    QStringList statements;
    QBError readError;
    if (const auto rows = runTableRows(allTablesQueryTitle, &readError)) {
        for (const QStringList& row : *rows)
            statements.append(row.value(0));
    } else if (readError.isNull()) {
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                const auto rows = PostgresScript::run(*client, *sql, blockError);
                while (rows && rows->next(blockError))
                    statements.append(rows->stringForColumnIndex(0).value_or(QString()));
            },
            QStringLiteral("PostgresExportTableLogic:") + queryTitle, m_dbc, &readError);
    }
    if (!readError.isNull()) {
        QBSetError(error, readError);
        return QStringLiteral("-- The %1 of %2 could not be read. Error: %3\r\n")
            .arg(what, SQLEscaper::commentText(m_tablePath.join(u'.')), SQLEscaper::commentText(readError.localizedDescription()));
    }
    return statements.isEmpty() ? QString() : statements.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n");
}

QString PostgresExportTableLogic::rowsSource(const QString& escapedPath)
{
    return QStringLiteral("ONLY ") + escapedPath;
}

std::optional<QString> PostgresExportTableLogic::rowsQuery(MorrowDatabaseClient& client, const QString& escapedPath,
                                                           QBError* error) const
{
    const auto details = std::dynamic_pointer_cast<PostgresDatabaseConnectionDetails>(m_dbc);
    if (!details || details->isRedshift())
        return QStringLiteral("SELECT * FROM %1").arg(rowsSource(escapedPath));
    // The rows' texts are written as the session's styles spell them (a
    // date of 1 February as 01/02/2024 under DateStyle SQL, DMY, which a
    // loader in MDY reads as 2 January): read in the styles any session
    // reads alike, inside the transaction the rows are read in (a run's
    // snapshot took them at its start).
    const bool inRunSnapshot = m_exportSettings && std::dynamic_pointer_cast<PostgresExportSnapshot>(m_exportSettings->snapshot());
    if (!inRunSnapshot && !client.executeNonQuery(PostgresExportSnapshot::valueStylesStatement(), error))
        return std::nullopt;
    std::shared_ptr<DatabaseResultSet> rows;
    if (m_rowColumns) {
        rows = std::make_shared<MorrowMemoryResultSet>(m_rowColumns->columns, m_rowColumns->rows);
    } else {
        const auto sql = MorrowNamedQuery::filledQuery(
            m_dbc, QStringLiteral("Export_RowColumns"),
            {{QStringLiteral("ESCAPED_TABLE_PATH_TEXT"), MorrowQueryTemplateValue::literal(escapedPath)}}, error);
        rows = sql ? PostgresScript::run(client, *sql, error) : nullptr;
    }
    if (!rows)
        return std::nullopt;
    const auto escaper = PostgresScript::escaper(m_dbc);
    QString kind;
    QStringList columns;
    bool generated = false;
    m_overridesIdentity = false;
    while (rows->next(error)) {
        kind = rows->stringForColumnIndex(0).value_or(QString());
        if (!rows->stringForColumnIndex(2).value_or(QString()).isEmpty()) {
            generated = true;
        } else if (const std::optional<QString> name = rows->stringForColumnIndex(1)) {
            columns.append(escaper->escapeObject(*name));
            if (rows->stringForColumnIndex(3) == QStringLiteral("a"))
                m_overridesIdentity = true;
        }
    }
    if (error && !error->isNull())
        return std::nullopt;
    // A partitioned table keeps its rows in its partitions: read through it,
    // they go back in through the copy's parent. A generated column's values
    // are the copy's to compute.
    m_rowColumnNames = columns;
    m_rowsKind = kind;
    m_rowsFrom = kind == QStringLiteral("p") ? escapedPath : rowsSource(escapedPath);
    return QStringLiteral("SELECT %1 FROM %2").arg(generated ? columns.join(QStringLiteral(", ")) : QStringLiteral("*"), m_rowsFrom);
}

std::optional<QString> PostgresExportTableLogic::straightCopyStatement(QBError* error)
{
    const auto details = std::dynamic_pointer_cast<PostgresDatabaseConnectionDetails>(m_dbc);
    const auto snapshot =
        m_exportSettings ? std::dynamic_pointer_cast<PostgresExportSnapshot>(m_exportSettings->snapshot()) : nullptr;
    if (!snapshot || !snapshot->copiesStraight() || !details || details->isRedshift())
        return std::nullopt;
    const QString escapedPath = PostgresScript::escaper(m_dbc)->escapeObjectPath(m_tablePath);
    m_rowsFrom.clear();
    std::optional<QString> select;
    QBError readError;
    snapshot->read([&](const std::shared_ptr<MorrowDatabaseClient>& client,
                       QBError* blockError) { select = rowsQuery(*client, escapedPath, blockError); },
                   QStringLiteral("PostgresExportTableLogic:straightCopy"), &readError);
    if (!select || !readError.isNull() || m_rowsFrom.isEmpty()) {
        if (readError.isNull())
            readError = QBError::withDescription(m_errorDomain, 1, QStringLiteral("The columns of the table could not be read."));
        QBSetError(error, readError);
        return QStringLiteral("-- The rows of %1 could not be read. Error: %2\r\n")
            .arg(SQLEscaper::commentText(m_tablePath.join(u'.')), SQLEscaper::commentText(readError.localizedDescription()));
    }
    // Both sides name the columns, so each value lands in its own whatever
    // order the copy's columns took.
    const QString columns = m_rowColumnNames.join(QStringLiteral(", "));
    // A plain table's own rows are what COPY of the table reads, without a
    // query's executor; a partitioned table's come through a query.
    const QString source = m_rowColumnNames.isEmpty()        ? QStringLiteral("COPY (SELECT FROM %1) TO STDOUT").arg(m_rowsFrom)
                           : m_rowsKind == QStringLiteral("r") ? QStringLiteral("COPY %1 (%2) TO STDOUT").arg(escapedPath, columns)
                                                               : QStringLiteral("COPY (SELECT %1 FROM %2) TO STDOUT").arg(columns, m_rowsFrom);
    const QString target = m_rowColumnNames.isEmpty() ? QStringLiteral("COPY %1 FROM STDIN").arg(escapedPath)
                                                      : QStringLiteral("COPY %1 (%2) FROM STDIN").arg(escapedPath, columns);
    m_straightTarget = target;
    return QStringLiteral("-- The rows of %1, copied from the source as the copy loads\r\n")
               .arg(SQLEscaper::commentText(m_tablePath.join(u'.')))
        + snapshot->addStraightCopy(source, target,
                                    m_rowsKind == QStringLiteral("r") && !m_rowColumnNames.isEmpty()
                                        ? PostgresExportSnapshot::PagedSource{escapedPath, columns}
                                        : PostgresExportSnapshot::PagedSource{});
}

std::optional<QList<QStringList>> PostgresExportTableLogic::runTableRows(const QString& queryTitle, QBError* error) const
{
    const auto snapshot =
        m_exportSettings ? std::dynamic_pointer_cast<PostgresExportSnapshot>(m_exportSettings->snapshot()) : nullptr;
    return snapshot ? snapshot->tableRows(queryTitle, m_tablePath, error) : std::nullopt;
}

PostgresScriptCreateTableQueryLoader::Prefetched PostgresExportTableLogic::prefetchedCatalogue() const
{
    const auto details = std::dynamic_pointer_cast<PostgresDatabaseConnectionDetails>(m_dbc);
    const auto snapshot =
        m_exportSettings ? std::dynamic_pointer_cast<PostgresExportSnapshot>(m_exportSettings->snapshot()) : nullptr;
    PostgresScriptCreateTableQueryLoader::Prefetched prefetched;
    if (!snapshot || !details || details->isRedshift() || !coveredByRunReads())
        return prefetched;
    // Every read or none.
    for (const auto& [title, everyTable] : PostgresScriptCreateTableQueryLoader::prefetchableReads()) {
        std::optional<PostgresScriptCreateTableQueryLoader::Rows> rows = snapshot->tableCatalogueRows(everyTable, m_tablePath);
        if (!rows)
            return {};
        prefetched.insert(title, std::move(*rows));
    }
    return prefetched;
}

bool PostgresExportTableLogic::coveredByRunReads() const
{
    const auto snapshot =
        m_exportSettings ? std::dynamic_pointer_cast<PostgresExportSnapshot>(m_exportSettings->snapshot()) : nullptr;
    // The options' read gives one row for each table it covers.
    const auto options = snapshot ? snapshot->tableCatalogueRows(QStringLiteral("Export_AllTableScriptOptions"), m_tablePath)
                                  : std::nullopt;
    return options && options->rows.size() == 1;
}

bool PostgresExportTableLogic::appendCellLiteral(std::string& script, const DatabaseRowCell& cell) const
{
    switch (cell.kind) {
    case DatabaseRowCell::Kind::Number:
        script.append(cell.bytes, size_t(cell.length));
        return true;
    case DatabaseRowCell::Kind::Text: {
        // As PostgresEscaper::escapeStringLiteral writes the text: no byte of
        // a UTF-8 sequence is a quote or a backslash.
        const std::string_view text(cell.bytes, size_t(cell.length));
        const bool backslash = text.find('\\') != std::string_view::npos;
        script += backslash ? "E'" : "'";
        size_t start = 0;
        for (size_t index = 0; index < text.size(); ++index) {
            if (text[index] == '\'' || text[index] == '\\') {
                script.append(text.substr(start, index + 1 - start));
                script += text[index];
                start = index + 1;
            }
        }
        script.append(text.substr(start));
        script += '\'';
        return true;
    }
    case DatabaseRowCell::Kind::Null:
    case DatabaseRowCell::Kind::Bytes:
    case DatabaseRowCell::Kind::Other:
        break;
    }
    return false;
}

QString PostgresExportTableLogic::insertOverriding() const
{
    return m_overridesIdentity ? QStringLiteral("OVERRIDING SYSTEM VALUE") : QString();
}

QString PostgresExportTableLogic::snapshotStatement() const
{
    return QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
}
